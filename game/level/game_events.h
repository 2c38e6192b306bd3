// GameEvents: the typed event hub; its public callback fields are where the subsystems announce level starts,
// results, panel closings and meta-game moments to each other. It is also the referee of the level flow: its own
// handlers count the levels, choose the result panel that comes next, emit "WIN", "LEVEL_RESTART" and
// "TAP_TO_PLAY" and send the level analytics.
//
// Each field is an engine::Action: subscribers run in subscription order, the list is fixed when a raise starts,
// subscribers of destroyed engine objects are skipped and raising an empty field does nothing. Reach the hub
// through Instance(), which is null while no hub exists. The first hub registers, survives scene changes and
// subscribes its sixteen handlers when it wakes (so they run before every later subscriber); a later one destroys
// its own object (at the end of the frame) and never becomes Instance. A level run has one result: the first
// OnGameWin or OnGameOver decides it, a revive makes it undecided again, and each result panel closes once, so
// "WIN" goes out at most once per level. Results are raised through RaiseGameWin and RaiseGameOver, which drop
// a result the run already has before any listener hears it. The handlers need the event bus, Saves and the panel
// manager (opening is skipped without one). Main thread only. Do not keep the Instance() pointer across frames; ask
// again.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <string>

#include "engine/runtime/action.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"
#include "engine/runtime/singleton.h"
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

    // Seconds between a level start and "TAP_TO_PLAY".
    static constexpr float TIME_DELAY = 0.01f;
    // The level analytics events, each sent and then flushed.
    static constexpr const char* EVENT_LEVEL_START = "level_start";
    static constexpr const char* EVENT_LEVEL_COMPLETE = "level_finish";
    // Referrer keys of AnalyticsEventMeta.
    static constexpr const char* ANALYTICS_OPEN = "Open Referrer";
    static constexpr const char* ANALYTICS_SKIP = "Skip Referrer";
    static constexpr const char* ANALYTICS_CLOSE = "Close Referrer";
    // The weapon-unlock event of AnalyticsEventWeapon.
    static constexpr const char* ANALYTICS_WEAPON_STATS = "skin_unlock";

    // Sends "Meta Screen Users": {referrer: {buttonName: {"Current level": level number}}}; no flush.
    void AnalyticsEventMeta(const std::string& referrer, const std::string& buttonName);
    // Sends "skin_unlock" for a weapon id and an unlock type ("random_gift", "random_chest"...); no flush.
    void AnalyticsEventWeapon(const std::string& skinName, const std::string& unlockType);

    // The one road by which the level flow announces a result: raises OnGameWin (OnGameOver) only while the level
    // run has no result yet, so no listener hears a result that the run drops. False when it was dropped.
    bool RaiseGameWin(LevelType levelType);
    bool RaiseGameOver(int typeLose);
    // True while the current level run has no result (started or revived, not yet won or lost).
    bool IsUndecided() const { return _runState == RunState::Playing; }

    // Revivals used in the current level run; 0 at every start.
    int CountContinue() const { return countContinue; }

    // The consent outcome relayed from the ad service, kept: true when consent is to be asked; nothing before the
    // service's report.
    std::optional<bool> PrivacyOpen() const { return _privacyOpen; }
    // Subscribes to OnPrivacyOpen and OnPrivacyNone under one key; when the outcome is already known, the matching
    // one runs at once, so a listener that comes late is never left waiting.
    void ListenPrivacy(const engine::ListenerKey& key, std::function<void()> onOpen, std::function<void()> onNone,
                       std::weak_ptr<engine::LifeToken> life = {});
    void StopListeningPrivacy(const engine::ListenerKey& key);

    void Awake() override;
    void OnDestroy() override;

private:
    // Where the current level run stands; each state accepts only the events that may follow it.
    enum class RunState {
        Playing,        // started, no result yet
        Lost,           // the lose panel is up
        WinPanel,       // a win (or skip) panel is up
        TryGunBuyPanel, // the trial-weapon purchase is up
        SurpriseBoxPanel,
        ChestsPanel,
        Ended, // "WIN" went out, or the level was given up or left
    };

    void Initialize();
    void Unsubscribe();

    void ReloadGame();
    void GameStart(LevelType levelType);
    void GameStartTryGun();
    void SkipLevel();
    void GameWin(LevelType levelType);
    void GameOver(int typeLose);
    void GiftClosed(bool isOpenGift);
    void SurpriseBoxClosed();
    void ChestsClosed();
    void WinClosed(bool isWeaponEquip, LevelType levelType);
    void LoseClosed();
    void OpenStoreItem(const std::string& id);
    void RestoreGame();
    void TryGunBuyClose();
    void GunsReceived();
    void LeaveGame();

    // A new run, undecided, with its revivals reset.
    void BeginRun(LevelType levelType);
    // "WIN" and OnReloadGame, once per level.
    void FinishWin();
    engine::Routine DelayEmitEvent();
    void AnalyticsEvent(LevelType levelType);
    void AnalyticsEventWin(LevelType levelType, const std::string& result);

    static engine::SingletonSlot<GameEvents> _instance;

    int countContinue = 0;
    RunState _runState = RunState::Playing;
    std::optional<bool> _privacyOpen;
    LevelType _runLevelType = LevelType::Normal;
    bool _subscribed = false;
};

} // namespace Ostrevan
