// EnemyColliderHit: an enemy's strike. It sits on a child of the enemy and, once armed with a target, measures the
// distance from its anchor to the target every physics step. In reach it runs the enemy's contact callbacks (stop,
// hold the pose) every step and strikes: a hostage target is killed, the player is defeated ("DEFEATE", and the
// gameplay camera's "RainOnRed"). The strike is delivered at once by code (isNotAnimationCallback: once per enemy
// life) or by the strike animation's event ProcessHitCallback (trigger "hit" once per stay in reach).
//
// A heard "DEFEATE" silences every strike until "LEVEL_RECOVER", so two enemies reaching the player in the same step
// defeat it once; after "MISSION_END" no strike has an effect. A dead owner strikes no more and the component
// switches itself off. Main thread only; hold it as Ref.
#pragma once

#include <functional>
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"

namespace engine {
class Animator;
} // namespace engine

namespace Zentrik {

class EnemyColliderHit : public engine::Behaviour {
public:
    // Reach: the enemy strikes when the distance is smaller.
    float _distanceOnTrigger = 1.0f;
    // True: the strike's effect is delivered by code at once; false: the strike animation's event delivers it.
    bool isNotAnimationCallback = false;
    // The point the distance is measured from (this object when not set).
    engine::Ref<engine::Transform> _anchorTransform;

    // Run every physics step while the target is in reach; the enemy fills it.
    void AddCallBackHit(std::function<void()> callback) { _callBackHit.push_back(std::move(callback)); }
    // Arms the trigger against target; an empty target switches the component off. Arming twice checks twice.
    void Activate(engine::Transform* target);
    // Switches the component off.
    void Deactivate();
    // The owner is dead: no strike has an effect any more.
    void ToKillEnemy() { _didEnemy = true; }
    // The strike animation's event: delivers the strike unless the owner is dead, the player already defeated or
    // the level over.
    void ProcessHitCallback();

    engine::Transform* Target() const { return _target.Get(); }
    bool DidDefeate() const { return _didDefeate; }

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void CheckDistance();
    void Effect();
    engine::Routine ProccHit();
    void OnDefeate() { _didDefeate = true; }
    void OnRecover() { _didDefeate = false; }
    void OnMissionEnd() { _didMissionEnd = true; }
    // The owning enemy was killed: as ToKillEnemy, and the checks end.
    bool OwnerDead();

    std::vector<std::function<void()>> _callBackHit;
    engine::Ref<engine::Transform> _target;
    engine::Ref<engine::Animator> _anim;
    bool _didDefeate = false;
    bool _didMissionEnd = false;
    bool _isHit = false;
    int _fixedUpdater = 0; // how many times CheckDistance runs per physics step
    bool _corProccHit = false;
    bool _didEnemy = false;
};

} // namespace Zentrik
