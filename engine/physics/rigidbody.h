// A rigid body: the object's pose is simulated by the physics world.
//
// The body takes its shape from the colliders on its object and on child objects that have no body of their
// own (one collider at most is used as it is, more become a compound). It joins the physics world of its
// object's World when enabled and active in the hierarchy and leaves it when disabled or destroyed. Settings
// may be changed at any time; a body that is not in the world yet keeps them until it is. Velocities and
// forces are world space, angular values in radians. Forces added during a step's callbacks apply to the
// next simulation, then are cleared. Do not move a dynamic body by its Transform every step: teleporting
// works, but it breaks contacts; use velocities or forces (or MovePosition on a kinematic body).
#pragma once

#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/physics/transform_track.h"
#include "engine/runtime/game_object.h"

class btRigidBody;
class btCollisionShape;
class btCompoundShape;

namespace engine {

namespace physics_detail {
class SleepingDynamicsWorld;
}

class Registry;
class Collider;
class PhysicsWorld;
class Joint;

enum class ForceMode {
    Force,          // newtons, for one step
    Acceleration,   // metres per second squared, for one step, mass ignored
    Impulse,        // newton seconds, at once
    VelocityChange, // metres per second, at once, mass ignored
};

// Bit flags that freeze motion of a dynamic body per world axis.
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool Has(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

enum class CollisionDetectionMode {
    Discrete,
    Continuous, // swept test against fast motion (all three continuous modes behave alike here)
    ContinuousDynamic,
    ContinuousSpeculative,
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // Kilograms; clamped to at least 1e-7.
    float mass() const { return _mass; }
    void SetMass(float mass);
    // Linear damping per second (0 = none); applied as v *= 1 / (1 + dt * drag) per step.
    float drag() const { return _drag; }
    void SetDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool value);
    // A kinematic body is moved only by its Transform or MovePosition/MoveRotation and pushes dynamic ones.
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool value);
    RigidbodyConstraints constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints value);
    CollisionDetectionMode collisionDetectionMode() const { return _collisionDetectionMode; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    // Bodies whose motion energy per kilogram stays below this for 2 s fall asleep (0.32: 0.8 m/s, 1 rad/s); the
    // motion is measured smoothed over 0.1 s, so a one-step jolt of the solver does not keep a body awake.
    float sleepThreshold() const { return _sleepThreshold; }
    void SetSleepThreshold(float value);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    // Radians per second, world space.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    // Velocity of the body at a world point.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // The body's pose (its Transform's world pose); setting it teleports the body and its Transform.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& r);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // Force in the body's local axes.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    // Push away from position, fading linearly to 0 at radius (0 = no fading), applied at the body's centre
    // of mass shifted down by upwardsModifier (which lifts the body).
    void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // Kinematic bodies: reach the pose at the next step, with the velocity that takes them there (so they
    // push dynamic bodies). Dynamic bodies: teleport at the next step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // Centre of mass in the body's local space; automatic (from the colliders) until set.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Diagonal inertia in the body's local axes (kg m^2); automatic (from the shape and mass) until set.
    Vector3 inertiaTensor() const;
    void SetInertiaTensor(const Vector3& diagonal);
    void ResetInertiaTensor();

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // The colliders that make up the body's shape, in hierarchy order (triggers included).
    const std::vector<Collider*>& colliders() const { return _colliders; }
    // The Bullet body while the body is in the world, else null. For drivers that need the raw solver state;
    // never remove it from the world or delete it.
    btRigidBody* native() const { return _body.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class physics_detail::SleepingDynamicsWorld;
    friend class Collider;
    friend class Joint;
    friend void RegisterPhysicsTypes(Registry& registry);

    // Flushes the physics world's pending work so the Bullet body exists if it can; returns it or null.
    btRigidBody* Built() const;
    void ApplyMassProperties();
    void ApplyDamping(float stepLength);
    void ApplyFlags();
    void ApplySleeping();
    void ApplyContinuous();
    // Pose of the Transform from the Bullet body's pose, and back.
    physics_detail::Pose BodyFrameToTransform(const physics_detail::Pose& frame) const;
    physics_detail::Pose TransformToBodyFrame(const physics_detail::Pose& transformPose) const;

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    CollisionDetectionMode _collisionDetectionMode = CollisionDetectionMode::Discrete;
    float _sleepThreshold = 0.32f;
    Vector3 _centerOfMass{0.0f};
    bool _centerOfMassSet = false;
    Vector3 _inertiaTensor{0.0f}; // zero: automatic

    // Held while the body is out of the world.
    Vector3 _pendingVelocity{0.0f};
    Vector3 _pendingAngularVelocity{0.0f};

    PhysicsWorld* _physics = nullptr;
    std::weak_ptr<void> _physicsLife;
    int _entry = -1; // slot in the physics world's body list
    std::unique_ptr<btRigidBody> _body;
    bool _inWorld = false;              // added to the Bullet world
    btCollisionShape* _shape = nullptr; // the single collider's shape, or _compound
    std::unique_ptr<btCompoundShape> _compound;
    std::vector<Collider*> _colliders;        // every collider moving with the body
    std::vector<Collider*> _compoundChildren; // the compound's children by index
    physics_detail::Pose _com;                // the Bullet body frame in the Transform's rigid frame
    Vector3 _autoInertia{1.0f};
    Vector3 _autoCenterOfMass{0.0f};
    bool _shapeDirty = true;
    physics_detail::TransformTrack _track; // the Transform chain up to the root
    Rigidbody* _parentBody = nullptr;      // nearest body among the parents, for the pull order
    int _depth = 0;
    bool _pulledAsleep = false;  // the pose was read once after the body fell asleep
    float _smoothedSpeed = 0.0f; // the motion the sleeping rule measures (m/s, rad/s)
    float _smoothedSpin = 0.0f;
    bool _pulledThisStep = false;
    bool _kinematicAwake = false; // in the physics world's list of awake kinematic bodies
    bool _hasMovePosition = false;
    bool _hasMoveRotation = false;
    Vector3 _movePosition{0.0f};
    Quaternion _moveRotation = Math::Identity();
    std::vector<Joint*> _joints; // constraints built on this body (either side)
};

} // namespace engine
