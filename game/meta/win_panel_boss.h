// The boss win panel (24): coins and hammers paid on opening, the hammer count-up, the choice between the base's
// build button and a video for more hammers, and its continue buttons.
//
// SetData pays the level's coins and _hammers hammers, then lays out. With the base fully built
// ("LocationBuildComplete" 1) it shows the coin reward and plays the usual list; otherwise it counts the hammer
// label up from 0 to _hammers (wait _delay, _textCurve over _duration, wait _delay; scaled time) and then offers
// ShowButtons(false). The continue button is shown at every opening.
// ShowButtons: the current location of the LocationManager (none: no next level), its stored progress (none:
// level 0), the level after the highest stored one. Short of hammers (a next level exists and "Hammer" is below 1,
// or below its Cost once "IS_COMPLETELY_BUILD") or once the base was opened: the video for hammers; else the
// build button. Before the base was ever opened the continue controls are hidden, unless the player is short (a
// video may not pay, so the continue stays usable).
// ContinueBuildRoom: OnWinClosed(false, type), then "Open Referrer"/"Boss Win_Continue", then the location panel
// with the current location; with no location the panel is not opened (the hub's chain goes on to the start).
// AddRewardedHammersButton: a paid video adds RewardedHammers to "Hammer" once per showing, tells its panel
// (OnAddedHammer: continue hidden, lists stopped, count-up _hammers to _hammers + RewardedHammers) and switches
// itself off; at the count-up's end ComleteHammer shows its build button and plays the reward-complete list on
// the panel's BaseWinSequence.
// Content: _hammers and _rewardIncreaseHammer are at least 1, _delay and _duration at least 0, and every label,
// group and button the panel lays out is set, or the scene fails to load naming its file and field. _restartBtn
// may be left out: the panel only ever hides it, and no scene binds a restart here (RestartButton would bypass the
// hub). The hammer button's effect (_fxCoin) may be left out too. Main thread only.
#pragma once

#include <functional>

#include "engine/anim/animation_curve.h"
#include "engine/runtime/routine.h"
#include "game/core/location_save_data.h"
#include "game/meta/location.h"
#include "game/meta/win_panels.h"

namespace Ostrevan {

class AddRewardedHammersButton;

class WinPanelBoss : public WinPanelBase {
public:
    static constexpr const char* kTitle = "BOSS FIGHT\n<size=75%>COMPLETED";

    // The highest stored level; 0 with no record or no entries.
    static int GetCurrentLevel(const Zentrik::LocationSaveData* data);
    // The level after the current one in the location's list; null at the last, for an unknown level, or with no
    // location.
    static const Zentrik::LocationLevel* GetNextLevel(const Zentrik::LocationSaveData* data,
                                                      const Zentrik::Location* location);

    void SetData(const Modules::UI::IDataProvider& dataProvider) override;
    void Init() override;

    void ShowButtons(bool isComleteBuilds);
    void OnAddedHammer();
    void CompleteRewardBtn();
    void ContinueBuildRoom();

    int Hammers() const { return _hammers; }
    float Delay() const { return _delay; }
    float Duration() const { return _duration; }

private:
    friend struct MetaReflection;

    void StartFill(float from, float to, std::function<void()> done);
    engine::Routine FillRoutine(float from, float to, std::function<void()> done);
    void SetFill(float value);

    engine::Ref<engine::Text> _hammerCount;
    engine::Ref<engine::GameObject> _rewardedBoss;
    engine::Ref<engine::GameObject> _buildLocation;
    engine::Ref<engine::GameObject> _restartBtn;
    engine::Ref<engine::GameObject> _continueBtn;
    engine::Ref<engine::CanvasGroup> _continueCanvas;
    engine::Ref<AddRewardedHammersButton> _addRewardedHammersButton;
    PositiveInt _rewardIncreaseHammer = 2;
    PositiveInt _hammers = 3;
    NonNegativeFloat _duration = 1.0f;
    NonNegativeFloat _delay = 0.5f;
    engine::AnimationCurve _textCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::RoutineHandle _fillRoutine;
};

class AddRewardedHammersButton : public OwnButtonHandler {
public:
    void OnEnable() override;

    void SetRewardedHammersForButton(int hammers);
    int RewardedHammersForButton() const { return _rewardedHammersForButton; }
    void SetRewardedHammers(int hammers) { _rewardedHammers = hammers; }
    int RewardedHammers() const { return _rewardedHammers; }

    // The video's reward.
    void AddHammers();
    // The panel's count-up is over: the build button and the reward-complete list.
    void ComleteHammer();

protected:
    void ClickHandler() override;

private:
    friend struct MetaReflection;

    engine::Ref<engine::Text> _buttonText;
    engine::Ref<engine::GameObject> _buildBtn;
    engine::Ref<engine::GameObject> _fxCoin;
    engine::Ref<BaseWinSequence> baseWinSequence;
    int _rewardedHammersForButton = 0;
    int _rewardedHammers = 0;
    bool _paid = false;
};

// Panel 24's continue: "Skip Referrer"/"Boss Win_No Thanks", then OnWinClosed(false, Boss).
class ContinueBossPanel : public WinContinueButton {
protected:
    void BeforeClose() override;
    bool Flag() const override { return false; }
    Ostrevan::LevelType Type() const override;
};

// Panel 24's build button: ContinueBuildRoom of its panel, once per showing.
class ContinueBuildRoomButton : public OwnButtonHandler {
public:
    void OnEnable() override { _used = false; }

protected:
    void ClickHandler() override;

private:
    bool _used = false;
};

} // namespace Ostrevan
