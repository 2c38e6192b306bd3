/*
 * Flies a drone by moving its skeleton root, _dummy, one physics step at a time. ActivatedEnemy
 * starts LineActivated, which lifts the drone and then starts Move, which runs the sectors and
 * ends in the dive. SmoothStep and the tilt in Move share _velocity, and _realTarget keeps the
 * true target while a marker takes its place in _target. The contact callback, SetNailed and Kill
 * cut in by stopping routines and clearing their handles. Hit points at 0 also end or freeze the
 * motion, even when Kill was not called.
 */
#include "game/enemies/enemy_fly.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "game/combat/surfaces.h"
#include "game/core/saves.h"
#include "game/enemies/enemy_collider_hit.h"
#include "game/enemies/rig_compinent.h"

namespace Zentrik {

namespace {

// Seconds between two checks of the drone's life (it has no ground to look for).
constexpr float kLifeCheckPeriod = 0.1f;
// Roll and pitch of the flight per unit of velocity along the right and the forward axis, degrees.
constexpr float kRollPerVelocity = 5.0f;
constexpr float kPitchPerVelocity = -8.0f;
// The take-off never creeps: a slower velocity is raised to this length along its own direction.
constexpr float kTakeOffMinSpeedSquared = 0.5f;
constexpr float kTakeOffMinSpeed = 0.5f;
// How far the dive turns toward its goal each physics step.
constexpr float kDiveTurn = 0.05f;
// Physics steps the dive takes to reach its full speed.
constexpr float kDiveSpeedSteps = 100.0f;

std::vector<engine::Vector3> ChildPositions(engine::Transform* container) {
    std::vector<engine::Vector3> points;
    if (!container) return points;
    for (int i = 0; i < container->childCount(); ++i) points.push_back(container->GetChild(i)->position());
    return points;
}

} // namespace

engine::Transform* EnemyFly::AnimationTransform() {
    if (engine::Transform* graphic = _graphycTransform.Get()) return graphic;
    return EnemyPuppet::AnimationTransform();
}

engine::Rigidbody* EnemyFly::FirstPart() const {
    if (_rigs.empty() || !_rigs.front()) return nullptr;
    return _rigs.front()->Rb();
}

void EnemyFly::Start() {
    EnemyPuppet::Start();
    // The first part falls while the drone waits; LineActivated turns this gravity off for the
    // flight and Kill turns it on again.
    if (engine::Rigidbody* body = FirstPart()) body->SetUseGravity(true);
}

engine::Routine EnemyFly::CheckOnGround() {
    while (_hitPoints > 0.0f) co_await engine::WaitForSeconds(kLifeCheckPeriod);
}

void EnemyFly::InitCallBackHit() {
    auto* contact = gameObject()->GetComponentInChildren<EnemyColliderHit>(true);
    if (!contact) return;
    // In reach the drone stops where it is and hovers.
    contact->AddCallBackHit([self = engine::Ref<EnemyFly>(this)] {
        EnemyFly* drone = self.Get();
        if (!drone) return;
        drone->StopMove();
        drone->StopAllCoroutines();
        // The handles are emptied along with the routines, since IsTakingOff reads
        // _corLineActivated and must turn false here.
        drone->_corLineActivated = {};
        drone->_corPatrul = {};
    });
}

void EnemyFly::ActivatedEnemy(engine::Transform* targetMove) {
    if (!ActivateAndArm(targetMove)) return;
    StopMove();
    if (_corLineActivated) StopCoroutine(_corLineActivated);
    _corLineActivated = StartCoroutine(LineActivated());
}

// The result is true also when the drone holds still: the loops in LineActivated and Move read
// false as arrival, so a false there would send a stopped drone on to its next goal.
bool EnemyFly::SmoothStep(const engine::Vector3& goal, float smoothTime) {
    engine::Transform* dummy = _dummy.Get();
    // Without a skeleton root, without a speed (a nailed drone) or without hit points (crushed by the beam, which
    // kills without Kill) the drone holds still.
    if (!dummy || smoothTime <= 0.0f || _hitPoints <= 0.0f) return true;
    if (glm::distance(dummy->position(), goal) <= SMOOTHDAMP_ERROR) return false;
    dummy->SetPosition(
        engine::Math::SmoothDamp(dummy->position(), goal, _velocity, smoothTime, world()->time().fixedDeltaTime));
    return true;
}

void EnemyFly::LookAtTarget() {
    engine::Transform* dummy = _dummy.Get();
    // While the sectors run, _target is the marker, so the gaze follows _realTarget; when that is
    // empty, _target is the one to look at.
    const engine::Transform* target = _realTarget ? _realTarget.Get() : _target.Get();
    if (!dummy || !target) return;
    const engine::Vector3 look = target->position() + engine::Vector3(0.0f, 1.0f, 0.0f) * _heightFly;
    if (glm::length(look - dummy->position()) > 0.0f)
        dummy->SetRotation(engine::Math::LookRotation(look - dummy->position()));
}

engine::Routine EnemyFly::LineActivated() {
    if (engine::Rigidbody* body = FirstPart()) body->SetUseGravity(false);
    if (engine::Animator* anim = _anim.Get()) anim->SetTrigger("Fly");
    engine::Transform* dummy = _dummy.Get();
    if (!dummy) co_return;
    const engine::Vector3 goal = dummy->position() + engine::Vector3(0.0f, _heightFly, 0.0f);
    _velocity = engine::Vector3(0.0f);
    // With the default height of 1.5 and the margin of 0.3 the climb ends about 1.2 above the
    // start.
    while (_dummy && _hitPoints > 0.0f && glm::distance(_dummy->position(), goal) > SMOOTHDAMP_ERROR) {
        if (glm::dot(_velocity, _velocity) < kTakeOffMinSpeedSquared)
            _velocity = engine::Math::Normalize(_velocity) * kTakeOffMinSpeed;
        if (!SmoothStep(goal, TimeSmoothDampTakeOff())) break;
        LookAtTarget();
        co_await engine::WaitForFixedUpdate();
    }
    co_await engine::WaitForSeconds(_delayAgree);
    _corLineActivated = {};
    if (_hitPoints <= 0.0f) co_return;
    StopMove();
    _corMove = StartCoroutine(Move());
}

std::vector<engine::Vector3> EnemyFly::SectorPoints() {
    _rightPoints = ChildPositions(_rightContainer.Get());
    _leftPoints = ChildPositions(_leftContainer.Get());
    std::vector<engine::Vector3> points;
    const engine::Transform* target = _target.Get();
    if (_rightPoints.empty() || _leftPoints.empty() || !target) return points;
    engine::Vector3 way = target->position() - transform()->position();
    way.y = 0.0f;
    // The last sector is shifted by the share _lenghtSectorsPercent of the way: 3 sectors over
    // 0.25 give 12 parts, so a way of 24 has a step of 2 and the points shift by 2, 4 and 6. The
    // lower bound of 1 keeps one step from being longer than the way itself.
    const float parts =
        _lenghtSectorsPercent > 0.0f ? std::max(1.0f, static_cast<float>(_countSectors) / _lenghtSectorsPercent) : 1.0f;
    const engine::Vector3 d = way / parts;
    for (int i = 1; i <= _countSectors; ++i) {
        const std::vector<engine::Vector3>& side = (i % 2 == 1) ? _rightPoints : _leftPoints;
        engine::Vector3 point = side[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(side.size())))];
        if (_sectorsMoveForward) point += d * static_cast<float>(i);
        points.push_back(point);
    }
    return points;
}

