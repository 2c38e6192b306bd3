#include "game/level/game_events.h"

#include "engine/runtime/world.h"

namespace Ostrevan {

engine::SingletonSlot<GameEvents> GameEvents::_instance;

GameEvents* GameEvents::Instance() { return _instance.Get(); }

void GameEvents::Awake() {
    if (!_instance.Claim(this)) return;
    world()->DontDestroyOnLoad(gameObject());
}

} // namespace Ostrevan
