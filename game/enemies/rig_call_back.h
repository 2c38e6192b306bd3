// RigCallBack: a hostage's body part as projectiles meet it. A hit does nothing to it (the hostage's own contact
// decides its fate); the hit effect is the part's particle template, made at the point and facing the camera.
// InitFields takes the part's body and collider; the part runs it when it wakes. Main thread only.
#pragma once

#include <string>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "game/combat/hit_interfaces.h"
#include "game/combat/prefab.h"

namespace engine {
class Collider;
class Rigidbody;
} // namespace engine

namespace Zentrik {

class RigCallBack : public engine::Behaviour, public IHitReceiver, public IHitParticles {
public:
    void InitFields();
    void Awake() override { InitFields(); }
    engine::Rigidbody* RigidBody() const { return _rigidBody.Get(); }
    engine::Collider* Collider() const { return _collider.Get(); }

    // IHitReceiver: nothing happens.
    void Hit(float, const engine::Vector3&) override {}
    // IHitParticles
    void HitParticles(engine::Transform* pointHit) override;
    const std::string& PrefParticles() const override { return _particlesForHit.path; }

private:
    friend struct EnemiesReflection;

    Prefab _particlesForHit;
    engine::Ref<engine::Rigidbody> _rigidBody;
    engine::Ref<engine::Collider> _collider;
};

} // namespace Zentrik
