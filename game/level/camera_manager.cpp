/*
 * Moves a camera rig onto a target on request, and runs slow motion, overlay triggers and the win
 * confetti in answer to bus events. Start and each level load cache the scene camera, which the
 * field-of-view blend and the overlay triggers then use. Two coroutines carry the timed work, and
 * their handles let a revive or BreakConfetty cut them short. The time scale and physics step are
 * global to the game, so level load and revive both put them back to normal.
 */
#include "game/level/camera_manager.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"

namespace Zentrik {

namespace {

namespace Names = MyUtilites::EventNames;
using MyUtilites::EventData;
using MyUtilites::EventManager;

// Summing a float step drifts just below the whole: 100 steps of 0.01 add up to 0.99999. The end is tested a hair
// below 1 so that a blend takes the step count its speed promises, not one more.
constexpr float kBlendEnd = 1.0f - 1e-5f;

} // namespace

float CameraManager::delayConfetty = 0.0f;

// Null only drops the target: the steps stay in the list but do nothing, since
// ForceUpdatePositionRotation tests the target first. A new target clears the list before filling
// it, so repeated calls never run a step twice.
void CameraManager::SetTarget(engine::Transform* target) {
    _target = target;
    if (!target) return;
    _updater.clear();
    _updater.emplace_back([this] { FollowPosition(); });
    _updater.emplace_back([this] { FollowDirection(); });
    RunUpdater();
}

void CameraManager::ForceUpdatePositionRotation() {
    if (_target && !_updater.empty()) RunUpdater();
}

void CameraManager::RunUpdater() {
    for (auto& action : _updater) action();
}

void CameraManager::FollowPosition() {
    if (engine::Transform* target = _target.Get()) transform()->SetPosition(target->position());
}

// The rotation is built from the target's forward and world up, so its yaw and pitch carry over
// and its roll does not.
void CameraManager::FollowDirection() {
    if (engine::Transform* target = _target.Get())
        transform()->SetRotation(engine::Math::LookRotation(target->forward(), engine::Vector3(0.0f, 1.0f, 0.0f)));
}

engine::Animator* CameraManager::CameraAnimator() const {
    engine::Camera* camera = _camera.Get();
    return camera ? camera->GetComponent<engine::Animator>() : nullptr;
}

// Overlay triggers go to the animator on the cached camera; the fall and the shake go to _anim
// instead.
void CameraManager::CameraTrigger(const char* trigger) {
    if (engine::Animator* animator = CameraAnimator()) animator->SetTrigger(trigger);
}

void CameraManager::SetFall(bool value) {
    if (engine::Animator* animator = _anim.Get()) animator->SetBool("fall", value);
}

void CameraManager::PlayRainOnRed() { CameraTrigger("RainOnRed"); }

void CameraManager::BreakConfetty() {
    if (engine::GameObject* confetty = _confettyFX.Get()) {
        confetty->SetActive(false);
        for (auto* particles : confetty->GetComponentsInChildren<engine::ParticleSystem>(true)) {
            particles->Stop(false);
            particles->Clear(false);
        }
    }
    // DelayConfetty empties the handle when it finishes, so a set handle means the confetti is
    // still to come. Its extra delay is dropped too, or the next mission end would wait for it.
    if (_confettyDelay) {
        StopCoroutine(_confettyDelay);
        _confettyDelay = {};
        delayConfetty = 0.0f;
    }
}

void CameraManager::OnRestore() {
    SetFall(false);
    // A revive resumes the fight at normal speed: a slowed station would otherwise stay slowed (and its physics
    // step shortened) for the rest of the level, since its step list does not play again.
    StopAllCoroutines();
    // Both routines are gone now, so their handles are emptied to match and IsChangingTimeScale
    // reads false.
    _change = {};
    _confettyDelay = {};
    _isManual = false;
    engine::Time::SetTimeScale(1.0f);
    engine::Time::SetFixedDeltaTime(DEFAULT_FIXED_DELTA_TIME);
    if (engine::Camera* camera = _camera.Get()) camera->fieldOfView = FOV_DEFAULT;
    EventManager::EmitEvent(Names::LEVEL_RECOVER);
}

bool CameraManager::IsChangingTimeScale() const { return _change.IsRunning(); }

engine::Camera* CameraManager::SceneCamera() const {
    if (GameSceneManager* scene = GameSceneManager::Instance()) {
        if (engine::Camera* camera = scene->MainCamera()) return camera;
    }
    if (engine::Camera* configured = _camera.Get()) return configured;
    return engine::Camera::main();
}

void CameraManager::OnEnable() {
    EventManager::StartListening(Names::DEFEATE, this, &CameraManager::OnDefeate);
    EventManager::StartListening(Names::LEVEL_DID_LOAD, this, &CameraManager::OnLevelDidLoadFall);
    EventManager::StartListening(Names::LEVEL_DID_LOAD, this, &CameraManager::OnLevelDidLoadTime);
    EventManager::StartListening(Names::CAMERA_SHAKE, this, &CameraManager::OnCameraShake);
    EventManager::StartListening(Names::CHANGE_TIME_SCALE, this, &CameraManager::OnChangeTimeScale);
    EventManager::StartListening(Names::MISSION_END, this, &CameraManager::OnMissionEnd);
    EventManager::StartListening(Names::SHOW_MANUEL_CONTROLL, this, &CameraManager::OnShowManual);
    EventManager::StartListening(Names::HIDE_MANUAL_CONTROLL, this, &CameraManager::OnHideManual);
    if (auto* hub = Ostrevan::GameEvents::Instance()) hub->OnRestoreGame.Add(this, &CameraManager::OnRestore);
}

void CameraManager::OnDisable() {
    EventManager::StopListening(Names::DEFEATE, this, &CameraManager::OnDefeate);
    EventManager::StopListening(Names::LEVEL_DID_LOAD, this, &CameraManager::OnLevelDidLoadFall);
    EventManager::StopListening(Names::LEVEL_DID_LOAD, this, &CameraManager::OnLevelDidLoadTime);
    EventManager::StopListening(Names::CAMERA_SHAKE, this, &CameraManager::OnCameraShake);
    EventManager::StopListening(Names::CHANGE_TIME_SCALE, this, &CameraManager::OnChangeTimeScale);
    EventManager::StopListening(Names::MISSION_END, this, &CameraManager::OnMissionEnd);
    EventManager::StopListening(Names::SHOW_MANUEL_CONTROLL, this, &CameraManager::OnShowManual);
    EventManager::StopListening(Names::HIDE_MANUAL_CONTROLL, this, &CameraManager::OnHideManual);
    if (auto* hub = Ostrevan::GameEvents::Instance()) hub->OnRestoreGame.Remove(this, &CameraManager::OnRestore);
}

void CameraManager::Start() {
    _camera = SceneCamera();
    if (engine::Transform* target = _target.Get()) SetTarget(target);
}

void CameraManager::OnDefeate() {
    _target = nullptr;
    SetFall(true);
}

void CameraManager::OnLevelDidLoadFall() {
    SetFall(false);
    if (engine::GameObject* confetty = _confettyFX.Get()) confetty->SetActive(false);
}

void CameraManager::OnLevelDidLoadTime() {
    engine::Time::SetTimeScale(1.0f);
    engine::Time::SetFixedDeltaTime(DEFAULT_FIXED_DELTA_TIME);
    // The camera is looked up before the trigger, because CameraTrigger finds its animator through
    // _camera and Clear has to reach the new level's camera.
    _camera = SceneCamera();
    CameraTrigger("Clear");
}

void CameraManager::OnCameraShake() {
    if (engine::Animator* animator = _anim.Get()) animator->SetTrigger("Shake");
}

void CameraManager::OnChangeTimeScale(const EventData& data) {
    // A scale of 0 or below would stop the physics steps the blend waits on and freeze the game for good.
    if (!data.IsFloat() || !std::isfinite(data.AsFloat()) || data.AsFloat() <= 0.0f) {
        engine::Debug::LogWarning("CameraManager: CHANGE_TIME_SCALE needs a positive float time scale");
        return;
    }
    const float scale = data.AsFloat();
    // A return to normal speed ends the earlier blend first, or both would write the time scale
    // and the field of view on the same physics steps.
    if (_change && scale == 1.0f) StopCoroutine(_change);
    if (_isManual) return;
    _change = StartCoroutine(ChangeTimeScale(scale));
}

// Example from normal speed with scale 0.5: the physics step goes from 0.01 to 0.005, t grows by
// 0.005 * 2 = 0.01, and the blend takes 100 physics steps. The way back to 1 grows t by 0.005 * 4
// = 0.02 and takes 50.
engine::Routine CameraManager::ChangeTimeScale(float scale) {
    const bool slow = scale < 1.0f;
    const float from = slow ? FOV_DEFAULT : FOV_SLOW;
    const float to = slow ? FOV_SLOW : FOV_DEFAULT;
    const float speed = slow ? 2.0f : 4.0f;
    if (slow) {
        CameraTrigger("RainOn");
        // Shrinking the physics step with the time scale keeps the number of physics steps per
        // real second: 0.5 / 0.005 is 100, just as 1 / 0.01 is.
        engine::Time::SetFixedDeltaTime(engine::Time::fixedDeltaTime() * scale);
    }

    float t = 0.0f;
    while (t < kBlendEnd) {
        const float blend = _curveSpeed.Evaluate(t);
        if (engine::Camera* camera = _camera.Get()) camera->fieldOfView = engine::Math::Lerp(from, to, blend);
        // Each step starts from the current time scale, not from a saved start, so the shares
        // compound: the gap to the target shrinks by the factor 1 - blend every step.
        engine::Time::SetTimeScale(engine::Math::Lerp(engine::Time::timeScale(), scale, blend));
        t += engine::Time::fixedDeltaTime() * speed;
        co_await engine::WaitForFixedUpdate();
    }

    if (!slow) {
        CameraTrigger("RainOff");
        // The step is restored only after the loop, so the blend back to normal still runs on the
        // shortened one.
        engine::Time::SetFixedDeltaTime(DEFAULT_FIXED_DELTA_TIME);
    }
}

void CameraManager::OnMissionEnd() { _confettyDelay = StartCoroutine(DelayConfetty()); }

engine::Routine CameraManager::DelayConfetty() {
    co_await engine::WaitForSeconds(0.1f);
    // The static is read after the first wait, so a value set within that 0.1 s still counts: 2
    // gives 2.1 s in all.
    co_await engine::WaitForSeconds(delayConfetty);
    if (engine::GameObject* confetty = _confettyFX.Get()) confetty->SetActive(true);
    delayConfetty = 0.0f;
    _confettyDelay = {};
}

void CameraManager::OnShowManual() { _isManual = true; }

void CameraManager::OnHideManual() { _isManual = false; }

} // namespace Zentrik
