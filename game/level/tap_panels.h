// The tap panels of scenes that run without the panel manager: start, continue after a win, restart after a
// defeat.
//
// In a scene that holds the panel manager (UI) the panels take over: TapToPlay and TapToContinue deactivate their
// whole object; TapToRestart deactivates its object too, but still sets itself up. Each binds the button it finds
// (BaseButton: its own, or the first one in its subtree): TapToPlay when it wakes, the others when they start.
// While enabled, TapToPlay shows its button on "LEVEL_DID_LOAD" and TapToContinue on "MISSION_END"; a click hides
// it and emits "TAP_TO_PLAY" or "WIN". TapToRestart fades its full-screen image to black on "DEFEATE" after
// _delayHadeGame seconds and then shows its button and _textTheEnd; a click emits "LEVEL_RESTART" and hides it all.
// Main thread only.
#pragma once

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"
#include "engine/ui/ui.h"
#include "game/core/button_bases.h"

namespace Zentrik {

// The shared part of TapToPlay and TapToContinue: shows its button on one event, a click hides it and emits another.
class TapPanelButton : public MyUtilites::BaseButton {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnClick();

protected:
    // Finds and binds the button; under UI the whole object goes.
    void SetUp();
    // The event that shows the button, and the one a click emits.
    virtual const char* ShownOn() const = 0;
    virtual const char* Emits() const = 0;

private:
    void Show();
};

class TapToPlay : public TapPanelButton {
public:
    void Awake() override { SetUp(); }
    void Start() override {}

protected:
    const char* ShownOn() const override;
    const char* Emits() const override;
};

class TapToContinue : public TapPanelButton {
public:
    void Start() override { SetUp(); }

protected:
    const char* ShownOn() const override;
    const char* Emits() const override;
};

class TapToRestart : public MyUtilites::BaseButton {
public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnClick();

    // A fade is on its way.
    bool IsFading() const { return _corHide.IsRunning(); }

    void SetParts(float delayHadeGameSeconds, engine::Image* back, engine::GameObject* textTheEnd) {
        _delayHadeGame = delayHadeGameSeconds;
        _back = back;
        _textTheEnd = textTheEnd;
    }

private:
    friend struct LevelReflection;

    void OnDefeate();
    engine::Routine Fade();
    void SetBack(float alpha);
    void ShowEnd(bool show);

    float _delayHadeGame = 1.0f;
    engine::Ref<engine::Image> _back;
    engine::Ref<engine::GameObject> _textTheEnd;
    engine::RoutineHandle _corHide;
};

} // namespace Zentrik
