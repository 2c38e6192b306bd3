// Queries (rays, overlaps, penetration) and the static helpers of physics.h.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/world.h"

namespace engine {

using namespace physics_detail;

namespace {

// Rays longer than this are cut: Bullet's casts lose precision far out, and no level is this large.
constexpr float kMaxRayLength = 10000.0f;

// UseGlobal defers to the world's flag; a value other than Collide or UseGlobal excludes triggers.
bool HitsTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}

// The collider must be attached to a game object. The range test comes before the shift, since
// shifting by 32 or more is undefined. A mask of 0x100 accepts layer 8 alone, and -1 accepts all
// 32 layers.
bool InMask(const Collider* c, int mask) {
    int layer = c->gameObject()->layer();
    return layer >= 0 && layer < 32 && (static_cast<uint32_t>(mask) >> layer & 1u);
}

RaycastHit MakeHit(Collider* c, const Vector3& point, const Vector3& normal, float distance) {
    RaycastHit hit;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    // A collider on a body reports the body's Transform, not its own; code that needs the exact
    // part must use hit.collider.
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : c->transform();
    return hit;
}

} // namespace

// Takes the first entry of the sorted RaycastAll result, so it costs as much as the full query. On
// a miss the caller's hit is left as it was; a null hit asks only for yes or no.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
    auto hits = RaycastAll(origin, direction, maxDistance, layerMask, triggers);
    if (hits.empty()) return false;
    if (hit) *hit = hits.front();
    return true;
}

// Returns at most one hit per collider, nearest first. The direction may have any length, because
// distances are measured along its normalized form.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    Vector3 dir = Math::Normalize(direction);
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones.
    if (dir == Vector3(0.0f) || !(maxDistance > 0.0f)) return out;
    // The ray is tested against Bullet's objects, not against Transforms, so the bodies are synced
    // first.
    SyncBodies();
    // Also makes an infinite maxDistance finite, without which the end point of the ray could not
    // be computed.
    float length = std::min(maxDistance, kMaxRayLength);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);

    // Collects every accepted hit, where Bullet's ready-made closest-hit callback would keep one.
    struct Callback : btCollisionWorld::RayResultCallback {
        int mask;
        bool withTriggers;
        float length;
        Vector3 origin, dir;
        std::vector<RaycastHit>* hits;
        // Replaces Bullet's own group and mask test. A standalone collider can be decided here,
        // but a body may carry several colliders with different layers, so it is let through and
        // decided per child in addSingleResult. Objects of other kinds are skipped.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() == kColliderObject) {
                auto* c = static_cast<const Collider*>(o->getUserPointer());
                return (withTriggers || !c->_isTrigger) && InMask(c, mask);
            }
            return o->getUserIndex() == kBodyObject;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a convex child of a compound shape Bullet passes the child's number in
            // m_triangleIndex; without shape info the child is -1. ColliderOf turns object and
            // child into the collider.
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Collider* c = ColliderOf(r.m_collisionObject, child);
            // Needed although needsCollision has filtered already, because bodies came through it
            // unchecked.
            if (!c || (!withTriggers && c->_isTrigger) || !InMask(c, mask)) return m_closestHitFraction;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // The fraction runs from 0 to 1 over the cut ray: 0.25 of a 40 m ray is 10 m. The
            // length here must therefore be the one used to compute the ray's end.
            float distance = r.m_hitFraction * length;
            // One hit per collider: a mesh reports each triangle it crosses; keep the nearest.
            for (auto& h : *hits)
                if (h.collider == c) {
                    if (distance < h.distance)
                        h = MakeHit(c, origin + dir * distance, Math::Normalize(FromBt(n)), distance);
                    return m_closestHitFraction;
                }
            hits->push_back(MakeHit(c, origin + dir * distance, Math::Normalize(FromBt(n)), distance));
            m_collisionObject = r.m_collisionObject;
            // The fraction keeps its starting value of 1, so Bullet does not shorten the ray at
            // this hit and goes on to report those behind it.
            return m_closestHitFraction;
        }
    } cb;
    cb.mask = layerMask;
    cb.withTriggers = HitsTriggers(triggers, _queriesHitTriggers);
    cb.length = length;
    cb.origin = origin;
    cb.dir = dir;
    cb.hits = &out;
    // Back faces of meshes are not surfaces one can hit from inside.
    cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    _dynamics->rayTest(from, to, cb);
    // Bullet reports hits in no useful order. Equal distances fall back to the instance id, so the
    // same scene gives the same order.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->GetInstanceID() < b.collider->GetInstanceID();
    });
    return out;
}

