// RigCompinent: one physical body part of an enemy, as projectiles and blasts meet it.
//
// The enemy hands every part its hit callback when it is created (InitComponent). A hit scales the damage by the
// part's _coeffdamag and hands it to the enemy, then pushes the part by what it is (legs and feet also switch
// their listed colliders off for 0.3 s; a nailed part is not pushed; an armour piece gets 3 along the shot and its
// break impulse up, as impulses, and nothing else): a push of v with coefficient k adds the
// force v / 30000 x k. When the enemy dies (SetStateKill) the part moves to layer "DEAD" and forwards nothing.
// The hit effect is the part's HitMultiParticles when it has one, else its particle template, made while the enemy
// lives, facing the camera. A blade can nail the part to a wall (not a leg, not an armour piece): the enemy counts as
// nailed, dies 6 s after its first nailed part, and the part is drawn to the nail point 0.065 per physics step and held
// there.
// A part that stays in a water jet (a trigger tagged "Water" under a TybeController) for _waterStayEnemy seconds
// is caught by it: the enemy counts as held by water, its body goes slack (pin weight 0.01), the first part caught
// carries a spray where the water meets the body, and every frame the jet pushes the part and every chest or pelvis
// part of the enemy along the trigger's right axis until the enemy's hit points are 0; that ends the part's water
// push for good. A part leaving a jet hides the pipe's own spray. The push is the per-frame updater "PipeForce" of
// the timer utility, one per part, and ends with its part. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"
#include "game/combat/hit_interfaces.h"
#include "game/combat/prefab.h"

namespace engine {
class Collider;
class Rigidbody;
} // namespace engine

namespace Zentrik {

class EnemyPuppet;
class Equipment;
class HitMultiParticles;
class TybeController;

class RigCompinent : public engine::Behaviour, public IBodyPart, public IHitParticles, public INeiledly {
public:
    using HitCallBack = std::function<void(float damage, const engine::Vector3& impulse, RigCompinent* part)>;

    static constexpr float SPEED_ATTRACTION_TO_NAIL = 0.065f;
    // Seconds from an enemy's first nailed part to its death.
    static constexpr float NAILED_KILL_DELAY = 6.0f;
    // Seconds a leg's listed colliders stay off after a hit.
    static constexpr float FOOT_DISABLE_TIME = 0.3f;
    // Name of the water push's per-frame updater (shared by every part).
    static constexpr const char* PIPE_FORCE = "PipeForce";
    // Pin weight of an enemy held by water.
    static constexpr float PIN_IN_WATER = 0.01f;

    // What the part is (an upper hand or leg refines hand or leg).
    bool isHead = false, isPelvis = false, isChest = false, isHands = false, isUpHands = false, isUpLeg = false,
         isLegsR = false, isLegsL = false, isFoot = false;
    // The part carries an armour piece (found when the enemy hands over its callback).
    bool isEquipment = false;

    void InitComponent(HitCallBack callback, EnemyPuppet* owner);
    // The enemy died: the part goes to layer "DEAD" and forwards no more hits.
    void SetStateKill();
    // Adds the force impulse / 30000 x coefficient to the part's body.
    void AddForceRB(const engine::Vector3& impulse, float coefficient);
    // Switches the listed colliders off for seconds.
    void DelayDisableFoot(float seconds);

    engine::Rigidbody* Rb() const { return _rb.Get(); }
    float Coeffdamag() const { return _coeffdamag; }
    EnemyPuppet* Owner() const { return _selfEnemyPuppet.Get(); }
    // The armour piece on the part, or null.
    Equipment* Armor() const;
    const engine::Vector3& NailedPosition() const { return _nailedPosition; }
    // The water push of this part is running / has ended for good.
    bool IsWaterPushing() const { return _isUpdate; }
    bool IsWaterComplete() const { return _isWaterComplete; }
    // The spray this part made when the water caught its enemy, or null.
    engine::GameObject* WaterSpray() const { return _waterSpray.Get(); }

    // IHitReceiver / IBodyPart
    void Hit(float damage, const engine::Vector3& impulce) override;
    void EqualBone() override;
    bool IsHands() const override { return isHands; }
    float EnemyHitPoints() const override;
    const engine::Material* DeadMaterial() const override;
    // IHitParticles
    void HitParticles(engine::Transform* pointHit) override;
    const std::string& PrefParticles() const override { return _prefParticles.path; }
    // INeiledly: IsNailed is its enemy, IsNailedRig this part.
    void SetNailed(const engine::Vector3& point) override;
    bool IsNailed() const override;
    bool IsNailedRig() const override { return _selfNailed; }

    void Start() override;
    // Touching the falling beam (tag "Bean") lets the enemy's ragdoll go limp and dead.
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
    // Staying in and leaving a water jet.
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    friend struct EnemiesReflection;

    engine::Routine FootDisabled(float seconds);
    engine::Routine ClampToNail();
    engine::Routine KillLater();
    void TouchBeam(engine::GameObject* other);
    engine::Routine WaterStay(engine::Ref<engine::Collider> jet);
    // The water caught the enemy: the spray, the slack body and the push, from the trigger of the pipe.
    void StartWaterPush(EnemyPuppet& enemy, engine::Collider& jet, TybeController& pipe);
    // One frame of the push; true once it has ended.
    bool PushWater(const engine::Ref<engine::Collider>& jet, const engine::Ref<TybeController>& pipe);

    bool _isParent = false;
    float _coeffdamag = 1.0f;
    Prefab _prefParticles;
    engine::Ref<engine::Transform> _equals;
    std::vector<engine::Ref<engine::Collider>> _collidersForDisableAfterHit;
    float _impulceHand = 100000.0f;
    float _impulcePelvis = 100000.0f;
    float _impulceLegs = 80000.0f;
    float _impulceHead = 80000.0f;
    // Impulse on an armour piece's own body along the shot, per hit.
    float _impulceArmor = 3.0f;
    // Seconds a part stays in a water jet before the jet catches it.
    float _waterStayEnemy = 0.5f;

    HitCallBack _hitcallBack;
    engine::Ref<EnemyPuppet> _selfEnemyPuppet;
    engine::Ref<engine::Rigidbody> _rb;
    engine::Ref<Equipment> _armor;
    engine::Ref<HitMultiParticles> _hitMultiParticles;
    engine::RoutineHandle _corFootDisabel;
    bool _selfNailed = false;
    engine::Vector3 _nailedPosition{0.0f};
    // The owning enemy, found on the first water or beam contact.
    engine::Ref<EnemyPuppet> _enemyWater;
    engine::Ref<engine::GameObject> _waterSpray;
    bool _isUpdate = false;
    bool _isWaterComplete = false;
};

} // namespace Zentrik
