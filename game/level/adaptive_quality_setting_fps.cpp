/*
 * Waits for the start tap, obtains an average frame rate and turns it into a shadow setting and a
 * banner request. OnTapToPlay either hands a stored rate straight to Apply or starts Measure,
 * which nudges _averageFPS towards the rate of the sampled frames, stores the result and calls
 * Apply itself. Apply ends by disabling the component, which drops the tap listener through
 * OnDisable.
 */
#include "game/level/adaptive_quality_setting_fps.h"

#include "engine/assets/registry.h"
#include "engine/render/quality_settings.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/panel_id.h"
#include "game/level/game_events.h"
#include "game/level/game_manager.h"
#include "game/services/advertising_adapter.h"
#include "game/services/game_system.h"
#include "platform/prefs/preference_store.h"

namespace MyUtilites {
namespace {

// The measured rate is a little above the true one: one frame of d seconds counts as 1.0000199 / d frames.
constexpr float kRateNumerator = 1.0000199f;
constexpr float kBaseStep = 0.5f;
constexpr float kSampleWaitSeconds = 0.01f;

} // namespace

void AdaptiveQualitySettingFPS::OnEnable() {
    EventManager::StartListening(EventNames::TAP_TO_PLAY, this, &AdaptiveQualitySettingFPS::OnTapToPlay);
    _listening = true;
}

void AdaptiveQualitySettingFPS::OnDisable() { StopListening(); }

void AdaptiveQualitySettingFPS::StopListening() {
    if (!_listening) return;
    _listening = false;
    EventManager::StopListening(EventNames::TAP_TO_PLAY, this, &AdaptiveQualitySettingFPS::OnTapToPlay);
}

void AdaptiveQualitySettingFPS::ApplayQualitySetting(int qualityLevel) {
    engine::QualitySettings::SetShadows(qualityLevel <= 0 ? engine::ShadowQuality::Disable
                                                          : engine::ShadowQuality::HardOnly);
}

void AdaptiveQualitySettingFPS::OnTapToPlay() {
    // The listener stays in place here, so a later tap tries again.
    if (!Zentrik::GameManager::Instance()) return;
    // A tap while the measurement runs would start a second one, and with it a second banner.
    if (_measuring.IsRunning()) return;
    platform::PreferenceStore* prefs = platform::Prefs();
    if (prefs && prefs->HasKey(KEY)) {
        Apply(prefs->GetFloat(KEY));
        return;
    }
    _measuring = StartCoroutine(Measure());
}

engine::Routine AdaptiveQualitySettingFPS::Measure() {
    float t = 0.0f;
    // A _lenghtMeasur of 0 or less skips the loop, and the starting 25 is stored and applied,
    // which turns shadows off.
    while (t < _lenghtMeasur) {
        const float d = engine::Time::deltaTime();
        // A paused frame has no rate; dividing by it would make an infinite one.
        if (d > 0.0f) {
            const float currentFps = kRateNumerator / d;
            // The step grows with the frame time, so the estimate moves about 30 per sampled
            // second at any rate. At 60 frames per second d is 0.016667 and the step 0.5: from 25
            // it takes 40 samples to reach 45 and 70 to reach 60, after which it swings around 60
            // by about one step.
            const float step = kBaseStep * d / TIME_60FPS;
            if (_averageFPS < currentFps)
                _averageFPS += step;
            else
                _averageFPS -= step;
            t += d;
        }
        co_await engine::WaitForSeconds(kSampleWaitSeconds);
    }
    // Without a store the measured rate still applies to this run.
    if (platform::PreferenceStore* prefs = platform::Prefs()) prefs->SetFloat(KEY, _averageFPS);
    Apply(_averageFPS);
}

void AdaptiveQualitySettingFPS::Apply(float averageFps) {
    ApplayQualitySetting(averageFps > AVERAGE_TARGET_FPS ? 1 : 0);
    Ostrevan::GameSystem::Instance().AdvertisingAdapter().ShowBanner(Ostrevan::PanelId::GameStart);
    // BannerController answers this event by hiding its house banner, at once if the ad banner has
    // loaded, otherwise when it does.
    if (Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance()) hub->OnBannerLoad.Invoke();
    SetEnabled(false);
}

struct AdaptiveQualityReflection {
    static void Register(engine::Registry& r) {
        // The strings are the field names content refers to, so their spelling has to stay as it
        // is.
        r.Component<AdaptiveQualitySettingFPS>("AdaptiveQualitySettingFPS")
            .Field("_lenghtMeasur", &AdaptiveQualitySettingFPS::_lenghtMeasur)
            .Field("_averageFPS", &AdaptiveQualitySettingFPS::_averageFPS);
    }
};

void RegisterAdaptiveQualityTypes(engine::Registry& registry) { AdaptiveQualityReflection::Register(registry); }

} // namespace MyUtilites
