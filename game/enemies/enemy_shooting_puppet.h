// EnemyShootingPuppet: the gunman who shoots back. He never walks: he stands where he was spawned, kinematic until
// the player reaches his station, then loops Attack -> fire -> Move -> Defense (hidden) -> Attack.
//
// Activated, the ragdoll drives (Active) and the first shot starts a random _durationBeforeShoot x [1, 1.3]
// seconds later: trigger "Shoot"; 0.05 s on, the aim is taken from the muzzle to the player's eye and the gun is
// tilted at random for show; 0.3 s after that the bullet template is made at the muzzle under the level and handed
// InitBullet(_damage, 10000, the aim), so it flies along the aim taken before the tilt. _durationAfterShoot after
// the shot starts he hides (Kinematic, "Hide", the gun back); _durationIsSit later he stands up (Active,
// "StandUp", mapping weight 0.2) and the wait for the next shot begins. The three waits come from the player
// values "TIME_BEFORE_SHOOT", "TIME_AFTER_SHOOT" and "TIME_IS_SIT" (and "TIME_HIDE_HIT", kept but unused), read
// when he wakes and again on "UPDATE_CONSTANTS". A hit costs him hit points like any enemy, with no reaction and no
// push. A dead gunman, the falling beam's too, shoots no more, and a shot under way makes no bullet. The muzzle,
// the bullet template and the gun are required by his template. Plain log lines "Up", "Defense", "Shoot".
// Main thread only.
#pragma once

#include "engine/math/math.h"
#include "engine/runtime/ref.h"
#include "game/combat/prefab.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/enemy_state.h"

namespace Zentrik {

class EnemyShootingPuppet : public EnemyPuppet {
public:
    static constexpr float TIME_START_ATACK = 0.0f;
    static constexpr float TIME_RND_PERCENT = 0.3f;
    static constexpr float OFFSET_X = 0.1f;
    static constexpr float OFFSET_Y = 0.2f;
    static constexpr float OFFSET_MAX_X = 0.2f;
    static constexpr float OFFSET_MAX_Y = 0.3f;
    static constexpr float ROTATE_OFFSET = 50.0f;
    static constexpr float FORCE_BULLET = 10000.0f;
    // From the "Shoot" trigger to the aim, and from the aim to the bullet.
    static constexpr float DELAY_AIM = 0.05f;
    static constexpr float DELAY_BULLET = 0.3f;
    // The mapping weight of a gunman who stood up.
    static constexpr float MAPPING_STAND_UP = 0.2f;

    // Tells where the player's eye is, the point gunmen shoot at. The rig (game/player) sets it when it is enabled;
    // null clears it (gunmen then fire no bullets).
    using PointEyeSource = engine::Transform* (*)();
    static void SetPointEyeSource(PointEyeSource source);

    // One random tilt of the gun (x, y), in [-0.2, 0.2] x [-0.3, 0.3]; with |y| below 0.2, x lies 0.1 to 0.2 off
    // the centre.
    static engine::Vector2 ShotOffset();

    StateEnemyPuppet State() const { return _stateEnemyShooting; }
    // The wait drawn for the coming shot.
    float DurationRndShoot() const { return _durationRndShoot; }

    void ActivatedEnemy(engine::Transform* targetMove) override;
    void OnUpdateConstans(const MyUtilites::EventData& data) override;
    void UpdateHitHandler(const std::string& ignored = {}) override;

    void Start() override;
    // The state machine.
    void Update() override;

protected:
    friend struct EnemiesReflection;

    // He never walks: a walk started by a hit ends after one frame.
    engine::Routine Move() override;

private:
    bool Alive() const { return !_didKill && _hitPoints > 0.0f; }
    void DrawShotWait();
    void Fire();
    void Aim();
    void Launch(engine::Vector3 direction);

    float _durationAfterShoot = 1.5f;
    float _durationBeforeShoot = 1.3f;
    float _durationIsSit = 1.8f;
    float _timeHideHit = 0.3f;
    engine::Ref<engine::Transform> _pointInstantianteGunEnd;
    Prefab _templateBullet;
    engine::Ref<engine::Transform> _gunObject;
    StateEnemyPuppet _stateEnemyShooting = StateEnemyPuppet::Idle;
    StateEnemyPuppet _lastEnemyState = StateEnemyPuppet::Idle;
    double _lastTime = 0.0;
    float _durationRndShoot = 0.0f;
    float _damage = 1.0f;
    engine::Quaternion _lastRotation = engine::Math::Identity();
    bool isHit = false;
    bool _reportedNoProjectile = false;
};

} // namespace Zentrik
