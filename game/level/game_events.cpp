#include "game/level/game_events.h"

#include "engine/runtime/world.h"

namespace Ostrevan {

engine::Ref<GameEvents> GameEvents::_instance;

GameEvents* GameEvents::Instance() { return _instance.Get(); }

void GameEvents::Awake() {
    if (GameEvents* live = _instance.Get(); live && live != this) {
        world()->Destroy(gameObject());
        return;
    }
    _instance = this;
    world()->DontDestroyOnLoad(gameObject());
}

} // namespace Ostrevan
