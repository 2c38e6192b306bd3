// RewardedAdsAbilityControl: makes a rewarded-video button show whether a video is ready.
//
// While ready the button is interactable, its video icon (and shine, when there is one) shown and its animator
// (when there is one) told "Play"; while not, the button is not interactable, a spinner turns in its place
// (55 degrees a second, frame time) and the animator is told "Stop". It follows the advertising facade's
// availability, which stays true for buyers of the no-ads purchase. Sits on the button's own object. Main thread.
#pragma once

#include "engine/anim/animator.h"
#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/ui.h"

namespace Frelmot {

class RewardedAdsAbilityControl : public engine::Behaviour {
public:
    // Degrees a second the spinner turns (clockwise) while no video is ready.
    static constexpr float kSpinnerDegreesPerSecond = 55.0f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The state shown now: true while a video is ready.
    bool Available() const { return _available; }

private:
    friend struct ServicesReflection;
    void Apply(bool value);

    engine::Ref<engine::GameObject> _adsIcon;
    engine::Ref<engine::GameObject> _indicator;
    engine::Ref<engine::GameObject> _glossFX;
    engine::Ref<engine::Animator> _animator;
    engine::Vector3 _rotationEuler{0.0f};
    engine::Ref<engine::Button> _button;
    bool _available = false;
    bool _subscribed = false;
};

} // namespace Frelmot