engine::Routine EnemyFly::Move() {
    // The sectors: each one's goal is the marker, which stands in for the target meanwhile.
    _realTarget = _target;
    // SectorPoints measures the way to _target, so it must run before the loop puts the marker
    // there. The points are fixed from then on, even if the target moves.
    const std::vector<engine::Vector3> points = SectorPoints();
    if (!points.empty() && !_localTarget) {
        engine::GameObject* marker = world()->CreateGameObject(TARGET_NAME, transform()->parent());
        _localTarget = marker;
    }
    for (const engine::Vector3& point : points) {
        engine::GameObject* marker = _localTarget.Get();
        if (!marker) break;
        marker->transform()->SetPosition(point);
        _target = marker->transform();
        const engine::Vector3 goal = point + OFFSET_TARGET_POINT;
        while (SmoothStep(goal, TimeSmoothDamp())) {
            LookAtTarget();
            engine::Transform* dummy = _dummy.Get();
            if (!dummy) co_return;
            // LookAtTarget has just set the rotation afresh, so the tilt does not add up over the
            // steps. A velocity of 2 along the right axis rolls the drone by 10 degrees, and 2
            // along the forward axis pitches it by -16.
            dummy->SetRotation(
                engine::Math::AngleAxis(glm::dot(dummy->right(), _velocity) * kRollPerVelocity, dummy->forward()) *
                dummy->rotation());
            dummy->SetRotation(
                engine::Math::AngleAxis(glm::dot(dummy->forward(), _velocity) * kPitchPerVelocity, dummy->right()) *
                dummy->rotation());
            co_await engine::WaitForFixedUpdate();
        }
        co_await engine::WaitForSeconds(DelayMoveSector);
    }
    // The dive reads _target, so the real one goes back before it; clearing _realTarget makes
    // LookAtTarget use _target again.
    _target = _realTarget;
    _realTarget = {};

    // The dive.
    if (!_isActivated) co_return;
    float speed = 0.0f;
    while (true) {
        engine::Transform* dummy = _dummy.Get();
        const engine::Transform* target = _target.Get();
        if (!dummy || !target || _hitPoints <= 0.0f) co_return;
        // The speed is a distance per physics step: with the default 0.03 it grows by 0.0003 a
        // step and is full after 100 steps.
        speed = std::min(speed + _speedMoveFinal / kDiveSpeedSteps, _speedMoveFinal);
        const engine::Vector3 goal = target->position() + OFFSET_TARGET_POINT;
        // With the saved flag on, the drone closes in straight on the goal whatever way it faces;
        // with it off, it flies along its own forward axis and the slow turn below bends its path.
        if (Modules::Saves::Saves::EnemyMoveTowardPlayer().Value())
            dummy->SetPosition(engine::Math::MoveTowards(dummy->position(), goal, speed));
        else
            dummy->SetPosition(dummy->position() + dummy->forward() * speed);
        if (glm::length(goal - dummy->position()) > 0.0f)
            dummy->SetRotation(
                glm::slerp(dummy->rotation(), engine::Math::LookRotation(goal - dummy->position()), kDiveTurn));
        co_await engine::WaitForFixedUpdate();
    }
}

