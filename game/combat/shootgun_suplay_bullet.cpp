#include "game/combat/shootgun_suplay_bullet.h"

#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"

namespace Zentrik {

namespace {

// How far ahead of the shell a pellet may start.
constexpr float kMaxSpawnAhead = 2.0f;

} // namespace

engine::Vector3 ShootgunSuplayBullet::PelletOffset(int index, int count, bool horizontal) {
    if (index <= 0) return engine::Vector3(0.0f);
    using engine::Random;
    // Horizontal shells spread wide and flat, the others narrower and taller.
    const float side = horizontal ? 0.09f : 0.07f;
    const float height = horizontal ? 0.005f : 0.06f;
    const bool firstHalf = index < count / 2;
    const float lo = firstHalf ? 0.0f : -side;
    const float hi = firstHalf ? side : 0.0f;
    // One draw per axis, in x, y, z order.
    const float x = Random::Range(lo, hi);
    const float y = Random::Range(-height, height);
    const float z = Random::Range(lo, hi);
    return engine::Vector3(x, y, z);
}

void ShootgunSuplayBullet::InitBullet(float damage, float force, const engine::Vector3& directionFly) {
    engine::Transform* t = transform();
    t->SetRotation(engine::Math::LookRotation(directionFly));
    for (int i = 0; i < _countSupplayBullet; ++i) {
        const engine::Vector3 offset = PelletOffset(i, _countSupplayBullet, isHorizontal);
        const engine::Vector3 at = t->position() + t->forward() * engine::Random::Range(0.0f, kMaxSpawnAhead);
        engine::GameObject* pellet = _prefBullet.Spawn(t->parent(), at);
        if (!pellet) {
            if (!_prefBullet.empty())
                engine::Debug::LogError("ShootgunSuplayBullet: " + _prefBullet.path +
                                        " could not be made; the shell fires nothing more");
            break;
        }
        auto* projectile = pellet->GetComponent<IProjectiles>();
        if (!projectile) {
            engine::Debug::LogError("ShootgunSuplayBullet: " + _prefBullet.path +
                                    " has no projectile on its root; the shell fires nothing more");
            engine::Destroy(pellet);
            break;
        }
        projectile->InitBullet(damage, force, directionFly + offset);
    }
    gameObject()->SetActive(false);
}

} // namespace Zentrik
