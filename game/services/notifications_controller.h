// NotificationsController: at every start, replaces the pending local notifications with a fresh daily series.
//
// Start cancels everything scheduled, registers the channel "zntrk_channel", then _repeatListTimes times
// shuffles _notifications (a fresh random key per item) and gives each item in that order the next day's slot:
// day d (0 = today) at _hour:_minute local time, d counted in calendar days so a daylight-saving change never
// moves a slot off its wall-clock time. A slot already past is skipped (its item is not shown that round) and
// the day still advances. Each notification carries the item's title and text with emoji codes replaced, the
// icon "icon_1" and _androidColor. The clock (seconds since the epoch) and the shuffle's seed are injectable;
// by default the wall clock, and a generator seeded from it. At most kMostPending are scheduled. Local time follows the
// process's time zone (TZ). Sits on an object of the first scene. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/ui/ui.h"
#include "platform/services/notifications.h"

namespace engine {
class Registry;
}

namespace Ostrevan {

// One configured notification: title and text, which may hold emoji codes (":hello:").
struct NotificationItem {
    std::string _title;
    std::string _text;

    // Every code of Constants::Emoji::EmojiConvertionPairs replaced by its emoji, pair by pair in table order.
    static std::string Localize(const std::string& text);
    std::string Title() const { return Localize(_title); }
    std::string Text() const { return Localize(_text); }
};

class NotificationsController : public engine::Behaviour {
public:
    static constexpr const char* kChannelId = "zntrk_channel";
    static constexpr const char* kIcon = "icon_1";
    // Devices keep a bounded number of pending notifications; a longer series is cut here, with one warning.
    static constexpr int kMostPending = 64;
    // The channel registered at every start.
    static platform::NotificationChannel Channel();

    // The clock every controller reads (null: the wall clock); seconds since the epoch.
    static void SetClock(std::function<std::int64_t()> nowEpochSeconds);
    // A fixed seed for the shuffle (nullopt: seeded from the clock).
    static void SetSeed(std::optional<std::uint32_t> seed);

    void Start() override;
    // Cancels, registers the channel and schedules the series at the given moment (Start uses the clock).
    void Schedule(std::int64_t nowEpochSeconds, std::uint32_t seed);

    void SetNotifications(std::vector<NotificationItem> items) { _notifications = std::move(items); }
    void SetRepeatListTimes(int times) { _repeatListTimes = times; }
    void SetTimeOfDay(int hour, int minute) { _hour = hour, _minute = minute; }

private:
    friend void RegisterNotificationTypes(engine::Registry& registry);

    std::vector<NotificationItem> _notifications;
    int _repeatListTimes = 1;
    engine::Color _androidColor;
    int _hour = 20;
    int _minute = 0;
};

// The local civil time day days after now's date, at hour:minute, as epoch seconds; nullopt when the C library
// cannot represent it.
std::optional<std::int64_t> LocalFireTime(std::int64_t nowEpochSeconds, int days, int hour, int minute);

void RegisterNotificationTypes(engine::Registry& registry);

} // namespace Ostrevan
