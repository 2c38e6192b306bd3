/*
 * Carries the player's rig along the level's path and turns it towards enemies, a look point or
 * the finish. StartMove runs a leg as a routine: Move switches the look of Update off, does its
 * own turning while walking, and switches it on again at the end. Between legs, UpdateLook turns
 * the rig to LookPoint, which TryFindEnemy steers by locking one enemy or choosing a point between
 * several. _lookOn, _lookingEnemyCaptured and _pointLook are the state these parts share. Events
 * feed the rest: kills renew the choice, and a defeat or a killed hostage leads to a delayed game
 * over.
 */
#include "game/player/player.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/path/vertex_path.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/world.h"
#include "game/combat/bullet.h"
#include "game/combat/controller.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/enemy_shooting_puppet.h"
#include "game/level/camera_manager.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"
#include "game/services/vibration_config.h"

namespace Zentrik {

namespace {

namespace Names = MyUtilites::EventNames;
using MyUtilites::EventManager;

// Holding a Ref rather than a raw pointer makes Instance() give null once the rig is destroyed.
engine::Ref<Player>& InstanceSlot() {
    static engine::Ref<Player> instance;
    return instance;
}

constexpr float kFrameAt60 = 0.016667f;
const engine::Vector3 kUp(0.0f, 1.0f, 0.0f);

// A blend factor outside [0, 1] would overshoot the target or turn away from it.
engine::Quaternion Blend(const engine::Quaternion& from, const engine::Quaternion& to, float factor) {
    return glm::normalize(glm::slerp(from, to, engine::Math::Clamp01(factor)));
}

bool Alive(const EnemyPuppet* enemy) { return enemy && enemy->HitPoints() > 0.0f; }

// What enemies walk to when their level gives them no other target.
engine::Transform* RigTransform() {
    Player* rig = Player::Instance();
    return rig ? rig->transform() : nullptr;
}

// What gunmen shoot at.
engine::Transform* RigEye() {
    Player* rig = Player::Instance();
    return rig ? rig->PointEye() : nullptr;
}

} // namespace

Player* Player::Instance() { return InstanceSlot().Get(); }

engine::RoutineHandle Player::StartMove(const engine::VertexPath& path, float currentDistance, float targetDistance) {
    // A leg that ends in its first step has already cleared the running leg; keep the finished handle anyway so
    // the caller can co_await it.
    _moveRoutine = StartCoroutine(Move(path, currentDistance, targetDistance));
    return _moveRoutine;
}

// The path is held by reference across frames, so the caller must keep it alive until the leg
// ends. The leg needs targetDistance above currentDistance; otherwise the loop is skipped and the
// start and end events follow each other in the first step.
engine::Routine Player::Move(const engine::VertexPath& path, float currentDistance, float targetDistance) {
    // The path driver may run the leg as its own routine, which outlives a rig destroyed under it.
    const engine::Ref<Player> self(this);
    const int leg = ++_legSerial;
    EventManager::EmitEvent(Names::PLAYER_START_MOVE);
    _lastStartDistanceMove = currentDistance;
    // Evaluated once from the length of the leg, so this extra speed stays the same throughout,
    // unlike _curveSpeed, which follows the progress.
    const float additional = _curveSpeedAdditional.Evaluate(targetDistance - currentDistance) * _speedPlayer;
    LookingOFF();

    float distance = currentDistance;
    while (distance < targetDistance) {
        transform()->SetPosition(PointOnPath(path, distance));
        TurnWhileWalking();

        const float start = _lastStartDistanceMove;
        // Progress along the leg, from 0 towards 1: start 10, target 30 and distance 15 give 0.25.
        const float covered = (distance - start) / (targetDistance - start);
        // At a time scale of 0 the step is 0, so the leg holds its place and goes on when time
        // does.
        distance += (_speedPlayer * _curveSpeed.Evaluate(covered) + additional) * CoeffPlayerSpeed *
                    engine::Time::timeScale();
        _currentDistance = distance;
        SnapCamera();
        co_await engine::NextFrame();
        if (!self) co_return;
    }

    _lastStartDistanceMove = distance;
    LookingON();
    EventManager::EmitEvent(Names::PLAYER_END_MOVE);
    // A handler of the end event may already have started another leg. Then _legSerial has moved
    // on, say from 1 to 2, and leg 1 must not clear the handle of leg 2.
    if (leg == _legSerial) _moveRoutine = {};
}

engine::Vector3 Player::PointOnPath(const engine::VertexPath& path, float distance) {
    // A path of length 0 has nowhere to wrap to: stand on its only point.
    if (path.length() <= 0.0f) return path.GetPointAtDistance(0.0f, engine::EndOfPathInstruction::Stop);
    // Distances past the end wrap round: on a path of length 50, distance 53 is the point at 3.
    return path.GetPointAtDistance(distance, engine::EndOfPathInstruction::Loop);
}

void Player::TurnWhileWalking() {
    engine::Transform* body = transform();
    engine::Vector3 direction = LookPoint() - body->position();
    // Dropping the height difference keeps the body level while it turns.
    if (BlockRotateCameraX) direction.y = 0.0f;
    const engine::Quaternion current = body->rotation();
    const engine::Quaternion target = engine::Math::LookRotation(direction, kUp);
    // Two limits apply: the blend covers a share of the remaining angle, and MAX_DEGRESS_ROTATE
    // caps the result. At 90 degrees off and a _lookSense of 0.1, the blend asks for 9 degrees,
    // less if the cap is lower.
    body->SetRotation(
        engine::Math::RotateTowards(current, Blend(current, target, _lookSense), MAX_DEGRESS_ROTATE));
    // The head follows the rotation the body has just received, under the same cap, so it can lag
    // behind on a fast turn.
    if (engine::Transform* head = _head.Get())
        head->SetRotation(engine::Math::RotateTowards(head->rotation(), body->rotation(), MAX_DEGRESS_ROTATE));
}

engine::Vector3 Player::LookPoint() const {
    // A station step may set the capture flag before any enemy was locked; the look point stands in then.
    if (_lookingEnemyCaptured) {
        if (EnemyPuppet* enemy = _enemyCaptured.Get()) {
            if (engine::Transform* root = enemy->AnimationTransform()) return root->position();
        }
    }
    return _pointLook;
}

void Player::SnapCamera() {
    if (CameraManager* camera = _cameraManager.Get()) camera->ForceUpdatePositionRotation();
}

// A stopped leg does not reach the end of Move: PLAYER_END_MOVE is not emitted and _lookOn stays
// false until something sets it, as OnRecover does.
void Player::StopMove() {
    if (_moveRoutine) StopCoroutine(_moveRoutine);
    _moveRoutine = {};
}

void Player::SetLookTarget(const engine::Vector3& position, bool lookingEnemy) {
    _pointLook = position;
    _lookingEnemyCaptured = lookingEnemy;
}

void Player::SetEnemysTarget(std::vector<engine::Ref<EnemyPuppet>> enemys) {
    _enemys = std::move(enemys);
    // Marks even an empty list as given, so that TryFindEnemy does not fall back to
    // EnemyPuppet::EnemyPuppets().
    _hasStationList = true;
    TryFindEnemy();
}

void Player::LookingON() { _lookOn = true; }

void Player::LookingOFF() { _lookOn = false; }

void Player::LockOn(EnemyPuppet* enemy) {
    _enemyCaptured = enemy;
    _lookingEnemyCaptured = true;
}

// Chooses by the number of living enemies: none switches the look off, one is locked, and several
// share a look point. A list of exactly one entry is locked without the delay that applies when
// one survivor is left of a larger list.
void Player::TryFindEnemy() {
    if (!_hasStationList) {
        _enemys = EnemyPuppet::EnemyPuppets();
        _hasStationList = true;
    }

    if (_enemys.size() == 1) {
        EnemyPuppet* only = _enemys.front().Get();
        LockOn(only);
        if (!Alive(only)) LookingOFF();
        return;
    }

    std::vector<EnemyPuppet*> living;
    for (const auto& ref : _enemys)
        if (EnemyPuppet* enemy = ref.Get(); Alive(enemy)) living.push_back(enemy);

    if (living.empty()) {
        LookingOFF();
        return;
    }
    if (living.size() == 1) {
        // The timer grows in Update and, in this file, is reset only here, so it measures the time
        // since this branch last locked. Too early, the look stays as it is, and UpdateLook asks
        // again while its captured enemy is down.
        if (_timeLastEnemyDead > DELAY_FIND_NEW_ENEMY) {
            LockOn(living.front());
            _timeLastEnemyDead = 0.0f;
        }
        return;
    }

    std::vector<engine::Vector3> roots;
    roots.reserve(living.size());
    for (EnemyPuppet* enemy : living) {
        engine::Transform* root = enemy->AnimationTransform();
        roots.push_back(root ? root->position() : enemy->transform()->position());
    }
    // Finds the two enemies farthest apart and looks midway between them, not at the average: at
    // 0, 4 and 10 on a line the point is 5. Starting below 0 lets even enemies on the same spot
    // set a midpoint.
    float farthest = -1.0f;
    engine::Vector3 midpoint = roots.front();
    for (size_t i = 0; i < roots.size(); ++i) {
        for (size_t j = 0; j < roots.size(); ++j) {
            const float distance = glm::distance(roots[i], roots[j]);
            if (distance >= farthest) {
                farthest = distance;
                midpoint = (roots[i] + roots[j]) * 0.5f;
            }
        }
    }
    _pointLook = midpoint;
    // With the flag off, the point stays fixed until something chooses again, such as the next
    // kill.
    _lookingEnemyCaptured = false;
}

void Player::UpdateLook() {
    engine::Transform* body = transform();
    // Scaled so the turn keeps about the same pace at other frame rates: with both coefficients
    // giving 0.1 at 60 frames per second, k is about 0.2 at 30. Blend limits it to 1 on long
    // frames.
    const float k = CoeffPlayerSpeedCamera * _lookSense * GetNormalizeDeltaTime();

    // A finish marker takes precedence over enemies and the look point, and its turn is not capped
    // by MAX_DEGRESS_ROTATE.
    if (engine::GameObject* finishMarker = finish.Get()) {
        const engine::Vector3 direction = finishMarker->transform()->position() - body->position();
        body->SetRotation(Blend(body->rotation(), engine::Math::LookRotation(direction, kUp), k));
        return;
    }

    // A captured enemy that is destroyed, down or was null from the start triggers a new choice
    // before this frame's turn.
    if (_lookingEnemyCaptured && !Alive(_enemyCaptured.Get())) TryFindEnemy();

    const engine::Quaternion current = body->rotation();
    const engine::Quaternion target = engine::Math::LookRotation(LookPoint() - body->position(), kUp);
    body->SetRotation(engine::Math::RotateTowards(current, Blend(current, target, k), MAX_DEGRESS_ROTATE));
    SnapCamera();
}

void Player::OnRecover(const engine::Vector3& position) {
    transform()->SetPosition(position);
    if (Controller* controller = _controller.Get()) controller->SetBlockStateController(false);
    if (CameraManager* camera = _cameraManager.Get()) camera->SetTarget(_pointEye.Get());
    // Needed because a leg stopped midway leaves the look switched off.
    LookingON();
}

void Player::InitCamera() {
    // The manager is looked up and given its target only while none is held, so later calls just
    // snap the camera.
    if (!_cameraManager) {
        if (GameSceneManager* scene = GameSceneManager::Instance()) _cameraManager = scene->CameraManager();
        if (CameraManager* camera = _cameraManager.Get()) camera->SetTarget(_pointEye.Get());
    }
    SnapCamera();
}

float Player::GetNormalizeDeltaTime() const { return engine::Time::deltaTime() / kFrameAt60; }

void Player::Awake() {}

void Player::OnEnable() {
    InstanceSlot() = this;
    // These functions ask Instance() on each call and give null without a rig, so OnDisable need
    // not take them back.
    EnemyPuppet::SetDefaultTargetSource(&RigTransform);
    EnemyShootingPuppet::SetPointEyeSource(&RigEye);
    EventManager::StartListening(Names::UPDATE_CONSTANTS, this, &Player::OnUpdateConstants);
    EventManager::StartListening(Names::DEFEATE, this, &Player::OnDefeate);
    EventManager::StartListening(Names::KILL_HOSTAGE, this, &Player::OnKillHostage);
    EventManager::StartListening(Names::ON_KILL_ENEMY, this, &Player::OnKillEnemy);
    EventManager::StartListening(Names::ALL_ENEMY_DESTROY, this, &Player::OnAllEnemyDestroy);
}

void Player::OnDisable() {
    // If another rig was enabled before this one is disabled, the slot already holds the other and
    // must be kept.
    if (InstanceSlot().Get() == this) InstanceSlot() = nullptr;
    EventManager::StopListening(Names::UPDATE_CONSTANTS, this, &Player::OnUpdateConstants);
    EventManager::StopListening(Names::DEFEATE, this, &Player::OnDefeate);
    EventManager::StopListening(Names::KILL_HOSTAGE, this, &Player::OnKillHostage);
    EventManager::StopListening(Names::ON_KILL_ENEMY, this, &Player::OnKillEnemy);
    EventManager::StopListening(Names::ALL_ENEMY_DESTROY, this, &Player::OnAllEnemyDestroy);
}

void Player::Start() {
    gameObject()->VisitSubtree([](engine::GameObject* go) {
        if (!go->activeInHierarchy()) return;
        // Kinematic bodies are not pushed by forces or collisions, so the rig stays where its leg
        // puts it. Parts inactive at this moment are passed over.
        for (auto* body : go->GetComponents<engine::Rigidbody>()) body->SetIsKinematic(true);
    });
    InitCamera();
    _controller = GetComponent<Controller>();
    if (Controller* controller = _controller.Get()) controller->SetBlockStateController(true);
}

void Player::Update() {
    if (_lookOn) UpdateLook();
    // Runs even while the look is off, so time spent walking counts towards DELAY_FIND_NEW_ENEMY.
    _timeLastEnemyDead += engine::Time::deltaTime();
}

void Player::OnTriggerEnter(engine::Collider* other) {
    // The rig's own shots leave from muzzles ahead of its trigger, so a bullet that enters it is an enemy's.
    engine::GameObject* entered = other ? other->gameObject() : nullptr;
    // From here on the handler only gives feedback, a camera effect and, if a config is named, a
    // vibration.
    if (!entered || !entered->GetComponent<Bullet>()) return;
    if (CameraManager* camera = _cameraManager.Get()) camera->PlayRainOnRed();
    if (_vibrationConfigHit.empty()) return;
    if (Ostrevan::VibrationConfig* haptic = Ostrevan::VibrationConfig::Load(_vibrationConfigHit)) haptic->Vibrate();
}

// The rig works with a copy of the saved setting, so a changed value reaches it only through this
// event.
void Player::OnUpdateConstants() { _lookSense = Modules::Saves::Saves::LookSense().Value(); }

void Player::OnDefeate() { StartCoroutine(DelayLose(0)); }

void Player::OnKillHostage() { StartCoroutine(DelayLose(1)); }

void Player::OnKillEnemy() { TryFindEnemy(); }

void Player::OnAllEnemyDestroy() { LookingOFF(); }

// The argument tells the hub which loss it was: 0 from DEFEATE, 1 from KILL_HOSTAGE. The hub is
// looked up after the wait, as it may have changed or gone by then.
engine::Routine Player::DelayLose(int typeLose) {
    co_await engine::WaitForSeconds(DELAY_LOSE);
    if (auto* hub = Ostrevan::GameEvents::Instance()) hub->RaiseGameOver(typeLose);
}

} // namespace Zentrik
