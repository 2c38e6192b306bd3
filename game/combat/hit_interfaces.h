// The hit interfaces: how a weapon hands a projectile its shot, and how what a projectile or blast touches talks
// back. Components implement them next to engine::Behaviour and are found with GetComponent<Interface>().
//
// A shot: the weapon creates the projectile template and calls IProjectiles::InitBullet once, at once. A hit: the
// projectile calls IHitReceiver::Hit on what it touched (an enemy's body part through IBodyPart, which also lets the
// projectile stick to it) and IHitParticles::HitParticles for the surface's effect. Blades pin body parts to walls
// through INeiledly. The enemy side (game/enemies) builds on this folder, so projectiles know enemies only through
// these interfaces. Main thread only; never keep an interface pointer across frames (hold a Ref of its component).
#pragma once

#include <string>

#include "engine/math/math.h"

namespace engine {
class Material;
class Transform;
} // namespace engine

namespace Zentrik {

// What a weapon fires.
class IProjectiles {
public:
    virtual ~IProjectiles() = default;
    // Called once, right after the projectile is created: damage, push force and the flight direction (world).
    virtual void InitBullet(float damage, float force, const engine::Vector3& directionFly) = 0;
};

// Anything a projectile or a blast can hit.
class IHitReceiver {
public:
    virtual ~IHitReceiver() = default;
    // Takes a hit with this damage and push (world, the projectile's own units).
    virtual void Hit(float damage, const engine::Vector3& impulce) = 0;
};

// A surface's hit effect.
class IHitParticles {
public:
    virtual ~IHitParticles() = default;
    // Plays the effect where pointHit is (the projectile's transform at the contact).
    virtual void HitParticles(engine::Transform* pointHit) = 0;
    // The effect's template (an asset path), "" when none.
    virtual const std::string& PrefParticles() const = 0;
};

// A body part that thrown blades can pin to a wall.
class INeiledly {
public:
    virtual ~INeiledly() = default;
    // Pins the part at a world point.
    virtual void SetNailed(const engine::Vector3& point) = 0;
    // The part's enemy is pinned (by any of its parts).
    virtual bool IsNailed() const = 0;
    // This part is pinned.
    virtual bool IsNailedRig() const = 0;
};

// One physical body part of an enemy, as a projectile that hit it sees it (the enemy's RigCompinent).
class IBodyPart : public IHitReceiver {
public:
    // Puts the animated bone of the part where the physical part is (after a hit, so a stuck projectile follows).
    virtual void EqualBone() = 0;
    // The part is a hand (a pinned hand hangs higher).
    virtual bool IsHands() const = 0;
    // Hit points of the enemy the part belongs to (above 0: alive).
    virtual float EnemyHitPoints() const = 0;
    // The material a dead enemy's stuck blades take, or null.
    virtual const engine::Material* DeadMaterial() const = 0;
};

} // namespace Zentrik
