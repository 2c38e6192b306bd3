/*
 * Gives an enemy's body part its reactions to bullets, nails, beams and water. InitComponent comes
 * first, supplying the callback and owner that the rest relies on; Hit sends scaled damage through
 * the callback and then pushes the body, and SetStateKill ends the damage but not the pushes.
 * Nailing and water go on over many frames in routines and a timer, which ask their Refs again
 * after a wait because the enemy, body or pipe may have gone. The flags _selfNailed and _isUpdate
 * keep a part from starting the same reaction twice.
 */
#include "game/enemies/rig_compinent.h"

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/puppet.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/runtime/world.h"
#include "game/combat/surfaces.h"
#include "game/combat/tybe_controller.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/equipment.h"
#include "game/enemies/hit_multi_particles.h"

namespace Zentrik {

namespace {

// A push's force is the impulse over this, times the part's coefficient.
constexpr float kPushDivisor = 30000.0f;

// The water's way from the pipe: how far it reaches, and how far above and below the second and third tries start.
constexpr float kWaterReach = 6.0f;
constexpr float kWaterRetryOffset = 0.2f;
// The spray rides this far above the jet.
constexpr float kSprayLift = 0.05f;

bool IsWater(const engine::Collider* other) { return other && other->gameObject()->tag() == "Water"; }

// Every layer but "NOTBULLET".
int WaterMask() { return engine::Physics::kAllLayers & ~engine::LayerMask::GetMask({"NOTBULLET"}); }

} // namespace

void RigCompinent::InitComponent(HitCallBack callback, EnemyPuppet* owner) {
    _hitcallBack = std::move(callback);
    _rb = GetComponent<engine::Rigidbody>();
    _armor = GetComponent<Equipment>();
    // Breaking the armour does not clear this, so Hit goes on treating the part as armour.
    isEquipment = static_cast<bool>(_armor);
    _selfEnemyPuppet = owner;
    _hitMultiParticles = GetComponent<HitMultiParticles>();
    if (HitMultiParticles* effects = _hitMultiParticles.Get()) effects->Init(this, owner);
}

Equipment* RigCompinent::Armor() const { return _armor.Get(); }

void RigCompinent::Start() {
    if (!_rb) _rb = GetComponent<engine::Rigidbody>();
}

void RigCompinent::SetStateKill() {
    // A scene without the layer (a bare test scene) keeps the part's layer.
    if (const int dead = engine::LayerMask::NameToLayer("DEAD"); dead >= 0) gameObject()->SetLayer(dead);
    _hitcallBack = nullptr;
}

float RigCompinent::EnemyHitPoints() const {
    const EnemyPuppet* owner = _selfEnemyPuppet.Get();
    // A part without an owner counts as dead, so HitParticles makes no plain effect for it.
    return owner ? owner->HitPoints() : 0.0f;
}

const engine::Material* RigCompinent::DeadMaterial() const {
    const EnemyPuppet* owner = _selfEnemyPuppet.Get();
    return owner ? owner->MaterialForDead() : nullptr;
}

// Damage comes before the push, so the part still gets its shove from the shot that kills. With a
// _coeffdamag of 2, a hit of 10 reaches the callback as 20.
void RigCompinent::Hit(float damage, const engine::Vector3& impulce) {
    // The callback may kill the enemy and clear it: hold a copy for the call.
    if (HitCallBack callback = _hitcallBack) callback(damage * _coeffdamag, impulce, this);
    if (isEquipment) {
        if (engine::Rigidbody* rb = _rb.Get()) {
            // Dividing by the length leaves the direction alone: an impulse of (0, 0, 400) with an
            // _impulceArmor of 5 pushes by (0, 0, 5). The length test avoids a division by zero.
            const float length = glm::length(impulce);
            if (length > 0.0f) rb->AddForce(impulce / length * _impulceArmor, engine::ForceMode::Impulse);
            if (const Equipment* armour = _armor.Get())
                rb->AddForce(engine::Vector3(0.0f, static_cast<float>(armour->ImpulceArmorBreak()), 0.0f),
                             engine::ForceMode::Impulse);
        }
        return;
    }
    // A nailed part has a kinematic body, which forces do not move; its damage has been passed on
    // above.
    if (_selfNailed) return;
    // The flags from here on are not exclusive: a part with several set gets a push for each
    // group.
    if (isLegsR || isLegsL || isFoot) {
        DelayDisableFoot(FOOT_DISABLE_TIME);
        AddForceRB(impulce * (isUpLeg ? 3.0f : 1.5f), _impulceLegs);
    }
    if (isPelvis || isChest) AddForceRB(impulce, _impulcePelvis);
    if (isHead) AddForceRB(impulce, _impulceHead);
    if (isHands) AddForceRB(impulce * (isUpHands ? 2.0f : 1.0f), _impulceHand);
}

// An impulse of 60000 with a coefficient of 100 gives 200; on an upper leg, where Hit multiplies
// by 3 first, it gives 600.
void RigCompinent::AddForceRB(const engine::Vector3& impulse, float coefficient) {
    if (engine::Rigidbody* rb = _rb.Get()) rb->AddForce(impulse / kPushDivisor * coefficient);
}

void RigCompinent::DelayDisableFoot(float seconds) {
    if (!gameObject()->activeInHierarchy()) return;
    // A new hit restarts the wait. Left running, the earlier routine would switch the colliders on
    // too early.
    if (_corFootDisabel) StopCoroutine(_corFootDisabel);
    _corFootDisabel = StartCoroutine(FootDisabled(seconds));
}

engine::Routine RigCompinent::FootDisabled(float seconds) {
    for (auto& collider : _collidersForDisableAfterHit)
        if (collider) collider->SetEnabled(false);
    co_await engine::WaitForSeconds(seconds);
    // If the component was disabled during the wait, the colliders stay off.
    for (auto& collider : _collidersForDisableAfterHit)
        if (collider) collider->SetEnabled(enabled());
    _corFootDisabel = {};
}

void RigCompinent::EqualBone() {
    engine::Transform* bone = _equals.Get();
    if (!bone) return;
    bone->SetPositionAndRotation(transform()->position(), transform()->rotation());
}

void RigCompinent::HitParticles(engine::Transform* pointHit) {
    // These effects replace the plain one entirely, and unlike it they also play on a dead enemy.
    if (HitMultiParticles* effects = _hitMultiParticles.Get()) {
        effects->HitParticles(pointHit, EnemyHitPoints());
        return;
    }
    if (!pointHit || _prefParticles.empty() || EnemyHitPoints() <= 0.0f) return;
    engine::GameObject* effect = _prefParticles.Spawn(EffectParent(*world()), pointHit->position());
    if (!effect) return;
    FaceMainCamera(effect->transform());
    if (_isParent) effect->transform()->SetParent(transform(), true);
}

bool RigCompinent::IsNailed() const {
    const EnemyPuppet* owner = _selfEnemyPuppet.Get();
    return owner && owner->IsNailed();
}

void RigCompinent::SetNailed(const engine::Vector3& point) {
    EnemyPuppet* owner = _selfEnemyPuppet.Get();
    if (isLegsR || isLegsL || isEquipment || !owner || !owner->EnableNailed()) return;
    // The first nailed part marks the enemy and starts the one kill timer; further parts only pin
    // themselves.
    if (!owner->IsNailed()) {
        owner->SetNailed();
        owner->StartCoroutine(KillLater());
    }
    if (_selfNailed) return;
    EqualBone();
    _nailedPosition = point;
    if (engine::Rigidbody* rb = _rb.Get()) rb->SetIsKinematic(true);
    _selfNailed = true;
    // With the angular axes free, the figure can swing about the pinned part.
    for (auto* joint : gameObject()->GetComponentsInChildren<engine::ConfigurableJoint>(true)) {
        joint->SetAngularXMotion(engine::ConfigurableJointMotion::Free);
        joint->SetAngularYMotion(engine::ConfigurableJointMotion::Free);
        joint->SetAngularZMotion(engine::ConfigurableJointMotion::Free);
    }
    if (gameObject()->activeInHierarchy()) StartCoroutine(ClampToNail());
}

void RigCompinent::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.collider) TouchBeam(collision.collider->gameObject());
}

