#include "game/combat/weapon.h"

#include "engine/anim/animator.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/combat/hit_interfaces.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/level/level.h"
#include "game/services/vibration_config.h"
#include "game/store/weapon_settings.h"

namespace Zentrik {

namespace {

namespace Names = MyUtilites::EventNames;
using MyUtilites::EventManager;

} // namespace

void Weapon::Init(const Modules::Store::IWeaponSettings* weaponData, float damage) {
    _weaponData = weaponData;
    _cashDamage = damage;
    Level* level = world()->FindObjectOfType<Level>();
    _objForInstantiate = level ? level->transform() : transform()->parent();
    _anim = GetComponent<engine::Animator>();
}

void Weapon::AnimationReload(bool isStart) { SetTrigger(isStart ? "ReloadBegin" : "ReloadEnd"); }

void Weapon::Shot() {
    EventManager::EmitEvent(Names::ON_SHOT);
    StartCoroutine(ShotRoutine(MuzzleForward(), true, 0.0f));
}

engine::Vector3 Weapon::MuzzleForward() const {
    engine::Transform* muzzle = _pointInstantiante.Get();
    return muzzle ? muzzle->forward() : engine::Vector3(0.0f, 0.0f, 1.0f);
}

void Weapon::SetTrigger(const char* name) {
    if (engine::Animator* anim = _anim.Get()) anim->SetTrigger(name);
}

engine::Routine Weapon::ShotRoutine(engine::Vector3 direction, bool setTrigger, float endWaitSeconds) {
    if (setTrigger) SetTrigger("shot");
    if (_weaponData) {
        CreateProjectile(direction);
        Vibrate();
    }
    CreateMuzzleFlash();
    if (endWaitSeconds > 0.0f)
        co_await engine::WaitForSeconds(endWaitSeconds);
    else
        co_await engine::NextFrame();
}

const engine::TemplateDef* Weapon::Resolve(LazyTemplate& slot, const std::string& path, const char* what) {
    if (path.empty()) return nullptr;
    if (slot.path != path) slot = LazyTemplate{path, nullptr, false};
    if (slot.def || slot.failed) return slot.def.get();
    std::string error = "no type registry";
    if (const engine::Registry* registry = engine::Registry::Current())
        slot.def = engine::LoadTemplateFile(engine::Application::assetsPath(), path, *registry,
                                            engine::TreeKind::Template, error);
    if (!slot.def) {
        slot.failed = true;
        engine::Debug::LogError("Weapon '" + gameObject()->name() + "': the " + what + " " + path +
                                " cannot be read, so its shots make none: " + error);
    }
    return slot.def.get();
}

void Weapon::CreateProjectile(const engine::Vector3& direction) {
    const engine::TemplateDef* def = Resolve(_bullet, _weaponData->TemplateBullet(), "projectile template");
    if (!def) return;
    engine::Transform* muzzle = _pointInstantiante.Get();
    engine::InstantiateDef where;
    where.parent = _objForInstantiate.Get();
    where.position = muzzle ? muzzle->position() : transform()->position();
    where.rotation = engine::Math::Identity();
    engine::GameObject* projectile = engine::Instantiate(*def, *world(), where);
    if (!projectile) return;
    auto* bullet = projectile->GetComponent<IProjectiles>();
    if (!bullet) {
        // Something that cannot fly must not pile up in the level.
        world()->Destroy(projectile);
        if (!_reportedNoProjectile)
            engine::Debug::LogError("Weapon '" + gameObject()->name() + "': the root of " + _bullet.path +
                                    " has no projectile component (IProjectiles); its shots make none");
        _reportedNoProjectile = true;
        return;
    }
    bullet->InitBullet(_cashDamage, _weaponData->ImpulseBullet(), direction);
}

void Weapon::CreateMuzzleFlash() {
    engine::Transform* muzzle = _pointInstantiante.Get();
    if (!muzzle) return;
    const engine::TemplateDef* def = Resolve(_flash, _prefShot.path, "muzzle flash");
    if (!def) return;
    engine::InstantiateDef where;
    where.parent = muzzle;
    where.position = muzzle->position();
    where.rotation = muzzle->rotation();
    engine::Instantiate(*def, *world(), where);
}

void Weapon::Vibrate() {
    const std::string& path = _weaponData->VibrationConfig();
    if (path.empty()) return;
    if (Ostrevan::VibrationConfig* haptic = Ostrevan::VibrationConfig::Load(path)) haptic->Vibrate();
}

// ---- WeaponNearFight ----

void WeaponNearFight::Init(const Modules::Store::IWeaponSettings* weaponData, float damage) {
    engine::Ref<engine::Animator> kept = _anim;
    Weapon::Init(weaponData, damage);
    if (kept) _anim = kept;
}

void WeaponNearFight::Shot() {
    EventManager::EmitEvent(Names::ON_SHOT);
    SetTrigger("shot");
    const float endWait = _weaponData ? _weaponData->FirstDelayShot() : 0.0f;
    StartCoroutine(ShotRoutine(MuzzleForward(), false, endWait));
}

void WeaponNearFight::OnEnable() {
    EventManager::StartListening(Names::PLAYER_START_MOVE, this, &WeaponNearFight::OnStartMove);
    EventManager::StartListening(Names::PLAYER_END_MOVE, this, &WeaponNearFight::OnEndMove);
}

void WeaponNearFight::OnDisable() {
    EventManager::StopListening(Names::PLAYER_START_MOVE, this, &WeaponNearFight::OnStartMove);
    EventManager::StopListening(Names::PLAYER_END_MOVE, this, &WeaponNearFight::OnEndMove);
}

void WeaponNearFight::OnStartMove() {
    if (engine::Animator* anim = _anim.Get()) anim->SetBool("walk", true);
}

void WeaponNearFight::OnEndMove() {
    if (engine::Animator* anim = _anim.Get()) anim->SetBool("walk", false);
}

} // namespace Zentrik
