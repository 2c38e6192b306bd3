// ProgressLoading: the loading screen of the first scene, with its bar and the privacy-consent popup under it.
//
// When it starts it sends the funnel step "02_loading" (first_start while GameFirstStart is 0) and fills its bar
// by time: fill = t / _approximatelyTimeLoad, until the fill reaches _maxLoad or the scene manager has a level;
// then the bar is full and, 0.4 s later, loaded (isLoad). The screen's canvas goes once it is loaded and consent
// is settled: stored ("PrivacyPolicyApplovin" 1) or not needed (the hub's OnPrivacyNone). On the hub's
// OnPrivacyOpen it shows the consent popup (AskPrivacyConsent). The hub keeps the ad service's report, so a
// report that came before the screen started still reaches it. With neither a report nor stored consent the
// screen stays. When it is destroyed GameFirstStart becomes 1. Reads Saves: start-up must have run before it
// starts; after a start-up that stopped the run it does nothing. Main thread only.
#pragma once

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"
#include "engine/ui/ui.h"

namespace Zentrik {

class ProgressLoading : public engine::Behaviour {
public:
    // The funnel step sent when the screen starts.
    static constexpr const char* kStepLoading = "02_loading";
    // Seconds between the full bar and isLoad.
    static constexpr float kLoadedDelaySeconds = 0.4f;

    // The bar's fill, 0..1 (also without a bar image).
    float Fill() const { return _fill; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Shows the consent popup unless consent is stored (the hub's OnPrivacyOpen).
    void OpenPrivacy();
    // Notes that no consent is needed (the hub's OnPrivacyNone).
    void NonePrivacy() { isDoesNotApply = true; }

    // The ad service said no consent popup is needed.
    bool isDoesNotApply = false;
    // The bar has finished.
    bool isLoad = false;

    // Configured values (tests).
    void SetTiming(float approximatelyTimeLoadSeconds, float maxLoad) {
        _approximatelyTimeLoad = approximatelyTimeLoadSeconds;
        _maxLoad = maxLoad;
    }
    void SetParts(engine::Image* image, engine::GameObject* parentCanvas, engine::GameObject* privacyPolicy) {
        _image = image;
        _parentCanvas = parentCanvas;
        _privacyPolicy = privacyPolicy;
    }

private:
    friend struct LevelReflection;

    engine::Routine FillRoutine();
    void SetFill(float fill);

    float _approximatelyTimeLoad = 3.0f;
    float _maxLoad = 0.9f;
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::GameObject> _parentCanvas;
    engine::Ref<engine::GameObject> _privacyPolicy;
    float _fill = 0.0f;
    bool _started = false; // Start ran with start-up intact
    bool _listening = false;
};

} // namespace Zentrik