void RigCompinent::OnTriggerEnter(engine::Collider* other) {
    if (other) TouchBeam(other->gameObject());
}

void RigCompinent::TouchBeam(engine::GameObject* other) {
    if (other->tag() != "Bean") return;
    // The beam's own kill pays; touching it only lets the figure go.
    if (!_enemyWater) _enemyWater = gameObject()->GetComponentInParent<EnemyPuppet>();
    EnemyPuppet* owner = _enemyWater.Get();
    engine::Puppet* puppet = owner ? owner->GetPupet() : nullptr;
    if (!puppet) return;
    // Without pin weight and in the Dead state the ragdoll goes limp; no hit points are taken
    // here.
    puppet->SetPinWeight(0.0f);
    puppet->SetState(engine::PuppetState::Dead);
}

// This is called again while the contact lasts, so several waits can overlap. Once one of them
// starts a push and sets _isUpdate, the others end in WaterStay; if its rays all miss, a later
// wait tries again.
void RigCompinent::OnTriggerStay(engine::Collider* other) {
    // A push that runs or has ended lets every later wait end at once: none is started.
    if (!IsWater(other) || _isUpdate || _isWaterComplete || !gameObject()->activeInHierarchy()) return;
    StartCoroutine(WaterStay(engine::Ref<engine::Collider>(other)));
}

