// What projectiles meet besides enemies: the floor and wall surfaces with their hit effect (Floor), the marker of
// walls that thrown blades nail body parts to (NailedWall), the blast seam a rocket blows (SphereDestroyed), and
// the placing every hit effect shares (FaceMainCamera). Main thread only.
#pragma once

#include <string>

#include "engine/runtime/game_object.h"
#include "game/combat/hit_interfaces.h"
#include "game/combat/prefab.h"

namespace engine {
class World;
}

namespace Zentrik {

// Where hit effects go: under the scene's Level, so they are released with the level in play instead of piling up
// for the whole run; null (a root) without one.
engine::Transform* EffectParent(engine::World& world);

// Turns an effect to face the main camera and then half a turn about its own up axis (nothing more without a
// camera), so its front shows.
void FaceMainCamera(engine::Transform* effect);

// A surface that plays an effect where a projectile strikes it; it puts its object on layer "FLOOR" when it starts.
class Floor : public engine::Behaviour, public IHitParticles {
public:
    // Creates the effect at the point, unrotated, under EffectParent, and faces it to the camera (nothing without a
    // template).
    void HitParticles(engine::Transform* pointHit) override;
    const std::string& PrefParticles() const override { return _prefParticles.path; }

    void Start() override;

private:
    friend struct CombatReflection;
    Prefab _prefParticles;
};

// A wall thrown blades can nail body parts to; it puts its object on layer "FLOOR" when it starts.
class NailedWall : public engine::Behaviour {
public:
    void Start() override;
};

// The blast sphere a rocket carries. Here it is only the seam a rocket blows on contact; the blast that damages
// and pushes what stands around belongs to the props.
class SphereDestroyed : public engine::Behaviour {
public:
    virtual void SelfDestroy(const engine::Vector3& position, float damage);
};

} // namespace Zentrik
