/*
 * Turns clicks on the in-level buttons into bus events and hub callbacks, and writes the level
 * number into a label. The buttons do little themselves; the listeners of those events carry out
 * the change. RefreshLevel is the one with state: its _waiting flag spans the time between asking
 * for an interstitial and the callback that runs GoOn.
 */
#include "game/level/level_buttons.h"

#include "engine/runtime/application.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/pref_keys.h"
#include "game/core/prefs_records.h"
#include "game/core/saves.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"
#include "game/services/advertising_adapter.h"
#include "game/services/game_system.h"

namespace Zentrik {
namespace {

using Modules::Saves::Saves;
using MyUtilites::EventManager;
namespace EventNames = MyUtilites::EventNames;

} // namespace

// ---- RefreshLevel ----

void RefreshLevel::Awake() {
    // A button that was configured is kept. The lookup comes before the base Awake, so that the
    // base already finds the button set if the object has one.
    if (!button()) SetButton(GetComponent<engine::Button>());
    ButtonClickHandler::Awake();
}

void RefreshLevel::ClickHandler() {
    if (_waiting) return;
    if (Ostrevan::AdvertisingAdapter::BelowInterstitialThreshold()) {
        GoOn();
        return;
    }
    // Set before the request: if the callback ran at once, GoOn would clear the flag first, and
    // setting it afterwards would block every later click. The callback holds a plain this, so the
    // life of this object is passed along with it.
    _waiting = true;
    Ostrevan::GameSystem::Instance().AdvertisingAdapter().ShowInterstitial(
        [this] { GoOn(); }, Ostrevan::AdPlacement::LeaveGame, engine::LifeOf(this));
}

void RefreshLevel::GoOn() {
    _waiting = false;
    // The trial weapon is cleared before LEVEL_BACK goes out, so listeners that read it find it
    // empty.
    Saves::SelectedTryGunItem().SetValue("");
    EventManager::EmitEvent(EventNames::LEVEL_BACK);
    // Without a hub the bus event has still been sent; only the two callbacks are skipped.
    if (Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance()) {
        hub->OnReloadGame.Invoke();
        hub->OnLeaveGame.Invoke();
    }
}

// ---- RestartLevel ----

void RestartLevel::Awake() {
    if (!button()) SetButton(GetComponent<engine::Button>());
    ButtonClickHandler::Awake();
}

void RestartLevel::Start() {
    // The condition is a compile-time constant, so in a development build this method has an empty
    // body and the button stays active.
    if constexpr (!engine::Application::kDevelopmentBuild) gameObject()->SetActive(false);
}

void RestartLevel::ClickHandler() {
    EventManager::EmitEvent(EventNames::LEVEL_BACK);
    // The type is asked for after LEVEL_BACK has been emitted, and a missing manager counts as
    // Normal.
    const GameSceneManager* manager = GameSceneManager::Instance();
    const Ostrevan::LevelType type = manager ? manager->LevelType() : Ostrevan::LevelType::Normal;
    if (Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance()) hub->OnGameStart.Invoke(type);
}

// ---- LevelText ----

void LevelText::OnEnable() {
    EventManager::StartListening(EventNames::LEVEL_DID_LOAD, this, &LevelText::OnLevelDidLoad);
}

void LevelText::OnDisable() {
    EventManager::StopListening(EventNames::LEVEL_DID_LOAD, this, &LevelText::OnLevelDidLoad);
}

void LevelText::OnLevelDidLoad() {
    engine::Text* label = _textLevel.Get();
    if (!label) return;
    const platform::PreferenceStore& store = Modules::Saves::PrefsStore();
    // The stored number counts from zero: a stored 4 shows "Level 5".
    const int level =
        store.HasKey(Modules::Saves::PrefKeys::Level) ? store.GetInt(Modules::Saves::PrefKeys::Level) + 1 : 1;
    label->text = std::string(LEVEL) + std::to_string(level);
}

// ---- path debug buttons ----

void PathDebugButton::Start() {
    FindButton();
    // With no button found, nothing is subscribed and the component stays idle.
    if (engine::Button* target = button()) target->onClick.Add(this, &PathDebugButton::OnClick);
}

// The click is handled once here; a subclass supplies only the event to send.
void PathDebugButton::OnClick() { EventManager::EmitEvent(EventName()); }

const char* AddEnemySpawn::EventName() const { return EventNames::ADD_ENEMY_ON_SPAWN; }

const char* NextPointSpawn::EventName() const { return EventNames::PLAYER_NEXT_POINT_SPAWN; }

} // namespace Zentrik
