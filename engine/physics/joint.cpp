/*
 * Turns joint settings given in Transform space into Bullet constraints between two bodies, or
 * between one body and the world. Enabling a joint registers it with its PhysicsWorld and
 * disabling takes it out; the setters store a value and, apart from the break force, ask for a
 * rebuild. The Build overrides choose a Bullet constraint type, taking their frames from Frames
 * or, for the fixed joint, from the bodies' present transforms. Frames caches a rest pose from
 * which limits and angles are measured, so a setter must decide whether that pose survives.
 */
#include "engine/physics/joint.h"

#include <cmath>

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/world.h"

namespace engine {

using namespace physics_detail;

namespace {

float Radians(float degrees) { return degrees * 3.14159265358979f / 180.0f; }

// A unit vector at right angles to v.
Vector3 AnyPerpendicular(const Vector3& v) {
    // The helper axis must not be nearly parallel to v, or the cross product shrinks towards zero.
    // For a unit v with |v.x| of 0.9 or more, |v.y| is at most about 0.44, so the y axis serves; v
    // = (0, 1, 0) takes the x axis and gives (0, 0, -1).
    Vector3 other = std::fabs(v.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    return Math::Normalize(glm::cross(v, other));
}

btTransform Frame(const Vector3& pivot, const Quaternion& basis) { return ToBt(pivot, basis); }

} // namespace

Joint::Joint() = default;

Joint::~Joint() {
    // The life token is checked before _physics is used, because the raw pointer cannot tell
    // whether the physics world still exists.
    if (_entry >= 0 && !_physicsLife.expired()) _physics->RemoveJoint(this);
}

void Joint::OnEnable() {
    _physics = PhysicsWorld::Of(*world());
    _physicsLife = _physics->life();
    _physics->AddJoint(this);
}

void Joint::OnDisable() {
    if (_entry >= 0 && !_physicsLife.expired()) _physics->RemoveJoint(this);
}

void Joint::OnDestroy() { OnDisable(); }

void Joint::Rebuild(bool newFrames) {
    // The rest pose is dropped even while the joint is not registered, so an anchor changed while
    // disabled still gets new frames at the next build.
    if (newFrames) _hasRest = false;
    if (_entry >= 0 && !_physicsLife.expired()) _physics->JointChanged(this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    _connectedBody = body;
    Rebuild(true);
}

void Joint::SetAnchor(const Vector3& a) {
    _anchor = a;
    Rebuild(true);
}

Vector3 Joint::connectedAnchor() const {
    if (!_autoConfigureConnectedAnchor) return _connectedAnchor;
    Vector3 pivot = transform()->TransformPoint(_anchor);
    Rigidbody* other = _connectedBody.Get();
    return other ? other->transform()->InverseTransformPoint(pivot) : pivot;
}

void Joint::SetConnectedAnchor(const Vector3& a) {
    _connectedAnchor = a;
    Rebuild(true);
}

void Joint::SetAutoConfigureConnectedAnchor(bool value) {
    // The computed anchor has to be read before the flag changes, since connectedAnchor() returns
    // the stored value once the flag is off. Storing it keeps the pivot in place when automatic
    // mode ends.
    if (!value && _autoConfigureConnectedAnchor) _connectedAnchor = connectedAnchor();
    _autoConfigureConnectedAnchor = value;
    Rebuild(true);
}

void Joint::SetAxis(const Vector3& a) {
    _axis = a;
    Rebuild(true);
}

void Joint::SetBreakForce(float force) {
    _breakForce = force;
    // Bullet compares impulses, so newtons are multiplied by the step length: 500 N at a 0.02 s
    // step gives a threshold of 10. A live constraint is updated in place, without a rebuild.
    if (_constraint && _physics)
        _constraint->setBreakingImpulseThreshold(std::isfinite(force) ? force * _physics->stepLength() : SIMD_INFINITY);
}

void Joint::SetEnableCollision(bool value) {
    _enableCollision = value;
    Rebuild();
}

void Joint::Frames(const Vector3& secondary, Vector3& pivotA, Quaternion& basisA, Vector3& pivotB, Quaternion& basisB) {
    auto rigid = [](const Transform* t) { return Pose{t->position(), t->rotation()}; };
    if (_hasRest && _restOther != _otherBody) _hasRest = false; // its connected body went
    if (!_hasRest) {
        const Transform* t = transform();
        Vector3 x = Math::Normalize(t->TransformDirection(_axis));
        if (x == Vector3(0.0f)) x = t->right();
        Vector3 y = t->TransformDirection(secondary);
        // Removes the part of y along x so that the basis is orthogonal: x = (1, 0, 0) with y =
        // (1, 1, 0) leaves (0, 1, 0). A secondary axis parallel to x leaves nothing, hence the
        // fallback below.
        y = Math::Normalize(y - x * glm::dot(x, y));
        if (y == Vector3(0.0f)) y = AnyPerpendicular(x);
        Vector3 z = glm::cross(x, y);
        Quaternion basis = glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
        Pose world{t->TransformPoint(_anchor), basis};
        Vector3 pivotWorldB = world.position;
        if (!_autoConfigureConnectedAnchor)
            pivotWorldB = _otherBody ? _otherBody->transform()->TransformPoint(_connectedAnchor) : _connectedAnchor;
        _restA = rigid(t).Inverse() * world;
        // Both sides share one basis, so the relative rotation is zero at rest. With a manual
        // connected anchor the two pivots may differ, and the solver then pulls them together.
        Pose worldB{pivotWorldB, basis};
        _restB = _otherBody ? rigid(_otherBody->transform()).Inverse() * worldB : worldB;
        _hasRest = true;
        _restOther = _otherBody;
    }
    // The Bullet bodies sit at their centres of mass.
    Pose a = _ownBody->_com.Inverse() * _restA;
    pivotA = a.position;
    basisA = a.rotation;
    Pose b = _otherBody ? _otherBody->_com.Inverse() * _restB : _restB;
    pivotB = b.position;
    basisB = b.rotation;
}

btRigidBody& Joint::connectedOrFixed() const {
    return _otherBody ? *_otherBody->native() : btTypedConstraint::getFixedBody();
}

// ---- hinge ----

void HingeJoint::SetUseLimits(bool value) {
    _useLimits = value;
    // The rest pose is kept, so limits still count from the original zero angle and not from the
    // present one.
    Rebuild();
}

void HingeJoint::SetLimits(const JointLimits& limits) {
    _limits = limits;
    Rebuild();
}

float HingeJoint::angle() const {
    auto* hinge = dynamic_cast<btHingeConstraint*>(native());
    return hinge ? hinge->getHingeAngle() * 180.0f / 3.14159265358979f : 0.0f;
}

std::unique_ptr<btTypedConstraint> HingeJoint::Build() {
    Vector3 pa, pb;
    Quaternion ba, bb;
    Frames(Vector3(0, 1, 0), pa, ba, pb, bb);
    // Bullet's hinge turns about its frame's z: its z is the joint's axis, its x the joint's y.
    Quaternion toHinge = glm::quat_cast(glm::mat3(Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(1, 0, 0)));
    btRigidBody& a = *ownBody()->native();
    btRigidBody& b = connectedOrFixed();
    auto hinge = std::make_unique<btHingeConstraint>(a, b, Frame(pa, ba * toHinge), Frame(pb, bb * toHinge), false);
    if (_useLimits) hinge->setLimit(Radians(_limits.min), Radians(_limits.max), 0.9f, 0.3f, 1.0f);
    return hinge;
}

// ---- configurable ----

void ConfigurableJoint::SetSecondaryAxis(const Vector3& a) {
    _secondaryAxis = a;
    // The secondary axis is part of the rest frame and needs new frames; the motion and limit
    // setters below only change what is allowed within that frame.
    Rebuild(true);
}
void ConfigurableJoint::SetXMotion(ConfigurableJointMotion m) {
    _xMotion = m;
    Rebuild();
}
void ConfigurableJoint::SetYMotion(ConfigurableJointMotion m) {
    _yMotion = m;
    Rebuild();
}
void ConfigurableJoint::SetZMotion(ConfigurableJointMotion m) {
    _zMotion = m;
    Rebuild();
}
void ConfigurableJoint::SetAngularXMotion(ConfigurableJointMotion m) {
    _angularXMotion = m;
    Rebuild();
}
void ConfigurableJoint::SetAngularYMotion(ConfigurableJointMotion m) {
    _angularYMotion = m;
    Rebuild();
}
void ConfigurableJoint::SetAngularZMotion(ConfigurableJointMotion m) {
    _angularZMotion = m;
    Rebuild();
}
void ConfigurableJoint::SetLinearLimit(const SoftJointLimit& l) {
    _linearLimit = l;
    Rebuild();
}
void ConfigurableJoint::SetLowAngularXLimit(const SoftJointLimit& l) {
    _lowAngularXLimit = l;
    Rebuild();
}
void ConfigurableJoint::SetHighAngularXLimit(const SoftJointLimit& l) {
    _highAngularXLimit = l;
    Rebuild();
}
void ConfigurableJoint::SetAngularYLimit(const SoftJointLimit& l) {
    _angularYLimit = l;
    Rebuild();
}
void ConfigurableJoint::SetAngularZLimit(const SoftJointLimit& l) {
    _angularZLimit = l;
    Rebuild();
}

std::unique_ptr<btTypedConstraint> ConfigurableJoint::Build() {
    using M = ConfigurableJointMotion;
    Vector3 pa, pb;
    Quaternion ba, bb;
    Frames(_secondaryAxis, pa, ba, pb, bb);
    btRigidBody& a = *ownBody()->native();
    btRigidBody& b = connectedOrFixed();
    btTransform fa = Frame(pa, ba), fb = Frame(pb, bb);
    bool linearLocked = _xMotion == M::Locked && _yMotion == M::Locked && _zMotion == M::Locked;
    auto all = [&](M m) { return _angularXMotion == m && _angularYMotion == m && _angularZMotion == m; };
    if (linearLocked && all(M::Free)) return std::make_unique<btPoint2PointConstraint>(a, b, ToBt(pa), ToBt(pb));
    if (linearLocked && all(M::Locked)) return std::make_unique<btFixedConstraint>(a, b, fa, fb);
    float low = _lowAngularXLimit.limit, high = _highAngularXLimit.limit;
    // The cone twist takes a single twist span, so low and high must mirror each other: -30 and 30
    // pass, while -30 and 45 sum to 15 and go to the generic joint, which takes separate bounds.
    if (linearLocked && all(M::Limited) && std::fabs(low + high) < 0.01f) {
        // A ball joint with a symmetric twist: Bullet's cone twist, swing 1 about z and swing 2 about y.
        auto cone = std::make_unique<btConeTwistConstraint>(a, b, fa, fb);
        cone->setLimit(Radians(std::fabs(_angularZLimit.limit)), Radians(std::fabs(_angularYLimit.limit)),
                       Radians(std::fabs(high)), 1.0f, 0.3f, 1.0f);
        return cone;
    }
    auto dof = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, fa, fb, RO_XYZ);
    auto range = [](M m, float lo, float hi, float& outLo, float& outHi) {
        switch (m) {
            case M::Locked:
                outLo = outHi = 0.0f;
                break;
            case M::Limited:
                outLo = lo;
                outHi = hi;
                break;
            case M::Free:
                outLo = 1.0f;
                outHi = -1.0f;
                break; // lower above upper: unlimited
        }
    };
    float lin = std::fabs(_linearLimit.limit);
    btVector3 linLo, linHi;
    M linear[3] = {_xMotion, _yMotion, _zMotion};
    // With a linear limit of 0.5 and the motions Limited, Locked, Free, the lower bounds become
    // (-0.5, 0, 1) and the upper ones (0.5, 0, -1).
    for (int i = 0; i < 3; ++i) {
        float l = 0.0f, h = 0.0f;
        range(linear[i], -lin, lin, l, h);
        linLo[i] = l;
        linHi[i] = h;
    }
    dof->setLinearLowerLimit(linLo);
    dof->setLinearUpperLimit(linHi);
    btVector3 angLo, angHi;
    float l = 0.0f, h = 0.0f;
    // The bounds are sorted because a lower one above the upper would mean unlimited: low = 40
    // with high = -20 still limits to -20..40.
    range(_angularXMotion, Radians(std::min(low, high)), Radians(std::max(low, high)), l, h);
    angLo[0] = l;
    angHi[0] = h;
    float y = Radians(std::fabs(_angularYLimit.limit)), z = Radians(std::fabs(_angularZLimit.limit));
    range(_angularYMotion, -y, y, l, h);
    angLo[1] = l;
    angHi[1] = h;
    range(_angularZMotion, -z, z, l, h);
    angLo[2] = l;
    angHi[2] = h;
    dof->setAngularLowerLimit(angLo);
    dof->setAngularUpperLimit(angHi);
    return dof;
}

// ---- fixed ----

std::unique_ptr<btTypedConstraint> FixedJoint::Build() {
    btRigidBody& a = *ownBody()->native();
    btRigidBody& b = connectedOrFixed();
    // Holds the pose the two bodies have now.
    btTransform fa = btTransform::getIdentity();
    // With a's frame as identity, fb is a's pose seen from b: a at x = 5 and b at x = 2, both
    // unrotated, give an offset of 3. A rebuild takes this pose afresh; anchors and axis play no
    // part.
    btTransform fb = b.getWorldTransform().inverse() * a.getWorldTransform();
    return std::make_unique<btFixedConstraint>(a, b, fa, fb);
}

} // namespace engine
