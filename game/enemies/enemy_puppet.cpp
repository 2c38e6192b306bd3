#include "game/enemies/enemy_puppet.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/physics/puppet.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/game_settings.h"
#include "game/core/saves.h"
#include "game/enemies/rig_compinent.h"
#include "game/services/game_system.h"

namespace Zentrik {

namespace {

namespace Names = MyUtilites::EventNames;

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
}

void EnemyPuppet::OnHitCallBack(float damage, const engine::Vector3&, RigCompinent*) {
    if (_didKill) return;
    _hitPoints -= damage;
    if (_hitPoints <= 0.0f) Kill();
}

void EnemyPuppet::OnEnable() {}

void EnemyPuppet::OnDisable() {
    if (!_registered) return;
    _registered = false;
    auto& registry = EnemyPuppets();
    std::erase_if(registry, [this](const engine::Ref<EnemyPuppet>& e) { return !e || e.Get() == this; });
}

void EnemyPuppet::Start() { StartCoroutine(CheckOnGround()); }

void EnemyPuppet::Kill() {
    if (_didKill) return;
    _didKill = true;
    const auto* settings = Ostrevan::GameSystem::Instance().GameSettings();
    const float coeff = settings ? settings->CoeffUpgradeIncam() : 0.0f;
    const int level = Modules::Saves::Saves::LevelUpgradeIncome().Value();
    const float award = static_cast<float>(_award) * std::pow(1.0f + coeff, static_cast<float>(level));
    MyUtilites::EventManager::EmitEvent(Names::CASH_ADD, award);
    StopPatrul();
    _hitPoints = 0.0f;
    for (const auto& part : _rigs)
        if (RigCompinent* rig = part.Get()) rig->SetStateKill();
    if (auto* puppet = _puppet.Get()) {
        puppet->SetState(engine::PuppetState::Dead);
        puppet->SetMode(engine::PuppetMode::Disabled);
    }
    MyUtilites::EventManager::EmitEvent(Names::ON_KILL_ENEMY, this);
}

} // namespace Zentrik
