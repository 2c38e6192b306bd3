// HitMultiParticles: the richer hit effects of a body part. A bullet's point either strikes the skin (oil, and a
// decal on the visible bone while the enemy lives) or misses it (sparks); a head-shot kill shows the death effect
// once. The skin is the _colliderTrigger colliders on the visible bone (layer "DECALE_COLLIDER"), switched on only
// for the test ray. The decals are hidden when the part's enemy dies. Only projectile points on layer "BULLET"
// count. Main thread only.
#pragma once

#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "game/combat/prefab.h"

namespace engine {
class Collider;
}

namespace MyUtilites {
class EventData;
}

namespace Zentrik {

class EnemyPuppet;
class RigCompinent;

class HitMultiParticles : public engine::Behaviour {
public:
    // Length of the ray that looks for the skin through the point.
    static constexpr float RAY_LENGTH = 3.0f;

    void Init(RigCompinent* part, EnemyPuppet* owner);
    // The effect for a projectile at point; enemyHitPoints are the owner's after the hit.
    void HitParticles(engine::Transform* point, float enemyHitPoints);
    bool IsDeath() const { return _isDeath; }
    const std::vector<engine::Ref<engine::GameObject>>& Decals() const { return _decals; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct EnemiesReflection;

    void OnKillEnemy(const MyUtilites::EventData& data);
    void SetTriggers(bool on);

    Prefab _particleOil;
    Prefab _particleSparks;
    Prefab _particleDeath;
    Prefab _decale;
    std::vector<engine::Ref<engine::Collider>> _colliderTrigger;
    engine::Ref<engine::Transform> _boneAnimation;

    bool _isDeath = false;
    engine::Ref<RigCompinent> _rigCompinent;
    engine::Ref<EnemyPuppet> _selfEnemyPuppet;
    std::vector<engine::Ref<engine::GameObject>> _decals;
};

} // namespace Zentrik
