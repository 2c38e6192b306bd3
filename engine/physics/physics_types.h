// Registration of the physics components under the names files use.
//
// RegisterEngineTypes calls it; it registers Rigidbody, BoxCollider, SphereCollider, CapsuleCollider,
// MeshCollider, HingeJoint, ConfigurableJoint, FixedJoint and ConstantForce with their fields (the same names
// as their accessors), the abstract bases Collider and Joint, and the joint records and enums.
#pragma once

namespace engine {

class Registry;

void RegisterPhysicsTypes(Registry& registry);

} // namespace engine
