// Armour: pieces that sit on an enemy's body part and take its bullets until they break.
//
// An Equipment sits on an object that also carries a RigCompinent (the piece is a body part of its own). Every
// bullet on it costs the piece one health point and the enemy nothing; the enemy pushes the covered part
// (ParentCollider's body part) instead. At 0 health the piece breaks (DestroyEqipment, once). Helmet is the
// head's piece: while whole it switches the head's collider off, so it alone takes the shots at the head; broken,
// it falls off, shrinks after _timerStartScale seconds and is hidden after _timerDestoy. Main thread only.
#pragma once

#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"

namespace engine {
class Collider;
class Rigidbody;
} // namespace engine

namespace Zentrik {

class EnemyPuppet;

// An armour piece with health.
class IEquipment {
public:
    virtual ~IEquipment() = default;
    virtual void Init() = 0;
    virtual void OnHit(int damage, const engine::Vector3& impulse) = 0;
};

class Equipment : public engine::Behaviour, public IEquipment {
public:
    bool IsAlive() const { return _health > 0; }
    int Health() const { return _health; }
    // Upward impulse on the piece per hit.
    int ImpulceArmorBreak() const { return _impulceArmorBreak; }
    // The collider of the body part the piece covers.
    engine::Collider* ParentCollider() const { return _parentCollider.Get(); }
    bool IsBroken() const { return _broken; }

    // Own body and collider, the owner, full health; then the collisions with the owner are set.
    void Init() override;
    // Health drops by damage; at 0 or less the piece breaks.
    void OnHit(int damage, const engine::Vector3& impulse) override;

    void Start() override;

protected:
    friend struct EnemiesReflection;

    virtual void ColliderIgnorEnemey() = 0;
    // Breaks the piece; the caller runs it once.
    virtual void DestroyEqipment() = 0;

    int _maxHealth = 1;
    int _impulceArmorBreak = 0;
    engine::Ref<engine::Collider> _parentCollider;
    engine::Ref<engine::Rigidbody> _rigidbodyEquipment;
    engine::Ref<engine::Collider> _colliderEquipment;
    engine::Ref<EnemyPuppet> _enemyPuppet;
    int _health = 0;
    bool _broken = false;
};

class Helmet : public Equipment {
public:
    static constexpr float SCALEDESTROYED = 0.001f;
    // Largest random turn per hit, degrees about x, y and z.
    static inline const engine::Vector3 RANDOM_ROTATION_OBJECT{7.0f, 20.0f, 8.0f};

    void Start() override;
    // While broken: once the floor is within 0.5 below, the helmet settles (no drag, its child collider and hinges
    // gone, the child's body kinematic).
    void Update() override;
    void OnHit(int damage, const engine::Vector3& impulse) override;

protected:
    friend struct EnemiesReflection;

    void ColliderIgnorEnemey() override;
    void DestroyEqipment() override;
    // Sets the collisions between the helmet and the enemy's other colliders.
    void IgnoreEnemy(bool ignore);
    engine::Routine ShrinkAndHide();

    float _timerDestoy = 3.0f;
    float _timerStartScale = 1.5f;
    float _speedScale = 0.2f;
    engine::Ref<engine::Collider> _childrenCollider;
    bool isRandomRotationHit = false;
    bool _settled = false;
};

} // namespace Zentrik
