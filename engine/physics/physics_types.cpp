/*
 * Describes the physics components to the registry, giving each enum value, struct and field a
 * text name tied to its C++ counterpart. Everything happens in one function that fills the
 * registry it is given and keeps no state of its own. Enums and shared structs are registered
 * ahead of the components whose fields or bases use them. The names are separate string literals,
 * so renaming a C++ member leaves the registered name as it was.
 */
#include "engine/physics/physics_types.h"

#include "engine/assets/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// Fields are given as member pointers, so access through them reaches the stored member directly
// and not by way of a setter. A new member stays unknown to the registry until it gets a line
// here.
void RegisterPhysicsTypes(Registry& registry) {
    registry.Enum<ForceMode>("ForceMode")
        .Value("Force", ForceMode::Force)
        .Value("Acceleration", ForceMode::Acceleration)
        .Value("Impulse", ForceMode::Impulse)
        .Value("VelocityChange", ForceMode::VelocityChange);
    // The per-axis names stand beside names for whole groups, so freezing all movement can be
    // written as FreezePosition instead of three separate values.
    registry.Enum<RigidbodyConstraints>("RigidbodyConstraints")
        .Value("None", RigidbodyConstraints::None)
        .Value("FreezePositionX", RigidbodyConstraints::FreezePositionX)
        .Value("FreezePositionY", RigidbodyConstraints::FreezePositionY)
        .Value("FreezePositionZ", RigidbodyConstraints::FreezePositionZ)
        .Value("FreezeRotationX", RigidbodyConstraints::FreezeRotationX)
        .Value("FreezeRotationY", RigidbodyConstraints::FreezeRotationY)
        .Value("FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ)
        .Value("FreezePosition", RigidbodyConstraints::FreezePosition)
        .Value("FreezeRotation", RigidbodyConstraints::FreezeRotation)
        .Value("FreezeAll", RigidbodyConstraints::FreezeAll);
    registry.Enum<CollisionDetectionMode>("CollisionDetectionMode")
        .Value("Discrete", CollisionDetectionMode::Discrete)
        .Value("Continuous", CollisionDetectionMode::Continuous)
        .Value("ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic)
        .Value("ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative);
    registry.Enum<ConfigurableJointMotion>("ConfigurableJointMotion")
        .Value("Locked", ConfigurableJointMotion::Locked)
        .Value("Limited", ConfigurableJointMotion::Limited)
        .Value("Free", ConfigurableJointMotion::Free);

    // These are the settings of a body. What RebuildBody works out from them and from the
    // colliders, such as the shape, the automatic inertia and the depth, is left out because it is
    // derived again on each rebuild.
    registry.Component<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::_mass)
        .Field("drag", &Rigidbody::_drag)
        .Field("angularDrag", &Rigidbody::_angularDrag)
        .Field("useGravity", &Rigidbody::_useGravity)
        .Field("isKinematic", &Rigidbody::_isKinematic)
        .Field("constraints", &Rigidbody::_constraints)
        .Field("collisionDetectionMode", &Rigidbody::_collisionDetectionMode)
        .Field("sleepThreshold", &Rigidbody::_sleepThreshold)
        .Field("inertiaTensor", &Rigidbody::_inertiaTensor);

    // Registered as a struct and not as a component: it only supplies the fields that the concrete
    // colliders below take in through Base, so isTrigger, friction and bounciness are listed once.
    registry.Struct<Collider>("Collider")
        .Field("isTrigger", &Collider::_isTrigger)
        .Field("friction", &Collider::_friction)
        .Field("bounciness", &Collider::_bounciness);
    registry.Component<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Field("center", &BoxCollider::_center)
        .Field("size", &BoxCollider::_size);
    registry.Component<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("center", &SphereCollider::_center)
        .Field("radius", &SphereCollider::_radius);
    registry.Component<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("center", &CapsuleCollider::_center)
        .Field("radius", &CapsuleCollider::_radius)
        .Field("height", &CapsuleCollider::_height)
        .Field("direction", &CapsuleCollider::_direction);
    // The geometry is registered as the raw vertex and triangle data; the Bullet shape made from
    // it is not a field.
    registry.Component<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .Field("convex", &MeshCollider::_convex)
        .Field("vertices", &MeshCollider::_vertices)
        .Field("triangles", &MeshCollider::_triangles);

    registry.Struct<JointLimits>("JointLimits")
        .Field("min", &JointLimits::min)
        .Field("max", &JointLimits::max)
        .Field("bounciness", &JointLimits::bounciness);
    registry.Struct<SoftJointLimit>("SoftJointLimit")
        .Field("limit", &SoftJointLimit::limit)
        .Field("bounciness", &SoftJointLimit::bounciness);
    // Plays the same part for joints as Collider does for colliders. The connected body is a field
    // here, while the Bullet constraint is not, since Flush builds it for joints that have none.
    registry.Struct<Joint>("Joint")
        .Field("connectedBody", &Joint::_connectedBody)
        .Field("anchor", &Joint::_anchor)
        .Field("connectedAnchor", &Joint::_connectedAnchor)
        .Field("autoConfigureConnectedAnchor", &Joint::_autoConfigureConnectedAnchor)
        .Field("axis", &Joint::_axis)
        .Field("breakForce", &Joint::_breakForce)
        .Field("enableCollision", &Joint::_enableCollision);
    registry.Component<HingeJoint>("HingeJoint")
        .Base<Joint>()
        .Field("useLimits", &HingeJoint::_useLimits)
        .Field("limits", &HingeJoint::_limits);
    // Each of the six axes has its own motion setting. The limits are less even: the three linear
    // axes share one, angular X has a low and a high one, and angular Y and Z have one each.
    registry.Component<ConfigurableJoint>("ConfigurableJoint")
        .Base<Joint>()
        .Field("secondaryAxis", &ConfigurableJoint::_secondaryAxis)
        .Field("xMotion", &ConfigurableJoint::_xMotion)
        .Field("yMotion", &ConfigurableJoint::_yMotion)
        .Field("zMotion", &ConfigurableJoint::_zMotion)
        .Field("angularXMotion", &ConfigurableJoint::_angularXMotion)
        .Field("angularYMotion", &ConfigurableJoint::_angularYMotion)
        .Field("angularZMotion", &ConfigurableJoint::_angularZMotion)
        .Field("linearLimit", &ConfigurableJoint::_linearLimit)
        .Field("lowAngularXLimit", &ConfigurableJoint::_lowAngularXLimit)
        .Field("highAngularXLimit", &ConfigurableJoint::_highAngularXLimit)
        .Field("angularYLimit", &ConfigurableJoint::_angularYLimit)
        .Field("angularZLimit", &ConfigurableJoint::_angularZLimit);
    // Adds no fields of its own, so the shared joint fields are all it has.
    registry.Component<FixedJoint>("FixedJoint").Base<Joint>();

    registry.Component<ConstantForce>("ConstantForce")
        .Field("force", &ConstantForce::_force)
        .Field("relativeForce", &ConstantForce::_relativeForce)
        .Field("torque", &ConstantForce::_torque)
        .Field("relativeTorque", &ConstantForce::_relativeTorque);
}

} // namespace engine
