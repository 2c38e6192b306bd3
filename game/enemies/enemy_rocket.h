// EnemyRocket: the flying boss's homing rocket. Made at a pylon, it drops for _timeFall s (each frame its skeleton
// root sinks by _curveFall at the share of the drop, and turns toward the player), waits _timeDelayBeforeStart s with
// its collider on, then homes in every physics step: its root moves toward 0.5 above the target by its speed, which
// grows by 0.002 a step up to _speedMove, and turns toward it by at most 0.4 degrees a step.
//
// Its contact trigger is armed at creation: in reach the rocket stops and explodes, and the trigger's own strike
// defeats the player in the same step. A rocket explodes once, whether shot down (hit points at 0), in reach, at
// the boss's death or at a loss: "KILL_ROCKET" once, its death particles left with the level, the object destroyed
// at the end of the frame. It pays nothing and is no enemy kill. Main thread only.
#pragma once

#include "engine/anim/animation_curve.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"
#include "game/enemies/enemy_puppet.h"

namespace engine {
class Collider;
}

namespace Zentrik {

class EnemyRocket : public EnemyPuppet {
public:
    // Degrees of turn per physics step, and speed gain per physics step.
    static constexpr float SPEED_DEGRESS_ROTATE = 0.4f;
    static constexpr float DELTA_GROWTH_SPEED = 0.002f;
    // Where the rocket flies, above its target.
    static constexpr float HEIGHT_TARGET_POINT = 0.5f;

    // The point the rocket flies to (its target 0.5 up; its own root when it has none).
    engine::Vector3 TargetPointHead() const;
    // It has exploded (it is gone at the end of that frame).
    bool Exploded() const { return _exploded; }
    // The homing flight has begun (after the drop and the wait).
    bool IsHoming() const { return _isHoming; }
    float Speed() const { return _speed; }

    void ActivatedEnemy(engine::Transform* targetMove) override;
    void Kill() override;
    void InitCallBackHit() override;
    void OnHitCallBack(float damage, const engine::Vector3& impulse, RigCompinent* part) override;
    // Lets the rocket's own collider pass through collider.
    void SetColliderIgnore(engine::Collider* collider);

    void Start() override {}
    void Update() override {}

protected:
    friend struct EnemiesReflection;

    engine::Routine Move() override;

    float _timeFall = 0.3f;
    float _timeDelayBeforeStart = 0.5f;
    engine::Ref<engine::Collider> _selfCollider;
    engine::Ref<engine::GameObject> _particlesDeatch;
    engine::AnimationCurve _curveFall;
    bool _exploded = false;
    bool _isHoming = false;
    float _speed = 0.0f;
};

} // namespace Zentrik
