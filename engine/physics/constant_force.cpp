/*
 * Registers the component with its world's PhysicsWorld while enabled and removes it on disable or
 * destruction, provided it holds a slot and the lifetime token has not expired.
 */
#include "engine/physics/constant_force.h"

#include "engine/physics/physics_world.h"
#include "engine/runtime/world.h"

namespace engine {

ConstantForce::~ConstantForce() {
    if (_entry >= 0 && !_physicsLife.expired()) _physics->RemoveConstantForce(this);
}

void ConstantForce::OnEnable() {
    _physics = PhysicsWorld::Of(*world());
    _physicsLife = _physics->life();
    _physics->AddConstantForce(this);
}

void ConstantForce::OnDisable() {
    if (_entry >= 0 && !_physicsLife.expired()) _physics->RemoveConstantForce(this);
}

} // namespace engine
