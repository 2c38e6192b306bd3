// AdaptiveQualitySettingFPS: the one-time frame-rate measurement of the game scene. At the first "TAP_TO_PLAY"
// (while a GameManager exists) it takes the stored average frame rate ("AVERAGE_FPS"), or measures one over
// _lenghtMeasur seconds of game time and stores it (without a flush of its own); then it switches shadows to
// hard only above 45 frames per second and off otherwise, shows the banner for the start panel, raises the hub's
// OnBannerLoad and disables itself. So it runs at most once per process, and measures once per installation.
//
// The frame time read is the scaled one, so slow motion during the measurement reads as a faster device.
// A frame of no game time (the game paused) is no sample: it neither moves the estimate nor the clock. A second
// tap while a measurement runs is ignored, so the banner is shown once. Main thread only.
#pragma once

#include "engine/runtime/game_object.h"
#include "engine/runtime/routine.h"
#include "game/core/pref_keys.h"

namespace engine {
class Registry;
}

namespace MyUtilites {

class AdaptiveQualitySettingFPS : public engine::Behaviour {
public:
    // The preference key of the measured rate (a float).
    static constexpr const char* KEY = Modules::Saves::PrefKeys::AverageFps;
    // Seconds of one frame at 60 frames per second, as the estimate's step is scaled.
    static constexpr float TIME_60FPS = 0.016667f;
    // Above this rate shadows are hard, at or below it they are off.
    static constexpr float AVERAGE_TARGET_FPS = 45.0f;

    void OnEnable() override;
    void OnDisable() override;

    // Shadows off for a level of 0 or less, hard shadows only otherwise.
    static void ApplayQualitySetting(int qualityLevel);

    // The running estimate (25 until a measurement moves it).
    float AverageFps() const { return _averageFPS; }

private:
    friend struct AdaptiveQualityReflection;
    void OnTapToPlay();
    engine::Routine Measure();
    void Apply(float averageFps);
    void StopListening();

    float _lenghtMeasur = 4.0f;
    float _averageFPS = 25.0f;
    engine::RoutineHandle _measuring;
    bool _listening = false;
};

void RegisterAdaptiveQualityTypes(engine::Registry& registry);

} // namespace MyUtilites
