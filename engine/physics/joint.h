// Joints: constraints between the body on this object and a connected body (or a fixed point in the world).
//
// A joint needs a Rigidbody on its own object; connectedBody is optional (null: joined to the world at
// connectedAnchor). Anchors and axes are in each body's local space; angles are degrees. The constraint
// exists while both bodies are in the world; it is rebuilt after a setting changes. A joint whose force
// exceeds breakForce breaks: the constraint goes at once and the component is destroyed. Destroying the
// component (or disabling it) removes the constraint before the next step. By default the two connected
// bodies do not collide with each other (enableCollision).
#pragma once

#include <limits>
#include <memory>

#include "engine/math/math.h"
#include "engine/physics/transform_track.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"

class btTypedConstraint;
class btRigidBody;

namespace engine {

class Registry;
class Rigidbody;
class PhysicsWorld;

// Angle range of a hinge, degrees.
struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
    float bounciness = 0.0f;
};

// One-sided (symmetric) limit: degrees for angular motion, metres for linear motion.
struct SoftJointLimit {
    float limit = 0.0f;
    float bounciness = 0.0f;
};

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };

class Joint : public Behaviour {
public:
    ~Joint() override;

    Rigidbody* connectedBody() const { return _connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body);
    // Pivot in this body's local space.
    const Vector3& anchor() const { return _anchor; }
    void SetAnchor(const Vector3& a);
    // Pivot in the connected body's local space (world space without one); computed from anchor while
    // autoConfigureConnectedAnchor is on.
    Vector3 connectedAnchor() const;
    void SetConnectedAnchor(const Vector3& a);
    bool autoConfigureConnectedAnchor() const { return _autoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool value);
    // Main axis in this body's local space (hinge axis, twist axis).
    const Vector3& axis() const { return _axis; }
    void SetAxis(const Vector3& a);
    // Newtons; infinity never breaks.
    float breakForce() const { return _breakForce; }
    void SetBreakForce(float force);
    bool enableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool value);

    // The Bullet constraint while it exists, else null. Tune it, never delete it or remove it from the world.
    btTypedConstraint* native() const { return _constraint.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Joint();
    // Builds the Bullet constraint between the two Bullet bodies, frames given in each body's Bullet frame.
    virtual std::unique_ptr<btTypedConstraint> Build() = 0;
    // Drops the constraint; it is built again before the next step. With newFrames the rest pose is taken
    // afresh from the bodies' poses then (anchors, axes or bodies changed); otherwise the first one stays.
    void Rebuild(bool newFrames = false);
    // The joint frame (x = axis, y = secondary, z = x cross y) in the Bullet frame of this body, and the
    // matching frame in the connected body's Bullet frame (or in world space), from the rest pose: the poses
    // the bodies had when the joint was first built.
    void Frames(const Vector3& secondary, Vector3& pivotA, Quaternion& basisA, Vector3& pivotB, Quaternion& basisB);
    Rigidbody* ownBody() const { return _ownBody; }
    // The connected body's Bullet body, or Bullet's fixed body for a joint to the world.
    btRigidBody& connectedOrFixed() const;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend void RegisterPhysicsTypes(Registry& registry);
    void Attach();
    void Detach();

    Ref<Rigidbody> _connectedBody;
    Vector3 _anchor{0.0f};
    Vector3 _connectedAnchor{0.0f};
    bool _autoConfigureConnectedAnchor = true;
    Vector3 _axis{1.0f, 0.0f, 0.0f};
    float _breakForce = std::numeric_limits<float>::infinity();
    bool _enableCollision = false;

    PhysicsWorld* _physics = nullptr;
    std::weak_ptr<void> _physicsLife;
    Rigidbody* _ownBody = nullptr;
    Rigidbody* _otherBody = nullptr; // the connected body the constraint was built with
    std::unique_ptr<btTypedConstraint> _constraint;
    bool _broken = false;
    bool _hasRest = false;
    const Rigidbody* _restOther = nullptr; // the connected body the rest pose was taken with
    physics_detail::Pose _restA;           // joint frame in this body's Transform frame (rigid)
    physics_detail::Pose _restB;           // ... in the connected body's Transform frame, or in world space
    int _entry = -1;
};

// Rotation about one axis, optionally limited.
class HingeJoint : public Joint {
public:
    bool useLimits() const { return _useLimits; }
    void SetUseLimits(bool value);
    const JointLimits& limits() const { return _limits; }
    void SetLimits(const JointLimits& limits);
    // Current angle from the rest pose, degrees.
    float angle() const;

protected:
    std::unique_ptr<btTypedConstraint> Build() override;

private:
    friend void RegisterPhysicsTypes(Registry& registry);
    bool _useLimits = false;
    JointLimits _limits;
};

// Six degrees of freedom, each locked, limited or free. Angular x is the twist about axis (low/high limits),
// y and z swing about secondaryAxis and the third axis (symmetric limits). Ball-and-socket shapes of it are
// built as Bullet's cone-twist constraint (the cheapest ragdoll joint), anything else as a generic 6-DoF one.
class ConfigurableJoint : public Joint {
public:
    const Vector3& secondaryAxis() const { return _secondaryAxis; }
    void SetSecondaryAxis(const Vector3& a);
    ConfigurableJointMotion xMotion() const { return _xMotion; }
    ConfigurableJointMotion yMotion() const { return _yMotion; }
    ConfigurableJointMotion zMotion() const { return _zMotion; }
    void SetXMotion(ConfigurableJointMotion m);
    void SetYMotion(ConfigurableJointMotion m);
    void SetZMotion(ConfigurableJointMotion m);
    ConfigurableJointMotion angularXMotion() const { return _angularXMotion; }
    ConfigurableJointMotion angularYMotion() const { return _angularYMotion; }
    ConfigurableJointMotion angularZMotion() const { return _angularZMotion; }
    void SetAngularXMotion(ConfigurableJointMotion m);
    void SetAngularYMotion(ConfigurableJointMotion m);
    void SetAngularZMotion(ConfigurableJointMotion m);
    const SoftJointLimit& linearLimit() const { return _linearLimit; }
    void SetLinearLimit(const SoftJointLimit& l);
    const SoftJointLimit& lowAngularXLimit() const { return _lowAngularXLimit; }
    void SetLowAngularXLimit(const SoftJointLimit& l);
    const SoftJointLimit& highAngularXLimit() const { return _highAngularXLimit; }
    void SetHighAngularXLimit(const SoftJointLimit& l);
    const SoftJointLimit& angularYLimit() const { return _angularYLimit; }
    void SetAngularYLimit(const SoftJointLimit& l);
    const SoftJointLimit& angularZLimit() const { return _angularZLimit; }
    void SetAngularZLimit(const SoftJointLimit& l);

protected:
    std::unique_ptr<btTypedConstraint> Build() override;

private:
    friend void RegisterPhysicsTypes(Registry& registry);
    Vector3 _secondaryAxis{0.0f, 1.0f, 0.0f};
    ConfigurableJointMotion _xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _angularZMotion = ConfigurableJointMotion::Free;
    SoftJointLimit _linearLimit;
    SoftJointLimit _lowAngularXLimit;
    SoftJointLimit _highAngularXLimit;
    SoftJointLimit _angularYLimit;
    SoftJointLimit _angularZLimit;
};

// Holds the two bodies in their relative pose at creation.
class FixedJoint : public Joint {
protected:
    std::unique_ptr<btTypedConstraint> Build() override;
};

} // namespace engine
