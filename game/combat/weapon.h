// Weapon and WeaponNearFight: the weapon models under the player's touch controller, one per weapon number.
//
// The controller activates the model of the weapon in use, hands it the weapon record and the stored damage
// (Init), turns its muzzle toward the touch and calls Shot for every shot of a burst. A shot emits "ON_SHOT",
// sets the animator trigger "shot", creates the record's projectile template at the muzzle (unrotated, under the
// level so it is released with the level), plays the record's haptic asset (VibrationConfig, shared by every
// weapon naming the same file) unless the player switched vibration off or its interval has not passed,
// calls the projectile's IProjectiles::InitBullet with the damage, the record's push and the muzzle's forward
// direction at the call, and creates the muzzle flash under the muzzle. The projectile template is read on the
// first shot after a selection that changed it; a template that cannot be read, or whose root has no
// IProjectiles, is reported once and its shots create nothing, while the rest of the shot still happens.
// WeaponNearFight is the thrown-blade variant: it sets "shot" before its routine, keeps the first animator it
// found, and switches the animator boolean "walk" on "PLAYER_START_MOVE" / "PLAYER_END_MOVE" while enabled.
// The record pointer belongs to the weapon catalogue (DataGame), which outlives every level. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/asset_file.h"
#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"

namespace engine {
class Animator;
struct TemplateDef;
} // namespace engine

namespace Modules::Store {
class IWeaponSettings;
}

namespace Zentrik {

class Weapon : public engine::Behaviour {
public:
    // Keeps the record and the damage, takes the projectile parent (the scene's Level, else the model's parent)
    // and the animator on this object. Called by the controller on every selection; a null record keeps none.
    virtual void Init(const Modules::Store::IWeaponSettings* weaponData, float damage);
    // Animator trigger "ReloadBegin" when isStart, else "ReloadEnd".
    virtual void AnimationReload(bool isStart);
    // One shot (see the header comment); without a record only "ON_SHOT" and the trigger happen.
    virtual void Shot();

    // The muzzle: projectiles start at its position and fly along its forward direction; null when not set.
    engine::Transform* PointInstantiate() const { return _pointInstantiante.Get(); }
    // The controller also turns the whole model toward the aim point.
    bool WeaponLookAtTarget() const { return _weaponLookAtTarget; }
    // The record and the damage given by the last Init.
    const Modules::Store::IWeaponSettings* WeaponData() const { return _weaponData; }
    float CashDamage() const { return _cashDamage; }
    // Parent of the created projectiles, or null.
    engine::Transform* ObjForInstantiate() const { return _objForInstantiate.Get(); }

protected:
    friend struct ControllerReflection;

    // The muzzle's forward direction now (world +Z without a muzzle).
    engine::Vector3 MuzzleForward() const;
    // The shot routine; its first step does every effect of the shot, then it waits endWaitSeconds (a frame
    // when 0 or less).
    engine::Routine ShotRoutine(engine::Vector3 direction, bool setTrigger, float endWaitSeconds);
    void SetTrigger(const char* name);

    int _weaponID = 0;
    engine::Ref<engine::Transform> _pointInstantiante;
    engine::Ref<engine::Animator> _anim;
    engine::TemplateRef _prefShot;
    bool _weaponLookAtTarget = false;
    const Modules::Store::IWeaponSettings* _weaponData = nullptr;
    engine::Ref<engine::Transform> _objForInstantiate;
    float _cashDamage = 0.0f;

private:
    // A template read on first use and kept while its path stays the same; a failure is reported once.
    struct LazyTemplate {
        std::string path;
        std::shared_ptr<const engine::TemplateDef> def;
        bool failed = false;
    };
    const engine::TemplateDef* Resolve(LazyTemplate& slot, const std::string& path, const char* what);
    void CreateProjectile(const engine::Vector3& direction);
    void CreateMuzzleFlash();
    void Vibrate();

    LazyTemplate _bullet;
    LazyTemplate _flash;
    bool _reportedNoProjectile = false;
};

class WeaponNearFight : public Weapon {
public:
    // As Weapon::Init, but the animator is taken only when none is set yet.
    void Init(const Modules::Store::IWeaponSettings* weaponData, float damage) override;
    // As Weapon::Shot, with "shot" set at once and the routine waiting the record's FirstDelayShot at its end.
    void Shot() override;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnStartMove();
    void OnEndMove();
};

} // namespace Zentrik
