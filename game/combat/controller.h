// Controller: touch aiming and firing, on the player rig beside Player.
//
// Every frame, unless blocked, it moves the crosshair and the muzzle of the selected weapon model to the first
// touch while the primary pointer is held, and a first touch that begins while no burst runs starts a burst: the
// weapon record's CountBulletInRound shots, each FireRate seconds after the previous one (the first included),
// each wait varied by up to +-RANDOMISE_FIRE when the burst has more than one shot, then a pause of
// FireRateBetweenRound - FireRate before the next touch may start a burst. Waits count scaled game time. A
// second finger, and touches during a burst or its pause, are ignored. Every shot aims at the first touch again;
// a shot that falls due after the finger left aims at the last aim point, so a lifted finger never stops the
// burst and the controller keeps firing in later touches.
// Blocked (the rig's start, "DEFEATE", "KILL_HOSTAGE", "MISSION_END"): no aiming, no new burst, the shots of a
// running burst are skipped while the burst still runs to its end; the crosshair is hidden. "TAP_TO_PLAY" (at
// the end of that frame) and the rig's revive unblock it. The weapon model of the weapon in use (DataGame) is
// selected and initialised at start, on "UPDATE_CONSTANTS" and on changes of the selected weapon and the two
// upgrade levels; a change of the damage upgrade level first raises every weapon's stored damage once.
// The weapon models are every Weapon under the controller's object, inactive ones included, in hierarchy order:
// model i is weapon number i. Disabling the component stops its routines. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"

namespace engine {
class Camera;
}

namespace Modules::Store {
class IWeaponSettings;
}

namespace Zentrik {

class Aim;
class Weapon;

// The debug options' view of the stored control type.
enum class TypeController { AUTO = 0, TAP = 1 };

class Controller : public engine::Behaviour {
public:
    // Distance of the aim point along the touch ray when the ray hits nothing.
    static constexpr float RADIUS_RAYCAST_AIM_SPHERE = 15.0f;
    // Seconds after a defeat until the weapon model and the crosshair are hidden.
    static constexpr float DELAY_DISABLE_WEAPON_FOR_DEFEAT = 0.7f;
    // Largest change of one wait of a burst of several shots, seconds.
    static constexpr float RANDOMISE_FIRE = 0.05f;
    // Length of the aim ray cast from the camera.
    static constexpr float AIM_RAY_LENGTH = 100.0f;
    // Depth in front of the camera at which the crosshair sits.
    static constexpr float AIM_DEPTH = 0.3001f;
    // The weapon number played without a crosshair.
    static constexpr int WEAPON_WITHOUT_AIM = 10;

    // Blocks or unblocks aiming and new bursts; finds the crosshair and the camera again when either is missing.
    void SetBlockStateController(bool setBlockState);
    // Selects and initialises the weapon model of the weapon in use (the argument is ignored).
    void SetWeapon(const std::string& value = {});
    // The damage upgrade: every weapon's stored damage rises to its base damage, or by 2 % of it when already
    // there (the argument is ignored).
    void OnClickUpgradeWeapon(int n = 0);

    // Record of the weapon in use, or null before the first selection.
    const Modules::Store::IWeaponSettings* Weapon() const { return _weapon; }
    bool IsBlockingControll() const { return _isBlockingControll; }
    // The active weapon model, or null.
    Zentrik::Weapon* WeaponSelected() const { return _weaponSelected.Get(); }
    // The stored first-shot delay and the upgraded fire rate of the last selection (no timing reads them).
    float CashDelayFirstShot() const { return _cashDelayFirstShot; }
    float CashFireRate() const { return _cashFireRate; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void FindSceneParts();
    void OnTapToPlay();
    void OnDefeate();
    void OnMissionEnd();
    void OnKillHostage();
    void OnLevelRecover();
    void OnUpdateConstants();
    void OnSelectedStoreItemChanged(const std::string& value);
    void OnLevelUpgradeDamageChanged(int value);
    void OnLevelUpgradeSpeedChanged(int value);
    engine::Routine UnblockAtEndOfFrame();
    engine::Routine HideWeaponAfterDefeat();
    engine::Routine TouchHandler();
    engine::Routine Burst(int shots, float interval, float betweenRounds);
    void DoShot();
    // Aims the crosshair, the muzzle and (when the model wants it) the model at a screen point.
    void ComputeAimPosition(engine::Vector2 screenPoint);
    // Turns the model and the muzzle toward the last aim points (a shot after the finger left).
    void AimAtLastPoint();
    // The model of the weapon in use, or null.
    Zentrik::Weapon* ModelOfActualWeapon() const;

    engine::Ref<engine::Camera> _camera;
    engine::Ref<Aim> _aim;
    bool _isBlockingControll = false;
    const Modules::Store::IWeaponSettings* _weapon = nullptr;
    std::vector<engine::Ref<Zentrik::Weapon>> _weapons;
    bool _modelsFound = false;  // Start has listed the weapon models
    engine::Ref<Zentrik::Weapon> _weaponSelected;
    engine::RoutineHandle _touchHandler;
    engine::RoutineHandle _runningBurst;
    float _cashDelayFirstShot = 0.0f;
    float _cashFireRate = 0.0f;
    bool _hearsRecords = false;
    // The world points the model and the muzzle last turned to; valid once hasAimed.
    bool _hasAimed = false;
    engine::Vector3 _lastModelPoint{0.0f};
    engine::Vector3 _lastMuzzlePoint{0.0f};
};

} // namespace Zentrik
