// The settings buttons of the start panel: SettingsButton opens and closes the settings strip, SoundButton and
// VibroButton switch the stored "SoundSetting" and "VibrationSettingEnabled".
//
// SettingsButton fires the trigger "Change" on _animator, whose controller opens or closes the strip. Interface
// objects do not follow animated scale here, so the strip is shown by the controller's clips instead: their
// events "ShowStrip" and "HideStrip" switch _strip on and off. SoundButton and VibroButton (BaseButton: the button
// on their object or below) show _on while their value is 1 and _off otherwise, when they start and after every
// click; a click stores 1 when the value is 0 and 0 otherwise. Nothing plays sound yet, so "SoundSetting" is only
// kept; the vibration switch silences every haptic of the game. Main thread.
#pragma once

#include <string>

#include "engine/anim/animator.h"
#include "engine/runtime/ref.h"
#include "engine/ui/ui.h"
#include "game/core/button_bases.h"
#include "game/core/prefs_records.h"

namespace engine {
class Registry;
}

namespace Ostrevan {

class SettingsButton : public MyUtilites::BaseButton {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnClick();

private:
    friend void RegisterSettingsTypes(engine::Registry& registry);
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::GameObject> _strip;
};

// A button that switches one stored 0/1 value and shows it.
class SwitchButton : public MyUtilites::BaseButton {
public:
    void Start() override;
    void OnClick();
    // The picture shown now.
    const std::string& Shown() const;

protected:
    virtual Modules::Saves::PrefsInt& Setting() const = 0;

private:
    friend void RegisterSettingsTypes(engine::Registry& registry);
    void Apply();

    std::string _on;
    std::string _off;
    engine::Ref<engine::Image> _image;
};

class SoundButton final : public SwitchButton {
protected:
    Modules::Saves::PrefsInt& Setting() const override;
};

class VibroButton final : public SwitchButton {
protected:
    Modules::Saves::PrefsInt& Setting() const override;
};

void RegisterSettingsTypes(engine::Registry& registry);

} // namespace Ostrevan
