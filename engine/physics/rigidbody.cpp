/*
 * Keeps a game object's rigid body in step with a Bullet body that the physics world steps.
 * Settings are stored in fields first and pushed to Bullet by the Apply methods once a body
 * exists, so they can be set at any time. Motion and forces go through Built(), which flushes the
 * world's pending work; without a body in the world, reads and writes fall back to the Transform
 * or to pending velocities, and forces are dropped. The world pointer is raw, so code that may run
 * after the world has gone checks the life token before following it.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/runtime/world.h"

namespace engine {

using namespace physics_detail;

Rigidbody::Rigidbody() = default;

// A non-negative _entry means the world still lists this body; an expired life token means
// _physics dangles and must not be followed.
Rigidbody::~Rigidbody() {
    if (_entry >= 0 && !_physicsLife.expired()) _physics->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    _physics = PhysicsWorld::Of(*world());
    _physicsLife = _physics->life();
    _physics->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (_entry >= 0 && !_physicsLife.expired()) _physics->RemoveBody(this);
}

void Rigidbody::OnDestroy() { OnDisable(); }

// _body and _inWorld are tested only after Flush, so the answer reflects whatever that call
// changed. Callers must handle null.
btRigidBody* Rigidbody::Built() const {
    if (_entry < 0 || _physicsLife.expired()) return nullptr;
    _physics->Flush();
    return _body && _inWorld ? _body.get() : nullptr;
}

Pose Rigidbody::BodyFrameToTransform(const Pose& frame) const { return frame * _com.Inverse(); }

// _com is the body frame as seen from the Transform. With _com at (0, 1, 0) and no rotation, a
// Transform at (5, 0, 0) gives a body frame at (5, 1, 0); BodyFrameToTransform takes the same
// offset off again.
Pose Rigidbody::TransformToBodyFrame(const Pose& transformPose) const { return transformPose * _com; }

// ---- settings ----

void Rigidbody::SetMass(float mass) {
    // The floor keeps the mass above zero, which Bullet would read as a static body.
    _mass = std::max(mass, 1e-7f);
    if (_body) ApplyMassProperties();
}

void Rigidbody::SetDrag(float drag) {
    _drag = std::max(drag, 0.0f);
    if (_body && _physics) ApplyDamping(_physics->stepLength());
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = std::max(drag, 0.0f);
    if (_body && _physics) ApplyDamping(_physics->stepLength());
}

void Rigidbody::SetUseGravity(bool value) {
    _useGravity = value;
    if (_body) {
        ApplyFlags();
        // A sleeping body would otherwise hang where it is after its gravity is switched on.
        _body->activate();
    }
}

void Rigidbody::SetIsKinematic(bool value) {
    if (_isKinematic == value) return;
    _isKinematic = value;
    if (!_body || !_inWorld) return;
    // Bullet keeps static, kinematic and dynamic bodies in different lists: re-add the body.
    btVector3 v = _body->getLinearVelocity(), w = _body->getAngularVelocity();
    // Mass and flags change while the body is out of Bullet's lists, because adding it back sorts
    // it by them. The velocities were read beforehand, since a kinematic body turning dynamic gets
    // them back below.
    _physics->RemoveBodyFromBullet(this);
    ApplyMassProperties();
    _physics->AddBodyToBullet(this);
    if (!value) {
        // Carry on with the motion it had while driven, not with a jump.
        _body->setLinearVelocity(v);
        _body->setAngularVelocity(w);
    }
    if (value)
        _physics->WakeKinematic(this);
    else
        _body->activate(true);
    _physics->_impl->pullOrderDirty = true;
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    _constraints = value;
    if (_body) ApplyFlags();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    _collisionDetectionMode = mode;
    if (_body) ApplyContinuous();
}

void Rigidbody::SetSleepThreshold(float value) {
    // The clamp also keeps the square root in ApplySleeping real.
    _sleepThreshold = std::max(value, 0.0f);
    if (_body) ApplySleeping();
}

void Rigidbody::ApplyMassProperties() {
    if (!_body) return;
    if (_isKinematic) {
        // Bullet's solver treats a body with mass as dynamic, whatever its flags say.
        _body->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        // A zero tensor means none was set. The automatic one is per unit of mass, so (0.4, 0.4,
        // 0.4) at mass 5 gives (2, 2, 2); an explicit tensor is used as given and does not scale
        // with mass.
        Vector3 inertia = _inertiaTensor != Vector3(0.0f) ? _inertiaTensor : _autoInertia * _mass;
        _body->setMassProps(_mass, ToBt(inertia));
    }
    // setMassProps changes only the local inertia; this refreshes the world-space inverse that the
    // solver uses.
    _body->updateInertiaTensor();
    // Must follow setMassProps: Bullet turns the gravity acceleration into a force using the mass
    // the body has at that moment.
    ApplyFlags();
}

void Rigidbody::ApplyFlags() {
    if (!_body) return;
    int flags = _body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (_isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    _body->setCollisionFlags(flags);
    // Without this flag Bullet overwrites the body's own gravity with the world's when the body is
    // added, and useGravity would have no effect.
    int bodyFlags = _body->getFlags() | BT_DISABLE_WORLD_GRAVITY;
    _body->setFlags(bodyFlags);
    Vector3 g = _physics ? _physics->gravity() : Vector3(0.0f, -9.81f, 0.0f);
    _body->setGravity(_useGravity && !_isKinematic ? ToBt(g) : btVector3(0, 0, 0));
    // A factor of 0 blocks an axis and 1 leaves it free: freezing X and Z gives (0, 1, 0).
    auto factor = [this](RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
        return btVector3(Has(_constraints, x) ? 0.0f : 1.0f, Has(_constraints, y) ? 0.0f : 1.0f,
                         Has(_constraints, z) ? 0.0f : 1.0f);
    };
    _body->setLinearFactor(factor(RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                                  RigidbodyConstraints::FreezePositionZ));
    _body->setAngularFactor(factor(RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
                                   RigidbodyConstraints::FreezeRotationZ));
}

void Rigidbody::ApplyDamping(float stepLength) {
    if (!_body) return;
    // Bullet scales velocity by (1 - d)^dt per step; the engine's drag by 1 / (1 + dt * drag).
    auto convert = [stepLength](float drag) {
        if (drag <= 0.0f || stepLength <= 0.0f) return 0.0f;
        // Solves (1 - d)^dt = 1 / (1 + dt * drag) for d. With dt 0.02 and drag 1, d = 1 -
        // 1.02^-50, about 0.63, and 0.37^0.02 is again about 1 / 1.02. The result depends on the
        // step length, so it holds only for the step it was computed with.
        return std::clamp(1.0f - std::pow(1.0f + stepLength * drag, -1.0f / stepLength), 0.0f, 1.0f);
    };
    _body->setDamping(convert(_drag), convert(_angularDrag));
}

void Rigidbody::ApplySleeping() {
    if (!_body) return;
    // The threshold is kinetic energy per unit of mass, v * v / 2, turned into a speed: 0.005
    // gives 0.1 linear and 0.125 angular.
    float linear = std::sqrt(2.0f * _sleepThreshold);
    _body->setSleepingThresholds(linear, linear * 1.25f);
}

void Rigidbody::ApplyContinuous() {
    if (!_body) return;
    if (_collisionDetectionMode == CollisionDetectionMode::Discrete || !_shape) {
        // A motion threshold of zero turns Bullet's continuous check off.
        _body->setCcdMotionThreshold(0.0f);
        _body->setCcdSweptSphereRadius(0.0f);
        return;
    }
    // Swept as a sphere that fits inside the shape: motion beyond its radius per step is checked.
    btVector3 lo, hi;
    _shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    // The smallest half extent wins: bounds of 2 x 1 x 0.4 give 0.2. The floor keeps a flat shape
    // from reaching zero, which would disable the check.
    float r = std::max(std::min({half.x(), half.y(), half.z()}), 1e-3f);
    _body->setCcdMotionThreshold(r);
    _body->setCcdSweptSphereRadius(r);
}

// ---- state ----

Vector3 Rigidbody::velocity() const {
    if (auto* b = Built()) return FromBt(b->getLinearVelocity());
    return _pendingVelocity;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (auto* b = Built()) {
        b->setLinearVelocity(ToBt(v));
        // Writing zero does not wake a sleeping body, so code may clear velocities each step
        // without keeping it awake.
        if (v != Vector3(0.0f)) b->activate();
    } else {
        _pendingVelocity = v;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (auto* b = Built()) return FromBt(b->getAngularVelocity());
    return _pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (auto* b = Built()) {
        b->setAngularVelocity(ToBt(w));
        if (w != Vector3(0.0f)) b->activate();
    } else {
        _pendingAngularVelocity = w;
    }
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    auto* b = Built();
    if (!b) return _pendingVelocity;
    // Bullet expects the offset from the centre of mass in world axes and adds spin cross offset:
    // a spin of (0, 0, 2) at offset (1, 0, 0) adds (0, 2, 0).
    return FromBt(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
}

Vector3 Rigidbody::position() const {
    if (auto* b = Built()) return BodyFrameToTransform(FromBt(b->getWorldTransform())).position;
    return transform()->position();
}

Quaternion Rigidbody::rotation() const {
    if (auto* b = Built()) return BodyFrameToTransform(FromBt(b->getWorldTransform())).rotation;
    return transform()->rotation();
}

void Rigidbody::SetPosition(const Vector3& p) {
    // The Transform is written first, as TeleportBody is handed no pose of its own.
    transform()->SetPosition(p);
    if (Built()) _physics->TeleportBody(this);
}

void Rigidbody::SetRotation(const Quaternion& r) {
    transform()->SetRotation(r);
    if (Built()) _physics->TeleportBody(this);
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!Built()) {
        transform()->SetPosition(p);
        return;
    }
    // Registers once for both kinds of target: a MoveRotation after a MovePosition finds the flag
    // set and only adds its value. A repeated call replaces the earlier target.
    if (!_hasMovePosition && !_hasMoveRotation) _physics->AddMoveTarget(this);
    _hasMovePosition = true;
    _movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& r) {
    if (!Built()) {
        transform()->SetRotation(r);
        return;
    }
    if (!_hasMovePosition && !_hasMoveRotation) _physics->AddMoveTarget(this);
    _hasMoveRotation = true;
    _moveRotation = glm::normalize(r);
}

// ---- forces ----

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    auto* b = Built();
    // A zero force returns before activate(), so it does not wake the body.
    if (!b || _isKinematic || force == Vector3(0.0f)) return;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Multiplying by mass makes the result independent of it: 10 on a mass of 3 applies a
            // force of 30.
            b->applyCentralForce(f * _mass);
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Writing the velocity directly bypasses the linear factor that Bullet applies to
            // forces, so frozen axes are masked here by hand.
            b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
            break;
    }
    b->activate();
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    auto* b = Built();
    if (!b || _isKinematic || torque == Vector3(0.0f)) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // Angular acceleration times the world inertia.
            btMatrix3x3 invInertia = b->getInvInertiaTensorWorld();
            // An axis with zero inverse inertia makes the matrix singular; the torque is then
            // applied unscaled.
            btMatrix3x3 inertia = invInertia.determinant() != 0 ? invInertia.inverse() : btMatrix3x3::getIdentity();
            b->applyTorque(inertia * t);
            break;
        }
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
            break;
    }
    b->activate();
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    auto* b = Built();
    if (!b || _isKinematic || force == Vector3(0.0f)) return;
    btVector3 f = ToBt(force);
    btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            b->applyForce(f * _mass, rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            // The centre of mass gains exactly f on free axes, while the spin gained still depends
            // on the inertia and the offset.
            b->applyImpulse(f * _mass, rel);
            break;
    }
    b->activate();
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    auto* b = Built();
    if (!b || _isKinematic) return;
    Vector3 centre = FromBt(b->getCenterOfMassPosition());
    float distance = glm::length(centre - position);
    if (radius > 0.0f && distance > radius) return;
    // Linear falloff from the true blast position, not the lowered one: 2.5 away with radius 10
    // leaves 0.75 of the force. A radius of zero or less means no limit and no falloff.
    float fade = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // The push comes from below the blast by upwardsModifier, which lifts what it throws.
    Vector3 from = position - Vector3(0.0f, upwardsModifier, 0.0f);
    Vector3 dir = Math::Normalize(centre - from);
    // A centre lying on the lowered point has no direction away from it, so the push goes straight
    // up.
    if (dir == Vector3(0.0f)) dir = Vector3(0.0f, 1.0f, 0.0f);
    AddForce(dir * (force * fade), mode);
}

// ---- mass properties ----

Vector3 Rigidbody::centerOfMass() const {
    if (Built()) return _com.position;
    return _centerOfMassSet ? _centerOfMass : Vector3(0.0f);
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    _centerOfMass = local;
    _centerOfMassSet = true;
    // Moving the centre of mass shifts the body frame against the Transform, so the world is told
    // of the change instead of the body being patched here.
    if (_entry >= 0 && !_physicsLife.expired()) _physics->BodyChanged(this);
}

void Rigidbody::ResetCenterOfMass() {
    _centerOfMassSet = false;
    if (_entry >= 0 && !_physicsLife.expired()) _physics->BodyChanged(this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (auto* b = Built()) return FromBt(b->getCenterOfMassPosition());
    return transform()->TransformPoint(centerOfMass());
}

Vector3 Rigidbody::inertiaTensor() const {
    if (_inertiaTensor != Vector3(0.0f)) return _inertiaTensor;
    // Called only for its flush, so that pending work is done before _autoInertia is read.
    Built();
    return _autoInertia * _mass;
}

void Rigidbody::SetInertiaTensor(const Vector3& diagonal) {
    // The floor also keeps an explicit tensor of zeros from being taken for the unset marker.
    _inertiaTensor = glm::max(diagonal, Vector3(1e-9f));
    if (_body) ApplyMassProperties();
}

void Rigidbody::ResetInertiaTensor() {
    _inertiaTensor = Vector3(0.0f);
    if (_body) ApplyMassProperties();
}

bool Rigidbody::IsSleeping() const {
    auto* b = Built();
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (auto* b = Built()) b->activate(true);
}

void Rigidbody::Sleep() {
    if (auto* b = Built()) {
        // Cleared first so that the body does not resume its old motion when it is woken.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}

} // namespace engine
