// The two stage props of a level: the helicopter landing place and the screen.
//
// HelicopterPlace: while enabled it hears "ALL_ENEMY_DESTROY" (the level's last enemy is down): it plays every
// effect of _enebleForAllEnemyDestroy, sets the trigger "Play" on every beacon animator, and stops those effects
// _delayDisable seconds later (a second announcement starts the wait again).
// TVScreen: while enabled its texture drifts: every 2 s it picks a new goal offset, both coordinates random in
// [0, 1], and every frame the "_MainTex" offset of its renderer's own material moves toward it, smooth-damped with
// a smoothing time of 0.5 s. One chain of changes runs while it is enabled, stopped when it is disabled, so
// enabling it again never doubles it. Main thread only.
#pragma once

#include <vector>

#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"

namespace engine {
class Animator;
class MeshRenderer;
class ParticleSystem;
} // namespace engine

namespace MyUtilites {
class EventData;
}

namespace Zentrik {

class HelicopterPlace : public engine::Behaviour {
public:
    bool EffectsOn() const { return _effectsOn; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct CombatReflection;

    void OnAllEnemyDestroy(const MyUtilites::EventData& data);
    engine::Routine DisableLater();

    std::vector<engine::Ref<engine::ParticleSystem>> _enebleForAllEnemyDestroy;
    float _delayDisable = 5.0f;
    std::vector<engine::Ref<engine::Animator>> _beacon;
    engine::RoutineHandle _corDisable;
    bool _effectsOn = false;
};

class TVScreen : public engine::Behaviour {
public:
    // Seconds between two goals, and the smoothing time of the drift toward one.
    static constexpr float CHANGE_PERIOD = 2.0f;
    static constexpr float SMOOTH_TIME = 0.5f;

    // How many goals it has picked, the offset shown and the goal.
    float Changes() const { return t; }
    engine::Vector2 Offset() const { return pos; }
    engine::Vector2 Goal() const { return posNew; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend struct CombatReflection;

    engine::Routine ChangeGoal();

    engine::Ref<engine::MeshRenderer> rend;
    float t = 0.0f;
    engine::Vector2 pos{0.0f};
    engine::Vector2 posNew{0.0f};
    engine::Vector2 vel{0.0f};
    engine::RoutineHandle _corChange;
};

} // namespace Zentrik
