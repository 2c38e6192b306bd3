// Local notifications: the device service that schedules reminders; here only what start-up asks of it.
//
// Start-up initialises the service once and reports whether the player allows notifications. Install a service
// with SetNotifications (the owner keeps it alive and clears it before it dies); with none installed the
// stand-in answers that notifications are enabled. Main thread only.
#pragma once

namespace platform {

class NotificationService {
public:
    virtual ~NotificationService() = default;
    // Initialises the service; true when notifications are enabled for the application.
    virtual bool Initialize() = 0;
};

// The installed service, or the stand-in that answers true.
NotificationService& Notifications();
// Installs a service (null: back to the stand-in).
void SetNotifications(NotificationService* service);

} // namespace platform
