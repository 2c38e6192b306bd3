// EnemyPuppet: the base of every enemy — a ragdoll figure that a station spawns, activates and waits on.
//
// Every enemy registers in EnemyPuppets() when it is created and leaves it when it is first disabled (a killed
// enemy stays registered until then; one enabled again is not added again). HitPoints() above 0 means alive.
// Kill() runs once: it pays "CASH_ADD" (award x (1 + income coefficient)^income level), sets the hit points to 0,
// lets the ragdoll fall and emits "ON_KILL_ENEMY" with the enemy. A hit on a body part (OnHitCallBack) costs the
// scaled damage, or, on an armour piece, one point of the piece and nothing of the enemy; the head also counts down
// _countShotOnHeadForDead, and either count at 0 kills; a kill by a head shot shows the _damagePopup text
// "HEADSHOT" 0.8 above the head part and pours oil under the pelvis. Every hit draws the first body part toward the
// target and runs the reaction of the weapon in use (shotgun ids 3 and 7, close range for the other ids 0 to 12, none
// else). The level flow sets the patrol fields before StartPatrul and freezes the station's enemies on a defeat. The two bosses
// answer Boss() and KillSmallRobot(), which is how a station's rebuild after a revive keeps them. Main thread only.
// Hold enemies as Ref, never as raw pointers across frames: a station's reload destroys them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/math/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"
#include "game/combat/prefab.h"

namespace engine {
class Animator;
class ConstantForce;
class Material;
class Puppet;
} // namespace engine

namespace engine {
class Animator;
} // namespace engine

namespace MyUtilites {
class EventData;
}

namespace Zentrik {

class EnemyColliderHit;
class RigCompinent;

class EnemyPuppet : public engine::Behaviour {
public:
    // Which boss an enemy is, for the rebuild after a revive.
    enum class BossKind { None, Ground, Flying };

    // Seconds between a defeat and the freeze of the bodies.
    static constexpr float DELAY_FROSEN = 3.0f;

    // The enemies created and not yet disabled, in creation order.
    static std::vector<engine::Ref<EnemyPuppet>>& EnemyPuppets();

    // Tells where the player rig stands: what an enemy walks to when the level gives no other target. The rig
    // (game/player, which builds on this folder) sets it when it is enabled; it answers null while no rig is.
    using DefaultTargetSource = engine::Transform* (*)();
    // Sets the source; null clears it (enemies then have no default target).
    static void SetDefaultTargetSource(DefaultTargetSource source);

    // Patrol route, written by the level flow before StartPatrul.
    std::vector<engine::Ref<engine::Transform>> patrulPoints;
    // The route loops (true) or goes back and forth (false).
    bool isLoopPatrul = false;
    // Activation starts the walk toward the target at once (and ends the patrol).
    bool selfAggre = true;

    float HitPoints() const { return _hitPoints; }
    bool DidKill() const { return _didKill; }
    bool IsActivated() const { return _isActivated; }
    // A patrol routine is running.
    bool IsPatrolling() const { return static_cast<bool>(_corPatrul); }
    // The root of the animated skeleton the body follows (the object itself when none is configured).
    virtual engine::Transform* AnimationTransform();
    // What the enemy walks to; the player rig by default.
    engine::Transform* TargetMove() const { return _target.Get(); }
    // The ragdoll driver, or null.
    engine::Puppet* GetPupet() const { return _puppet.Get(); }

    // Walks the skeleton root along patrulPoints, _speedMove per physics step, turning 2 degrees a step toward each
    // next way point (nothing with fewer than 2 points).
    virtual void StartPatrul();
    // Ends the patrol where it stands.
    void StopPatrul();
    // The player reached the enemy's station: it starts acting; targetMove, when given, replaces the player as its
    // target.
    virtual void ActivatedEnemy(engine::Transform* targetMove);
    // Activation's first share: activated, and when alive the target taken (targetMove, else the player) and the
    // contact trigger armed against it; false for a dead enemy.
    bool ActivateAndArm(engine::Transform* targetMove);
    // Kills now; a second call does nothing.
    virtual void Kill();
    // A body part was hit (damage already scaled by the part): the hit points drop, and at 0 the enemy is killed.
    virtual void OnHitCallBack(float damage, const engine::Vector3& impulse, RigCompinent* part);
    // The body parts, found when the enemy is created.
    const std::vector<engine::Ref<RigCompinent>>& Rigs() const { return _rigs; }
    // The material a dead enemy's stuck blades take, or null.
    const engine::Material* MaterialForDead() const { return _materialsForDead.get(); }
    // Blades may nail the enemy's parts to walls.
    bool EnableNailed() const { return _enableNailed; }
    // A part of the enemy is nailed to a wall.
    bool IsNailed() const { return _isNailed; }
    // A part was nailed for the first time: the enemy stops for good, its body holds firmly (pin weight 0.8) and it
    // keeps only a trace of hit points, so the next hit kills it.
    virtual void SetNailed();
    // Keeps the skeleton under the nailed pelvis.
    virtual void EqualDummy();
    // After a defeat: 3 s later every body of the figure turns kinematic and its animators stop.
    virtual void SetFrosenState();

