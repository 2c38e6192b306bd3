#include "game/enemies/enemy_puppet.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/world.h"
#include "game/enemies/rig_compinent.h"

namespace Zentrik {

namespace {


EnemyPuppet::DefaultTargetSource& TargetSource() {
    static EnemyPuppet::DefaultTargetSource source = nullptr;
    return source;
}

} // namespace

engine::Transform* EnemyPuppet::DefaultTarget() { return TargetSource() ? TargetSource()() : nullptr; }

void EnemyPuppet::SetDefaultTargetSource(DefaultTargetSource source) { TargetSource() = source; }

std::vector<engine::Ref<EnemyPuppet>>& EnemyPuppet::EnemyPuppets() {
    static std::vector<engine::Ref<EnemyPuppet>> registry;
    return registry;
}

engine::Transform* EnemyPuppet::AnimationTransform() {
    if (auto* dummy = _dummy.Get()) return dummy;
    return transform();
}

void EnemyPuppet::Awake() {
    auto& registry = EnemyPuppets();
    // Entries of destroyed enemies are dropped here, so the list never grows over a long run.
    std::erase_if(registry, [](const engine::Ref<EnemyPuppet>& e) { return !e; });
    registry.emplace_back(this);
    _registered = true;
    if (engine::Transform* rig = DefaultTarget()) _target = rig;
    _rigs.clear();
    for (RigCompinent* part : gameObject()->GetComponentsInChildren<RigCompinent>(true)) {
        _rigs.emplace_back(part);
        part->InitComponent(
            [self = engine::Ref<EnemyPuppet>(this)](float damage, const engine::Vector3& impulse, RigCompinent* hit) {
                if (EnemyPuppet* enemy = self.Get()) enemy->OnHitCallBack(damage, impulse, hit);
            },
            this);
    }
    InitMotion();
    InitHits();
}

void EnemyPuppet::OnEnable() { EnableHits(); }

void EnemyPuppet::OnDisable() {
    DisableHits();
    if (!_registered) return;
    _registered = false;
    auto& registry = EnemyPuppets();
    std::erase_if(registry, [this](const engine::Ref<EnemyPuppet>& e) { return !e || e.Get() == this; });
}

void EnemyPuppet::Start() {
    StartHits();
    StartCoroutine(CheckOnGround());
}

} // namespace Zentrik
