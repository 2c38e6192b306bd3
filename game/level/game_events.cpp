/*
 * Drives a level from its start to its result, then through the reward panels back to the start
 * panel. Other code raises the events of one hub object, and the hub's own handlers update the
 * saves, open panels and log analytics. _runState keeps the order: result and panel-close handlers
 * ignore a call that does not fit it, so each result counts once. A win runs from WinPanel to
 * FinishWin, with extra panels between when due; a loss ends in LoseClosed or returns to play
 * through RestoreGame. The hub also relays the ad consent outcome.
 */
#include "game/level/game_events.h"

#include <algorithm>
#include <climits>

#include "engine/runtime/world.h"
#include "game/core/console.h"
#include "game/core/data_provider.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/panel_id.h"
#include "game/core/panel_manager.h"
#include "game/core/saves.h"
#include "game/level/data_game.h"
#include "game/level/game_manager.h"
#include "game/level/game_scene_manager.h"
#include "game/level/level.h"
#include "game/level/level_seconds.h"
#include "game/services/advertising.h"
#include "game/services/analytics_adapter.h"
#include "game/services/game_system.h"
#include "game/store/store_weapon_prefs.h"
#include "platform/services/analytics.h"

namespace Ostrevan {
namespace {

using Modules::Saves::Saves;
using Modules::UI::DataProvider;
using MyUtilites::EventManager;
namespace EventNames = MyUtilites::EventNames;

constexpr const char* kEventMeta = "Meta Screen Users";

const char* LevelTypeName(LevelType type) {
    switch (type) {
        case LevelType::Normal:
            return "Normal";
        case LevelType::Bonus:
            return "Bonus";
        case LevelType::Boss:
            return "Boss";
    }
    return "";
}

// An enum variable can hold a number outside its named values after a cast; such a type must not
// start or win a level.
bool IsKnown(LevelType type) {
    return type == LevelType::Normal || type == LevelType::Bonus || type == LevelType::Boss;
}

// Without a UI nothing opens, yet the callers change the run state all the same. The data points
// to a local of the caller, valid only until that caller's scope ends.
void OpenPanel(PanelId id, const Modules::UI::IDataProvider* data = nullptr) {
    if (Modules::UI::UI* ui = Modules::UI::UI::Instance()) ui->Open(id, data);
}

// Levels won plus one; the sum of two saturated records can itself pass the int32 limit.
int LevelNumber() {
    // Two counters at the int limit give 4294967295, which the clamp brings down to 2147483647.
    long long number = static_cast<long long>(Saves::LevelComplete().Value()) + Saves::LevelCompleteOther().Value() + 1;
    return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

// The scene manager's level in play, else any level object of the scene.
const Zentrik::Level* AnalyticsLevel(const engine::World* world) {
    if (Zentrik::GameSceneManager* manager = Zentrik::GameSceneManager::Instance())
        if (const Zentrik::Level* level = manager->LoadLevel()) return level;
    return world ? world->FindObjectOfType<Zentrik::Level>() : nullptr;
}

// The five parameters that open both level events.
platform::AnalyticsParams LevelParams(const Zentrik::Level* level, LevelType levelType) {
    // With no level in the scene the event still goes out, under the name Null.
    std::string name = level ? Zentrik::LevelNameOf(level->gameObject()->name()) : std::string("Null");
    Zentrik::GameManager* manager = Zentrik::GameManager::Instance();
    return {
        {"level_number", LevelNumber()},
        {"level_name", std::move(name)},
        {"level_count", Saves::LevelCount().Value()},
        {"level_random", manager && manager->IsRandom ? 1 : 0},
        {"level_type", LevelTypeName(levelType)},
    };
}

void LogEvent(const std::string& id, const platform::AnalyticsParams& params) {
    GameSystem::Instance().AnalyticsAdapter().LogEvent(id, params);
}

// The hub's subscription to the ad wrapper's consent outcome, which it relays as OnPrivacyOpen / OnPrivacyNone.
engine::ListenerKey ConsentKey(const GameEvents* hub) { return engine::ListenerKey::Tagged(hub); }

} // namespace

engine::SingletonSlot<GameEvents> GameEvents::_instance;

GameEvents* GameEvents::Instance() { return _instance.Get(); }

void GameEvents::Awake() {
    if (!_instance.Claim(this)) return;
    world()->DontDestroyOnLoad(gameObject());
    Initialize();
}

void GameEvents::OnDestroy() { Unsubscribe(); }

void GameEvents::Initialize() {
    // A second call must add nothing, or ReloadGame and the other handlers would run twice for one
    // event.
    if (_subscribed) return;
    _subscribed = true;
    OnReloadGame.Add(this, &GameEvents::ReloadGame);
    OnGameStart.Add(this, &GameEvents::GameStart);
    OnGameStartTryGun.Add(this, &GameEvents::GameStartTryGun);
    OnSkipLevel.Add(this, &GameEvents::SkipLevel);
    OnGameWin.Add(this, &GameEvents::GameWin);
    OnGameOver.Add(this, &GameEvents::GameOver);
    OnGiftClosed.Add(this, &GameEvents::GiftClosed);
    OnSurpriseBoxClosed.Add(this, &GameEvents::SurpriseBoxClosed);
    OnChestsClosed.Add(this, &GameEvents::ChestsClosed);
    OnWinClosed.Add(this, &GameEvents::WinClosed);
    OnLoseClosed.Add(this, &GameEvents::LoseClosed);
    OnOpenStoreItem.Add(this, &GameEvents::OpenStoreItem);
    OnRestoreGame.Add(this, &GameEvents::RestoreGame);
    OnTryGunBuyClose.Add(this, &GameEvents::TryGunBuyClose);
    OnGunsReceived.Add(this, &GameEvents::GunsReceived);
    OnLeaveGame.Add(this, &GameEvents::LeaveGame);
    Modules::Advertising::Advertising::AddConsentListener(
        ConsentKey(this),
        [this](Modules::Advertising::ConsentOutcome outcome) {
            // The outcome is stored before the relay, so ListenPrivacy can replay it to listeners
            // that come later.
            _privacyOpen = outcome == Modules::Advertising::ConsentOutcome::Open;
            (*_privacyOpen ? OnPrivacyOpen : OnPrivacyNone).Invoke();
        },
        engine::LifeOf(this));
}

// Mirrors Initialize: a handler added there needs its removal here. The flag makes a second call a
// no-op and lets Initialize subscribe again.
void GameEvents::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    OnReloadGame.Remove(this, &GameEvents::ReloadGame);
    OnGameStart.Remove(this, &GameEvents::GameStart);
    OnGameStartTryGun.Remove(this, &GameEvents::GameStartTryGun);
    OnSkipLevel.Remove(this, &GameEvents::SkipLevel);
    OnGameWin.Remove(this, &GameEvents::GameWin);
    OnGameOver.Remove(this, &GameEvents::GameOver);
    OnGiftClosed.Remove(this, &GameEvents::GiftClosed);
    OnSurpriseBoxClosed.Remove(this, &GameEvents::SurpriseBoxClosed);
    OnChestsClosed.Remove(this, &GameEvents::ChestsClosed);
    OnWinClosed.Remove(this, &GameEvents::WinClosed);
    OnLoseClosed.Remove(this, &GameEvents::LoseClosed);
    OnOpenStoreItem.Remove(this, &GameEvents::OpenStoreItem);
    OnRestoreGame.Remove(this, &GameEvents::RestoreGame);
    OnTryGunBuyClose.Remove(this, &GameEvents::TryGunBuyClose);
    OnGunsReceived.Remove(this, &GameEvents::GunsReceived);
    OnLeaveGame.Remove(this, &GameEvents::LeaveGame);
    Modules::Advertising::Advertising::RemoveConsentListener(ConsentKey(this));
}

void GameEvents::ListenPrivacy(const engine::ListenerKey& key, std::function<void()> onOpen,
                               std::function<void()> onNone, std::weak_ptr<engine::LifeToken> life) {
    if (onOpen) OnPrivacyOpen.AddKeyed(key, onOpen, life);
    if (onNone) OnPrivacyNone.AddKeyed(key, onNone, life);
    // With no outcome yet the listener just waits. Otherwise it hears the known one at once and
    // stays registered for later ones.
    if (!_privacyOpen) return;
    const std::function<void()>& now = *_privacyOpen ? onOpen : onNone;
    if (now) now();
}

void GameEvents::StopListeningPrivacy(const engine::ListenerKey& key) {
    OnPrivacyOpen.RemoveAll(key);
    OnPrivacyNone.RemoveAll(key);
}

void GameEvents::BeginRun(LevelType levelType) {
    countContinue = 0;
    _runState = RunState::Playing;
    // Kept for LoseClosed and LeaveGame, which fall back on it when no level object is found.
    _runLevelType = levelType;
}

void GameEvents::ReloadGame() { OpenPanel(PanelId::GameStart); }

void GameEvents::GameStart(LevelType levelType) {
    if (!IsKnown(levelType)) return;
    BeginRun(levelType);
    // Counted here for both ways into a normal level, so GameStartTryGun does not count again
    // after the trial panel.
    Saves::LevelCount().Add(1);

    if (levelType == LevelType::Normal) {
        const Ostrevan::GameSettings* settings = GameSystem::Instance().GameSettings();
        const int levelTryGun = Saves::LevelTryGun().Value();
        // The trial offer is due in two cases. The first needs the won levels to equal
        // TryGunVisibleStart with TryGunStart still 0, and setting that to 1 below closes it. The
        // second needs LevelTryGun to reach TryGunVisible. With 2 and 5 as settings, 2 normal wins
        // and LevelTryGun at 2 meet the first; afterwards LevelTryGun must get to 5.
        const bool due = settings && ((Saves::LevelComplete().Value() == settings->TryGunVisibleStart() &&
                                       Saves::TryGunStart().Value() == 0 && levelTryGun != 0) ||
                                      levelTryGun >= settings->TryGunVisible());
        if (due) {
            Saves::TryGunStart().SetValue(1);
            Saves::TryGunOpenPanel().SetValue(1);
            OpenPanel(PanelId::TryGunPanel);
            return;
        }
    }

    DataProvider data{levelType};
    OpenPanel(PanelId::Gameplay, &data);
    StartCoroutine(DelayEmitEvent());
    AnalyticsEvent(levelType);
}

// Finishes a start that GameStart broke off for the trial panel: the start event, the gameplay
// panel and the tap signal come from here. The continue count was already set to 0 there.
void GameEvents::GameStartTryGun() {
    _runState = RunState::Playing;
    _runLevelType = LevelType::Normal;
    // Sent while TryGunOpenPanel is still 1, so "try_new_gun" reports the choice.
    AnalyticsEvent(LevelType::Normal);
    Saves::TryGunOpenPanel().SetValue(0);
    DataProvider data{LevelType::Normal};
    OpenPanel(PanelId::Gameplay, &data);
    EventManager::EmitEvent(EventNames::UPDATE_CONSTANTS);
    StartCoroutine(DelayEmitEvent());
}

engine::Routine GameEvents::DelayEmitEvent() {
    co_await engine::WaitForSeconds(TIME_DELAY);
    EventManager::EmitEvent(EventNames::TAP_TO_PLAY);
}

void GameEvents::SkipLevel() {
    // The skip button sits on the lose panel; a second skip of the same loss would count the level twice.
    if (_runState != RunState::Lost) return;
    // WinPanel lets WinClosed carry on as after a win, but a skip adds no chest key and no
    // LevelTryGun, and logs no result.
    _runState = RunState::WinPanel;
    Saves::LevelComplete().Add(1);
    OpenPanel(PanelId::GameplayWin);
}

bool GameEvents::RaiseGameWin(LevelType levelType) {
    // The test comes before the event is raised, so no listener of OnGameWin hears a dropped win.
    // GameWin repeats it for code that invokes the event directly.
    if (_runState != RunState::Playing) {
        Console::Print("GameEvents: a win is dropped, the level already has its result");
        return false;
    }
    OnGameWin.Invoke(levelType);
    return true;
}

bool GameEvents::RaiseGameOver(int typeLose) {
    if (_runState != RunState::Playing) {
        Console::Print("GameEvents: a loss is dropped, the level already has its result");
        return false;
    }
    OnGameOver.Invoke(typeLose);
    return true;
}

void GameEvents::GameWin(LevelType levelType) {
    if (!IsKnown(levelType)) return;
    if (_runState != RunState::Playing) {
        Console::Print("GameEvents: OnGameWin ignored, the level already has its result");
        return;
    }
    _runState = RunState::WinPanel;
    // Logged before the counters move, so the level number matches the one in the start event:
    // with 4 normal wins and 1 other, both say 6; after the Add it would be 7.
    AnalyticsEventWin(levelType, "win");
    switch (levelType) {
        case LevelType::Normal: {
            Saves::LevelComplete().Add(1);
            // Only a normal win earns a chest key and brings the trial offer closer; bonus and
            // boss wins raise LevelCompleteOther alone.
            Saves::ChestKeys().Add(1);
            Saves::LevelTryGun().Add(1);
            DataProvider data{LevelType::Normal, Saves::SelectedTryGunItem().Value().empty()};
            OpenPanel(PanelId::WinScreenUsual, &data);
            break;
        }
        case LevelType::Bonus: {
            Saves::LevelCompleteOther().Add(1);
            DataProvider data{LevelType::Bonus};
            OpenPanel(PanelId::WinScrennBonus, &data);
            break;
        }
        case LevelType::Boss: {
            Saves::LevelCompleteOther().Add(1);
            DataProvider data{LevelType::Boss};
            OpenPanel(PanelId::WinScreenBoss, &data);
            break;
        }
    }
}

void GameEvents::GameOver(int typeLose) {
    if (_runState != RunState::Playing) {
        Console::Print("GameEvents: OnGameOver ignored, the level already has its result");
        return;
    }
    // No result is logged yet, since a revive can still undo the loss; LoseClosed or LeaveGame
    // logs it.
    _runState = RunState::Lost;
    DataProvider data{typeLose};
    OpenPanel(PanelId::GameplayLose, &data);
}

void GameEvents::RestoreGame() {
    if (_runState != RunState::Lost) return;
    _runState = RunState::Playing;
    // Reported as "continue" with the final result: two revives and then a win send 2.
    ++countContinue;
    OpenPanel(PanelId::Gameplay);
}

void GameEvents::GiftClosed(bool isOpenGift) {
    // The state stays WinPanel, so the reopened win screen can still be closed through WinClosed.
    if (_runState != RunState::WinPanel) return;
    DataProvider data{isOpenGift};
    OpenPanel(PanelId::WinScreenUsual, &data);
}

void GameEvents::WinClosed(bool isWeaponEquip, LevelType levelType) {
    if (_runState != RunState::WinPanel) return;
    if (levelType == LevelType::Normal) {
        // At most one extra panel opens from here, tried in this order: trial weapon purchase,
        // surprise box, chests. Each sets its own state before opening, so its own close handler
        // takes over and a repeated WinClosed is ignored.
        if (!Saves::SelectedTryGunItem().Value().empty()) {
            _runState = RunState::TryGunBuyPanel;
            OpenPanel(PanelId::TryGunBuyPanel);
            return;
        }
        if (Saves::BoxCollected().Value() >= 1 && !isWeaponEquip) {
            _runState = RunState::SurpriseBoxPanel;
            OpenPanel(PanelId::SurpriseBox);
            return;
        }
        const Ostrevan::GameSettings* settings = GameSystem::Instance().GameSettings();
        if (Saves::ChestKeys().Value() >= 3 && !isWeaponEquip && settings &&
            Saves::LevelComplete().Value() >= settings->OpenCountChestRoom()) {
            // All keys are spent, not just three: a player with 4 starts again from 0.
            Saves::ChestKeys().SetValue(0);
            _runState = RunState::ChestsPanel;
            OpenPanel(PanelId::ChestsScreen);
            return;
        }
    }
    FinishWin();
    // Reached only when no extra panel opened. The sum is taken in long long because two large
    // counters could overflow an int.
    if (Saves::RateUs().Value() == 0 &&
        static_cast<long long>(Saves::LevelComplete().Value()) + Saves::LevelCompleteOther().Value() >= 1)
        Saves::RateUs().SetValue(1);
}

void GameEvents::SurpriseBoxClosed() {
    if (_runState != RunState::SurpriseBoxPanel) return;
    if (Saves::ChestKeys().Value() >= 3) {
        Saves::ChestKeys().SetValue(0);
        _runState = RunState::ChestsPanel;
        OpenPanel(PanelId::ChestsScreen);
        return;
    }
    FinishWin();
}

void GameEvents::ChestsClosed() {
    if (_runState != RunState::ChestsPanel) return;
    FinishWin();
}

void GameEvents::TryGunBuyClose() {
    if (_runState != RunState::TryGunBuyPanel) return;
    FinishWin();
}

void GameEvents::FinishWin() {
    // Ended before the emit: the listeners of "WIN" may close panels or raise hub fields themselves.
    _runState = RunState::Ended;
    // Listeners of WIN run before the start panel opens, which happens when OnReloadGame calls
    // ReloadGame.
    EventManager::EmitEvent(EventNames::WIN);
    OnReloadGame.Invoke();
}

void GameEvents::LoseClosed() {
    if (_runState != RunState::Lost) return;
    _runState = RunState::Ended;
    // The level is read and the loss logged before LEVEL_RESTART goes out, so a listener that
    // replaces the level cannot change what is reported.
    const Zentrik::Level* level = AnalyticsLevel(world());
    AnalyticsEventWin(level ? level->LevelType() : _runLevelType, "lose");
    EventManager::EmitEvent(EventNames::LEVEL_RESTART);
    OnReloadGame.Invoke();
}

void GameEvents::LeaveGame() {
    // After a win the result is already logged, so only a level in play or a loss not yet closed
    // sends "leave".
    if (_runState != RunState::Playing && _runState != RunState::Lost) return;
    _runState = RunState::Ended;
    const Zentrik::Level* level = AnalyticsLevel(world());
    AnalyticsEventWin(level ? level->LevelType() : _runLevelType, "leave");
}

void GameEvents::OpenStoreItem(const std::string&) {}

void GameEvents::GunsReceived() {
    if (Saves::GunsReceived().Value()) return;
    // The store catalogue of every page does not exist yet: the level flow's weapon page stands for it. Without
    // a catalogue nothing can be said to be owned, so nothing is reported.
    const DataGame* catalogue = DataGame::Instance();
    if (!catalogue || catalogue->Count() == 0) return;
    // A loaded catalogue numbers its weapons 0 .. count-1, so the numbers reach every weapon.
    for (int idInt = 0; idInt < catalogue->Count(); ++idInt) {
        const Modules::Store::IWeaponSettings* weapon = catalogue->GetWeaponByIdInt(idInt);
        if (!weapon) continue;
        // Weapons that cannot be bought, come through video ads or start unlocked do not count.
        // One remaining weapon that is still locked ends the check, and the next OnGunsReceived
        // tries again.
        if (!weapon->CanBeSell() || weapon->VideoAdsCount() > 0 || !weapon->IsLocked()) continue;
        if (Saves::StoreWeapon(*weapon).IsLocked()) return;
    }
    GameSystem::Instance().AnalyticsAdapter().LogEventGuns();
    Saves::GunsReceived().SetValue(true);
}

void GameEvents::AnalyticsEvent(LevelType levelType) {
    platform::AnalyticsParams params = LevelParams(AnalyticsLevel(world()), levelType);
    std::string tryNewGun = "none";
    // Three values: none when the trial panel did not lead here, cancel when it did but no trial
    // weapon is selected, use when one is.
    if (Saves::TryGunOpenPanel().Value() != 0)
        tryNewGun = Saves::SelectedTryGunItem().Value().empty() ? "cancel" : "use";
    params.emplace_back("try_new_gun", std::move(tryNewGun));
    LogEvent(EVENT_LEVEL_START, params);
    platform::Analytics().Flush();
}

void GameEvents::AnalyticsEventWin(LevelType levelType, const std::string& result) {
    platform::AnalyticsParams params = LevelParams(AnalyticsLevel(world()), levelType);
    params.emplace_back("result", result);
    params.emplace_back("time", LevelSeconds::Current());
    params.emplace_back("continue", countContinue);
    LogEvent(EVENT_LEVEL_COMPLETE, params);
    platform::Analytics().Flush();
}

void GameEvents::AnalyticsEventMeta(const std::string& referrer, const std::string& buttonName) {
    // The parameters nest as referrer, then button, then level: referrer "shop" and button "play"
    // at level number 6 give shop, holding play, holding Current level 6.
    platform::AnalyticsParams current = {{"Current level", LevelNumber()}};
    platform::AnalyticsParams button = {{buttonName, std::move(current)}};
    LogEvent(kEventMeta, {{referrer, std::move(button)}});
}

void GameEvents::AnalyticsEventWeapon(const std::string& skinName, const std::string& unlockType) {
    LogEvent(ANALYTICS_WEAPON_STATS, {{"skin_type", "weapon"}, {"skin_name", skinName}, {"unlock_type", unlockType}});
}

} // namespace Ostrevan
