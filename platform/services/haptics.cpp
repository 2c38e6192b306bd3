/*
 * Routes haptic calls through one unowned global pointer, read afresh by each Haptics() call, so a
 * reference kept from earlier misses a later SetHaptics.
 */
#include "platform/services/haptics.h"

namespace platform {
namespace {

class SilentHaptics final : public HapticsService {
public:
    void Play(HapticType) override {}
};

SilentHaptics g_silent;
HapticsService* g_haptics = nullptr;

} // namespace

HapticsService& Haptics() { return g_haptics ? *g_haptics : g_silent; }

void SetHaptics(HapticsService* service) { g_haptics = service; }

} // namespace platform
