#include "platform/services/notifications.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/runtime/log.h"
#include "platform/saves/save_file.h"

namespace platform {
namespace {

// Desktop runs have no notification centre; reporting "enabled" matches a fresh phone installation.
class NotificationsStandIn final : public NotificationService {
public:
    bool Initialize() override { return true; }
    void CancelAllScheduled() override {}
    void RegisterChannel(const NotificationChannel&) override {}
    void SendNotification(const LocalNotification&, const std::string&) override {}
};

NotificationsStandIn g_standIn;
NotificationService* g_notifications = nullptr;

// Searches by id and overwrites in place, so a channel registered again keeps its position:
// registering a, b, then a again leaves the order a, b with the newer a.
void ReplaceChannel(std::vector<NotificationChannel>& channels, const NotificationChannel& channel) {
    auto same = std::find_if(channels.begin(), channels.end(),
                             [&](const NotificationChannel& c) { return c.id == channel.id; });
    if (same != channels.end())
        *same = channel;
    else
        channels.push_back(channel);
}

// The JSON library's default object sorts its keys, so the written order is alphabetical whatever
// the order here.
nlohmann::json ChannelJson(const NotificationChannel& c) {
    return nlohmann::json{{"id", c.id},
                          {"name", c.name},
                          {"description", c.description},
                          {"importance", c.importance},
                          {"canBypassDnd", c.canBypassDnd},
                          {"canShowBadge", c.canShowBadge},
                          {"enableLights", c.enableLights},
                          {"enableVibration", c.enableVibration},
                          {"lockScreenVisibility", c.lockScreenVisibility}};
}

// A colour component as a person reads it (0.96, not 0.9599999785).
double Rounded(float component) { return std::round(static_cast<double>(component) * 1000.0) / 1000.0; }

} // namespace

NotificationService& Notifications() { return g_notifications ? *g_notifications : g_standIn; }

void SetNotifications(NotificationService* service) { g_notifications = service; }

// Empties only the pending list; the registered channels and the call log survive a cancel.
void RecordingNotifications::CancelAllScheduled() {
    _calls.push_back("cancel");
    _pending.clear();
}

void RecordingNotifications::RegisterChannel(const NotificationChannel& channel) {
    _calls.push_back("channel " + channel.id);
    ReplaceChannel(_channels, channel);
}

void RecordingNotifications::SendNotification(const LocalNotification& notification, const std::string& channelId) {
    _calls.push_back("send " + channelId);
    _pending.push_back({notification, channelId});
}

NotificationsFile::NotificationsFile(std::string dataDir) : _path(std::move(dataDir) + "/notifications.json") {}

void NotificationsFile::CancelAllScheduled() {
    _pending.clear();
    // Set even when nothing was pending, so a run that only cancels still replaces an earlier
    // run's file with an empty list.
    _dirty = true;
}

void NotificationsFile::RegisterChannel(const NotificationChannel& channel) {
    ReplaceChannel(_channels, channel);
    _dirty = true;
}

void NotificationsFile::SendNotification(const LocalNotification& notification, const std::string& channelId) {
    _pending.push_back({notification, channelId});
    _dirty = true;
}

NotificationsFile::~NotificationsFile() { Flush(); }

void NotificationsFile::Flush() {
    if (!_dirty) return;
    // Cleared before writing and not set again on failure, so a failed write is tried again only
    // after another change.
    _dirty = false;
    Write();
}

void NotificationsFile::Write() {
    // An explicit array, because a default JSON value is null and an empty list would be written
    // as null instead of [].
    nlohmann::json channels = nlohmann::json::array();
    for (const NotificationChannel& c : _channels) channels.push_back(ChannelJson(c));
    nlohmann::json items = nlohmann::json::array();
    for (const RecordingNotifications::Sent& sent : _pending) {
        const LocalNotification& n = sent.notification;
        // Lists of pairs that start with a string become objects; the colour's inner list holds
        // plain numbers, so it becomes a four-element array in r, g, b, a order.
        items.push_back({{"channel", sent.channelId},
                         {"title", n.title},
                         {"text", n.text},
                         {"icon", n.smallIcon},
                         {"color", {Rounded(n.color.r), Rounded(n.color.g), Rounded(n.color.b), Rounded(n.color.a)}},
                         {"local", LocalTimeText(n.fireTimeEpochSeconds)},
                         {"epoch", n.fireTimeEpochSeconds}});
    }
    const nlohmann::json file = {{"channels", channels}, {"notifications", items}};
    std::string error;
    // Texts are the game's own; a broken UTF-8 sequence is written replaced rather than stopping the write.
    const std::string bytes = file.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // The write must stay on the left of the ||: with the operands swapped, one reported failure
    // would stop every later write, not just its message.
    if (WriteFileAtomically(_path, bytes, &error) || _reportedWriteFailure) return;
    _reportedWriteFailure = true;
    engine::Debug::LogError("Notifications: cannot write " + _path + ": " + error);
}

std::string LocalTimeText(std::int64_t epochSeconds) {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm local{};
    // The conversion yields null when the year does not fit the calendar structure; the text is
    // then empty. Epoch 0 in UTC gives "1970-01-01 00:00:00".
    if (!localtime_r(&t, &local)) return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace platform
