#include "game/combat/rocket.h"

#include "engine/physics/rigidbody.h"
#include "engine/runtime/world.h"
#include "game/combat/surfaces.h"
#include "game/core/saves.h"

namespace Zentrik {

void Rocket::InitBullet(float damage, float, const engine::Vector3& directionFly) {
    transform()->SetRotation(engine::Math::LookRotation(directionFly));
    _damage = damage;
    if (engine::Rigidbody* rb = _rb.Get())
        rb->AddForce(transform()->forward() * Modules::Saves::Saves::SpeedBulletFly().Value());
}

void Rocket::OnCollisionEnter(const engine::Collision&) {
    // Destroyed at the end of the frame: a second contact of the same step must not blow it again.
    if (_blown) return;
    auto* sphere = GetComponent<SphereDestroyed>();
    if (!sphere) return;
    _blown = true;
    const engine::Vector3 at = transform()->position();
    sphere->SelfDestroy(at, _damage);
    _particlesExplosive.Spawn(transform()->parent(), at);
    engine::Destroy(gameObject());
}

} // namespace Zentrik