// Replaces the base's reaction completely: armour, head count and push play no part, and the
// impulse and the part hit are ignored.
void EnemyFly::OnHitCallBack(float damage, const engine::Vector3&, RigCompinent*) {
    if (_didKill) return;
    _hitPoints -= damage;
    if (_hitPoints <= 0.0f)
        Kill();
    else if (engine::Animator* anim = _anim.Get())
        anim->SetTrigger("selfHit");
}

void EnemyFly::SetNailed() {
    EnemyPuppet::SetNailed();
    // A take-off left running would start Move after its delay and set the nailed drone going.
    if (_corLineActivated) StopCoroutine(_corLineActivated);
    _corLineActivated = {};
}

void EnemyFly::Kill() {
    if (_didKill) return;
    // Every move ends here, the sector in progress with the flight that runs it.
    if (_corLineActivated) StopCoroutine(_corLineActivated);
    _corLineActivated = {};
    EnemyPuppet::Kill();
    if (engine::GameObject* explosion = _droneExplosion.Get()) explosion->SetActive(true);
    if (engine::Animator* anim = _anim.Get()) anim->SetTrigger("idle");
    if (engine::Rigidbody* body = FirstPart()) {
        // The body is released and its speed zeroed, so it drops from where it hung without the
        // momentum of the flight.
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
        body->SetVelocity(engine::Vector3(0.0f));
    }
    if (gameObject()->activeInHierarchy()) StartCoroutine(SelfDestroy());
}

engine::Routine EnemyFly::SelfDestroy() {
    co_await engine::WaitForSeconds(DELAY_SELF_DESTROY);
    // The explosion must leave the drone first, or switching the drone off would hide it too.
    if (engine::GameObject* explosion = _droneExplosion.Get())
        explosion->transform()->SetParent(EffectParent(*world()), true);
    gameObject()->SetActive(false);
}

void EnemyFly::OnDestroy() {
    EnemyPuppet::OnDestroy();
    // At once: a revive counts the station's children as its spawn points in this same frame.
    if (engine::GameObject* marker = _localTarget.Get()) world()->DestroyImmediate(marker);
    _localTarget = {};
}

} // namespace Zentrik