    // --- Motion and contact (enemy_motion.cpp) ---
    // The enemy moves its skeleton root a fixed distance per physics step (the body follows with the pin weight):
    // activated with selfAggre, or hit, it walks to its target; its contact trigger stops it there and strikes.
    // Every 0.1 s it checks the ground under the pelvis: none within 10 units kills it (with its award); none within
    // 5 makes it limp until it finds ground again ("gettingUp", the root held at the ground for
    // _durationTimeCheckGroundUP s) or until _durationTimeCheckGround s have passed (killed).
    // The player rig's transform, or null.
    static engine::Transform* DefaultTarget();
    // Depth of the airborne test below the pelvis.
    static constexpr float ALTITUDE_FOR_DEAD_ON_GROUND = 5.0f;
    // The walk toward the target is held (it may have ended at once, before the enemy was activated).
    bool IsWalking() const { return _corMove.State() != nullptr; }
    // The enemy lies limp in the air and looks for ground.
    bool IsAirborne() const { return _isChechGround; }
    // Leaves the patrol and walks, unless a walk is already held; a hit calls it.
    virtual void PatrulToMove();
    // Ends the walk ("walk" off).
    void StopMove();
    // The body holds the skeleton's pose firmly (pin weight 0.6), as at the target.
    void SetRagdollStatic();
    // Gives the contact trigger among the children the stop and hold callbacks.
    virtual void InitCallBackHit();
    // Inverse of SetFrosenState: the bodies are simulated again and the animators run.
    virtual void SetUnFrosenState();
    // Names of this enemy's two ground updaters of the timer utility.
    std::string TimeCheckGroundName() const;
    std::string GroundUpName() const;
    void OnDestroy() override;
    // --- end of motion and contact ---

    // None for ordinary enemies; the ground and the flying boss override it.
    virtual BossKind Boss() const { return BossKind::None; }
    // The ground boss removes its small robots here (a revive keeps the boss and its health); others do nothing.
    virtual void KillSmallRobot() {}

    // --- Hits (enemy_hits.cpp) ---
    using HitHandler = std::function<void(float damage, const engine::Vector3& impulse, RigCompinent* part)>;
    // What the weapon in use makes an enemy do when hit.
    enum class Reaction { None, NearFight, Shotgun };

    // Upward force on the first body part from some reactions and from the last-hit push.
    static inline const engine::Vector3 PUSH_UP_ON_HIT{0.0f, 10000.0f, 0.0f};
    // Impulse on the body part under an armour piece that a bullet hits.
    static constexpr float COEFF_EQUIPMENT_PUSHBACK = 70.0f;
    // Push of the first body part per unit of impulse: close-range reaction, shotgun reaction.
    static constexpr float COEFF_SIZE_PUSHBACK = 0.00008f;
    static constexpr float COEFF_SHOTGUN_PUSHBACK = 0.0000136f;
    static constexpr const char* TEXT_HEAD_HOT = "HEADSHOT";
    // Pin weight after a shotgun hit on a hand.
    static constexpr float PIN_FOR_HANDS = 0.2f;

    // A water jet holds the enemy.
    bool IsWater() const { return _isWater; }
    void SetIsWater(bool value) { _isWater = value; }
    // Head hits left before death.
    float CountShotOnHeadForDead() const { return _countShotOnHeadForDead; }
    Reaction CurrentReaction() const { return _reaction; }
    float CoeffPushBack() const { return _coeffPushBack; }
    // The last-hit push is armed (once per choice of reaction).
    bool HasLastHit() const { return static_cast<bool>(_onLastHit); }
    // Chooses the reaction from the weapon in use (the argument is not read).
    virtual void UpdateHitHandler(const std::string& ignored = {});
    // "UPDATE_CONSTANTS": re-reads the player values and the weapon in use.
    virtual void OnUpdateConstans(const MyUtilites::EventData& data);
    // A blast: kills a living enemy, then pushes every part by impulse a frame later.
    virtual void Explosive(const engine::Vector3& impulse);
    // Crushed by the falling beam: hit points 0 and the ragdoll dead, but no award and no Kill.
    virtual void KillFlyEnemy();
    // Puts the dead material on every renderer of the figure (not on those tagged "Water").
    virtual void ChangeMaterial();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    // Development builds only: the W key of a keyboard throws the pelvis over (a test of the ragdoll).
    void Update() override;

protected:
    friend struct EnemiesReflection;

    engine::Routine Patrule();
    engine::Routine Frosen();

