// Contacts: collected from Bullet's manifolds after the step, compared with the previous step's pairs, and
// dispatched to the components of both sides once Bullet is no longer running.
#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/world.h"

namespace engine {

using namespace physics_detail;

namespace {

// Solid contacts count from this separation on (Bullet keeps points a little apart in its manifolds).
constexpr float kContactOffset = 0.01f;

// The user index is tested before the cast, since the pointer is treated as a Collider only for
// objects marked kColliderObject. A body object therefore never counts as a trigger here.
bool IsTriggerObject(const btCollisionObject* o) {
    return o->getUserIndex() == kColliderObject && static_cast<const Collider*>(o->getUserPointer())->isTrigger();
}

bool IsOurs(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyObject || o->getUserIndex() == kColliderObject;
}

// Events are pooled: eventCount tells how many are in use, and clearing the contact vectors keeps
// their capacity. Fields not reset here may hold values from an earlier event, so the caller must
// overwrite them.
ContactEvent& NextEvent(PhysicsWorld::Impl& impl) {
    if (impl.eventCount == impl.events.size()) impl.events.emplace_back();
    ContactEvent& ev = impl.events[impl.eventCount++];
    ev.forA.contacts.clear();
    ev.forB.contacts.clear();
    ev.forA.relativeVelocity = ev.forB.relativeVelocity = Vector3(0.0f);
    ev.forA.impulse = ev.forB.impulse = Vector3(0.0f);
    return ev;
}

} // namespace

// Reduces Bullet's manifolds to one record per touching collider pair, sorted by key as the merge
// in DispatchContacts needs. The records point at the manifolds, so dispatch must follow while
// those are still valid.
void PhysicsWorld::CollectContacts() {
    Impl& impl = *_impl;
    impl.currentPairs.clear();
    btDispatcher* dispatcher = _dynamics->getDispatcher();
    int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!IsOurs(o0) || !IsOurs(o1)) continue;
        bool trigger = IsTriggerObject(o0) || IsTriggerObject(o1);
        // A gap of 0.005 counts as contact between solid colliders but not when a trigger is
        // involved, which needs real touch or overlap.
        float limit = trigger ? 0.0f : kContactOffset;
        int first = -1;
        for (int j = 0; j < points; ++j)
            if (m->getContactPoint(j).getDistance() <= limit) {
                first = j;
                break;
            }
        if (first < 0) continue;
        const btManifoldPoint& p = m->getContactPoint(first);
        Collider* c0 = ColliderOf(o0, p.m_index0);
        Collider* c1 = ColliderOf(o1, p.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        ContactPairState s;
        s.key = PairKey(c0->GetInstanceID(), c1->GetInstanceID());
        // Bullet may list the two objects in either order; putting the lower instance ID in a
        // keeps the sides the same from step to step.
        if (c0->GetInstanceID() > c1->GetInstanceID()) std::swap(c0, c1);
        s.a = c0;
        s.b = c1;
        s.generationA = c0->_generation;
        s.generationB = c1->_generation;
        s.trigger = trigger;
        Rigidbody* b0 = BodyOf(o0);
        Rigidbody* b1 = BodyOf(o1);
        // One active body is enough; a side without a body does not count as awake.
        s.awake = (b0 && b0->_body && b0->_body->isActive()) || (b1 && b1->_body && b1->_body->isActive());
        s.manifold = m;
        impl.currentPairs.push_back(s);
    }
    // A stable sort leaves records with equal keys in dispatcher order, so unique keeps the first
    // manifold found and the pair yields a single event.
    std::stable_sort(impl.currentPairs.begin(), impl.currentPairs.end(),
                     [](const ContactPairState& x, const ContactPairState& y) { return x.key < y.key; });
    impl.currentPairs.erase(
        std::unique(impl.currentPairs.begin(), impl.currentPairs.end(),
                    [](const ContactPairState& x, const ContactPairState& y) { return x.key == y.key; }),
        impl.currentPairs.end());
    _stats.contactPairs = static_cast<int>(impl.currentPairs.size());
}

