/*
 * Rebuilds the pending series from scratch at each start and keeps no record of an earlier one.
 * Start picks the moment and the shuffle seed, from the overrides if they are set, and hands both
 * to Schedule, which runs one day counter through all rounds and asks LocalFireTime for each slot.
 * The overrides are process-wide statics shared by every controller, so they have to be set before
 * Start runs.
 */
#include "game/services/notifications_controller.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
#include <utility>

#include "engine/assets/registry.h"
#include "engine/runtime/log.h"
#include "game/core/constants.h"

namespace Ostrevan {
namespace {

std::function<std::int64_t()>& ClockOverride() {
    static std::function<std::int64_t()> clock;
    return clock;
}

std::optional<std::uint32_t>& SeedOverride() {
    static std::optional<std::uint32_t> seed;
    return seed;
}

std::int64_t WallClockSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void ReplaceAll(std::string& text, std::string_view code, std::string_view emoji) {
    // An empty code would match at every position and the loop would keep inserting, so it is left
    // out.
    if (code.empty()) return;
    // The search resumes behind the inserted emoji, so a replacement that contains its own code is
    // not expanded again.
    for (size_t at = text.find(code); at != std::string::npos; at = text.find(code, at + emoji.size()))
        text.replace(at, code.size(), emoji);
}

} // namespace

std::string NotificationItem::Localize(const std::string& text) {
    std::string result = text;
    for (const auto& [code, emoji] : Constants::Emoji::EmojiConvertionPairs) ReplaceAll(result, code, emoji);
    return result;
}

platform::NotificationChannel NotificationsController::Channel() {
    platform::NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = "Zentrik";
    channel.description = "Game notifications";
    channel.importance = 3;
    return channel;
}

void NotificationsController::SetClock(std::function<std::int64_t()> nowEpochSeconds) {
    ClockOverride() = std::move(nowEpochSeconds);
}

void NotificationsController::SetSeed(std::optional<std::uint32_t> seed) { SeedOverride() = seed; }

// With now on 30 January and days 3, tm_mday becomes 33 and mktime turns that into 2 February.
std::optional<std::int64_t> LocalFireTime(std::int64_t nowEpochSeconds, int days, int hour, int minute) {
    const std::time_t now = static_cast<std::time_t>(nowEpochSeconds);
    std::tm local{};
    if (!localtime_r(&now, &local)) return std::nullopt;
    // Calendar arithmetic: mktime normalises day, hour and minute overflow and finds the offset in force then.
    local.tm_mday += days;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 0;
    // -1 makes mktime work out daylight saving for the target date; keeping now's flag could move
    // a slot by an hour across a change.
    local.tm_isdst = -1;
    const std::time_t fire = std::mktime(&local);
    // -1 is mktime's error value, so the second just before the epoch is reported as nullopt too.
    if (fire == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<std::int64_t>(fire);
}

void NotificationsController::Start() {
    const std::int64_t now = ClockOverride() ? ClockOverride()() : WallClockSeconds();
    // A fixed seed of 0 counts as set: the optional is tested for holding a value, not for a
    // nonzero number.
    const std::uint32_t seed =
        SeedOverride() ? *SeedOverride()
                       : static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                                    static_cast<std::uint64_t>(now));
    Schedule(now, seed);
}

// With no items, or a repeat count of 0 or less, nothing is sent, but the old series is cancelled
// all the same.
void NotificationsController::Schedule(std::int64_t nowEpochSeconds, std::uint32_t seed) {
    platform::NotificationService& service = platform::Notifications();
    service.CancelAllScheduled();
    service.RegisterChannel(Channel());
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> keys(0, 2147483646);
    // Not reset between rounds: with 3 items the second round starts at day 3.
    int day = 0;
    int scheduled = 0;
    for (int round = 0; round < _repeatListTimes; ++round) {
        std::vector<std::pair<int, const NotificationItem*>> order;
        order.reserve(_notifications.size());
        for (const NotificationItem& item : _notifications) order.push_back({keys(random), &item});
        // Items that draw equal keys keep their list order, so the result does not depend on how
        // the sort treats ties.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : order) {
            const std::optional<std::int64_t> fire = LocalFireTime(nowEpochSeconds, day, _hour, _minute);
            // Counted up before the checks below, so a skipped slot still uses up its day; the
            // error text subtracts the 1 again.
            ++day;
            if (!fire) {
                engine::Debug::LogError("Notifications: the local time of day " + std::to_string(day - 1) +
                                        " cannot be represented; the series stops there");
                return;
            }
            // Started at 21:00 with a 20:00 slot, the first item is dropped and the second gets
            // tomorrow at 20:00. A slot equal to now is still sent.
            if (*fire < nowEpochSeconds) continue;
            // Skipped slots do not count. A series with exactly 64 future slots ends without the
            // warning; a 65th triggers it, and the 64 already sent stay scheduled.
            if (scheduled == NotificationsController::kMostPending) {
                engine::Debug::LogWarning("Notifications: the series asks for more than " +
                                          std::to_string(kMostPending) + " notifications; the rest are left out");
                return;
            }
            ++scheduled;
            platform::LocalNotification notification;
            notification.title = entry.second->Title();
            notification.text = entry.second->Text();
            notification.smallIcon = kIcon;
            notification.color = {_androidColor.r, _androidColor.g, _androidColor.b, _androidColor.a};
            notification.fireTimeEpochSeconds = *fire;
            service.SendNotification(notification, kChannelId);
        }
    }
}

void RegisterNotificationTypes(engine::Registry& registry) {
    registry.Struct<NotificationItem>("NotificationItem")
        .Field("_title", &NotificationItem::_title)
        .Field("_text", &NotificationItem::_text);
    registry.Component<NotificationsController>("NotificationsController")
        .Field("_notifications", &NotificationsController::_notifications)
        .Field("_repeatListTimes", &NotificationsController::_repeatListTimes)
        .Field("_androidColor", &NotificationsController::_androidColor)
        .Field("_hour", &NotificationsController::_hour)
        .Field("_minute", &NotificationsController::_minute);
}

} // namespace Ostrevan
