// Stand-in result panels: the least of each result panel's buttons, so a level's chain runs end to end until the
// real panels come. Each button component takes the engine::Button on its own object when it wakes, binds its
// click and, on a click, closes its panel through the hub the way the real button does; interstitials, rewards
// and layouts are left to the real panels.
//
// StartGameButton (start panel) is usable only once the level in play has announced itself with OnLevelLoadAsync,
// and again after a click only at the next OnLevelLoadAsync, so a run never starts on a level being replaced.
// Buttons live with their panels; the hub must exist before a panel is first shown. Main thread only.
// Do not put two of these buttons on one object: each binds the object's one Button.
#pragma once

#include "engine/runtime/game_object.h"
#include "game/core/button_bases.h"

namespace Ostrevan {

// A button handler bound to the Button on its own object.
class StandInButton : public Modules::UI::OwnButtonHandler {};

// Start panel (9): raises OnGameStart with the scene manager's level type.
class StartGameButton : public StandInButton {
public:
    // Whether a click would start a run now.
    bool IsReady() const;

    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

protected:
    void AwakeAdditional() override;
    void ClickHandler() override;

private:
    void OnLevelLoadAsync();
    void Refresh();

    bool _levelLoaded = false;
    bool _subscribed = false;
};

// Chest room (4), next: OnChestsClosed.
class ChestScreenNextButton : public StandInButton {
protected:
    void ClickHandler() override;
};

// Surprise box (16), close: OnSurpriseBoxClosed.
class BoxPanelCloseButton : public StandInButton {
protected:
    void ClickHandler() override;
};

// Trial-weapon offer (19), refuse: no trial weapon, then OnGameStartTryGun.
class TryGunRefuseButton : public StandInButton {
protected:
    void ClickHandler() override;
};

// Trial-weapon purchase (22), refuse: the trial weapon is dropped, then OnTryGunBuyClose.
class TryGunBuyRefuseButton : public StandInButton {
protected:
    void ClickHandler() override;
};

} // namespace Ostrevan