// Works in two passes: the events are all built by merging the previous and current pairs, and
// only then do callbacks run. User code therefore cannot change the pair lists or manifolds while
// they are being read.
void PhysicsWorld::DispatchContacts() {
    Impl& impl = *_impl;
    impl.eventCount = 0;

    auto describe = [&](const ContactPairState& pair, ContactEvent& ev) {
        const btPersistentManifold* m = pair.manifold;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        int points = m->getNumContacts();
        // Which Bullet object is side a: the one whose collider (by the first point's child index) is a.
        bool aIs0 = false;
        // Side a was chosen by instance ID, so its Bullet object has to be found again. If no
        // point on body 0 belongs to a, body 1 is taken as a's.
        for (int j = 0; j < points && !aIs0; ++j) aIs0 = ColliderOf(o0, m->getContactPoint(j).m_index0) == pair.a;
        const btCollisionObject* objA = aIs0 ? o0 : o1;
        const btCollisionObject* objB = aIs0 ? o1 : o0;
        if (pair.trigger) return;
        float limit = kContactOffset;
        Vector3 impulseOnA(0.0f);
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > limit) continue;
            // Bullet's normal is on body 1's surface, pointing to body 0.
            Vector3 normalTo0 = FromBt(p.m_normalWorldOnB);
            Vector3 normalToA = aIs0 ? normalTo0 : -normalTo0;
            Vector3 point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            Collider* ca = ColliderOf(objA, aIs0 ? p.m_index0 : p.m_index1);
            Collider* cb = ColliderOf(objB, aIs0 ? p.m_index1 : p.m_index0);
            ev.forA.contacts.push_back(ContactPoint{point, normalToA, p.getDistance(), ca, cb});
            ev.forB.contacts.push_back(ContactPoint{point, -normalToA, p.getDistance(), cb, ca});
            // Sums the normal impulses only, without friction; b receives the exact negative.
            impulseOnA += normalToA * p.getAppliedImpulse();
        }
        ev.forA.impulse = impulseOnA;
        ev.forB.impulse = -impulseOnA;
        // The velocities before the step's impulses: what the two bodies met with.
        auto before = [](const btCollisionObject* o, const Vector3& impulse) {
            const btRigidBody* rb = btRigidBody::upcast(o);
            if (!rb) return Vector3(0.0f);
            // The step has already applied its impulse, so it is taken back out: a body of mass 2
            // at rest after an upward impulse of 6 came in at 0 - 6 * 0.5 = -3. Only linear
            // velocity is considered, and an object that is not a rigid body counts as standing
            // still.
            return FromBt(rb->getLinearVelocity()) - impulse * rb->getInvMass();
        };
        Vector3 va = before(objA, impulseOnA);
        Vector3 vb = before(objB, -impulseOnA);
        ev.forA.relativeVelocity = vb - va;
        ev.forB.relativeVelocity = va - vb;
    };
    auto fill = [](Collision& c, Collider* other) {
        c.collider = other;
        c.rigidbody = other->attachedRigidbody();
        c.gameObject = c.rigidbody ? c.rigidbody->gameObject() : other->gameObject();
        c.transform = c.gameObject->transform();
    };
    auto add = [&](ContactPhase phase, const ContactPairState& pair, bool withContacts) {
        ContactEvent& ev = NextEvent(impl);
        ev.phase = phase;
        ev.trigger = pair.trigger;
        ev.a = pair.a;
        ev.b = pair.b;
        ev.generationA = pair.generationA;
        ev.generationB = pair.generationB;
        fill(ev.forA, pair.b);
        fill(ev.forB, pair.a);
        if (withContacts) describe(pair, ev);
    };

    auto& prev = impl.previousPairs;
    auto& cur = impl.currentPairs;
    size_t i = 0, j = 0;
    // Both lists are sorted with unique keys, so one walk finds the differences. Previous keys {3,
    // 7} against current {3, 9} give Stay for 3 if awake, Exit for 7 and Enter for 9.
    while (i < prev.size() || j < cur.size()) {
        if (j == cur.size() || (i < prev.size() && prev[i].key < cur[j].key)) {
            add(ContactPhase::Exit, prev[i], false);
            ++i;
        } else if (i == prev.size() || cur[j].key < prev[i].key) {
            add(ContactPhase::Enter, cur[j], true);
            ++j;
        } else {
            // Pairs at rest (no awake body) stay touching without Stay callbacks.
            if (cur[j].awake) add(ContactPhase::Stay, cur[j], true);
            ++i;
            ++j;
        }
    }
    // Bullet may free or reuse a manifold in a later step, so the pointers are dropped before
    // these pairs become the next baseline. This is why an Exit event is built without contacts.
    for (auto& p : cur) p.manifold = nullptr;
    std::swap(prev, cur);
    cur.clear();

    // Being in the world is not enough: the generation must also match the one recorded with the
    // pair, or the event is dropped.
    auto live = [](const Collider* c, unsigned generation) { return c->_inWorld && c->_generation == generation; };
    auto send = [&](Collider* self, unsigned generation, const ContactEvent& ev, const Collision& what,
                    Collider* other) {
        GameObject* targets[2] = {self->gameObject(), nullptr};
        // The body's object also hears of contacts on colliders placed on other objects; the
        // comparison avoids calling the same components twice when both share one object.
        if (self->_body && self->_body->gameObject() != self->gameObject()) targets[1] = self->_body->gameObject();
        for (GameObject* go : targets) {
            if (!go) continue;
            const auto& comps = go->components();
            // A callback may add components, so access is by index and the size is read again each
            // round.
            for (size_t k = 0; k < comps.size(); ++k) {
                // Checked before each component, because an earlier callback may have deactivated
                // the object or removed the collider. Returning here also skips the body's object.
                if (!live(self, generation) || !go->activeInHierarchy()) return;
                Component* comp = comps[k].get();
                if (!comp->IsAlive()) continue;
                ++_stats.callbacks;
                if (ev.trigger) {
                    switch (ev.phase) {
                        case ContactPhase::Enter:
                            World::Guard("OnTriggerEnter", comp, [&] { comp->OnTriggerEnter(other); });
                            break;
                        case ContactPhase::Stay:
                            World::Guard("OnTriggerStay", comp, [&] { comp->OnTriggerStay(other); });
                            break;
                        case ContactPhase::Exit:
                            World::Guard("OnTriggerExit", comp, [&] { comp->OnTriggerExit(other); });
                            break;
                    }
                } else {
                    switch (ev.phase) {
                        case ContactPhase::Enter:
                            World::Guard("OnCollisionEnter", comp, [&] { comp->OnCollisionEnter(what); });
                            break;
                        case ContactPhase::Stay:
                            World::Guard("OnCollisionStay", comp, [&] { comp->OnCollisionStay(what); });
                            break;
                        case ContactPhase::Exit:
                            World::Guard("OnCollisionExit", comp, [&] { comp->OnCollisionExit(what); });
                            break;
                    }
                }
            }
        }
    };

    _dispatching = true;
    for (size_t k = 0; k < impl.eventCount; ++k) {
        const ContactEvent& ev = impl.events[k];
        // An earlier callback can take either collider out of the world; then neither side is
        // told, not even of an Exit.
        if (!live(ev.a, ev.generationA) || !live(ev.b, ev.generationB)) continue;
        send(ev.a, ev.generationA, ev, ev.forA, ev.b);
        // Side a's callbacks may have removed one of the two, so both are checked again before b
        // is told.
        if (!live(ev.a, ev.generationA) || !live(ev.b, ev.generationB)) continue;
        send(ev.b, ev.generationB, ev, ev.forB, ev.a);
    }
    _dispatching = false;
}

} // namespace engine
