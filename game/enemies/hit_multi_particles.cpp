/*
 * Chooses one effect per bullet point and keeps track of the decals it leaves. Init has to supply
 * the part and its owner first; without them there is no death effect and no decal. HitParticles
 * adds to _decals, and OnKillEnemy, heard only while the component is enabled, hides what is
 * listed there.
 */
#include "game/enemies/hit_multi_particles.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/runtime/world.h"
#include "game/combat/surfaces.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/rig_compinent.h"

namespace Zentrik {

namespace Names = MyUtilites::EventNames;

void HitMultiParticles::Init(RigCompinent* part, EnemyPuppet* owner) {
    _rigCompinent = part;
    _selfEnemyPuppet = owner;
}

void HitMultiParticles::OnEnable() {
    MyUtilites::EventManager::StartListening(Names::ON_KILL_ENEMY, this, &HitMultiParticles::OnKillEnemy);
}

void HitMultiParticles::OnDisable() {
    MyUtilites::EventManager::StopListening(Names::ON_KILL_ENEMY, this, &HitMultiParticles::OnKillEnemy);
}

void HitMultiParticles::SetTriggers(bool on) {
    for (auto& collider : _colliderTrigger)
        if (collider) collider->SetEnabled(on);
}

void HitMultiParticles::HitParticles(engine::Transform* point, float enemyHitPoints) {
    if (!point || point->gameObject()->layer() != engine::LayerMask::NameToLayer("BULLET")) return;
    const RigCompinent* part = _rigCompinent.Get();
    // Later hits on a dead head, and killing hits on other parts, fall through to the ordinary
    // effects below.
    if (enemyHitPoints <= 0.0f && !_isDeath && part && part->isHead) {
        if (engine::GameObject* effect = _particleDeath.Spawn(transform(), point->position()))
            FaceMainCamera(effect->transform());
        _isDeath = true;
        return;
    }
    // No path below returns before SetTriggers(false); one that did would leave the skin switched
    // on.
    SetTriggers(true);
    engine::RaycastHit hit;
    const int skin = engine::LayerMask::GetMask({"DECALE_COLLIDER"});
    // The ray starts one unit behind the point and so reaches two units beyond it. Collide lets it
    // meet trigger colliders.
    const bool onSkin =
        skin != 0 && engine::Physics::Raycast(point->position() - point->forward(), point->forward(), hit, RAY_LENGTH,
                                              skin, engine::QueryTriggerInteraction::Collide);
    engine::Transform* level = EffectParent(*world());
    if (onSkin) {
        if (engine::GameObject* oil = _particleOil.Spawn(level, point->position())) FaceMainCamera(oil->transform());
        const EnemyPuppet* owner = _selfEnemyPuppet.Get();
        if (owner && owner->HitPoints() > 0.0f)
            if (engine::GameObject* decal =
                    _decale.Spawn(_boneAnimation.Get(), hit.point, engine::Math::LookRotation(-hit.normal)))
                _decals.emplace_back(decal);
    } else if (engine::GameObject* sparks = _particleSparks.Spawn(level, point->position())) {
        FaceMainCamera(sparks->transform());
    }
    SetTriggers(false);
}

void HitMultiParticles::OnKillEnemy(const MyUtilites::EventData& data) {
    // The null test on the owner matters when the payload is null as well, since two nulls compare
    // equal.
    if (data.AsObject<EnemyPuppet>() != _selfEnemyPuppet.Get() || !_selfEnemyPuppet) return;
    for (auto& decal : _decals)
        if (decal) decal->SetActive(false);
}

} // namespace Zentrik
