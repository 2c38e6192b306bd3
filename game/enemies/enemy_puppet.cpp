#include "game/enemies/enemy_puppet.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/world.h"
#include "game/enemies/rig_compinent.h"

namespace Zentrik {

namespace {

// Two positions closer than this are the same way point.
constexpr float kWayPointReached = 0.00001f;

EnemyPuppet::DefaultTargetSource& TargetSource() {
    static EnemyPuppet::DefaultTargetSource source = nullptr;
    return source;
}

// The player rig's transform, or null.
engine::Transform* DefaultTarget() { return TargetSource() ? TargetSource()() : nullptr; }

} // namespace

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

void EnemyPuppet::Start() { StartHits(); }

void EnemyPuppet::StartPatrul() {
    if (patrulPoints.size() < 2 || !gameObject()->activeInHierarchy()) return;
    StopPatrul();
    _corPatrul = StartCoroutine(Patrule());
}

void EnemyPuppet::StopPatrul() {
    if (_corPatrul) StopCoroutine(_corPatrul);
    _corPatrul = {};
}

engine::Routine EnemyPuppet::Patrule() {
    // The route is fixed when the patrol starts; a later write to patrulPoints needs a new StartPatrul.
    const std::vector<engine::Ref<engine::Transform>> route = patrulPoints;
    const int last = static_cast<int>(route.size()) - 1;
    int index = 0;
    bool forward = true;
    while (true) {
        engine::Transform* root = AnimationTransform();
        engine::Transform* wayPoint = route[static_cast<size_t>(index)].Get();
        if (root && wayPoint && glm::distance(root->position(), wayPoint->position()) > kWayPointReached) {
            const engine::Vector3 toPoint = wayPoint->position() - root->position();
            root->SetPosition(engine::Math::MoveTowards(root->position(), wayPoint->position(), _speedMove));
            root->SetRotation(engine::Math::LookRotation(toPoint));
            co_await engine::WaitForFixedUpdate();
            continue;
        }
        if (forward) {
            if (++index > last) {
                index = isLoopPatrul ? 0 : std::max(last - 1, 0);
                forward = isLoopPatrul;
            }
        } else if (--index < 0) {
            index = isLoopPatrul ? last : 0;
            forward = true;
        }
        // The step spent turning toward the next way point; it also keeps a route of coincident points from
        // spinning inside one step.
        co_await engine::WaitForFixedUpdate();
    }
}

void EnemyPuppet::ActivatedEnemy(engine::Transform* targetMove) {
    _isActivated = true;
    if (_hitPoints <= 0.0f) return;
    if (targetMove) {
        _target = targetMove;
    } else if (engine::Transform* rig = DefaultTarget()) {
        _target = rig;
    }
    if (selfAggre) StopPatrul();
}

void EnemyPuppet::SetFrosenState() {
    if (gameObject()->activeInHierarchy()) StartCoroutine(Frosen());
}

engine::Routine EnemyPuppet::Frosen() {
    co_await engine::WaitForSeconds(DELAY_FROSEN);
    gameObject()->VisitSubtree([](engine::GameObject* go) {
        for (auto* body : go->GetComponents<engine::Rigidbody>()) body->SetIsKinematic(true);
        for (auto* animator : go->GetComponents<engine::Animator>()) animator->SetEnabled(false);
    });
}

} // namespace Zentrik
