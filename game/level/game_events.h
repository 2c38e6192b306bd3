// GameEvents: the typed event hub; its public callback fields are where the subsystems announce level starts,
// results, panel closings and meta-game moments to each other.
//
// Each field is an engine::Action: subscribers run in subscription order, the list is fixed when a raise starts,
// subscribers of destroyed engine objects are skipped and raising an empty field does nothing. Reach the hub
// through Instance(), which is null while no hub exists. The first hub registers and survives scene changes;
// a later one destroys its own object (at the end of the frame) and never becomes Instance. Main thread only.
// Do not keep the Instance() pointer across frames; ask again.
#pragma once

#include <string>

#include "engine/runtime/singleton.h"
#include "engine/runtime/action.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "game/level/level_type.h"

namespace Ostrevan {

class GameEvents : public engine::Behaviour {
public:
    // The live hub, or null.
    static GameEvents* Instance();

    // A level run is requested, with its type.
    engine::Action<LevelType> OnGameStart;
    // The level was cleared, with its type.
    engine::Action<LevelType> OnGameWin;
    // A weapon of the win panel's offer was bought, by id.
    engine::Action<const std::string&> OnBuyWeapon;
    // A level instance is ready after a load.
    engine::Action<> OnLevelLoadAsync;
    // The player revived after a rewarded video.
    engine::Action<> OnRestoreGame;
    // The boss back button was pressed.
    engine::Action<> OnBossFly;
    // The boss spawner starts an attack.
    engine::Action<> OnBossAttack;
    // The trial-weapon offer was accepted or refused; the level may start.
    engine::Action<> OnGameStartTryGun;
    // A bonus level was completed (nobody raises it).
    engine::Action<> OnBonusComplete;
    // Back to the start screen for the next run.
    engine::Action<> OnReloadGame;
    // The level was left without a result.
    engine::Action<> OnLeaveGame;
    // A lost level was skipped.
    engine::Action<> OnSkipLevel;
    // The surprise box panel closed.
    engine::Action<> OnSurpriseBoxClosed;
    // The chest room closed.
    engine::Action<> OnChestsClosed;
    // The lose panel closed without a revival.
    engine::Action<> OnLoseClosed;
    // Continue after a win (nobody raises it).
    engine::Action<> OnContinueWin;
    // The base was opened (nobody raises it).
    engine::Action<> OnOpenBase;
    // The ad service is ready and the privacy consent is still to be asked.
    engine::Action<> OnPrivacyOpen;
    // The ad service is ready and no consent is to be asked.
    engine::Action<> OnPrivacyNone;
    // The banner may be loaded.
    engine::Action<> OnBannerLoad;
    // The trial-weapon purchase panel closed.
    engine::Action<> OnTryGunBuyClose;
    // The attempt was lost; typeLose 0 when an enemy reached the player, 1 when a hostage was killed.
    engine::Action<int> OnGameOver;
    // An upgrade or a currency change needs the start panel refreshed.
    engine::Action<> OnUpgradeGame;
    // The gift bar ended its part; isOpenGift as the gift buttons report it.
    engine::Action<bool> OnGiftClosed;
    // A win panel closed; isWeaponEquip, then the level's type.
    engine::Action<bool, LevelType> OnWinClosed;
    // A store item was opened, by id.
    engine::Action<const std::string&> OnOpenStoreItem;
    // The next base location is to be shown.
    engine::Action<> OnShowNextLocation;
    // A building of the location was completed.
    engine::Action<> OnCompleteBuildLocation;
    // The whole location was completed.
    engine::Action<> OnCompleteLocation;
    // A base-building button was clicked.
    engine::Action<> OnClickMetaGame;
    // A weapon was received; the hub checks whether every weapon is now owned.
    engine::Action<> OnGunsReceived;
    // A weapon card of the win panel was clicked; isFirst for the first card.
    engine::Action<bool> OnClickSkinPanel;
    // Currency was added by the debug tools.
    engine::Action<> OnAddCurrency;

    void Awake() override;

private:
    static engine::SingletonSlot<GameEvents> _instance;
};

} // namespace Ostrevan
