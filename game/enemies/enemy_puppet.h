// EnemyPuppet: the base of every enemy — a ragdoll figure that a station spawns, activates and waits on.
//
// Every enemy registers in EnemyPuppets() when it is created and leaves it when it is first disabled (a killed
// enemy stays registered until then; one enabled again is not added again). HitPoints() above 0 means alive.
// Kill() runs once: it pays "CASH_ADD" (award x (1 + income coefficient)^income level), sets the hit points to 0,
// lets the ragdoll fall and emits "ON_KILL_ENEMY" with the enemy. The level flow sets the patrol fields before
// StartPatrul and freezes the station's enemies on a defeat. Main thread only. Hold enemies as Ref, never as raw
// pointers across frames: a station's reload destroys them.
#pragma once

#include <vector>

#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"

namespace engine {
class Puppet;
}

namespace Zentrik {

class EnemyPuppet : public engine::Behaviour {
public:
    // The enemies created and not yet disabled, in creation order.
    static std::vector<engine::Ref<EnemyPuppet>>& EnemyPuppets();

    // Patrol route, written by the level flow before StartPatrul.
    std::vector<engine::Ref<engine::Transform>> patrulPoints;
    // The route loops (true) or goes back and forth (false).
    bool isLoopPatrul = false;
    // Activation starts the walk toward the target at once.
    bool selfAggre = true;

    float HitPoints() const { return _hitPoints; }
    bool DidKill() const { return _didKill; }
    bool IsActivated() const { return _isActivated; }
    // The root of the animated skeleton the body follows (the object itself when none is configured).
    virtual engine::Transform* AnimationTransform();
    // What the enemy walks to; the player rig by default.
    engine::Transform* TargetMove() const { return _target.Get(); }
    // The ragdoll driver, or null.
    engine::Puppet* GetPupet() const { return _puppet.Get(); }

    // Starts walking the patrol route (when it has two or more points).
    virtual void StartPatrul();
    // The player reached the enemy's station: it starts acting; targetMove, when given, replaces its target.
    virtual void ActivatedEnemy(engine::Transform* targetMove);
    // Kills now; a second call does nothing.
    virtual void Kill();
    // Freezes the enemy after a defeat.
    virtual void SetFrosenState();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

protected:
    friend struct RailReflection;

    float _hitPoints = 5.0f;
    int _award = 0;
    engine::Ref<engine::Puppet> _puppet;
    engine::Ref<engine::Transform> _dummy;
    engine::Ref<engine::Transform> _target;
    bool _isActivated = false;
    bool _didKill = false;
    bool _registered = false;
};

} // namespace Zentrik
