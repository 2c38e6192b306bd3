#include "game/enemies/enemy_puppet.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/puppet.h"
#include "game/core/event_manager.h"
#include "game/core/game_settings.h"
#include "game/core/game_system.h"
#include "game/core/saves.h"
#include "game/player/player.h"

namespace Zentrik {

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
    if (auto* player = Player::Instance()) _target = player->transform();
}

void EnemyPuppet::OnEnable() {}

void EnemyPuppet::OnDisable() {
    if (!_registered) return;
    _registered = false;
    auto& registry = EnemyPuppets();
    std::erase_if(registry, [this](const engine::Ref<EnemyPuppet>& e) { return !e || e.Get() == this; });
}

void EnemyPuppet::Start() {}

void EnemyPuppet::StartPatrul() {}

void EnemyPuppet::ActivatedEnemy(engine::Transform* targetMove) {
    _isActivated = true;
    if (targetMove) _target = targetMove;
}

void EnemyPuppet::Kill() {
    if (_didKill) return;
    _didKill = true;
    const auto* settings = Ostrevan::GameSystem::Instance().GameSettings();
    const float coeff = settings ? settings->CoeffUpgradeIncam() : 0.0f;
    const int level = Modules::Saves::Saves::LevelUpgradeIncome().Value();
    const float award = static_cast<float>(_award) * std::pow(1.0f + coeff, static_cast<float>(level));
    MyUtilites::EventManager::EmitEvent("CASH_ADD", award);
    _hitPoints = 0.0f;
    if (auto* puppet = _puppet.Get()) {
        puppet->SetState(engine::PuppetState::Dead);
        puppet->SetMode(engine::PuppetMode::Disabled);
    }
    MyUtilites::EventManager::EmitEvent("ON_KILL_ENEMY", this);
}

void EnemyPuppet::SetFrosenState() {
    if (auto* puppet = _puppet.Get(); puppet && !_didKill) puppet->SetState(engine::PuppetState::Frozen);
}

} // namespace Zentrik