    // --- Motion and contact (enemy_motion.cpp) ---
    virtual engine::Routine Move();
    virtual engine::Routine CheckOnGround();
    engine::Routine EquateAnimationsGround(engine::Vector3 point);
    engine::Routine TurnToward(engine::Vector3 point);
    // One tick of the ground check; CheckOnGround runs it every 0.1 s.
    void CheckGroundOnce();
    // The airborne updater's frame: true when it ends.
    bool LookForGround();
    // Depth of the airborne test below the pelvis, and the layers the fall test counts as ground.
    virtual float AirborneDepth() const { return ALTITUDE_FOR_DEAD_ON_GROUND; }
    virtual int FallMask() const;
    // Finds the animator and the contact trigger, wires the trigger and reads the walk mode.
    void InitMotion();
    // Activation's share of the target: targetMove, or the player rig when none is given, and the contact trigger
    // armed against it.
    void TakeTarget(engine::Transform* targetMove);
    engine::Ref<EnemyColliderHit> ech;
    engine::RoutineHandle _corMove;
    float _durationTimeCheckGround = 3.0f;
    float _durationTimeCheckGroundUP = 5.0f;
    bool _isChechGround = false;
    float _lastPinWeight = 0.0f;
    double _lastTimeCheckGround = 0.0;
    double _lastTimeGroundUp = 0.0;
    engine::Vector3 _heightPelvis{0.0f};
    // --- end of motion and contact ---

    float _hitPoints = 5.0f;
    float _speedMove = 0.005f;
    int _award = 0;
    engine::Ref<engine::Puppet> _puppet;
    engine::Ref<engine::Transform> _dummy;
    engine::Ref<engine::Transform> _target;
    std::shared_ptr<engine::Material> _materialsForDead;
    bool _enableNailed = true;
    std::vector<engine::Ref<RigCompinent>> _rigs;
    engine::RoutineHandle _corPatrul;
    bool _isActivated = false;
    bool _didKill = false;
    bool _registered = false;
    bool _isNailed = false;

    // --- Hits (enemy_hits.cpp) ---
    // Init's share of the hits: parts on layer "ENEMY", the reaction chosen, "DID_INIT_ENEMY".
    void InitHits();
    // Start's share: the pin weight and constant forces the recovery returns to.
    void StartHits();
    void EnableHits();
    void DisableHits();
    virtual void OnHitHandlerNearFight(float damage, const engine::Vector3& impulse, RigCompinent* part);
    virtual void OnHitHandlerShotgun(float damage, const engine::Vector3& impulse, RigCompinent* part);
    void BeatifullKill(float damage, const engine::Vector3& impulse, RigCompinent* part);
    engine::Routine NearFightReaction();
    engine::Routine ShotgunReaction(bool hand);
    engine::Routine LastHitPush(engine::Vector3 impulse, engine::Ref<RigCompinent> part);
    engine::Routine DelayForce(engine::Vector3 impulse);
    // For 1000 physics steps the skeleton follows the dead body's pelvis.
    engine::Routine EquateAnimations();
    // Puts the skeleton root under the pelvis (its own height kept).
    void SkeletonUnderPelvis();
    engine::Rigidbody* FirstBody() const;
    void SetPinWeight(float weight);
    float PinWeight() const;
    void SetConstantForces(bool toDefault);

    // Pours the oil puddle on the floor under every pelvis part (a head-shot kill).
    void TryPourOutParticleOil();
    // A body hit's cost: the damage, and a head hit's count; either at 0 kills. True when the enemy was killed.
    bool CountBodyHit(float damage, const RigCompinent* part);
    // The "HEADSHOT" text above a head part.
    void ShowHeadShot(const RigCompinent& head);
    // Moves the first body part by |impulse| x the reaction's push coefficient along the line from the target to
    // the skeleton root: awayFromTarget 1 away from the target, -1 toward it.
    void PushFirstBody(const engine::Vector3& impulse, float awayFromTarget);

    float _countShotOnHeadForDead = 3.0f;
    Prefab _particlesOil;
    // The floating text of a head-shot kill.
    Prefab _damagePopup;
    engine::AnimationCurve _curvePin = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float _deltaGrowingTimeAfterHit = 0.02f;
    float _forceUpOnHit = 0.0f;
    engine::ForceMode _forceModeUpOnHit = engine::ForceMode::Force;
    float _movePositionUpOnHit = 0.0f;
    engine::Ref<engine::Transform> _pelvis;
    engine::Ref<engine::Animator> _animSuw;
    std::vector<engine::Ref<engine::ConstantForce>> _constaceForce;

    engine::Ref<engine::Animator> _anim;
    std::vector<engine::Vector3> _defaultConstantForce;
    HitHandler _onHitHandler;
    HitHandler _onLastHit;
    Reaction _reaction = Reaction::None;
    float _coeffPushBack = 0.0f;
    float _startPinWeight = 0.0f;
    bool _moveTowardPlayer = true;
    bool _isWater = false;
    bool _listening = false;
    bool _hearsSelection = false;
    engine::RoutineHandle _corPinWheight;
};

} // namespace Zentrik
