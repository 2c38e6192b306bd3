/*
 * Turns button presses into an animator trigger for the settings strip and into stored 0/1 values
 * for the switches. SwitchButton holds the whole click and display logic, and its subclasses only
 * choose which stored value it works on. The picture is always derived from the stored value, so
 * Apply has to follow every write made here.
 */
#include "game/services/settings_buttons.h"

#include "engine/assets/registry.h"
#include "engine/runtime/log.h"
#include "game/core/saves.h"

namespace Ostrevan {
namespace {

// Shown returns a reference, so its empty answer needs storage that outlives the call.
const std::string kNoPicture;

} // namespace

void SettingsButton::Awake() {
    // Before the animator's first update, whose state begins by saying whether the strip shows.
    if (engine::Animator* animator = _animator.Get()) {
        animator->RegisterEvent(this, "ShowStrip", [this](const engine::AnimationEvent&) {
            // The strip is resolved when the event fires, not when the handler is registered.
            if (engine::GameObject* strip = _strip.Get()) strip->SetActive(true);
        });
        animator->RegisterEvent(this, "HideStrip", [this](const engine::AnimationEvent&) {
            if (engine::GameObject* strip = _strip.Get()) strip->SetActive(false);
        });
    }
}

void SettingsButton::Start() {
    BaseButton::Start();
    if (engine::Button* own = button()) own->onClick.Add(this, &SettingsButton::OnClick);
}

void SettingsButton::OnDestroy() {
    // The handlers capture this component, so they are taken off the animator before it goes away.
    if (engine::Animator* animator = _animator.Get()) animator->UnregisterEvents(this);
}

void SettingsButton::OnClick() {
    if (engine::Animator* animator = _animator.Get())
        animator->SetTrigger("Change");
    else
        engine::Debug::LogError("SettingsButton on '" + gameObject()->name() + "': _animator is missing");
}

void SwitchButton::Start() {
    BaseButton::Start();
    if (engine::Button* own = button()) own->onClick.Add(static_cast<SwitchButton*>(this), &SwitchButton::OnClick);
    // Shows the stored value before the first click.
    Apply();
}

void SwitchButton::OnClick() {
    Modules::Saves::PrefsInt& setting = Setting();
    // A stored 2 becomes 0 and the next click makes it 1; Apply shows _off for both 2 and 0, so
    // that first click leaves the picture unchanged.
    setting.SetValue(setting.Value() == 0 ? 1 : 0);
    Apply();
}

const std::string& SwitchButton::Shown() const {
    const engine::Image* image = _image.Get();
    return image ? image->sprite : kNoPicture;
}

void SwitchButton::Apply() {
    if (engine::Image* image = _image.Get()) image->sprite = Setting().Value() == 1 ? _on : _off;
}

Modules::Saves::PrefsInt& SoundButton::Setting() const { return Modules::Saves::Saves::SoundSetting(); }

Modules::Saves::PrefsInt& VibroButton::Setting() const { return Modules::Saves::Saves::VibrationSetting(); }

void RegisterSettingsTypes(engine::Registry& registry) {
    registry.Component<SettingsButton>("SettingsButton")
        .Field("_animator", &SettingsButton::_animator)
        .Field("_strip", &SettingsButton::_strip);
    // The fields are named through SwitchButton, which declares them and grants the friendship;
    // both switches register the same three.
    registry.Component<SoundButton>("SoundButton")
        .Field("_on", &SwitchButton::_on)
        .Field("_off", &SwitchButton::_off)
        .Field("_image", &SwitchButton::_image);
    registry.Component<VibroButton>("VibroButton")
        .Field("_on", &SwitchButton::_on)
        .Field("_off", &SwitchButton::_off)
        .Field("_image", &SwitchButton::_image);
}

} // namespace Ostrevan