// Finds colliders by running a contact test with a temporary sphere. Each collider appears once,
// ordered by instance id and not by distance.
std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    // Refuses negative and NaN radii. Zero is allowed and acts as a point, widened below to a
    // tenth of a millimetre.
    if (!(radius >= 0.0f)) return out;
    SyncBodies();
    btSphereShape sphere(std::max(radius, 1e-4f));
    // Never added to the world. It holds only a raw pointer to the sphere, which is declared first
    // and so outlives it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));

    struct Callback : btCollisionWorld::ContactResultCallback {
        int mask;
        bool withTriggers;
        const btCollisionObject* probe;
        std::vector<Collider*>* found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() == kColliderObject) {
                auto* c = static_cast<const Collider*>(o->getUserPointer());
                return (withTriggers || !c->_isTrigger) && InMask(c, mask);
            }
            // As with rays, a body's colliders can be told apart only once a contact names the
            // child.
            return o->getUserIndex() == kBodyObject;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Bullet also reports points that are near but still apart, with a positive distance.
            // Exact touching, at 0, counts as overlap.
            if (cp.getDistance() > 0.0f) return 0;
            // Bullet may pass the probe as either object, so the other object and its child index
            // must be taken from the same side.
            bool first = w0->getCollisionObject() == probe;
            const btCollisionObject* other = first ? w1->getCollisionObject() : w0->getCollisionObject();
            Collider* c = ColliderOf(other, first ? index1 : index0);
            if (!c || (!withTriggers && c->_isTrigger) || !InMask(c, mask)) return 0;
            // One collider can yield several contact points; it is recorded at the first.
            if (std::find(found->begin(), found->end(), c) == found->end()) found->push_back(c);
            return 0;
        }
    } cb;
    cb.mask = layerMask;
    cb.withTriggers = HitsTriggers(triggers, _queriesHitTriggers);
    cb.probe = &probe;
    cb.found = &out;
    _dynamics->contactTest(&probe, cb);
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return out;
}

bool PhysicsWorld::CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction triggers) {
    return !OverlapSphere(position, radius, layerMask, triggers).empty();
}

// Reports how to separate two colliders placed at the given poses: moving a by distance along
// direction takes it out of b at the deepest contact. It works on temporary shapes and objects, so
// neither collider's real pose changes.
bool PhysicsWorld::ComputePenetration(const Collider* a, const Vector3& positionA, const Quaternion& rotationA,
                                      const Collider* b, const Vector3& positionB, const Quaternion& rotationB,
                                      Vector3& direction, float& distance) {
    // Cleared before the checks, so a false result leaves both outputs at zero.
    direction = Vector3(0.0f);
    distance = 0.0f;
    if (!a || !b || !a->gameObject() || !b->gameObject()) return false;
    // Each collider keeps its own scale and centre; only the pose of its Transform is replaced. Shapes keep
    // Bullet's collision margin, which rounds box corners and edges by up to 4 cm (without it Bullet's
    // penetration solver fails on face contacts).
    auto place = [](const Collider* c, const Vector3& p, const Quaternion& r, std::unique_ptr<btCollisionShape>& own,
                    btCollisionObject& object) {
        Vector3 scale = c->transform()->lossyScale();
        // The caller owns the shape, because the collision object keeps only a raw pointer and
        // both must live until the pair test is done.
        own = c->BuildShape(SafeScale(scale));
        if (!own) return false;
        object.setCollisionShape(own.get());
        Quaternion rot = glm::normalize(r);
        // The centre is scaled first and then rotated: a centre of (0, 1, 0) at scale 2, turned 90
        // degrees about z, moves the shape by (-2, 0, 0).
        object.setWorldTransform(ToBt(p + rot * (c->LocalCenter() * scale), rot));
        return true;
    };
    std::unique_ptr<btCollisionShape> ownA, ownB;
    btCollisionObject objA, objB;
    if (!place(a, positionA, rotationA, ownA, objA) || !place(b, positionB, rotationB, ownB, objB)) return false;

    struct Callback : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* a;
        float deepest = 0.0f;
        Vector3 direction{0.0f};
        bool found = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            float depth = -cp.getDistance();
            // Only the deepest point counts; depths are not added up. Contact distances of -0.02
            // and -0.05 give 0.05.
            if (depth <= 0.0f || (found && depth <= deepest)) return 0;
            // The normal is on the second object's surface, pointing to the first.
            Vector3 n = FromBt(cp.m_normalWorldOnB);
            // Flipped when Bullet has swapped the pair, so the result points from b towards a in
            // either case.
            direction = w0->getCollisionObject() == a ? n : -n;
            deepest = depth;
            found = true;
            return 0;
        }
    } cb;
    cb.a = &objA;
    // The pair test needs a Bullet world to run in, though the two objects are not added to it.
    // With neither a's own world nor a current one there is no answer.
    PhysicsWorld* any = a->_physics ? a->_physics : PhysicsWorld::Current();
    if (!any) return false;
    any->_dynamics->contactPairTest(&objA, &objB, cb);
    if (!cb.found) return false;
    direction = Math::Normalize(cb.direction);
    distance = cb.deepest;
    return true;
}

