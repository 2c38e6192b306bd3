// CameraManager: the camera rig of the game scene — it follows the player's eye point when asked, blends field of
// view and the global time scale for slow motion (once per physics step, scaling the physics step with it),
// plays the camera's overlay animations, shows the win confetti, and turns the hub's revive into
// "LEVEL_RECOVER".
//
// The rig has no per-frame motion of its own: it moves in SetTarget and ForceUpdatePositionRotation only. A level
// load ("LEVEL_DID_LOAD") resets the time scale to 1 and the physics step to 0.01 s. Lives in the game scene;
// GameSceneManager holds it. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"

namespace engine {
class Animator;
class Camera;
class ParticleSystem;
} // namespace engine

namespace MyUtilites {
class EventData;
}

namespace Zentrik {

class CameraManager : public engine::Behaviour {
public:
    static constexpr float FOV_DEFAULT = 50.0f;
    static constexpr float FOV_SLOW = 42.0f;
    static constexpr float DEFAULT_FIXED_DELTA_TIME = 0.01f;

    // Extra delay before the confetti; reset to 0 after every use.
    static float delayConfetty;

    // The gameplay camera.
    engine::Camera* CameraMain() const { return _camera.Get(); }
    // Follows target (position and forward) from now on, snapping to it at once; null stops following.
    void SetTarget(engine::Transform* target);
    engine::Transform* Target() const { return _target.Get(); }
    // Snaps the rig to its target when it follows one.
    void ForceUpdatePositionRotation();
    // The hit overlay.
    void PlayRainOnRed();
    // Hides the confetti and cancels a pending one.
    void BreakConfetty();
    // The hub's revive: "fall" off, then "LEVEL_RECOVER".
    void OnRestore();
    // Whether a slow-motion change is running; the idle hint is showing.
    bool IsChangingTimeScale() const;
    bool IsManual() const { return _isManual; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    friend struct LevelReflection;

    void RunUpdater();
    void FollowPosition();
    void FollowDirection();
    engine::Animator* CameraAnimator() const;
    void CameraTrigger(const char* trigger);
    void SetFall(bool value);
    // The scene manager's camera; without one, the configured camera, else the main camera.
    engine::Camera* SceneCamera() const;
    void OnDefeate();
    void OnLevelDidLoadFall();
    void OnLevelDidLoadTime();
    void OnCameraShake();
    void OnChangeTimeScale(const MyUtilites::EventData& data);
    void OnMissionEnd();
    void OnShowManual();
    void OnHideManual();
    engine::Routine ChangeTimeScale(float scale);
    engine::Routine DelayConfetty();

    engine::AnimationCurve _curveSpeed;
    engine::Ref<engine::Transform> _target;
    engine::Ref<engine::Animator> _anim;
    engine::Ref<engine::GameObject> _confettyFX;
    engine::Ref<engine::Camera> _camera;
    bool _isManual = false;
    std::vector<std::function<void()>> _updater;
    engine::RoutineHandle _change;
    engine::RoutineHandle _confettyDelay;
};

} // namespace Zentrik