void RigCompinent::OnTriggerExit(engine::Collider* other) {
    if (!IsWater(other)) return;
    const TybeController* pipe = other->gameObject()->GetComponentInParent<TybeController>();
    // Just the pipe's own spray goes off; a push that has begun runs on until PushWater ends it.
    if (engine::GameObject* spray = pipe ? pipe->SprayHit() : nullptr) spray->SetActive(false);
}

engine::Routine RigCompinent::WaterStay(engine::Ref<engine::Collider> jet) {
    co_await engine::WaitForSeconds(_waterStayEnemy);
    if (_isWaterComplete) co_return;
    if (!_enemyWater) _enemyWater = gameObject()->GetComponentInParent<EnemyPuppet>();
    EnemyPuppet* enemy = _enemyWater.Get();
    engine::Collider* trigger = jet.Get();
    if (!enemy || !trigger) co_return;
    TybeController* pipe = trigger->gameObject()->GetComponentInParent<TybeController>();
    if (!pipe || _isUpdate) co_return;
    StartWaterPush(*enemy, *trigger, *pipe);
}

void RigCompinent::StartWaterPush(EnemyPuppet& enemy, engine::Collider& jet, TybeController& pipe) {
    const engine::Collider* source = pipe.MeshCollider();
    if (!source) return;
    const engine::Vector3 from = source->transform()->position();
    const engine::Vector3 along = jet.transform()->right();
    const engine::Vector3 up(0.0f, 1.0f, 0.0f);
    engine::RaycastHit hit;
    bool found = false;
    // With the pipe at height 2 the rays start at 2, 2.2 and 1.8, and the first to meet something
    // within 6 units wins.
    for (const float offset : {0.0f, kWaterRetryOffset, -kWaterRetryOffset})
        if ((found = engine::Physics::Raycast(from + up * offset, along, hit, kWaterReach, WaterMask()))) break;
    if (!found) {
        if (engine::GameObject* spray = pipe.SprayHit()) spray->SetActive(false);
        return;
    }
    // One spray per enemy, so this test must come before SetIsWater(true). Another part that
    // starts a push later has no _waterSpray of its own, and PushWater skips the spray for it.
    if (!enemy.IsWater()) {
        // The spray rides on the ragdoll's first body, where the water meets the enemy at the jet's height.
        engine::Transform* holder = enemy.transform();
        if (const engine::Puppet* puppet = enemy.GetPupet())
            holder = puppet->transform()->childCount() > 0 ? puppet->transform()->GetChild(0) : puppet->transform();
        const engine::Vector3 at(hit.point.x, jet.transform()->position().y, hit.point.z);
        if (engine::GameObject* spray = pipe.SprayHitTemplate().Spawn(holder, at)) {
            spray->SetTag("Water");
            if (spray->transform()->childCount() > 0) spray->transform()->GetChild(0)->gameObject()->SetTag("Water");
            spray->SetActive(true);
            _waterSpray = spray;
        }
    }
    enemy.SetIsWater(true);
    if (engine::Puppet* puppet = enemy.GetPupet()) puppet->SetPinWeight(PIN_IN_WATER);
    _isUpdate = true;
    // The Refs let PushWater notice a jet or pipe destroyed between calls; plain references would
    // dangle.
    world()->timers().Updater(this, PIPE_FORCE,
                              [this, jetRef = engine::Ref<engine::Collider>(&jet),
                               pipeRef = engine::Ref<TybeController>(&pipe)] { return PushWater(jetRef, pipeRef); });
}

