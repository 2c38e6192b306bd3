/*
 * Flies a homing projectile from its release to its explosion. The Move coroutine owns the flight:
 * it moves and turns _dummy rather than the object's own transform, and shows its progress through
 * _speed and _isHoming. Contact callbacks and lost hit points both lead to Kill, where _exploded
 * lets the ending run once. References are looked up again at each step, so the flight ends when
 * _dummy is gone, or when _target is gone once homing has begun.
 */
#include "game/enemies/enemy_rocket.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/enemies/enemy_collider_hit.h"
#include "game/enemies/rig_compinent.h"

namespace Zentrik {

namespace {

// Turns t toward point by at most SPEED_DEGRESS_ROTATE (nothing when it stands on the point).
void TurnRocketToward(engine::Transform& t, const engine::Vector3& point) {
    const engine::Vector3 way = point - t.position();
    // A zero vector gives LookRotation no direction to face, so it must not get that far.
    if (glm::dot(way, way) <= 0.0f) return;
    t.SetRotation(
        engine::Math::RotateTowards(t.rotation(), engine::Math::LookRotation(way), EnemyRocket::SPEED_DEGRESS_ROTATE));
}

} // namespace

engine::Vector3 EnemyRocket::TargetPointHead() const {
    if (const engine::Transform* target = _target.Get())
        return target->position() + engine::Vector3(0.0f, HEIGHT_TARGET_POINT, 0.0f);
    // Within Move this fallback matters only during the drop, since the homing loop ends by itself
    // without a target.
    return transform()->position();
}

void EnemyRocket::InitCallBackHit() {
    auto* contact = gameObject()->GetComponentInChildren<EnemyColliderHit>(true);
    if (!contact) return;
    contact->Activate(_target.Get());
    // The callbacks hold a Ref and look the rocket up when they run, so one that fires after the
    // rocket is gone does nothing.
    const engine::Ref<EnemyRocket> self(this);
    contact->AddCallBackHit([self] {
        if (EnemyRocket* rocket = self.Get()) rocket->StopMove();
    });
    contact->AddCallBackHit([self] {
        if (EnemyRocket* rocket = self.Get()) rocket->Kill();
    });
}

void EnemyRocket::ActivatedEnemy(engine::Transform* targetMove) { EnemyPuppet::ActivatedEnemy(targetMove); }

void EnemyRocket::SetColliderIgnore(engine::Collider* collider) {
    if (engine::Collider* self = _selfCollider.Get(); self && collider)
        engine::Physics::IgnoreCollision(self, collider);
}

engine::Routine EnemyRocket::Move() {
    // The drop off the pylon, a frame at a time after drawing.
    for (float t = 0.0f; t < _timeFall; t += world()->time().deltaTime) {
        co_await engine::EndOfFrame();
        engine::Transform* dummy = _dummy.Get();
        if (!dummy) co_return;
        engine::Vector3 at = dummy->position();
        // The curve gives the sink for one frame, not a height. Its argument starts at 0 and stays
        // below 1: with _timeFall 0.3 and frames of 0.03 s it reads 0, 0.1, 0.2 and so on. A
        // _timeFall of 0 skips the loop, so the division never sees it.
        at.y -= _curveFall.Evaluate(t / _timeFall);
        dummy->SetPosition(at);
        TurnRocketToward(*dummy, TargetPointHead());
    }
    // From here the position is written directly each step, so the body is made kinematic to keep
    // forces and gravity from moving it as well.
    if (!_rigs.empty() && _rigs.front())
        if (engine::Rigidbody* body = _rigs.front()->Rb()) body->SetIsKinematic(true);
    if (engine::Collider* collider = _selfCollider.Get()) collider->SetEnabled(true);
    co_await engine::WaitForSeconds(_timeDelayBeforeStart);
    _speed = 0.0f;
    _isHoming = true;
    // It homes in until it explodes.
    while (true) {
        engine::Transform* dummy = _dummy.Get();
        if (!dummy || !_target) co_return;
        const engine::Vector3 point = TargetPointHead();
        dummy->SetPosition(engine::Math::MoveTowards(dummy->position(), point, _speed));
        TurnRocketToward(*dummy, point);
        // _speed is a distance per physics step, not per second: the first step moves 0, the next
        // 0.002, then 0.004. The inner max keeps the upper bound from falling below 0, since clamp
        // is undefined when its bounds are reversed.
        _speed = std::clamp(_speed + DELTA_GROWTH_SPEED, 0.0f, std::max(_speedMove, 0.0f));
        co_await engine::WaitForFixedUpdate();
    }
}

void EnemyRocket::OnHitCallBack(float damage, const engine::Vector3&, RigCompinent*) {
    if (_exploded) return;
    _hitPoints -= damage;
    if (_hitPoints <= 0.0f) Kill();
}

void EnemyRocket::Kill() {
    // Several pellets of one shot, or the strike armed twice, meet a rocket that is already gone.
    if (_exploded) return;
    // Set before the event goes out, so a listener that calls Kill again returns at once.
    _exploded = true;
    // A rocket that explodes on contact may still have hit points; this brings them to 0, while a
    // value already below 0 stays.
    _hitPoints = std::min(_hitPoints, 0.0f);
    StopAllCoroutines();
    _corMove = {};
    MyUtilites::EventManager::EmitEvent(MyUtilites::EventNames::KILL_ROCKET);
    if (engine::GameObject* particles = _particlesDeatch.Get()) {
        // The particles leave the rocket before it is destroyed, or they would go with it. They
        // are then placed at _dummy, because that is the part that flew.
        particles->transform()->SetParent(transform()->parent(), true);
        if (const engine::Transform* dummy = _dummy.Get()) particles->transform()->SetPosition(dummy->position());
        particles->SetActive(true);
    }
    engine::Destroy(gameObject());
}

} // namespace Zentrik
