#include "game/level/game_scene_manager.h"

#include "engine/runtime/world.h"
#include "game/core/game_system.h"
#include "game/core/saves.h"
#include "game/debug/console.h"
#include "game/services/analytics_adapter.h"
#include "platform/services/analytics.h"

namespace Zentrik {

engine::SingletonSlot<GameSceneManager> GameSceneManager::_instance;

GameSceneManager* GameSceneManager::Instance() { return _instance.Get(); }

void GameSceneManager::Awake() {
    if (!_instance.Claim(this)) return;
    Ostrevan::GameSystem::Instance().AnalyticsAdapter().TechnicalEvent(
        "03_game_scene_load", Modules::Saves::Saves::GameFirstStart().Value() == 0);
    platform::Analytics().Flush();
    world()->DontDestroyOnLoad(gameObject());
}

void GameSceneManager::OnEnable() {}
void GameSceneManager::OnDisable() {}
void GameSceneManager::Start() {}

void GameSceneManager::RunOn() {
    ++_runOnCount;
    Ostrevan::Console::Print("RunOn");
}

} // namespace Zentrik
