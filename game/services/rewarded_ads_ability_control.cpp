/*
 * Copies the advertising facade's availability onto a button and the objects around it, once at
 * enabling and then at each change event. Both ways go through Apply, which also decides whether
 * the spinner is active and so whether Update has anything to turn.
 */
#include "game/services/rewarded_ads_ability_control.h"

#include "engine/runtime/world.h"
#include "game/services/advertising_adapter.h"
#include "game/services/game_system.h"

namespace Frelmot {
namespace {

// Adding and removing build the same key from the control, so OnDisable takes off just this
// control's listener.
engine::ListenerKey Key(const RewardedAdsAbilityControl* control) { return engine::ListenerKey::Tagged(control); }

} // namespace

void RewardedAdsAbilityControl::OnEnable() {
    Ostrevan::AdvertisingAdapter& facade = Ostrevan::GameSystem::Instance().AdvertisingAdapter();
    // Fetched before Apply, which sets interactable through this reference.
    _button = GetComponent<engine::Button>();
    // The event tells only of later changes, so the present value is applied by hand first.
    Apply(facade.IsRewardedVideoAvailable());
    facade.OnRewardedVideoAvailabilityChanged.AddKeyed(
        Key(this), [this](bool value) { Apply(value); }, engine::LifeOf(this));
    _subscribed = true;
}

void RewardedAdsAbilityControl::OnDisable() {
    if (_subscribed)
        Ostrevan::GameSystem::Instance().AdvertisingAdapter().OnRewardedVideoAvailabilityChanged.RemoveAll(Key(this));
    _subscribed = false;
    // The button, shine and animator keep their last state until the next OnEnable applies a fresh
    // value.
    if (engine::GameObject* icon = _adsIcon.Get()) icon->SetActive(false);
    if (engine::GameObject* spinner = _indicator.Get()) spinner->SetActive(false);
}

void RewardedAdsAbilityControl::Apply(bool value) {
    _available = value;
    if (engine::Button* button = _button.Get()) button->interactable = value;
    if (engine::GameObject* icon = _adsIcon.Get()) icon->SetActive(value);
    if (engine::GameObject* spinner = _indicator.Get()) spinner->SetActive(!value);
    if (engine::GameObject* gloss = _glossFX.Get()) gloss->SetActive(value);
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger(value ? "Play" : "Stop");
}

void RewardedAdsAbilityControl::Update() {
    engine::GameObject* spinner = _indicator.Get();
    if (!spinner || !spinner->activeSelf()) return;
    // A frame of 0.02 seconds takes 55 * 0.02 = 1.1 degrees off z; x and y stay as configured.
    _rotationEuler.z -= kSpinnerDegreesPerSecond * world()->time().deltaTime;
    spinner->transform()->SetLocalEulerAngles(_rotationEuler);
}

} // namespace Frelmot
