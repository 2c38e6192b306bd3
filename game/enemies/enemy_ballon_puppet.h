// EnemyBallonPuppet: the balloon rider, a figure that stands or patrols under a jet balloon, and Ballon, the
// balloon, an armour piece of its own.
//
// A hit on the balloon costs it one point and the rider nothing; any other hit is the base's damage, head count and
// kill, and pushes the first body part away from the target. Either starts the rider's patrol (never a walk at the
// player). At 0 points the balloon carries the rider off: state Dead, pin weight 0.2, and for _durationDeath seconds
// the whole figure climbs, drifting and spinning, on its jet; _durationExplosion seconds after the climb it explodes
// and is killed (the award is paid once). Hits during the flight change nothing. The ground check looks 3 deep, and
// the figure's own parts count as ground. _durationDeath must be above 0 (a load error otherwise). Main thread only.
#pragma once

#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/enemy_state.h"
#include "game/enemies/equipment.h"

namespace engine {
class ParticleSystem;
}

namespace Zentrik {

class EnemyBallonPuppet : public EnemyPuppet {
public:
    static constexpr float ALTITUDE_FOR_DEAD_ON_GROUND = 3.0f;
    // Pin weight of the figure carried off by its balloon.
    static constexpr float PIN_FLY = 0.2f;

    StateEnemyPuppet State() const { return _stateEnemy; }
    bool IsFly() const { return isFly; }
    float DurationDeath() const { return _durationDeath; }
    float DurationExplosion() const { return _durationExplosion; }

    void OnHitCallBack(float damage, const engine::Vector3& impulse, RigCompinent* part) override;
    void PatrulToMove() override;
    // The balloon broke: the flight begins.
    void Death();

    void Start() override;
    // The death flight and, after it, the explosion.
    void Update() override;

protected:
    friend struct EnemiesReflection;

    engine::Routine Move() override;
    engine::Routine CheckOnGround() override;
    float AirborneDepth() const override { return ALTITUDE_FOR_DEAD_ON_GROUND; }
    int FallMask() const override;
    void Fly(float deltaTime);
    void Explode();

    float _durationDeath = 3.0f;
    float _durationExplosion = 0.5f;
    float _speedFly = 2.0f;
    float _rotationFly = 90.0f;
    engine::Ref<engine::Transform> _balloon;
    engine::Ref<engine::ParticleSystem> _Jet_FX;
    engine::Ref<engine::ParticleSystem> _Explosion_FX;
    StateEnemyPuppet _stateEnemy = StateEnemyPuppet::Idle;
    double _lastTime = 0.0;
    double _lastExplosion = 0.0;
    float _directionX = 1.0f;
    float _directionZ = 1.0f;
    float _speedLastFly = 0.0f;
    bool isFly = false;
};

// The rider's balloon: it never collides with its own rider, and its break starts the rider's flight.
class Ballon : public Equipment {
protected:
    void ColliderIgnorEnemey() override;
    void DestroyEqipment() override;
};

} // namespace Zentrik
