// TimerLevelDebug: the level timer — unscaled seconds of the current level, paused by a loss and resumed by a
// revive; SecondsLevel feeds the level analytics (the timer is the LevelSeconds source from its start on).
//
// It listens to the hub (OnGameStart, OnGameWin, OnGameOver, OnReloadGame, OnRestoreGame) from Start until it is
// destroyed. The label shows "m:ss:t" and turns yellow from 26 s and red from 35 s; it is shown only in
// development builds, but the timer counts in every build, so it must sit on an object that stays active.
// Main thread only.
#pragma once

#include <string>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "game/level/level_type.h"

namespace engine {
class Text;
}

namespace Ostrevan {

class TimerLevelDebug : public engine::Behaviour {
public:
    // Whole seconds of the current or last level.
    static int SecondsLevel;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend struct DebugReflection;

    void OnLevelStart(LevelType levelType);
    void OnLevelWin(LevelType levelType);
    void OnLevelLose(int typeLose);
    void OnLevelRestore();
    void OnLevelEnd();
    double Now() const;
    // The label's text for the last computed minutes, seconds and tenths ("m:ss:t").
    std::string Format() const;

    engine::Ref<engine::Text> _text;
    double _lastTime = 0.0;  // unscaled seconds; a float would blur the tenths once a run has lasted hours
    bool _isStartTimer = false;
    int _minutes = 0;
    int _seconds = 0;
    float _miliseconds = 0.0f;
    float _timer = 0.0f;
    float _lastTimeLose = 0.0f;
    bool _subscribed = false;
};

} // namespace Ostrevan
