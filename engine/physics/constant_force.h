// A force and torque added to the object's Rigidbody before every physics step, while enabled.
//
// force and torque are world space; relativeForce and relativeTorque are in the body's local axes. Needs a
// Rigidbody on the same object (without one it does nothing). Values may change at any time.
#pragma once

#include <memory>

#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"

namespace engine {

class Registry;
class PhysicsWorld;
class Rigidbody;

class ConstantForce : public Behaviour {
public:
    ~ConstantForce() override;

    const Vector3& force() const { return _force; }
    void SetForce(const Vector3& f) { _force = f; }
    const Vector3& relativeForce() const { return _relativeForce; }
    void SetRelativeForce(const Vector3& f) { _relativeForce = f; }
    const Vector3& torque() const { return _torque; }
    void SetTorque(const Vector3& t) { _torque = t; }
    const Vector3& relativeTorque() const { return _relativeTorque; }
    void SetRelativeTorque(const Vector3& t) { _relativeTorque = t; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend void RegisterPhysicsTypes(Registry& registry);
    Vector3 _force{0.0f};
    Vector3 _relativeForce{0.0f};
    Vector3 _torque{0.0f};
    Vector3 _relativeTorque{0.0f};
    Ref<Rigidbody> _body; // found on first use
    PhysicsWorld* _physics = nullptr;
    std::weak_ptr<void> _physicsLife;
    int _entry = -1;
};

} // namespace engine
