/*
 * Sets up an enemy, keeps the shared list of enemies and holds the shared source of the default
 * target. Awake lists the enemy, takes a target if the source gives one and hands each body part a
 * callback that leads to OnHitCallBack, then runs the motion and hit setup. Start begins the
 * ground check. The first OnDisable takes the enemy off the list, and OnEnable does not put it
 * back.
 */
#include "game/enemies/enemy_puppet.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/enemies/rig_compinent.h"

namespace Zentrik {

namespace {

// The W key's torque on the pelvis, about the world's forward axis.
constexpr float kDebugTorque = 1000000000.0f;

EnemyPuppet::DefaultTargetSource& TargetSource() {
    // Built on first use, so the source can be set even while other statics are still being
    // initialised.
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
    // Without a rig the target stays as it is; TakeTarget asks again on activation.
    if (engine::Transform* rig = DefaultTarget()) _target = rig;
    _rigs.clear();
    for (RigCompinent* part : gameObject()->GetComponentsInChildren<RigCompinent>(true)) {
        _rigs.emplace_back(part);
        part->InitComponent(
            [self = engine::Ref<EnemyPuppet>(this)](float damage, const engine::Vector3& impulse, RigCompinent* hit) {
                // The Ref is checked on each hit, so a part that outlives its enemy calls nothing.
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
    // Erasing shifts later entries, so a loop over EnemyPuppets() that disables enemies must run
    // on a copy.
    std::erase_if(registry, [this](const engine::Ref<EnemyPuppet>& e) { return !e || e.Get() == this; });
}

void EnemyPuppet::Start() {
    StartHits();
    StartCoroutine(CheckOnGround());
}

void EnemyPuppet::Update() {
    if constexpr (!engine::Application::kDevelopmentBuild) {
        // Release builds never call it again.
        Behaviour::Update();
        return;
    }
    if (!engine::Input::GetKeyDown(engine::Key::W)) return;
    engine::Transform* pelvis = _pelvis.Get();
    engine::Rigidbody* body = pelvis ? pelvis->gameObject()->GetComponent<engine::Rigidbody>() : nullptr;
    if (!body) return;
    body->AddTorque(engine::Vector3(0.0f, 0.0f, 1.0f) * kDebugTorque);
    // The lean is the horizontal part of the up vector times 100: upright gives (0, 0, 0), an up
    // of (0.6, 0.8, 0) gives (60, 0, 0).
    const engine::Vector3 up = pelvis->up();
    const engine::Vector3 lean = engine::Vector3(up.x, 0.0f, up.z) * 100.0f;
    engine::Debug::LogError("pelvis lean (" + std::to_string(lean.x) + ", " + std::to_string(lean.y) + ", " +
                            std::to_string(lean.z) + ")");
}

} // namespace Zentrik
