// The in-level panel's leave and replay buttons, the bare-scene level label and the path's debug buttons.
//
// RefreshLevel leaves the level: below the interstitial threshold (AdvertisingAdapter::BelowInterstitialThreshold)
// at once, otherwise after an interstitial with the placement LeaveGame; then it drops the trial weapon, emits
// "LEVEL_BACK" (a fresh copy of the level), raises OnReloadGame (start panel) and OnLeaveGame ("level_finish"
// "leave"), in that order. Clicks while its interstitial is on screen do nothing. RestartLevel, a development aid,
// deactivates itself outside development builds; its click emits "LEVEL_BACK" and raises OnGameStart with the
// level's type. Both bind the Button on their own object unless one is configured. LevelText shows "Level " and
// the raw "LEVEL" value + 1 (1 without the key) on "LEVEL_DID_LOAD". AddEnemySpawn and NextPointSpawn emit
// "ADD_ENEMY_ON_SPAWN" and "PLAYER_NEXT_POINT_SPAWN" for the path driver. Main thread only.
#pragma once

#include <string>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/ui.h"
#include "game/core/button_bases.h"

namespace Zentrik {

class RefreshLevel : public Modules::UI::ButtonClickHandler {
public:
    void Awake() override;

protected:
    void ClickHandler() override;

private:
    void GoOn();
    bool _waiting = false;
};

class RestartLevel : public Modules::UI::ButtonClickHandler {
public:
    void Awake() override;
    void Start() override;

protected:
    void ClickHandler() override;
};

class LevelText : public engine::Behaviour {
public:
    static constexpr const char* LEVEL = "Level ";

    void OnEnable() override;
    void OnDisable() override;
    void SetText(engine::Text* text) { _textLevel = text; }

private:
    friend struct LevelReflection;
    void OnLevelDidLoad();
    engine::Ref<engine::Text> _textLevel;
};

// A debug button of the path: its click emits one bus event.
class PathDebugButton : public MyUtilites::BaseButton {
public:
    void Start() override;
    void OnClick();

protected:
    virtual const char* EventName() const = 0;
};

// Spawns the current station's enemies once more.
class AddEnemySpawn : public PathDebugButton {
protected:
    const char* EventName() const override;
};

// Kills the current station's enemies.
class NextPointSpawn : public PathDebugButton {
protected:
    const char* EventName() const override;
};

} // namespace Zentrik