// ---- the static helpers ----

namespace {

// Null when there is no current world. The helpers below that use it then return an empty or
// default result, or do nothing.
PhysicsWorld* Here() { return PhysicsWorld::Current(); }

} // namespace

int LayerMask::NameToLayer(const std::string& name) { return PhysicsLayers::NameToLayer(name); }

std::string LayerMask::LayerToName(int layer) { return PhysicsLayers::LayerToName(layer); }

int LayerMask::GetMask(std::initializer_list<std::string> names) { return GetMask(std::vector<std::string>(names)); }

// Unknown names are skipped without a message, so a list of only unknown names gives 0, which
// matches no layer. Names on layers 0 and 8 give 0x101. Layer 31 makes the int negative, but only
// its bits matter.
int LayerMask::GetMask(const std::vector<std::string>& names) {
    uint32_t mask = 0;
    for (auto& n : names) {
        int layer = PhysicsLayers::NameToLayer(n);
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

namespace Physics {

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers) {
    auto* p = Here();
    return p && p->Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers) {
    auto* p = Here();
    return p && p->Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                                   QueryTriggerInteraction triggers) {
    auto* p = Here();
    return p ? p->RaycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask,
                                     QueryTriggerInteraction triggers) {
    auto* p = Here();
    return p ? p->OverlapSphere(position, radius, layerMask, triggers) : std::vector<Collider*>{};
}

bool CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction triggers) {
    auto* p = Here();
    return p && p->CheckSphere(position, radius, layerMask, triggers);
}

bool ComputePenetration(const Collider* a, const Vector3& positionA, const Quaternion& rotationA, const Collider* b,
                        const Vector3& positionB, const Quaternion& rotationB, Vector3& direction, float& distance) {
    return PhysicsWorld::ComputePenetration(a, positionA, rotationA, b, positionB, rotationB, direction, distance);
}

// Acts on the world that holds a, which need not be the current one.
void IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || !a->gameObject()) return;
    PhysicsWorld::Of(*a->gameObject()->world())->IgnoreCollision(a, b, ignore);
}

bool GetIgnoreCollision(const Collider* a, const Collider* b) {
    if (!a || !b || !a->gameObject()) return false;
    // Find may return null, and a world without physics ignores no pair.
    auto* p = PhysicsWorld::Find(*a->gameObject()->world());
    return p && p->GetIgnoreCollision(a, b);
}

// The sense is inverted: the matrix stores which layers collide, not which are ignored.
void IgnoreLayerCollision(int layer1, int layer2, bool ignore) { PhysicsLayers::SetCollides(layer1, layer2, !ignore); }

// Also true for layers out of range, since Collides is false for them.
bool GetIgnoreLayerCollision(int layer1, int layer2) { return !PhysicsLayers::Collides(layer1, layer2); }

Vector3 gravity() {
    auto* p = Here();
    // Without a physics world the usual earth gravity is reported, while SetGravity has nothing to
    // store into and is dropped.
    return p ? p->gravity() : Vector3(0.0f, -9.81f, 0.0f);
}

void SetGravity(const Vector3& g) {
    if (auto* p = Here()) p->SetGravity(g);
}

bool queriesHitTriggers() {
    auto* p = Here();
    // Triggers count as hit while there is no world to ask.
    return !p || p->queriesHitTriggers();
}

void SetQueriesHitTriggers(bool value) {
    if (auto* p = Here()) p->SetQueriesHitTriggers(value);
}

void SyncTransforms() {
    if (auto* p = Here()) p->SyncTransforms();
}

} // namespace Physics
} // namespace engine
