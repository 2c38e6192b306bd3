// Rocket: InitBullet faces the flight direction and pushes the body once with "SPEED_BULLET_FLY" as a force over
// one physics step (not divided by the time scale; the push force is not used). On contact, a rocket that carries
// a blast sphere blows it at its position with its damage, leaves its explosion effect under its parent and is
// destroyed; one without a sphere does nothing. Rockets take no part in the live cap and never time out. Main
// thread only.
#pragma once

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "game/combat/hit_interfaces.h"
#include "game/combat/prefab.h"

namespace engine {
class Rigidbody;
struct Collision;
} // namespace engine

namespace Zentrik {

class Rocket : public engine::Behaviour, public IProjectiles {
public:
    void InitBullet(float damage, float force, const engine::Vector3& directionFly) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    float Damage() const { return _damage; }

private:
    friend struct CombatReflection;
    engine::Ref<engine::Rigidbody> _rb;
    Prefab _particlesExplosive;
    float _damage = 0.0f;
    bool _blown = false;
};

} // namespace Zentrik
