// The ragdoll driver: pulls a figure's physical body toward its animated skeleton.
//
// A figure has three hierarchies (see humanoid.h): the physical body (one Rigidbody per part, joined by
// joints), the animated skeleton under `_dummy` (posed by the animator, moved by game code) and the shown
// skeleton that the mesh is bound to. Each muscle pairs a part with its animated bone and its shown bone; the
// part's pose relative to its bone is taken from the pose the figure has when the driver wakes.
// The driver reads its values once per physics step, after FixedUpdate and before the simulation:
//   pin weight 0..1: each part gets a spring-damper force and torque toward its bone's world pose and motion,
//     scaled by the weight (gains in the figure); 1 walks with the skeleton and stands up from the floor,
//     0 is limp. Bodies it does not pull are never woken, so a limp figure falls asleep.
//   mode: Active drives; Kinematic makes every part kinematic and moves it exactly onto its bone (back to
//     Active, the parts turn dynamic with the bone's velocity, and parts that code had made kinematic
//     before stay so); Disabled stops the driver while the body goes on simulating as a ragdoll.
//   state: Dead stops the pull at once and ignores later pin-weight writes (the weight reads 0) until the
//     state is set back to Alive; Frozen is a value only and drives as Alive does.
// After the animators and before drawing (LateUpdate), the shown skeleton is set to the blend of the animated
// pose (mapping weight 0) and the physical pose (1); Dead or Disabled always show the physical pose.
// The driver never changes kinematic flags or velocities in Active mode, so code that makes single parts
// kinematic, sets velocities or teleports the whole figure is not fought. Do not re-parent parts or bones
// while it runs: the rest offsets are fixed when it wakes.
#pragma once

#include <vector>

#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"

namespace engine {

class Registry;
class Rigidbody;
class PhysicsWorld;

enum class PuppetState { Alive = 0, Dead = 1, Frozen = 2 };
enum class PuppetMode { Active = 0, Kinematic = 1, Disabled = 2 };

// One part of the body and the bones it follows and shows.
struct PuppetMuscle {
    Ref<Rigidbody> part;
    Ref<GameObject> bone;      // animated bone (under `_dummy`)
    Ref<GameObject> shownBone; // bone the mesh is bound to; may be null
};

class Puppet : public Behaviour {
public:
    ~Puppet() override;

    // 0..1 (clamped); writes are ignored while Dead.
    float pinWeight() const { return _pinWeight; }
    void SetPinWeight(float weight);
    // 0..1 (clamped): share of the shown pose taken from the physical body.
    float mappingWeight() const { return _mappingWeight; }
    void SetMappingWeight(float weight);
    PuppetState state() const { return _state; }
    void SetState(PuppetState state);
    PuppetMode mode() const { return _mode; }
    void SetMode(PuppetMode mode);

    const std::vector<PuppetMuscle>& muscles() const { return _muscles; }
    // The part of the muscle with the given bone or part name, or null.
    Rigidbody* GetPart(const std::string& name) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    friend void RegisterPuppetTypes(Registry& registry);

    struct Drive {
        Vector3 offsetPosition{0.0f}; // the part's rest pose in its bone's frame
        Quaternion offsetRotation = Math::Identity();
        Vector3 lastTarget{0.0f}; // the target of the previous step, for the bone's velocity
        Quaternion lastTargetRotation = Math::Identity();
        bool hasLast = false;
        bool madeKinematic = false; // Kinematic mode turned this part kinematic
    };

    friend class PuppetPoseCache;
    void PreSimulate();
    void EnterKinematic();
    void LeaveKinematic(const std::vector<Vector3>& velocities, const std::vector<Vector3>& angularVelocities);
    void ReleaseAll();
    void Release(size_t index);

    float _pinWeight = 1.0f;
    float _mappingWeight = 1.0f;
    PuppetState _state = PuppetState::Alive;
    PuppetMode _mode = PuppetMode::Active;
    float _positionSpring = 400.0f;
    float _positionDamper = 40.0f;
    float _rotationSpring = 400.0f;
    float _rotationDamper = 40.0f;
    float _gravityCompensation = 0.0f;
    std::vector<PuppetMuscle> _muscles;

    // Scratch of one pass, kept between passes to spare the allocations.
    struct CachedPose {
        const Transform* transform = nullptr;
        Vector3 position{0.0f};
        Quaternion rotation = Math::Identity();
        Vector3 scale{1.0f};
    };
    std::vector<CachedPose> _poseScratch;
    std::vector<Vector3> _targetPosition, _targetVelocity, _targetSpin;
    std::vector<Quaternion> _targetRotation;

    std::vector<Drive> _drives;
    PuppetMode _appliedMode = PuppetMode::Active;
    PhysicsWorld* _physics = nullptr;
    int _preSimulate = -1;
    bool _measured = false;
    bool _shownAsleep = false; // the shown skeleton holds the pose of a body that has slept since
};

// Puppet and PuppetMuscle, with their fields, and the two enums by name.
void RegisterPuppetTypes(Registry& registry);

} // namespace engine
