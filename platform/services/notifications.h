// Local notifications: the device service that schedules the daily reminders.
//
// Start-up initialises the service once and reports whether the player allows notifications; the game then
// cancels what is pending, registers its channel and schedules each reminder on it. Fire times are seconds
// since the epoch (the device shows them in its own time zone). Install a service with SetNotifications (the
// owner keeps it alive and clears it before it dies); with none installed the stand-in answers that
// notifications are enabled and schedules nothing. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A notification channel: how the device presents what is sent on it.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3; // the service's default importance
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    int lockScreenVisibility = 0;
    bool operator==(const NotificationChannel&) const = default;
};

// A colour, components 0..1.
struct NotificationColor {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const NotificationColor&) const = default;
};

// One scheduled notification.
struct LocalNotification {
    std::string title; // UTF-8
    std::string text;  // UTF-8
    std::string smallIcon;
    NotificationColor color;
    std::int64_t fireTimeEpochSeconds = 0;
};

class NotificationService {
public:
    virtual ~NotificationService() = default;
    // Initialises the service; true when notifications are enabled for the application.
    virtual bool Initialize() = 0;
    // Drops every notification the application has scheduled.
    virtual void CancelAllScheduled() = 0;
    // Registers a channel (again: replaces the one with the same id).
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Schedules a notification on a registered channel.
    virtual void SendNotification(const LocalNotification& notification, const std::string& channelId) = 0;
};

// The installed service, or the stand-in that answers true.
NotificationService& Notifications();
// Installs a service (null: back to the stand-in).
void SetNotifications(NotificationService* service);

// Remembers every call (tests): cancels, channels and the notifications pending now.
class RecordingNotifications final : public NotificationService {
public:
    struct Sent {
        LocalNotification notification;
        std::string channelId;
    };
    bool Initialize() override { return true; }
    void CancelAllScheduled() override;
    void RegisterChannel(const NotificationChannel& channel) override;
    void SendNotification(const LocalNotification& notification, const std::string& channelId) override;

    // Calls in order: "cancel", "channel <id>", "send <channel id>".
    const std::vector<std::string>& Calls() const { return _calls; }
    const std::vector<NotificationChannel>& Channels() const { return _channels; }
    // What is scheduled since the last cancel, in the order it was sent.
    const std::vector<Sent>& Pending() const { return _pending; }

private:
    std::vector<std::string> _calls;
    std::vector<NotificationChannel> _channels;
    std::vector<Sent> _pending;
};

// The desktop service: keeps the channels and pending notifications of this run in <dataDir>/notifications.json,
// so a person can read what a phone would show and when. Changes collect in memory; Flush rewrites the file
// (atomically) when something changed since the last one, so a start that cancels and schedules a whole series
// writes it once. The owner flushes after each frame; destruction flushes too. It starts empty: a run never reads
// the file of an earlier one. A file that cannot be written is reported once.
class NotificationsFile final : public NotificationService {
public:
    explicit NotificationsFile(std::string dataDir);
    bool Initialize() override { return true; }
    void CancelAllScheduled() override;
    void RegisterChannel(const NotificationChannel& channel) override;
    void SendNotification(const LocalNotification& notification, const std::string& channelId) override;

    ~NotificationsFile() override;
    // Writes the file when something changed since the last write.
    void Flush();

    const std::string& Path() const { return _path; }

private:
    void Write();

    std::string _path;
    std::vector<NotificationChannel> _channels;
    std::vector<RecordingNotifications::Sent> _pending;
    bool _dirty = false;
    bool _reportedWriteFailure = false;
};

// The local civil time of an epoch second, "YYYY-MM-DD HH:MM:SS" in the process's time zone (TZ).
std::string LocalTimeText(std::int64_t epochSeconds);

} // namespace platform
