// Haptics: short vibrations of the device by kind.
//
// The game plays a kind through Haptics(); which kinds a device can render, and how, is the service's business.
// Install a service with SetHaptics (the owner keeps it alive and clears it before it dies); with none installed
// Haptics() is a stand-in that plays nothing. Main thread only. Never check the player's vibration switch here:
// that is the caller's decision.
#pragma once

#include <vector>

namespace platform {

// The kinds of haptic feedback.
enum class HapticType {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

class HapticsService {
public:
    virtual ~HapticsService() = default;
    // Plays the feedback at once.
    virtual void Play(HapticType type) = 0;
};

// The installed service, or the silent stand-in.
HapticsService& Haptics();
// Installs a service (null: back to the stand-in).
void SetHaptics(HapticsService* service);

// Remembers every kind played, in order (tests).
class RecordingHaptics final : public HapticsService {
public:
    void Play(HapticType type) override { _played.push_back(type); }
    const std::vector<HapticType>& Played() const { return _played; }

private:
    std::vector<HapticType> _played;
};

} // namespace platform
