#include "platform/services/notifications.h"

namespace platform {
namespace {

// Desktop runs have no notification centre; reporting "enabled" matches a fresh phone installation.
class NotificationsStandIn final : public NotificationService {
public:
    bool Initialize() override { return true; }
};

NotificationsStandIn g_standIn;
NotificationService* g_notifications = nullptr;

} // namespace

NotificationService& Notifications() { return g_notifications ? *g_notifications : g_standIn; }

void SetNotifications(NotificationService* service) { g_notifications = service; }

} // namespace platform
