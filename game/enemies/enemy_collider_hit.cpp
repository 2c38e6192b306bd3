/*
 * Turns the nearness of an armed target into a strike. Activate stores the target and adds one
 * check per physics step; FixedUpdate first asks whether the owner is dead, then runs
 * CheckDistance that many times. In reach, the contact callbacks run first, then either ProccHit
 * delivers Effect from code or the animator trigger leads to ProcessHitCallback, which delivers
 * it. The level events set flags that both routes read before Effect.
 */
#include "game/enemies/enemy_collider_hit.h"

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/hostage.h"
#include "game/level/game_scene_manager.h"

namespace Zentrik {

namespace Names = MyUtilites::EventNames;
using MyUtilites::EventManager;

void EnemyColliderHit::Activate(engine::Transform* target) {
    engine::GameObject* self = gameObject();
    engine::Animator* anim = self->GetComponent<engine::Animator>();
    if (!anim) anim = self->GetComponentInParent<engine::Animator>();
    if (!anim) anim = self->GetComponentInChildren<engine::Animator>();
    _anim = anim;
    if (!_anchorTransform) _anchorTransform = transform();
    if (!target) {
        SetEnabled(false);
        return;
    }
    _target = target;
    ++_fixedUpdater;
}

void EnemyColliderHit::Deactivate() { SetEnabled(false); }

void EnemyColliderHit::OnEnable() {
    EventManager::StartListening(Names::MISSION_END, this, &EnemyColliderHit::OnMissionEnd);
    EventManager::StartListening(Names::DEFEATE, this, &EnemyColliderHit::OnDefeate);
    EventManager::StartListening(Names::LEVEL_RECOVER, this, &EnemyColliderHit::OnRecover);
}

void EnemyColliderHit::OnDisable() {
    EventManager::StopListening(Names::MISSION_END, this, &EnemyColliderHit::OnMissionEnd);
    EventManager::StopListening(Names::DEFEATE, this, &EnemyColliderHit::OnDefeate);
    EventManager::StopListening(Names::LEVEL_RECOVER, this, &EnemyColliderHit::OnRecover);
}

bool EnemyColliderHit::OwnerDead() {
    const EnemyPuppet* owner = gameObject()->GetComponentInParent<EnemyPuppet>();
    if (!owner || !owner->DidKill()) return false;
    _didEnemy = true;
    SetEnabled(false);
    return true;
}

void EnemyColliderHit::FixedUpdate() {
    if (_fixedUpdater == 0 || OwnerDead()) return;
    // enabled() is read before each check, since a callback or a strike in one check may switch
    // this component off and the rest must not run.
    for (int i = 0; i < _fixedUpdater && enabled(); ++i) CheckDistance();
}

void EnemyColliderHit::CheckDistance() {
    const engine::Transform* target = _target.Get();
    const engine::Transform* anchor = _anchorTransform.Get();
    // A target or anchor destroyed with its object is out of reach.
    if (!target || !anchor || glm::distance(target->position(), anchor->position()) >= _distanceOnTrigger) {
        // Leaving reach re-arms the animation trigger; with a reach of 1.0, a target at exactly
        // 1.0 already counts as outside.
        _isHit = false;
        return;
    }
    // A callback may kill or switch off the enemy; the list is copied so it may also grow.
    const auto callbacks = _callBackHit;
    for (const auto& callback : callbacks)
        if (callback) callback();
    // Nothing here clears this flag, so the strike from code starts once, while the callbacks
    // above still run on each step in reach.
    if (_corProccHit) return;
    if (isNotAnimationCallback) {
        _corProccHit = true;
        StartCoroutine(ProccHit());
    } else if (!_isHit) {
        if (auto* anim = _anim.Get()) anim->SetTrigger("hit");
        _isHit = true;
    }
}

engine::Routine EnemyColliderHit::ProccHit() {
    if (_didEnemy) co_return;
    if (auto* anim = _anim.Get()) anim->SetTrigger("hit");
    if (!_didDefeate && !_didMissionEnd) Effect();
    co_await engine::NextFrame();
}

void EnemyColliderHit::ProcessHitCallback() {
    if (_didEnemy || _didDefeate || _didMissionEnd || OwnerDead()) return;
    Effect();
}

void EnemyColliderHit::Effect() {
    engine::Transform* target = _target.Get();
    if (!target) return;
    // A hostage target ends the strike here, so killing it sends no DEFEATE from this method.
    if (auto* hostage = target->gameObject()->GetComponent<Hostage>()) {
        hostage->Kill();
        return;
    }
    // This component listens to DEFEATE as well, so its own event sets _didDefeate and holds back
    // its later strikes until LEVEL_RECOVER.
    EventManager::EmitEvent(Names::DEFEATE);
    if (const auto* scene = GameSceneManager::Instance())
        if (const engine::Camera* camera = scene->MainCamera())
            if (auto* anim = camera->gameObject()->GetComponent<engine::Animator>()) anim->SetTrigger("RainOnRed");
}

} // namespace Zentrik
