// EnemyFly: the drone. It waits on the floor until its station activates it, takes off _heightFly straight up,
// zig-zags toward its target in _countSectors sectors (a random way point of the right, then the left, then the
// right container..., each stepped on by a twelfth of the horizontal way to the target with the defaults) and dives
// at 1.5 above the target until its contact trigger reaches it: the trigger stops the drone, which hovers, and
// strikes through the usual path (the player is defeated, a hostage killed).
//
// A hit only costs hit points ("selfHit" while it lives); at 0 the drone is killed: the award is paid, the explosion
// shows, the body falls, and 0.1 s later the explosion stays with the level and the drone is switched off (which
// takes it out of the registry). Kill and a nail both stop every move, the sector in progress too, so a dead or
// nailed drone holds still. Each sector's goal is an empty object "Target" made under the drone's parent, which
// goes when the drone is destroyed. The smoothing times divide by _speedMove, so a template must give it above 0
// (a load error otherwise), and each container must have a way point. Main thread only.
#pragma once

#include <vector>

#include "engine/math/math.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"
#include "game/enemies/enemy_puppet.h"

namespace Zentrik {

class EnemyFly : public EnemyPuppet {
public:
    // The dive aims this far above its target.
    static inline const engine::Vector3 OFFSET_TARGET_POINT{0.0f, 1.5f, 0.0f};
    static constexpr float DELAY_SELF_DESTROY = 0.1f;
    // A sector or the take-off ends this close to its goal.
    static constexpr float SMOOTHDAMP_ERROR = 0.3f;
    // Name of the sector goal's marker object.
    static constexpr const char* TARGET_NAME = "Target";

    engine::Transform* AnimationTransform() override;
    void ActivatedEnemy(engine::Transform* targetMove) override;
    void Kill() override;
    void OnHitCallBack(float damage, const engine::Vector3& impulse, RigCompinent* part) override;
    void InitCallBackHit() override;
    void SetNailed() override;

    // The points of the sector flight, from the way points of the two containers (right first) and the target;
    // each container must have at least one way point (nothing is built otherwise).
    std::vector<engine::Vector3> SectorPoints();
    // The smoothing times of the sectors and of the take-off (0 when _speedMove is not above 0: no motion).
    float TimeSmoothDamp() const { return _speedMove > 0.0f ? 0.03f / _speedMove : 0.0f; }
    float TimeSmoothDampTakeOff() const { return _speedMove > 0.0f ? 0.02f / _speedMove : 0.0f; }
    // The marker of the sector goal, or null before the sector flight.
    engine::GameObject* LocalTarget() const { return _localTarget.Get(); }
    bool IsTakingOff() const { return static_cast<bool>(_corLineActivated); }

    void Start() override;
    void Update() override {}
    void OnDestroy() override;

protected:
    friend struct EnemiesReflection;

    // The take-off, then the sector flight as the walk routine.
    engine::Routine LineActivated();
    // The sector flight and the dive; the walk routine.
    engine::Routine Move() override;
    engine::Routine CheckOnGround() override;
    engine::Routine SelfDestroy();
    // One physics step of a smooth move of the skeleton root toward goal; false once within SMOOTHDAMP_ERROR.
    bool SmoothStep(const engine::Vector3& goal, float smoothTime);
    // The skeleton root looks at the real target, _heightFly above it.
    void LookAtTarget();
    engine::Rigidbody* FirstPart() const;

    float _speedMoveFinal = 0.03f;
    engine::Ref<engine::GameObject> _droneExplosion;
    engine::Ref<engine::Transform> _graphycTransform;
    float _delayAgree = 1.0f;
    float _heightFly = 1.5f;
    float DelayMoveSector = 0.5f;
    int _countSectors = 3;
    float _lenghtSectorsPercent = 0.25f;
    bool _sectorsMoveForward = true;
    engine::Ref<engine::Transform> _rightContainer;
    engine::Ref<engine::Transform> _leftContainer;
    std::vector<engine::Vector3> _rightPoints;
    std::vector<engine::Vector3> _leftPoints;
    engine::RoutineHandle _corLineActivated;
    engine::Ref<engine::GameObject> _localTarget;
    // The real target while a marker stands in for it.
    engine::Ref<engine::Transform> _realTarget;
    engine::Vector3 _velocity{0.0f};
};

} // namespace Zentrik
