/*
 * Flies a shot, reports what it hits and settles it afterwards. InitBullet aims the object, pushes
 * its rigidbody, enters it in the scene manager's queue and starts a switch-off timer;
 * OnCollisionEnter then passes the damage to a body part or a hit receiver. The plain bullet may
 * leave a hole and switches itself off, while the blade spins in flight, can stay where it struck
 * and can pin an enemy to a wall. The rigidbody reference and the coroutine handles are shared
 * between these steps and are cleared once the flight or the spin is over.
 */
#include "game/combat/bullet.h"

#include <deque>
#include <memory>
#include <type_traits>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "game/combat/surfaces.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"
#include "game/level/game_scene_manager.h"

namespace Zentrik {

namespace {

namespace Names = MyUtilites::EventNames;
using MyUtilites::EventManager;

// How far a hole sits out of the surface, and how far behind the surface the point it faces lies.
constexpr float kDecaleLift = 0.01f;
constexpr float kFaceDepth = 2000.0f;

bool OnLayer(const engine::GameObject* go, const char* layer) {
    return go->layer() == engine::LayerMask::NameToLayer(layer);
}

// The queue gets the entry; past cap the oldest one leaves, and is switched off when it still exists.
template <class T>
void Enqueue(std::deque<engine::Ref<T>>& queue, T* entry, size_t cap) {
    // With a cap of 2, adding C to A and B drops A. The reference may already be empty by then,
    // since the queue does not keep its entries alive.
    queue.emplace_back(entry);
    if (queue.size() <= cap) return;
    engine::Ref<T> oldest = queue.front();
    queue.pop_front();
    if (T* gone = oldest.Get()) {
        if constexpr (std::is_same_v<T, engine::GameObject>)
            gone->SetActive(false);
        else
            gone->gameObject()->SetActive(false);
    }
}

} // namespace

float Bullet::Force() { return Modules::Saves::Saves::ForceBullet().Value(); }

// The direction is stored before any spray is applied, so a hit pushes the body part along the aim
// line and not along the tilted flight. The collider found here is the one SwitchOffCollider acts
// on.
void Bullet::TakeShot(float damage, const engine::Vector3& directionFly) {
    _colliderBullet = gameObject()->GetComponentInChildren<engine::Collider>();
    _damage = damage;
    _startDirectionFly = directionFly;
    transform()->SetRotation(engine::Math::LookRotation(directionFly));
}

// The force is kept for the hit; what drives the flight is the saved bullet speed. The push goes
// along forward, so the rotation must be final before this is called.
void Bullet::Launch(float force) {
    _force = force;
    // The slowed physics step of slow motion gives a force over one step less speed; dividing by the time scale
    // gives it back. At time scale 0 nothing steps, and the force is given as it is.
    const float timeScale = engine::Time::timeScale();
    const float speed = Modules::Saves::Saves::SpeedBulletFly().Value();
    // A speed of 1000 at time scale 0.25 becomes 4000.
    _speedBulletFly = timeScale > 0.0f ? speed / timeScale : speed;
    if (engine::Rigidbody* rb = _rb.Get()) rb->AddForce(transform()->forward() * _speedBulletFly);
}

void Bullet::InitBullet(float damage, float force, const engine::Vector3& directionFly) {
    TakeShot(damage, directionFly);
    engine::Transform* t = transform();
    engine::Vector3 euler = t->localEulerAngles();
    euler.z = engine::Random::Range(0.0f, 360.0f);
    t->SetLocalEulerAngles(euler);
    // The roll turned the up axis at random, so the spray tilts the flight to a random side of the aim line.
    const engine::Vector3 sprayed = t->forward() + t->up() * engine::Random::Range(-_rangeSpray.y, _rangeSpray.y);
    // Passing the rolled up axis keeps the random roll while the nose turns. An offset of 0.1
    // tilts the flight by about 5.7 degrees.
    t->SetRotation(engine::Math::LookRotation(sprayed, t->up()));
    Launch(force);
    HandlerPoolBullet();
    // A timer left from an earlier shot of the same object would switch this one off too soon.
    if (_corSelfDisable) StopCoroutine(_corSelfDisable);
    _corSelfDisable = StartCoroutine(SelfDisable(DELAY_DISABLE));
}

// Without a scene manager the bullet is not queued, and its own timer or a hit is what switches it
// off.
void Bullet::HandlerPoolBullet() {
    if (GameSceneManager* manager = GameSceneManager::Instance())
        Enqueue(manager->PoolBullet(), gameObject(), MAX_BULLET_POOL);
}

void Bullet::HandlePoolDecale(engine::Transform* decale) {
    if (GameSceneManager* manager = GameSceneManager::Instance())
        Enqueue(manager->PoolDecale(), decale, MAX_DECALE_POOL);
}

engine::Routine Bullet::SelfDisable(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    gameObject()->SetActive(false);
}

void Bullet::SwitchOffCollider() {
    if (engine::Collider* collider = _colliderBullet.Get()) collider->SetEnabled(false);
}

void Bullet::RemoveBody() {
    if (engine::Rigidbody* rb = _rb.Get()) engine::Destroy(rb);
    // Cleared at once, so later code that asks for the velocity takes its zero fallback and does
    // not touch a body marked for destruction.
    _rb = nullptr;
}

void Bullet::StopFlying() {
    SwitchOffCollider();
    if (engine::TrailRenderer* trail = _trail.Get()) trail->SetEnabled(false);
    if (engine::GameObject* fx = _FXFly.Get()) fx->SetActive(false);
    RemoveBody();
}

// Ends the flight first, whatever was hit, then damages the part and attaches the bullet to it.
// Returns null when there was no collider or no part, and then the bullet stays unattached.
IBodyPart* Bullet::HitBodyPart(engine::Collider* hitCollider) {
    StopFlying();
    // Every collider on the enemy layer should carry a body part; one without takes the bullet and nothing more.
    auto* part = hitCollider ? hitCollider->GetComponent<IBodyPart>() : nullptr;
    if (!part) return nullptr;
    // The push is the aim direction times the force: (0, 0, 1) with a force of 50 gives (0, 0,
    // 50).
    part->Hit(_damage, _startDirectionFly * _force);
    part->EqualBone();
    transform()->SetParent(hitCollider->transform(), true);
    return part;
}

void Bullet::OnCollisionEnter(const engine::Collision& collision) {
    // A bullet reports one contact: a second collider touched in the same step finds it off.
    if (!gameObject()->activeInHierarchy() || !collision.gameObject) return;
    engine::GameObject* hitObject = collision.gameObject;
    engine::Collider* hitCollider = collision.collider;
    if (OnLayer(hitObject, "ENEMY")) {
        HitBodyPart(hitCollider);
    } else if (auto* receiver = hitObject->GetComponent<IHitReceiver>()) {
        // Unlike a body part, a receiver gets the bullet's current velocity, so the rigidbody must
        // still be there at this point.
        receiver->Hit(_damage, _rb ? _rb->velocity() : engine::Vector3(0.0f));
    }
    // The hit may have switched this bullet off already (an enemy's kill ending the attempt, say).
    if (!gameObject()->activeInHierarchy()) return;
    if (auto* particles = hitObject->GetComponent<IHitParticles>()) particles->HitParticles(transform());
    if (!OnLayer(hitObject, "ENEMY") && !OnLayer(hitObject, "DEAD") && !OnLayer(hitObject, "HOSTAGE") &&
        !_didCreateDecale)
        MakeDecale(collision, hitObject);
    // Comes last because the particles and the hole still use the bullet; being off is also what
    // the check at the top looks for on a further contact.
    gameObject()->SetActive(false);
}

void Bullet::MakeDecale(const engine::Collision& collision, engine::GameObject* hitObject) {
    if (_decals.empty() || collision.contacts.empty()) return;
    // Set before the spawn, so a spawn that returns nothing still uses up this bullet's one hole.
    _didCreateDecale = true;
    const engine::ContactPoint& contact = collision.contacts.front();
    // For a contact at z 5 with normal (0, 0, -1) the hole sits at z 4.99 and faces the point at z
    // 2005, straight into the surface. The lift keeps the two from flickering in the same plane.
    engine::GameObject* decale = _decals.Spawn(nullptr, contact.point + contact.normal * kDecaleLift);
    if (!decale) return;
    decale->transform()->LookAt(contact.point - contact.normal * kFaceDepth);
    // Parented after it is placed, so that the hole follows a surface that moves.
    decale->transform()->SetParent(hitObject->transform(), true);
    HandlePoolDecale(decale->transform());
}

void Bullet::OnEnable() {
    EventManager::StartListening(Names::KILL_HOSTAGE, this, &Bullet::SwitchOffCollider);
    EventManager::StartListening(Names::DEFEATE, this, &Bullet::SwitchOffCollider);
}

// Mirrors OnEnable name for name; an event added there needs its counterpart here, or a
// switched-off bullet would keep listening.
void Bullet::OnDisable() {
    EventManager::StopListening(Names::KILL_HOSTAGE, this, &Bullet::SwitchOffCollider);
    EventManager::StopListening(Names::DEFEATE, this, &Bullet::SwitchOffCollider);
}

// The blade.

void BulletNearFight::InitBullet(float damage, float force, const engine::Vector3& directionFly) {
    // No roll and no spray here, so the blade flies exactly along the aim.
    TakeShot(damage, directionFly);
    Launch(force);
    HandlerPoolBullet();
    if (_corSelfDisable) StopCoroutine(_corSelfDisable);
    _corSelfDisable = StartCoroutine(SelfDisable(DELAY_DISABLE));
    if (engine::Transform* visual = _transformRenderer.Get())
        visual->SetLocalRotation(visual->localRotation() * engine::Math::Euler(_startRotateFly));
    _corRotate = StartCoroutine(RotateAnim());
}

// Has no end of its own and runs until StopRotate stops it. The step is the same each frame,
// whatever the frame's length.
engine::Routine BulletNearFight::RotateAnim() {
    while (true) {
        co_await engine::EndOfFrame();
        if (engine::Transform* visual = _transformRenderer.Get())
            visual->SetLocalRotation(visual->localRotation() *
                                     engine::Math::AngleAxis(_speedRotateAnim, engine::Vector3(1, 0, 0)));
    }
}

// Also cancels the switch-off timer, so a blade that should still vanish needs a new one started
// after this call. The handles are emptied, which makes a second call stop nothing.
void BulletNearFight::StopRotate() {
    if (_corRotate) StopCoroutine(_corRotate);
    _corRotate = {};
    if (_corSelfDisable) StopCoroutine(_corSelfDisable);
    _corSelfDisable = {};
    if (engine::Transform* visual = _transformRenderer.Get())
        visual->SetLocalRotation(engine::Math::Euler(_finalRotate));
}

void BulletNearFight::OnCollisionEnter(const engine::Collision& collision) {
    if (!gameObject()->activeInHierarchy() || !collision.gameObject) return;
    engine::GameObject* hitObject = collision.gameObject;
    engine::Collider* hitCollider = collision.collider;
    if (OnLayer(hitObject, "ENEMY")) {
        if (IBodyPart* part = HitBodyPart(hitCollider)) {
            // Read after the hit has been applied, so this is the blow that killed or one on an
            // enemy already dead. The blade wears its own copy of the dead material.
            if (part->EnemyHitPoints() <= 0.0f) {
                engine::Renderer* renderer = _renderer.Get();
                if (const engine::Material* dead = part->DeadMaterial(); renderer && dead)
                    renderer->SetSharedMaterial(std::make_shared<engine::Material>(*dead));
            }
            auto* nailable = hitCollider->GetComponent<INeiledly>();
            // The collider is known to be there, as HitBodyPart returns no part without one. A
            // part already nailed keeps its first place.
            if (nailable && !nailable->IsNailed()) TryNail(hitCollider, part, nailable);
        }
        // Runs even when no part was found. With the timer cancelled and none started on this
        // path, the blade stays on the enemy.
        StopRotate();
        return;
    }
    if (auto* receiver = hitObject->GetComponent<IHitReceiver>()) {
        receiver->Hit(_damage, _rb ? _rb->velocity() : engine::Vector3(0.0f));
        transform()->SetParent(hitObject->transform(), true);
    }
    if (!gameObject()->activeInHierarchy()) return;
    if (auto* particles = hitObject->GetComponent<IHitParticles>()) particles->HitParticles(transform());
    if (OnLayer(hitObject, "HOSTAGE")) {
        gameObject()->SetActive(false);
        return;
    }
    StopRotate();
    if (!collision.contacts.empty()) {
        const engine::ContactPoint& contact = collision.contacts.front();
        transform()->LookAt(contact.point - contact.normal * 2000.0f, engine::Vector3(0, -1, 0));
        // Beyond 120 degrees from world up (a dot product under -0.5) the blade gets half a turn.
        // On an upright wall the downward hint above gives -1, so it turns; on level ground the
        // value is near 0 and it is left as it lies.
        if (glm::dot(transform()->up(), engine::Vector3(0, 1, 0)) < -0.5f) {
            engine::Vector3 euler = transform()->localEulerAngles();
            euler.z += 180.0f;
            transform()->SetLocalEulerAngles(euler);
        }
    }
    if (engine::Transform* visual = _transformRenderer.Get())
        visual->SetLocalRotation(engine::Math::Euler(_finalRotate));
    if (engine::TrailRenderer* trail = _trail.Get()) trail->SetEnabled(false);
    SwitchOffCollider();
    _selfDisableForTimer = true;
    RemoveBody();
    // Must follow StopRotate, which would cancel it; the blade stays in view for this long after
    // the hit.
    _corSelfDisable = StartCoroutine(SelfDisable(TIME_LIFE_AFTER_HIT));
}

// Looks past the struck part along the original aim for a wall to pin it to. Nothing happens when
// no floor-layer object lies within the nailing distance.
void BulletNearFight::TryNail(engine::Collider* partCollider, IBodyPart* part, INeiledly* nailable) {
    const int mask = engine::LayerMask::GetMask({"ENEMY", "FLOOR"});
    const auto hits = engine::Physics::RaycastAll(transform()->position(), _startDirectionFly, _maxDistanceNailed, mask,
                                                  engine::QueryTriggerInteraction::Collide);
    const int floor = engine::LayerMask::NameToLayer("FLOOR");
    for (const engine::RaycastHit& hit : hits) {
        engine::GameObject* wall = hit.transform ? hit.transform->gameObject() : nullptr;
        // The mask lets enemy colliders into the results as well; they are stepped over here.
        if (!wall || wall->layer() != floor) continue;
        // The first floor-layer hit decides: a floor that is no nailable wall pins nothing.
        if (!wall->GetComponent<NailedWall>()) return;
        const engine::Vector3 nail =
            hit.point + engine::Vector3(0, 1, 0) * (part->IsHands() ? NAIL_LIFT_HANDS : NAIL_LIFT);
        engine::Vector3 direction(0.0f);
        float distance = 0.0f;
        engine::Collider* wallCollider = hit.collider;
        // Tests the part as if it were already at the nail point. If it would sink 0.3 into the
        // wall with direction (0, 0, -1), a nail at z 5 moves to z 4.7; without overlap the
        // distance is 0 and the point stays.
        if (!engine::Physics::ComputePenetration(partCollider, nail, wall->transform()->rotation(), wallCollider,
                                                 wallCollider->transform()->position(),
                                                 wallCollider->transform()->rotation(), direction, distance))
            distance = 0.0f;
        nailable->SetNailed(nail + direction * distance);
        return;
    }
}

} // namespace Zentrik
