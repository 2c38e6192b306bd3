/*
 * Takes an armour piece from its first lookups to its fall. Start leads to Init, which gathers the
 * components and then calls the subclass hook for collisions; OnHit counts health down and hands
 * over to DestroyEqipment at the break. For a helmet that step undoes what Start and
 * IgnoreEnemy(true) set up, frees the body and starts ShrinkAndHide, while Update waits beside it
 * for the floor.
 */
#include "game/enemies/equipment.h"

#include <random>

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/world.h"
#include "game/enemies/enemy_puppet.h"

namespace Zentrik {

namespace {

// Distance below a broken helmet at which it counts as lying on the floor.
constexpr float kGroundedDistance = 0.5f;

// The generator is static, so it is seeded once and its sequence runs on across calls. limit must
// not be negative: 7 gives an angle from -7 up to 7.
float RandomAngle(float limit) {
    static std::mt19937 random{std::random_device{}()};
    return std::uniform_real_distribution<float>(-limit, limit)(random);
}

} // namespace

void Equipment::Start() { Init(); }

void Equipment::Init() {
    _rigidbodyEquipment = GetComponent<engine::Rigidbody>();
    _colliderEquipment = GetComponent<engine::Collider>();
    _enemyPuppet = gameObject()->GetComponentInParent<EnemyPuppet>();
    _health = _maxHealth;
    // Last, because Helmet's version reads _colliderEquipment and does nothing while it is null.
    ColliderIgnorEnemey();
}

void Equipment::OnHit(int damage, const engine::Vector3&) {
    // Health may go below zero: from 2, three hits of 1 leave 1, 0 and -1, with the break at 0.
    _health -= damage;
    // A broken piece keeps taking the shots aimed at it, but it breaks only once.
    if (_health <= 0 && !_broken) {
        _broken = true;
        DestroyEqipment();
    }
}

void Helmet::Start() {
    Equipment::Start();
    // A configured collider wins. The search starts at the parent so that the helmet's own
    // collider is not taken for the head's.
    if (!_parentCollider) {
        engine::Transform* parent = transform()->parent();
        if (parent) _parentCollider = parent->gameObject()->GetComponentInParent<engine::Collider>();
    }
    if (engine::Collider* head = _parentCollider.Get()) head->SetEnabled(false);
}

void Helmet::ColliderIgnorEnemey() {
    _enemyPuppet = gameObject()->GetComponentInParent<EnemyPuppet>();
    IgnoreEnemy(true);
}

void Helmet::IgnoreEnemy(bool ignore) {
    EnemyPuppet* enemy = _enemyPuppet.Get();
    engine::Collider* own = _colliderEquipment.Get();
    if (!enemy || !own) return;
    const engine::GameObject* child = _childrenCollider ? _childrenCollider->gameObject() : nullptr;
    for (auto* collider : enemy->gameObject()->GetComponentsInChildren<engine::Collider>(true)) {
        if (collider->gameObject() == gameObject() || collider->gameObject() == child) continue;
        engine::Physics::IgnoreCollision(own, collider, ignore);
    }
}

void Helmet::OnHit(int damage, const engine::Vector3& impulse) {
    // The turn replaces the local rotation, so repeated hits do not add up beyond the limits.
    if (isRandomRotationHit)
        transform()->SetLocalRotation(
            engine::Math::Euler({RandomAngle(RANDOM_ROTATION_OBJECT.x), RandomAngle(RANDOM_ROTATION_OBJECT.y),
                                 RandomAngle(RANDOM_ROTATION_OBJECT.z)}));
    Equipment::OnHit(damage, impulse);
}

void Helmet::DestroyEqipment() {
    if (engine::Collider* head = _parentCollider.Get()) head->SetEnabled(true);
    if (engine::Rigidbody* rb = _rigidbodyEquipment.Get()) rb->SetIsKinematic(false);
    IgnoreEnemy(false);
    // The helmet leaves the figure: its holder goes to the enemy's great-grandparent (the level's side).
    engine::Transform* holder = transform()->parent();
    EnemyPuppet* enemy = _enemyPuppet.Get();
    if (holder && enemy) {
        engine::Transform* up = enemy->transform();
        // Three steps up: parent, grandparent, great-grandparent. In a shallower tree up ends as
        // null, and that is what SetParent gets.
        for (int i = 0; i < 3 && up; ++i) up = up->parent();
        holder->SetParent(up, true);
    }
    if (gameObject()->activeInHierarchy()) StartCoroutine(ShrinkAndHide());
}

void Helmet::Update() {
    if (IsAlive() || _settled) return;
    const int floor = engine::LayerMask::GetMask({"FLOOR"});
    if (floor == 0 || !engine::Physics::Raycast(transform()->position(), {0, -1, 0}, kGroundedDistance, floor)) return;
    _settled = true;
    if (engine::Rigidbody* rb = _rigidbodyEquipment.Get()) rb->SetDrag(0.0f);
    engine::Collider* child = _childrenCollider.Get();
    if (child) child->SetEnabled(false);
    for (auto* hinge : gameObject()->GetComponentsInChildren<engine::HingeJoint>(true)) engine::Destroy(hinge);
    if (child)
        if (auto* body = child->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
}

engine::Routine Helmet::ShrinkAndHide() {
    // Each broken helmet runs its own shrink, so destroying one never stops another's.
    float waited = 0.0f;
    co_await engine::WaitForSeconds(_timerStartScale);
    waited += _timerStartScale;
    // With the defaults the shrink runs from 1.5 to 3 seconds. Each frame covers a fifth of what
    // is left, so a scale of 1 goes to 0.8002, then to about 0.6404.
    while (waited < _timerDestoy) {
        engine::Rigidbody* rb = _rigidbodyEquipment.Get();
        if (!rb) break;
        rb->SetIsKinematic(true);
        const engine::Vector3 scale = transform()->localScale();
        if (engine::Math::Approximately(scale.x, SCALEDESTROYED)) break;
        transform()->SetLocalScale(glm::mix(scale, engine::Vector3(SCALEDESTROYED), _speedScale));
        co_await engine::NextFrame();
        waited += world()->time().deltaTime;
    }
    // When the loop ends early the rest is waited out here, so the holder is still hidden at about
    // _timerDestoy.
    if (waited < _timerDestoy) co_await engine::WaitForSeconds(_timerDestoy - waited);
    if (engine::Transform* holder = transform()->parent()) holder->gameObject()->SetActive(false);
}

} // namespace Zentrik
