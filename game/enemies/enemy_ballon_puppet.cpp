/*
 * Runs an enemy that patrols under a balloon and, once dead, is carried up before it explodes.
 * Hits on the balloon go to the equipment, whose loss calls the rider's Death; other hits count on
 * the body. Death does not finish the enemy: it sets the Dead state and a start time, from which
 * Update flies the figure, waits, then calls Explode and Kill. Fly and Update share _lastTime and
 * _lastExplosion to time these phases.
 */
#include "game/enemies/enemy_ballon_puppet.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/puppet.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "game/combat/surfaces.h"
#include "game/enemies/rig_compinent.h"

namespace Zentrik {

namespace {

// The flight: the share of _durationDeath spent speeding up, the share climbing straight, the lerps of the speed
// toward _speedFly and then toward 0, the side drift of the straight climb, the largest random drift after it,
// the lerp of the spin toward 0 and the tilt of the skeleton, degrees.
constexpr float kSpeedUpShare = 0.8f;
constexpr float kStraightShare = 0.3f;
constexpr float kSpeedUpLerp = 0.3f;
constexpr float kSlowDownLerp = 0.05f;
constexpr float kStraightDrift = 0.3f;
constexpr float kRandomDrift = 0.7f;
constexpr float kSpinLerp = 0.035f;
constexpr float kTiltDegrees = 25.0f;

// Gives -1 or 1 and never 0, so the drift has a definite side on both axes.
float RandomSign() { return engine::Random::value() < 0.5f ? -1.0f : 1.0f; }

// Turns t about the world's vertical through pivot.
void RotateAround(engine::Transform& t, const engine::Vector3& pivot, float degrees) {
    // Position and rotation must turn together, or the object would circle the pivot without
    // changing its facing. With the pivot at the origin, (1, 0, 0) turned by 90 degrees lands on
    // (0, 0, -1).
    const engine::Quaternion turn = engine::Math::AngleAxis(degrees, engine::Vector3(0.0f, 1.0f, 0.0f));
    t.SetPosition(pivot + turn * (t.position() - pivot));
    t.SetRotation(turn * t.rotation());
}

} // namespace

void EnemyBallonPuppet::Start() {
    EnemyPuppet::Start();
    // Set after the base Start so that Idle is the state that stands.
    _stateEnemy = StateEnemyPuppet::Idle;
}

int EnemyBallonPuppet::FallMask() const { return engine::Physics::kDefaultRaycastLayers; }

engine::Routine EnemyBallonPuppet::CheckOnGround() {
    while (_pelvis && _hitPoints > 0.0f && _stateEnemy != StateEnemyPuppet::Dead) {
        co_await engine::WaitForSeconds(0.1f);
        // The enemy can die or lose its pelvis during the 0.1 s wait, so the loop's conditions are
        // tested again before the ground check.
        if (_hitPoints <= 0.0f || !_pelvis || _stateEnemy == StateEnemyPuppet::Dead) break;
        CheckGroundOnce();
    }
}

void EnemyBallonPuppet::PatrulToMove() {
    if (IsWalking() || IsPatrolling()) return;
    StopPatrul();
    _corMove = StartCoroutine(Move());
}

engine::Routine EnemyBallonPuppet::Move() {
    // The rider never walks at its target: moving means its patrol.
    if (IsPatrolling()) {
        // Reached when a patrol is already under way: just the animation flag is set, and the
        // patrol isn't restarted.
        if (auto* anim = _anim.Get()) anim->SetBool("walk", true);
        co_return;
    }
    StartPatrul();
    co_await engine::NextFrame();
}

void EnemyBallonPuppet::OnHitCallBack(float damage, const engine::Vector3& impulse, RigCompinent* part) {
    if (_stateEnemy == StateEnemyPuppet::Dead) return;
    PatrulToMove();
    if (part)
        if (Equipment* balloon = part->Armor()) {
            // The balloon takes 1 per hit whatever the damage, and the return keeps that hit from
            // counting on the rider's body.
            balloon->OnHit(1, impulse);
            return;
        }
    if (CountBodyHit(damage, part) && part && part->isHead) ShowHeadShot(*part);
    // Pushed away from its target.
    PushFirstBody(impulse, 1.0f);
    // Called through a local copy, so a handler that replaces or clears _onHitHandler does not
    // destroy itself while running.
    if (HitHandler handler = _onHitHandler) handler(damage, impulse, part);
}

void EnemyBallonPuppet::Death() {
    // Balloon loss and other causes may both end up here; the guard keeps a later call from
    // restarting the flight.
    if (_stateEnemy == StateEnemyPuppet::Dead || _didKill) return;
    _directionX = RandomSign();
    _directionZ = RandomSign();
    StopMove();
    // The patrol would hold the skeleton on its route while the figure climbs.
    StopPatrul();
    _lastTime = world()->time().time;
    if (auto* anim = _anim.Get()) anim->SetBool("walk", false);
    SetPinWeight(PIN_FLY);
    // From here Update flies the figure, OnHitCallBack ignores hits and the CheckOnGround loop
    // ends.
    _stateEnemy = StateEnemyPuppet::Dead;
    isFly = true;
    if (engine::ParticleSystem* jet = _Jet_FX.Get()) {
        jet->Clear();
        jet->Play();
    }
}

void EnemyBallonPuppet::Update() {
    if (_stateEnemy != StateEnemyPuppet::Dead) return;
    const double now = world()->time().time;
    if (now - _lastTime < _durationDeath) {
        Fly(world()->time().deltaTime);
        return;
    }
    // _lastExplosion is the time of the last flown frame. With _durationDeath 2 and
    // _durationExplosion 0.5, the explosion comes about 2.5 s after death. Explode runs first, so
    // the effects have left the figure before Kill.
    if (now - _lastExplosion > _durationExplosion && !_didKill) {
        Explode();
        Kill();
    }
}

void EnemyBallonPuppet::Fly(float deltaTime) {
    const double now = world()->time().time;
    // Update calls this only while the elapsed time is below _durationDeath, so the divisor is
    // above 0 and share stays under 1. For a 5 s flight the straight climb ends at 1.5 s and the
    // speeding up at 4 s.
    const float share = static_cast<float>((now - _lastTime) / _durationDeath);
    // The lerp is applied once per call: from 0 toward a _speedFly of 10 the speed goes 3, 5.1,
    // 6.57.
    _speedLastFly = share < kSpeedUpShare ? glm::mix(_speedLastFly, _speedFly, kSpeedUpLerp)
                                          : glm::mix(_speedLastFly, 0.0f, kSlowDownLerp);
    const float step = _speedLastFly * deltaTime;
    engine::Vector3 offset(0.0f, step, 0.0f);
    if (share < kStraightShare) {
        offset.x = kStraightDrift * step * _directionX;
        offset.z = kStraightDrift * step * _directionZ;
    } else {
        // The random part varies the amount, not the side. A step of 0.2 drifts 0 to 0.14 here,
        // against a fixed 0.06 in the straight climb.
        offset.x = engine::Random::Range(0.0f, kRandomDrift * step) * _directionX;
        offset.z = engine::Random::Range(0.0f, kRandomDrift * step) * _directionZ;
        _rotationFly = glm::mix(_rotationFly, 0.0f, kSpinLerp);
    }
    transform()->Translate(offset);
    if (engine::Transform* dummy = _dummy.Get()) {
        const engine::Vector3 along(offset.x, 0.0f, offset.z);
        if (glm::length(along) > 0.0f) dummy->SetRotation(engine::Math::LookRotation(along));
        // Follows the facing, so right() is the axis of the new direction.
        dummy->SetRotation(engine::Math::AngleAxis(kTiltDegrees, dummy->right()) * dummy->rotation());
        engine::Transform* body = _puppet ? _puppet->gameObject()->transform() : transform();
        RotateAround(*body, dummy->position(), _rotationFly * deltaTime);
    }
    _lastExplosion = now;
}

void EnemyBallonPuppet::Explode() {
    engine::Transform* level = EffectParent(*world());
    if (engine::ParticleSystem* jet = _Jet_FX.Get()) {
        // Moved out before the balloon is deactivated, which would also switch off a jet placed
        // beneath it.
        jet->transform()->SetParent(level, true);
        jet->Stop();
    }
    if (engine::Transform* balloon = _balloon.Get()) balloon->gameObject()->SetActive(false);
    if (engine::ParticleSystem* explosion = _Explosion_FX.Get()) {
        explosion->transform()->SetParent(level, true);
        explosion->gameObject()->SetActive(true);
        explosion->Play();
    }
    isFly = false;
}

void Ballon::ColliderIgnorEnemey() {
    EnemyPuppet* enemy = _enemyPuppet.Get();
    engine::Collider* own = _colliderEquipment.Get();
    if (!enemy || !own) return;
    // Passing true includes inactive colliders, so parts enabled later are covered too. The
    // balloon's own object is skipped.
    for (auto* collider : enemy->gameObject()->GetComponentsInChildren<engine::Collider>(true))
        if (collider->gameObject() != gameObject()) engine::Physics::IgnoreCollision(own, collider, true);
}

void Ballon::DestroyEqipment() {
    // The balloon object stays until Explode hides it; an owner of another type is left alone.
    if (auto* rider = dynamic_cast<EnemyBallonPuppet*>(_enemyPuppet.Get())) rider->Death();
}

} // namespace Zentrik
