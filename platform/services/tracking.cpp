/*
 * Keeps a non-owning pointer to the installed tracking service and hands out a do-nothing object
 * while it is null, so callers need no null check.
 */
#include "platform/services/tracking.h"

namespace platform {
namespace {

class NoTracking final : public TrackingService {
public:
    void RequestAuthorization() override {}
    void SetAdvertiserTrackingEnabled(bool) override {}
    void SetAdvertiserIdCollectionEnabled(bool) override {}
};

NoTracking g_none;
TrackingService* g_tracking = nullptr;

} // namespace

TrackingService& Tracking() { return g_tracking ? *g_tracking : g_none; }

void SetTracking(TrackingService* service) { g_tracking = service; }

} // namespace platform
