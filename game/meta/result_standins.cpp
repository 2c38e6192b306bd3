/*
 * Turns the start, chest, box and trial-weapon buttons into hub events and opens no panel itself.
 * The start button is the one with state: it is clickable while a level is loaded and the scene
 * manager exists, a click uses that up, and OnLevelLoadAsync makes it ready again. With no hub,
 * the buttons raise nothing.
 */
#include "game/meta/result_standins.h"

#include "game/core/panel_id.h"
#include "game/core/panel_manager.h"
#include "game/core/saves.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"
#include "game/services/advertising_adapter.h"
#include "game/services/game_system.h"

namespace Ostrevan {
namespace {

using Modules::Saves::Saves;

GameEvents* Hub() { return GameEvents::Instance(); }

} // namespace

void StartGameButton::AwakeAdditional() {
    // A panel wakes when it is first shown, which may be after the first level announced itself: the level the
    // scene manager holds is in play only once it has.
    Zentrik::GameSceneManager* manager = Zentrik::GameSceneManager::Instance();
    _levelLoaded = manager && manager->LoadLevel();
    if (GameEvents* hub = Hub()) {
        hub->OnLevelLoadAsync.Add(this, &StartGameButton::OnLevelLoadAsync);
        _subscribed = true;
    }
    Refresh();
}

void StartGameButton::OnDestroy() {
    // _subscribed is set only when AwakeAdditional found a hub, so this removes just what was
    // added, and once.
    if (!_subscribed) return;
    _subscribed = false;
    if (GameEvents* hub = Hub()) hub->OnLevelLoadAsync.Remove(this, &StartGameButton::OnLevelLoadAsync);
}

void StartGameButton::OnEnable() { Refresh(); }

// The scene manager can come or go without an event, so readiness is asked again each frame.
void StartGameButton::Update() { Refresh(); }

bool StartGameButton::IsReady() const { return _levelLoaded && Zentrik::GameSceneManager::Instance(); }

void StartGameButton::Refresh() {
    if (engine::Button* target = button()) target->interactable = IsReady();
}

void StartGameButton::OnLevelLoadAsync() {
    _levelLoaded = true;
    Refresh();
}

void StartGameButton::ClickHandler() {
    Zentrik::GameSceneManager* manager = Zentrik::GameSceneManager::Instance();
    GameEvents* hub = Hub();
    // Without a listener the click returns before the flag is cleared, so the loaded level stays
    // startable.
    if (!IsReady() || !manager || !hub || hub->OnGameStart.Empty()) return;
    // Cleared before the event, so a second click finds the button not ready, and a load announced
    // during the event isn't overwritten afterwards.
    _levelLoaded = false;
    Refresh();
    hub->OnGameStart.Invoke(manager->LevelType());
}

void ChestScreenNextButton::ClickHandler() {
    if (GameEvents* hub = Hub()) hub->OnChestsClosed.Invoke();
}

void BoxPanelCloseButton::ClickHandler() {
    if (GameEvents* hub = Hub()) hub->OnSurpriseBoxClosed.Invoke();
}

void TryGunRefuseButton::ClickHandler() {
    Saves::SelectedTryGunItem().SetValue("");
    if (GameEvents* hub = Hub()) hub->OnGameStartTryGun.Invoke();
}

void TryGunBuyRefuseButton::ClickHandler() {
    Saves::SelectedTryGunItem().SetValue("");
    if (GameEvents* hub = Hub()) hub->OnTryGunBuyClose.Invoke();
}

} // namespace Ostrevan
