/*
 * Moves a hostage between waiting, freed and dead, and back again on recovery. Start saves the
 * look, pose and hit points that OnRecover later restores, and the two event subscriptions last as
 * long as the component is enabled. Kill and OnRecover mirror each other on materials, parts,
 * animator and sign, so a change to one usually needs its match in the other.
 */
#include "game/enemies/hostage.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/enemies/rig_call_back.h"

namespace Zentrik {

namespace Names = MyUtilites::EventNames;
using MyUtilites::EventManager;

void Hostage::Start() {
    if (engine::Renderer* render = _render.Get()) _startMaterial = render->sharedMaterials();
    _startPosition = transform()->position();
    _startRotation = transform()->rotation();
    _startHp = _hp;
    // The recover event can arrive before Start has run; this flag keeps OnRecover from restoring
    // the zero position and the other defaults.
    _started = true;
}

void Hostage::OnEnable() {
    EventManager::StartListening(Names::LEVEL_RECOVER, this, &Hostage::OnRecover);
    EventManager::StartListening(Names::ALL_ENEMY_DESTROY, this, &Hostage::OnAllEnemyDestroy);
}

void Hostage::OnDisable() {
    EventManager::StopListening(Names::LEVEL_RECOVER, this, &Hostage::OnRecover);
    EventManager::StopListening(Names::ALL_ENEMY_DESTROY, this, &Hostage::OnAllEnemyDestroy);
}

void Hostage::Activated() {
    SetSign(true);
    _isActivated = true;
}

void Hostage::Free() {
    if (_isDead) return;
    SetSign(false);
    if (engine::Animator* anim = _anim.Get()) anim->SetTrigger("Free");
    _isFree = true;
}

void Hostage::Kill() {
    if (_isDead) return;
    // Dead before the announcement, so a listener that strikes again emits nothing more.
    _isDead = true;
    if (engine::Renderer* render = _render.Get(); render && _materialForDead) {
        // At least one slot, so a renderer with an empty list still gets the dead material; three
        // slots get it three times.
        const size_t slots = std::max<size_t>(1, render->sharedMaterials().size());
        render->SetSharedMaterials(std::vector<std::shared_ptr<engine::Material>>(slots, _materialForDead));
    }
    // An animator left on would keep posing the bones against the ragdoll.
    if (engine::Animator* anim = _anim.Get()) anim->SetEnabled(false);
    SetPartsKinematic(false);
    SetSign(false);
    // Emitted last, so listeners see the finished dead state.
    EventManager::EmitEvent(Names::KILL_HOSTAGE, this);
}

void Hostage::OnRecover() {
    if (_started) {
        if (engine::Renderer* render = _render.Get(); render && !_startMaterial.empty())
            render->SetSharedMaterials(_startMaterial);
        transform()->SetPositionAndRotation(_startPosition, _startRotation);
        _hp = _startHp;
    }
    SetSign(true);
    SetPartsKinematic(true);
    if (engine::Animator* anim = _anim.Get()) {
        anim->SetTrigger("idle");
        anim->SetEnabled(true);
    }
    // From here Kill works again and emits KILL_HOSTAGE once more in the new attempt.
    _isDead = false;
}

void Hostage::OnAllEnemyDestroy() {
    for (const auto& part : _rcb)
        if (RigCallBack* p = part.Get())
            if (engine::Collider* collider = p->Collider()) collider->SetEnabled(false);
}

void Hostage::SetSign(bool shown) {
    if (engine::GameObject* sign = _tableHelp.Get()) sign->SetActive(shown);
}

void Hostage::SetPartsKinematic(bool kinematic) {
    for (const auto& part : _rcb)
        if (RigCallBack* p = part.Get())
            if (engine::Rigidbody* body = p->RigidBody()) body->SetIsKinematic(kinematic);
}

void Hostage::InitRigCallBack() {
    // Immediate, so the old parts are gone before new ones are added to the same objects.
    for (RigCallBack* old : gameObject()->GetComponentsInChildren<RigCallBack>(true)) engine::DestroyImmediate(old);
    _rcb.clear();
    for (engine::Rigidbody* body : gameObject()->GetComponentsInChildren<engine::Rigidbody>(true)) {
        auto* part = body->gameObject()->AddComponent<RigCallBack>();
        part->InitFields();
        _rcb.emplace_back(part);
    }
}

// The factor applies to the current mass, so calls add up: 8 halved twice is 2, and one doubling
// makes it 4.
void Hostage::ScaleMass(float factor) {
    for (engine::Rigidbody* body : gameObject()->GetComponentsInChildren<engine::Rigidbody>(true))
        body->SetMass(body->mass() * factor);
}

void Hostage::ReduseMass() { ScaleMass(0.5f); }

void Hostage::AddMass() { ScaleMass(2.0f); }

} // namespace Zentrik