// Returning true ends the repeated call, false keeps it going.
bool RigCompinent::PushWater(const engine::Ref<engine::Collider>& jet, const engine::Ref<TybeController>& pipe) {
    const EnemyPuppet* enemy = _enemyWater.Get();
    engine::GameObject* spray = _waterSpray.Get();
    if (!enemy || enemy->HitPoints() <= 0.0f) {
        if (spray) spray->SetActive(false);
        _isWaterComplete = true;
        return true;
    }
    const engine::Collider* trigger = jet.Get();
    const TybeController* source = pipe.Get();
    // The pipe went with its level: nothing pushes any more.
    if (!trigger || !source) return true;
    // Only the height follows the jet; x and z stay where the spray's holder has carried them.
    if (spray) {
        const engine::Vector3 at = spray->transform()->position();
        spray->transform()->SetPosition({at.x, trigger->transform()->position().y + kSprayLift, at.z});
    }
    const engine::Vector3 push = trigger->transform()->right() * source->GetImpulse();
    if (engine::Rigidbody* rb = _rb.Get()) rb->AddForce(push, engine::ForceMode::Impulse);
    // The chest and pelvis are pushed too, so the whole figure moves even when a hand alone is in
    // the jet.
    for (const auto& ref : enemy->Rigs()) {
        const RigCompinent* part = ref.Get();
        if (!part || !(part->isChest || part->isPelvis)) continue;
        if (engine::Rigidbody* rb = part->Rb()) rb->AddForce(push, engine::ForceMode::Impulse);
    }
    return false;
}

engine::Routine RigCompinent::KillLater() {
    // Runs on the enemy, so it ends with the enemy; the part may be gone by then.
    engine::Ref<EnemyPuppet> owner = _selfEnemyPuppet;
    co_await engine::WaitForSeconds(NAILED_KILL_DELAY);
    if (EnemyPuppet* enemy = owner.Get()) enemy->Kill();
}

engine::Routine RigCompinent::ClampToNail() {
    while (true) {
        engine::Rigidbody* rb = _rb.Get();
        if (!rb) co_return;
        // Exact equality is reached because MoveTowards returns the target itself once it is
        // within one step: at a step of 0.3, a distance of 1 shrinks to 0.7, 0.4, 0.1 and 0.
        if (rb->position() == _nailedPosition) break;
        rb->SetPosition(engine::Math::MoveTowards(rb->position(), _nailedPosition, SPEED_ATTRACTION_TO_NAIL));
        co_await engine::WaitForFixedUpdate();
    }
    // Puts the part back on the nail at each physics step until the enemy is no longer nailed or
    // is gone.
    while (true) {
        EnemyPuppet* owner = _selfEnemyPuppet.Get();
        engine::Rigidbody* rb = _rb.Get();
        if (!owner || !owner->IsNailed() || !rb) co_return;
        rb->SetPosition(_nailedPosition);
        co_await engine::WaitForFixedUpdate();
    }
}

} // namespace Zentrik
