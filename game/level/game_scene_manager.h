// GameSceneManager: the game scene's singleton that will choose, load and release the levels.
//
// For now it is the hand-over point of start-up: when it wakes it registers as Instance, survives scene
// changes and sends the funnel step "03_game_scene_load" (first_start 1 while "GameFirstStart" is 0), then asks
// the analytics service to send its buffer; start-up then calls RunOn once. Level creation comes later; RunOn
// only logs and counts. The first manager to wake wins; a later one destroys its own object (at the end of the
// frame) and never becomes Instance. It reads Saves when it wakes, so the game scene must be loaded after
// start-up has run. Main thread only.
#pragma once

#include "engine/runtime/singleton.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"

namespace Zentrik {

class GameSceneManager : public engine::Behaviour {
public:
    // The registered manager, or null.
    static GameSceneManager* Instance();

    // Switches the level flow on (start-up, and the base screens when they close).
    void RunOn();
    // How many times RunOn ran.
    int RunOnCount() const { return _runOnCount; }

    void Awake() override;

private:
    friend struct CoreReflection;

    static engine::SingletonSlot<GameSceneManager> _instance;

    int _runOnCount = 0;
};

} // namespace Zentrik
