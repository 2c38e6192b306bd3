/*
 * Registers bodies, colliders, joints and constant forces with the physics of one engine World and
 * decides which pairs Bullet may collide. A joining component gets a slot in a flat list, kept in
 * its _entry; all but constant forces are also queued and pending is set, so the Bullet objects
 * are built later. Removal acts at once and moves the list's last element into the freed slot.
 * Filtering has two stages: the broadphase filter judges whole objects by layer bits and
 * AllowPair, then AllowChildPair judges single shapes inside compounds. Whatever changes a layer
 * or an ignored pair must go through Refilter, or existing pairs keep their old verdict.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/physics/collider.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

namespace engine {

using namespace physics_detail;

namespace {

// Holds plain pointers and owns nothing: the constructor adds an entry and the destructor takes it
// out, while the World's hook keeps the object alive.
std::unordered_map<const World*, PhysicsWorld*>& Worlds() {
    static std::unordered_map<const World*, PhysicsWorld*> worlds;
    return worlds;
}

// Drops dead references along with the matching ones. The null test comes first, so match is never
// handed a null pointer.
template <class T, class F>
void EraseRefs(std::vector<Ref<T>>& list, F&& match) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r || match(r.Get()); });
}

// Lossy scale with a floor on each factor's size, keeping the sign.
Vector3 FloorScale(const Vector3& s) {
    Vector3 out;
    for (int i = 0; i < 3; ++i) {
        float v = s[i];
        // Zero, negative zero included, fails v < 0 and becomes +kMinScale; a tiny negative factor
        // becomes -kMinScale. No axis can collapse to nothing.
        out[i] = std::fabs(v) < kMinScale ? (v < 0.0f ? -kMinScale : kMinScale) : v;
    }
    return out;
}

} // namespace

// The floor is applied before the sign is dropped, so each factor is at least kMinScale. With
// kMinScale below 2, (-2, 0, 3) gives (2, kMinScale, 3).
Vector3 physics_detail::SafeScale(const Vector3& scale) { return glm::abs(FloorScale(scale)); }

// Bullet asks this when two bounds start to overlap, and the answer stands until the pair is
// dropped. Impl owns the filter, so the pointer back to it stays valid.
struct PhysicsWorld::OverlapFilter : btOverlapFilterCallback {
    explicit OverlapFilter(const Impl& impl) : impl(&impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both sides must accept each other. A body whose colliders are all triggers has group 0
        // and mask 0 and is refused here; its triggers meet others through their own objects.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        return AllowPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                         static_cast<const btCollisionObject*>(p1->m_clientObject), *impl);
    }
    const Impl* impl;
};

// ---- lifetime ----

PhysicsWorld* PhysicsWorld::Find(const World& world) {
    auto it = Worlds().find(&world);
    return it == Worlds().end() ? nullptr : it->second;
}

PhysicsWorld* PhysicsWorld::Of(World& world) {
    if (auto* existing = Find(world)) return existing;
    // Groups and masks are read from PhysicsLayers, so it is loaded before any component can
    // register.
    PhysicsLayers::EnsureLoaded();
    // The constructor enters the new world in Worlds(), so Find already sees it from here on.
    auto owned = std::make_shared<PhysicsWorld>(world);
    PhysicsWorld* raw = owned.get();
    // The hook owns the physics world, so it goes when the World drops its hooks, after its objects.
    raw->_impl->hookId = world.AddHook(FramePhase::PhysicsStep, [owned] {
        // Outside a fixed step deltaTime is the frame's length, so the fixed length is used
        // instead and the simulation never steps by a varying frame time.
        const TimeState& t = owned->_world->time();
        owned->Simulate(t.inFixedStep ? t.deltaTime : t.fixedDeltaTime);
    });
    return raw;
}

PhysicsWorld* PhysicsWorld::Current() {
    World* w = World::Current();
    return w ? Of(*w) : nullptr;
}

PhysicsWorld::PhysicsWorld(World& world)
    : _world(&world), _life(std::make_shared<int>(0)), _impl(std::make_unique<Impl>()) {
    Impl& impl = *_impl;
    // Bullet keeps plain pointers to these four parts, so they are made before the dynamics world
    // and held by Impl for its whole life.
    impl.configuration = std::make_unique<btDefaultCollisionConfiguration>();
    impl.dispatcher = std::make_unique<btCollisionDispatcher>(impl.configuration.get());
    impl.broadphase = std::make_unique<btDbvtBroadphase>();
    impl.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _dynamics = std::make_unique<physics_detail::SleepingDynamicsWorld>(impl.dispatcher.get(), impl.broadphase.get(),
                                                                        impl.solver.get(), impl.configuration.get());
    _dynamics->setGravity(ToBt(_gravity));
    // We refresh the bounds of everything we move ourselves, so Bullet need only refresh awake bodies.
    _dynamics->setForceUpdateAllAabbs(false);
    impl.filter = std::make_unique<OverlapFilter>(impl);
    _dynamics->getPairCache()->setOverlapFilterCallback(impl.filter.get());
    // These hooks are Bullet globals shared by the whole process. Each world sets the same static
    // function, which finds the right world through the collider.
    gCompoundChildShapePairCallback = &PhysicsWorld::AllowChildPair;
    gCompoundCompoundChildShapePairCallback = &PhysicsWorld::AllowChildPair;
    // A zero or negative fixed step falls back to 0.01 s, so the step length is always positive.
    _stepLength = world.time().fixedDeltaTime > 0.0f ? world.time().fixedDeltaTime : 0.01f;
    Worlds()[&world] = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Leaves the map first, so Find and LayerMatrixChangedEverywhere no longer reach a world being
    // taken apart.
    Worlds().erase(_world);
    Impl& impl = *_impl;
    // Each loop walks a copy because the Remove calls reorder and shrink the real list. Joints go
    // before bodies: RemoveBody queues a joint again only while it has a slot, and by then none
    // has.
    for (Joint* j : std::vector<Joint*>(impl.joints)) RemoveJoint(j);
    for (Rigidbody* b : std::vector<Rigidbody*>(impl.bodies)) RemoveBody(b);
    for (Collider* c : std::vector<Collider*>(impl.colliders)) RemoveCollider(c);
    for (ConstantForce* f : std::vector<ConstantForce*>(impl.forces)) RemoveConstantForce(f);
    // The dynamics world still points at the dispatcher, broadphase, solver and filter, so it is
    // destroyed while Impl holds them.
    _dynamics.reset();
}

void PhysicsWorld::LayerMatrixChangedEverywhere(uint32_t layers) {
    for (auto& [world, physics] : Worlds()) physics->LayerMatrixChanged(layers);
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    _gravity = g;
    _dynamics->setGravity(ToBt(g));
    // Bullet's own setter passes the new gravity only to awake bodies, so sleeping ones are set
    // here. All dynamic bodies are woken, even those without _useGravity, since a sleeping body
    // would not respond to the change.
    for (Rigidbody* b : _impl->bodies) {
        if (!b->_body || !b->_inWorld || b->_isKinematic) continue;
        if (b->_useGravity) b->_body->setGravity(ToBt(g));
        b->_body->activate();
    }
}

// Keeps the list sorted by order, with equal orders in registration sequence: upper_bound lands
// after the equals, so adding order 0 to {0, 0, 5} inserts at index 2. The returned id is what
// RemovePreSimulate needs; an unknown id removes nothing.
int PhysicsWorld::AddPreSimulate(std::function<void()> fn, int order) {
    int id = _impl->nextCallback++;
    auto& list = _impl->pre;
    auto at =
        std::upper_bound(list.begin(), list.end(), order, [](int o, const Impl::Callback& c) { return o < c.order; });
    list.insert(at, Impl::Callback{id, order, std::move(fn)});
    return id;
}

void PhysicsWorld::RemovePreSimulate(int id) {
    std::erase_if(_impl->pre, [id](const Impl::Callback& c) { return c.id == id; });
}

int PhysicsWorld::AddPostSimulate(std::function<void()> fn, int order) {
    // Ids come from the counter shared with the pre-simulate list, starting at 1, so an id from
    // one list never matches an entry in the other.
    int id = _impl->nextCallback++;
    auto& list = _impl->post;
    auto at =
        std::upper_bound(list.begin(), list.end(), order, [](int o, const Impl::Callback& c) { return o < c.order; });
    list.insert(at, Impl::Callback{id, order, std::move(fn)});
    return id;
}

void PhysicsWorld::RemovePostSimulate(int id) {
    std::erase_if(_impl->post, [id](const Impl::Callback& c) { return c.id == id; });
}

// ---- filtering ----

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) {
    if (!object) return nullptr;
    // Static colliders and triggers have a collision object of their own, which points straight at
    // the collider.
    if (object->getUserIndex() == kColliderObject) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyObject) return nullptr;
    auto* body = static_cast<Rigidbody*>(object->getUserPointer());
    // The compound counts only while it is the shape in use; otherwise the body has a single shape
    // that carries its collider itself.
    if (body->_shape && body->_shape == body->_compound.get()) {
        const auto& children = body->_compoundChildren;
        // _compoundChildren must keep the order of the compound's child shapes, as Bullet's child
        // index is used on it directly. An index out of range falls back to the first child: with
        // three children, 2 gives the last, while -1 and 3 give the first.
        if (childIndex >= 0 && childIndex < static_cast<int>(children.size()))
            return children[static_cast<size_t>(childIndex)];
        return children.empty() ? nullptr : children.front();
    }
    return body->_shape ? static_cast<Collider*>(body->_shape->getUserPointer()) : nullptr;
}

Rigidbody* PhysicsWorld::BodyOf(const btCollisionObject* object) {
    if (!object) return nullptr;
    if (object->getUserIndex() == kBodyObject) return static_cast<Rigidbody*>(object->getUserPointer());
    // A trigger on a body yields that body; a static collider yields null.
    if (object->getUserIndex() == kColliderObject) return static_cast<Collider*>(object->getUserPointer())->_body;
    return nullptr;
}

// Judges whole objects after the layer bits have passed. Both objects must be non-null, since
// their user index is read without a test.
bool PhysicsWorld::AllowPair(const btCollisionObject* a, const btCollisionObject* b, const Impl& impl) {
    Rigidbody* bodyA = BodyOf(a);
    Rigidbody* bodyB = BodyOf(b);
    if (bodyA && bodyA == bodyB) return false; // a body's own triggers
    bool triggerA = a->getUserIndex() == kColliderObject && static_cast<Collider*>(a->getUserPointer())->_isTrigger;
    bool triggerB = b->getUserIndex() == kColliderObject && static_cast<Collider*>(b->getUserPointer())->_isTrigger;
    // Static and kinematic things only meet when one is a trigger that moves with a body.
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject() &&
        !((triggerA || triggerB) && (bodyA || bodyB)))
        return false;
    if (impl.ignoredPairs.empty()) return true;
    // A compound has one broadphase pair for all its children. Refusing it over one ignored child
    // would also lose the contacts of the others, so AllowChildPair settles the matter.
    bool compoundA = a->getCollisionShape()->isCompound();
    bool compoundB = b->getCollisionShape()->isCompound();
    if (compoundA || compoundB) return true; // decided per child
    Collider* ca = ColliderOf(a, -1);
    Collider* cb = ColliderOf(b, -1);
    return !(ca && cb && impl.ignoredPairs.count(PairKey(ca->GetInstanceID(), cb->GetInstanceID())));
}

// Needed because a body's group and mask are the union of its colliders' layers, which can let
// through a child whose own layer should not collide.
bool PhysicsWorld::AllowChildPair(const btCollisionShape* a, const btCollisionShape* b) {
    // Bullet calls this for every compound in the process; shapes that are not ours are not judged.
    if (a->getUserIndex() != kColliderShape || b->getUserIndex() != kColliderShape) return true;
    auto* ca = static_cast<const Collider*>(a->getUserPointer());
    auto* cb = static_cast<const Collider*>(b->getUserPointer());
    if (!ca || !cb) return true;
    if (!PhysicsLayers::Collides(ca->_layer, cb->_layer)) return false;
    // Asking one collider's world is enough, as Bullet only pairs shapes within the same world.
    if (ca->_physics && !ca->_physics->_impl->ignoredPairs.empty() &&
        ca->_physics->_impl->ignoredPairs.count(PairKey(ca->GetInstanceID(), cb->GetInstanceID())))
        return false;
    return true;
}

void PhysicsWorld::FilterOf(const Collider* collider, int& group, int& mask) {
    // Layers must lie in 0 to 31. The shift is unsigned so layer 31 reaches the top bit; the cast
    // keeps the bits, though the int turns negative.
    group = static_cast<int>(1u << collider->_layer);
    mask = static_cast<int>(PhysicsLayers::CollisionMask(collider->_layer));
}

void PhysicsWorld::FilterOf(const Rigidbody* body, int& group, int& mask) {
    // Triggers are left out because they have their own objects and filters. Solid colliders on
    // layers 3 and 5 give group 8 | 32 = 40.
    uint32_t g = 0, m = 0;
    for (const Collider* c : body->_colliders) {
        if (c->_isTrigger) continue;
        g |= 1u << c->_layer;
        m |= PhysicsLayers::CollisionMask(c->_layer);
    }
    group = static_cast<int>(g);
    mask = static_cast<int>(m);
}

void PhysicsWorld::Refilter(btCollisionObject* object, int group, int mask) {
    btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    if (!proxy) return;
    // The values go into the old proxy first, because Bullet copies them from it into the new one.
    // After the refresh this pointer is stale and must not be used.
    proxy->m_collisionFilterGroup = group;
    proxy->m_collisionFilterMask = mask;
    // A new proxy drops the old pairs (and their contacts) and lets the filter judge every overlap again.
    _dynamics->refreshBroadphaseProxy(object);
    // A sleeping body may have rested on something it no longer touches; unless woken it would
    // hang there.
    object->activate();
}

void PhysicsWorld::RelayerBody(Rigidbody* body) {
    if (!body->_body || !body->_inWorld) return;
    int group, mask;
    FilterOf(body, group, mask);
    Refilter(body->_body.get(), group, mask);
}

void PhysicsWorld::LayerMatrixChanged(uint32_t layers) {
    for (Rigidbody* b : _impl->bodies) {
        if (!b->_body || !b->_inWorld || !b->_body->getBroadphaseHandle()) continue;
        // Tests the group last given to Bullet. A body with group 40 is refiltered for a mask of
        // 8, since 40 & 8 is not zero.
        if (static_cast<uint32_t>(b->_body->getBroadphaseHandle()->m_collisionFilterGroup) & layers) RelayerBody(b);
    }
    // Covers static colliders and triggers; colliders merged into a body's shape have no object of
    // their own and were handled through the body above.
    for (Collider* c : _impl->colliders) {
        if (!c->_object || !c->_inWorld || !((1u << c->_layer) & layers)) continue;
        int group, mask;
        FilterOf(c, group, mask);
        Refilter(c->_object.get(), group, mask);
    }
}

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    // PairKey sorts the two ids, so (7, 3) and (3, 7) share one entry and argument order does not
    // matter.
    uint64_t key = PairKey(a->GetInstanceID(), b->GetInstanceID());
    // Leaves when the set did not change, because refiltering would needlessly drop live contacts
    // and wake the objects.
    if (ignore ? !_impl->ignoredPairs.insert(key).second : _impl->ignoredPairs.erase(key) == 0) return;
    // Both ways, the objects' pairs are judged again before the next step.
    for (Collider* c : {a, b}) {
        // A collider not yet in this world needs no refilter; the stored key is consulted when its
        // pairs are first judged.
        if (c->_physics != this || !c->_inWorld) continue;
        if (c->_object) {
            int group, mask;
            FilterOf(c, group, mask);
            Refilter(c->_object.get(), group, mask);
        } else if (c->_body) {
            RelayerBody(c->_body);
        }
    }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider* a, const Collider* b) const {
    if (!a || !b) return false;
    return _impl->ignoredPairs.count(PairKey(a->GetInstanceID(), b->GetInstanceID())) != 0;
}

// ---- registration ----

void PhysicsWorld::AddBody(Rigidbody* body) {
    if (body->_entry >= 0) return;
    // The slot is the size before the push, so it equals the index of the new element. An _entry
    // of -1 means not registered, which makes repeated adds and removes harmless.
    body->_entry = static_cast<int>(_impl->bodies.size());
    _impl->bodies.push_back(body);
    _impl->newBodies.emplace_back(body);
    _impl->pending = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* body) {
    if (body->_entry < 0) return;
    Impl& impl = *_impl;
    // Copies are walked here and below, as detaching may change the body's own lists. A joint
    // still registered is queued to be built anew without this body.
    for (Joint* j : std::vector<Joint*>(body->_joints)) {
        DetachJoint(j);
        if (j->_entry >= 0) {
            impl.newJoints.emplace_back(j);
            impl.pending = true;
        }
    }
    // Its colliders stay in the world: they become static or join a body further up.
    for (Collider* c : std::vector<Collider*>(body->_colliders)) {
        // Passes false because rebuilding the shape after each collider would be wasted on a body
        // that is leaving.
        DetachCollider(c, false);
        if (c->_entry >= 0) {
            impl.newColliders.emplace_back(c);
            impl.pending = true;
        }
    }
    // Leaves the Bullet world before the btRigidBody is destroyed, since that world holds only a
    // plain pointer to it.
    RemoveBodyFromBullet(body);
    if (body->_body) {
        // Saves the velocities in the component, as the btRigidBody that holds them is about to
        // go.
        body->_pendingVelocity = FromBt(body->_body->getLinearVelocity());
        body->_pendingAngularVelocity = FromBt(body->_body->getAngularVelocity());
    }
    // The btRigidBody goes before the compound it may use as its shape.
    body->_body.reset();
    body->_compound.reset();
    body->_shape = nullptr;
    body->_compoundChildren.clear();
    body->_shapeDirty = true;
    body->_hasMovePosition = body->_hasMoveRotation = false;
    // Clears the links of child bodies, which would otherwise point at a body that has left.
    for (Rigidbody* other : impl.bodies)
        if (other->_parentBody == body) other->_parentBody = nullptr;
    EraseRefs(impl.newBodies, [body](Rigidbody* b) { return b == body; });
    EraseRefs(impl.dirtyBodies, [body](Rigidbody* b) { return b == body; });
    EraseRefs(impl.moveTargets, [body](Rigidbody* b) { return b == body; });
    // These lists hold plain pointers, which cannot tell that a body was destroyed, so it must be
    // taken out by hand.
    std::erase(impl.movedKinematic, body);
    std::erase(impl.awakeKinematic, body);
    body->_kinematicAwake = false;
    // Removal in constant time: taking B out of {A, B, C, D} puts D in slot 1 with _entry 1 and
    // leaves three. If the body is itself the last, it is written over itself, so _entry is set to
    // -1 only afterwards.
    size_t slot = static_cast<size_t>(body->_entry);
    impl.bodies[slot] = impl.bodies.back();
    impl.bodies[slot]->_entry = body->_entry;
    impl.bodies.pop_back();
    body->_entry = -1;
    // Marks the order for rebuilding, and the erase below keeps the departed pointer out of it
    // until then.
    impl.pullOrderDirty = true;
    std::erase(impl.pullOrder, body);
}

void PhysicsWorld::AddCollider(Collider* collider) {
    if (collider->_entry >= 0) return;
    collider->_entry = static_cast<int>(_impl->colliders.size());
    _impl->colliders.push_back(collider);
    _impl->newColliders.emplace_back(collider);
    _impl->pending = true;
}

void PhysicsWorld::RemoveCollider(Collider* collider) {
    if (collider->_entry < 0) return;
    Impl& impl = *_impl;
    // Passes true because the body, if any, stays and its shape must lose this collider.
    DetachCollider(collider, true);
    EraseRefs(impl.newColliders, [collider](Collider* c) { return c == collider; });
    size_t slot = static_cast<size_t>(collider->_entry);
    impl.colliders[slot] = impl.colliders.back();
    impl.colliders[slot]->_entry = collider->_entry;
    impl.colliders.pop_back();
    collider->_entry = -1;
}

void PhysicsWorld::BodyChanged(Rigidbody* body) {
    if (body->_entry < 0) return;
    body->_shapeDirty = true;
    // A body without a btRigidBody is only marked dirty; there is nothing to rebuild yet.
    if (body->_body) RebuildBody(body);
}

void PhysicsWorld::ColliderChanged(Collider* collider) {
    // A collider not in the world yet needs nothing here, as its current settings are read when it
    // is built.
    if (collider->_entry < 0 || !collider->_inWorld) return;
    // Simplest sound path: take it out and let the next flush put it where it now belongs.
    DetachCollider(collider, true);
    _impl->newColliders.emplace_back(collider);
    _impl->pending = true;
}

void PhysicsWorld::AddJoint(Joint* joint) {
    if (joint->_entry >= 0) return;
    joint->_entry = static_cast<int>(_impl->joints.size());
    _impl->joints.push_back(joint);
    _impl->newJoints.emplace_back(joint);
    _impl->pending = true;
}

void PhysicsWorld::RemoveJoint(Joint* joint) {
    if (joint->_entry < 0) return;
    Impl& impl = *_impl;
    DetachJoint(joint);
    EraseRefs(impl.newJoints, [joint](Joint* j) { return j == joint; });
    size_t slot = static_cast<size_t>(joint->_entry);
    impl.joints[slot] = impl.joints.back();
    impl.joints[slot]->_entry = joint->_entry;
    impl.joints.pop_back();
    joint->_entry = -1;
}

void PhysicsWorld::JointChanged(Joint* joint) {
    if (joint->_entry < 0) return;
    // A joint is never edited in place: its constraint is taken down and the joint queued to be
    // built from its current settings.
    DetachJoint(joint);
    _impl->newJoints.emplace_back(joint);
    _impl->pending = true;
}

void PhysicsWorld::AddConstantForce(ConstantForce* force) {
    if (force->_entry >= 0) return;
    // A constant force has no Bullet object to build, so it is neither queued nor marks the world
    // pending.
    force->_entry = static_cast<int>(_impl->forces.size());
    _impl->forces.push_back(force);
}

void PhysicsWorld::RemoveConstantForce(ConstantForce* force) {
    if (force->_entry < 0) return;
    auto& list = _impl->forces;
    size_t slot = static_cast<size_t>(force->_entry);
    list[slot] = list.back();
    list[slot]->_entry = force->_entry;
    list.pop_back();
    force->_entry = -1;
}

// Held as a Ref, so a body destroyed before the step leaves a null entry instead of a stale
// pointer. RemoveBody also drops the entries of a body that merely leaves.
void PhysicsWorld::AddMoveTarget(Rigidbody* body) { _impl->moveTargets.emplace_back(body); }

} // namespace engine
