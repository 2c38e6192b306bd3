// Player: the on-rails player rig of a level — it walks the level's path one step per rendered frame, turns body
// and head toward what it looks at, locks on to the current station's enemies, and turns a defeat or a killed
// hostage into the hub's lose notification 1 s later.
//
// The path driver starts one leg per station (StartMove, or Move stored with SetMoveRoutine) and reads the
// distance reached; station steps set the look point and the speed coefficients. The step length is
// _speedPlayer x curve x CoeffPlayerSpeed x the global time scale: frame time does not enter it. Instance() is the
// enabled rig (one per level). Main thread only; do not keep Instance() across frames.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"

namespace engine {
class Collider;
class VertexPath;
} // namespace engine

namespace MyUtilites {
class EventData;
}

namespace Zentrik {

class CameraManager;
class Controller;
class EnemyPuppet;

class Player : public engine::Behaviour {
public:
    static constexpr float DELAY_LOSE = 1.0f;
    static constexpr float DELAY_FIND_NEW_ENEMY = 0.2f;
    static constexpr float MAX_DEGRESS_ROTATE = 1.0f;

    // The enabled rig, or null.
    static Player* Instance();

    // The level's finish marker; while set, the standing look turns toward it.
    engine::Ref<engine::GameObject> finish;
    // While walking, ignore the vertical part of the look direction.
    bool BlockRotateCameraX = false;
    // Multiplier of the path speed.
    float CoeffPlayerSpeed = 1.0f;
    // Multiplier of the per-frame look turn.
    float CoeffPlayerSpeedCamera = 1.0f;

    // Starts the leg routine Move on the rig and keeps it as the running leg.
    engine::RoutineHandle StartMove(const engine::VertexPath& path, float currentDistance, float targetDistance);
    // One leg from currentDistance to targetDistance, a step per frame; the path must outlive the leg.
    engine::Routine Move(const engine::VertexPath& path, float currentDistance, float targetDistance);
    // Records a leg the path driver started itself as the running leg.
    void SetMoveRoutine(engine::RoutineHandle leg) { _moveRoutine = std::move(leg); }
    // Stops the running leg, if any.
    void StopMove();
    // The running leg; empty (not running) when the rig stands.
    const engine::RoutineHandle& MoveRoutine() const { return _moveRoutine; }

    // Sets the look point and whether the look follows the locked enemy instead.
    void SetLookTarget(const engine::Vector3& position, bool lookingEnemy);
    // Keeps the station's enemies as targets, then searches for one to lock on.
    void SetEnemysTarget(std::vector<engine::Ref<EnemyPuppet>> enemys);
    // Registers / unregisters the standing look turn (only when the state changes).
    void LookingON();
    void LookingOFF();
    bool IsLooking() const { return _lookOn; }
    // The enemy lock.
    void TryFindEnemy();
    // After a revive: place the rig, unblock the touch controller, let the camera follow again, look on.
    void OnRecover(const engine::Vector3& position);
    // Takes the scene's camera rig when none is set, makes it follow the eye point and snaps it there.
    void InitCamera();

    float CurrentDistanceOnPath() const { return _currentDistance; }
    float LastStartDistanceMove() const { return _lastStartDistanceMove; }
    engine::Transform* PointEye() const { return _pointEye.Get(); }
    // Frame time divided by 1/60 s.
    float GetNormalizeDeltaTime() const;
    // The locked-on enemy, or null; whether the look follows it; the look point used otherwise.
    EnemyPuppet* EnemyCaptured() const { return _enemyCaptured.Get(); }
    bool LookingEnemyCaptured() const { return _lookingEnemyCaptured; }
    const engine::Vector3& PointLook() const { return _pointLook; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    // An enemy bullet entered the rig: the camera's hit overlay and the hit haptic.
    void OnTriggerEnter(engine::Collider* other) override;

private:
    friend struct PlayerReflection;

    void OnUpdateConstants();
    void OnDefeate();
    void OnKillHostage();
    void OnKillEnemy();
    void OnAllEnemyDestroy();
    engine::Routine DelayLose(int typeLose);
    void UpdateLook();
    void TurnWhileWalking();
    void LockOn(EnemyPuppet* enemy);
    void SnapCamera();
    // The locked enemy's animated root when the look follows it, else the look point.
    engine::Vector3 LookPoint() const;
    static engine::Vector3 PointOnPath(const engine::VertexPath& path, float distance);

    float _speedPlayer = 0.05f;
    engine::AnimationCurve _curveSpeed;
    engine::AnimationCurve _curveSpeedAdditional;
    engine::Ref<CameraManager> _cameraManager;
    engine::Ref<engine::Transform> _head;
    engine::Ref<engine::Transform> _pointEye;
    engine::Ref<Controller> _controller;
    float _lookSense = 0.05f;
    // The haptic asset played when an enemy bullet enters the rig (assets/settings/vibration/); none when empty.
    std::string _vibrationConfigHit;

    bool _lookOn = false;
    bool _lookingEnemyCaptured = false;
    engine::Ref<EnemyPuppet> _enemyCaptured;
    std::vector<engine::Ref<EnemyPuppet>> _enemys;
    bool _hasStationList = false;
    engine::Vector3 _pointLook{0.0f};
    float _timeLastEnemyDead = 0.0f;
    float _currentDistance = 0.0f;
    float _lastStartDistanceMove = -1.0f;
    engine::RoutineHandle _moveRoutine;
    int _legSerial = 0;  // tells a finishing leg whether a newer one replaced it as the running leg
};

} // namespace Zentrik
