// The lose panel (11) and the in-level panel (12).
//
// SetGameLoseData sits on the lose panel's object: it shows which way the attempt was lost (the opening's int, 0 an
// enemy reached the player, anything else a hostage was killed) and runs the continue offer's countdown on scaled
// game time from each enabling: the bar fills over _timeDuration seconds, then the offer and its picture hide (a
// changed time scale stretches or freezes it). GameplayRestorePanel (the revive) shows a rewarded video and raises
// OnRestoreGame only when it pays, while the lose panel is still up; GameplayLosePanel (the give-up) applies the
// interstitial rule, ends the trial weapon and raises OnLoseClosed, once per opening of its panel.
//
// GameplayPanel sits on the in-level panel's object: an opening with a level type lays it out (the level number and
// kill bar for Normal, "BONUS LEVEL" or "BOSS FIGHT" and no bars otherwise); an opening without data, the one after
// a revive, keeps the layout.
//
// SkipLevelButton (a rewarded video, then OnSkipLevel) stays on the lose panel when the offer is over.
//
// Content: every configured reference of SetGameLoseData and GameplayPanel must be set (_restartButton is the
// give-up button, _progressBarBoss the boss's health bar, which the panel only hides), and _timeDuration must be
// above 0; a scene that breaks either fails to load, naming its file and field. Buttons bind the engine::Button on
// their own object when they wake. Main thread only.
#pragma once

#include <string>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/ui.h"
#include "game/core/bounded_field.h"
#include "game/core/button_bases.h"
#include "game/core/panel_interfaces.h"
#include "game/level/level_type.h"

namespace Ostrevan {

using Modules::UI::OwnButtonHandler;

class SetGameLoseData : public engine::Behaviour, public Modules::UI::IDataConsumer {
public:
    // Seconds of the continue offer when the scene sets none.
    static constexpr float kDefaultTimeDuration = 5.0f;

    void SetData(const Modules::UI::IDataProvider& dataProvider) override;
    void OnEnable() override;
    void Update() override;

    // True once the offer's time is over (until the panel is enabled again).
    bool IsComplete() const { return _isComplete; }

private:
    friend struct LosePanelsReflection;
    void ShowOffer(bool show);

    engine::Ref<engine::GameObject> _usualyLose;
    engine::Ref<engine::GameObject> _hostageLose;
    PositiveFloat _timeDuration = kDefaultTimeDuration;
    engine::Ref<engine::Image> _progressBarOrange;
    engine::Ref<engine::GameObject> _fullRewardGO;
    engine::Ref<engine::GameObject> _healthGO;
    engine::Ref<engine::Button> _restartButton;

    double _lastTime = 0.0;
    bool _isComplete = false;
};

// The revive: a rewarded video ("Fail_Restore"), then OnRestoreGame.
class GameplayRestorePanel : public OwnButtonHandler {
public:
    // Raises OnRestoreGame while the lose panel is the current panel; a video that pays after it was left (given
    // up meanwhile) revives nothing.
    void RewardedCallback();

protected:
    void ClickHandler() override;
};

// The give-up: the interstitial ("Fail_Restore") unless the tuning's threshold skips it, then OnInterSuccess.
class GameplayLosePanel : public OwnButtonHandler {
public:
    void OnEnable() override;
    // The trial weapon ends with the lost attempt; then OnLoseClosed.
    void OnInterSuccess();

protected:
    void ClickHandler() override;

private:
    // Set by the first click of an opening: a second tap while the interstitial plays asks nothing more.
    bool _clicked = false;
};

// The skip on the lose panel: a rewarded video ("Level_Complete"), then OnSkipLevel, and the level counts as done.
class SkipLevelButton : public OwnButtonHandler {
public:
    // Does nothing: the video is shown by the click of the button this component binds.
    void OnClick() {}
    // Raises OnSkipLevel while the lose panel is the current panel.
    void RewardedVideoCallback();

protected:
    void ClickHandler() override;
};

// Opens the start panel (9) without data; it bypasses the hub, so no scene binds it.
class RestartButton : public OwnButtonHandler {
protected:
    void ClickHandler() override;
};

class GameplayPanel : public engine::Behaviour, public Modules::UI::IDataConsumer {
public:
    static constexpr const char* BONUS_LEVEL_TEXT = "BONUS LEVEL";
    static constexpr const char* BOSS_LEVEL_TEXT = "BOSS FIGHT";

    void SetData(const Modules::UI::IDataProvider& dataProvider) override;
    void OnDisable() override;
    // Lays the panel out for the level type it holds.
    void Init();

    Ostrevan::LevelType LevelType() const { return _levelType; }

private:
    friend struct LosePanelsReflection;

    engine::Ref<engine::GameObject> _levelText;
    engine::Ref<engine::Text> _levelOtherText;
    engine::Ref<engine::GameObject> _progressBar;
    engine::Ref<engine::GameObject> _progressBarBoss;
    Ostrevan::LevelType _levelType = Ostrevan::LevelType::Normal;
};

// Registers the components above with the content registry; a _timeDuration of 0 or below, or a reference left
// unset, is a load error.
void RegisterLosePanelTypes(engine::Registry& registry);

} // namespace Ostrevan
