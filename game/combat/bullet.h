// The projectiles a weapon fires, one object per shot, never reused (the shotgun shell and the rocket are in their
// own headers).
//
// Bullet: InitBullet faces the flight direction, rolls the bullet at random about it, sprays it by up to
// _rangeSpray.y along its rolled up axis, and pushes its body once with "SPEED_BULLET_FLY" / the time scale as a
// force over one physics step (the slowed step of slow motion then gives the same speed). On its first contact it
// hits what it touched (an enemy's body part with _force along the aim line, anything else with its own velocity),
// plays the surface's hit effect, leaves a hole unless it hit an enemy, a dead body or a hostage, and switches
// itself off; a bullet that hits nothing switches off after DELAY_DISABLE seconds. While live it has lost its
// collider once "KILL_HOSTAGE" or "DEFEATE" was heard.
//
// BulletNearFight, the thrown blade: no roll or spray; it spins while it flies, sticks in what it hits, can pin the
// body part it hits to a NailedWall behind it, and after a surface hit switches off TIME_LIFE_AFTER_HIT seconds
// later. A blade that flies on switches off after DELAY_DISABLE seconds like a bullet.
//
// The caps: every launch enters the game scene manager's PoolBullet and every hole its PoolDecale; past 8 live
// projectiles or 10 holes the oldest entry is switched off (entries already off or destroyed count too). Without a
// scene manager there are no caps. Main thread only.
#pragma once

#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"
#include "game/combat/hit_interfaces.h"
#include "game/combat/prefab.h"

namespace engine {
class Collider;
class Renderer;
class Rigidbody;
class TrailRenderer;
struct Collision;
} // namespace engine

namespace Zentrik {

class Bullet : public engine::Behaviour, public IProjectiles {
public:
    static constexpr float DELAY_DISABLE = 3.0f;
    static constexpr size_t MAX_BULLET_POOL = 8;
    static constexpr size_t MAX_DECALE_POOL = 10;

    void InitBullet(float damage, float force, const engine::Vector3& directionFly) override;
    // Enters this projectile into PoolBullet; past MAX_BULLET_POOL the oldest entry is switched off.
    virtual void HandlerPoolBullet();
    // Enters a hole into PoolDecale; past MAX_DECALE_POOL the oldest hole is switched off.
    static void HandlePoolDecale(engine::Transform* decale);

    // The "FORCE_BULLET" player value.
    static float Force();

    // The launch force used, the push given by the weapon, the aim line before spray.
    float SpeedBulletFly() const { return _speedBulletFly; }
    float PushForce() const { return _force; }
    const engine::Vector3& StartDirectionFly() const { return _startDirectionFly; }
    bool DidCreateDecale() const { return _didCreateDecale; }

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    friend struct CombatReflection;

    // Steps shared with the blade: takes the own collider, keeps damage and aim line, faces it.
    void TakeShot(float damage, const engine::Vector3& directionFly);
    // Keeps the push and gives the body its launch force.
    void Launch(float force);
    // Collider, trail and flight effect off; the rigid body removed (at the end of the frame).
    void StopFlying();
    void RemoveBody();
    void SwitchOffCollider();
    // An enemy hit: stops flying, hits the collider's body part along the aim line and sticks to it; the part, or
    // null when the collider carries none.
    IBodyPart* HitBodyPart(engine::Collider* hitCollider);
    engine::Routine SelfDisable(float seconds);

    engine::Ref<engine::Rigidbody> _rb;
    engine::Ref<engine::TrailRenderer> _trail;
    engine::Ref<engine::GameObject> _FXFly;
    engine::Vector3 _rangeSpray{0.0f};
    Prefab _decals;
    float _force = 0.0f;
    float _speedBulletFly = 0.0f;
    float _damage = 0.0f;
    engine::Ref<engine::Collider> _colliderBullet;
    engine::Vector3 _startDirectionFly{0.0f, 0.0f, 1.0f};
    bool _didCreateDecale = false;
    bool overlapped = false;
    engine::RoutineHandle _corSelfDisable;

private:
    void MakeDecale(const engine::Collision& collision, engine::GameObject* hitObject);
};

class BulletNearFight : public Bullet {
public:
    static constexpr float TIME_LIFE_AFTER_HIT = 8.0f;
    // How far above the wall hit a pinned hand and any other pinned part hang.
    static constexpr float NAIL_LIFT_HANDS = 0.7f;
    static constexpr float NAIL_LIFT = 0.3f;

    void InitBullet(float damage, float force, const engine::Vector3& directionFly) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    bool SelfDisableForTimer() const { return _selfDisableForTimer; }

private:
    friend struct CombatReflection;

    engine::Routine RotateAnim();
    void StopRotate();
    // Pins the part to the first nailable wall the ray along the aim line finds behind it.
    void TryNail(engine::Collider* partCollider, IBodyPart* part, INeiledly* nailable);

    float _speedRotateAnim = 0.0f;
    engine::Ref<engine::Transform> _transformRenderer;
    engine::Vector3 _finalRotate{0.0f};
    engine::Vector3 _startRotateFly{0.0f};
    engine::Ref<engine::Renderer> _renderer;
    float _maxDistanceNailed = 1.0f;
    engine::RoutineHandle _corRotate;
    bool _selfDisableForTimer = false;
};

} // namespace Zentrik
