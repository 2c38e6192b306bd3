// Building the Bullet objects of the components, and bringing them up to date with the Transforms.
#include <algorithm>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/world.h"

namespace engine {

using namespace physics_detail;

namespace {

// Dead references go along with the matching ones. The null test comes first, so match is never
// handed a null pointer.
template <class T, class F>
void EraseRefs(std::vector<Ref<T>>& list, F&& match) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r || match(r.Get()); });
}

} // namespace

// ---- building ----

Rigidbody* PhysicsWorld::OwnerOf(const Collider* collider) const {
    // The walk starts at the collider's own object and climbs, so the nearest registered body
    // wins: with bodies on both a parent and a grandparent, the parent's is returned. Bodies with
    // a negative _entry or belonging to another world are passed over. A null result makes Flush
    // build the collider as a static one.
    for (const Transform* t = collider->transform(); t; t = t->parent()) {
        for (auto& c : t->gameObject()->components()) {
            auto* body = dynamic_cast<Rigidbody*>(c.get());
            if (body && body->_entry >= 0 && body->_physics == this) return body;
        }
    }
    return nullptr;
}

// Solid and trigger colliders part ways here. A solid one only marks the body dirty and queues it,
// because its shape becomes part of the body's own in RebuildBody. A trigger gets a collision
// object at once, which PlaceTriggers then carries along with the body.
void PhysicsWorld::AttachCollider(Collider* collider, Rigidbody* body) {
    collider->_body = body;
    collider->_layer = collider->gameObject()->layer();
    collider->_inWorld = true;
    body->_colliders.push_back(collider);
    collider->_track.Snapshot(collider->transform(), body->transform());
    if (!collider->_isTrigger) {
        body->_shapeDirty = true;
        _impl->dirtyBodies.emplace_back(body);
        return;
    }
    // A trigger moving with a body is its own object, so it has no response and its own events.
    collider->EnsureShape(collider->transform()->lossyScale());
    collider->_object = std::make_unique<btCollisionObject>();
    btCollisionObject* object = collider->_object.get();
    object->setCollisionShape(collider->_shape.get());
    object->setUserPointer(collider);
    object->setUserIndex(kColliderObject);
    object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // The body may not have its Bullet object yet, in which case the trigger starts asleep.
    // PlaceTriggers sets the state again at the end of RebuildBody.
    object->forceActivationState(body->_body && body->_body->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING);
    Pose bodyPose{body->transform()->position(), body->transform()->rotation()};
    // The offset is relative to the body's Transform, not to its centre of mass, so it stays valid
    // when the centre moves.
    collider->_offset = bodyPose.Inverse() * collider->ShapeWorldPose();
    object->setWorldTransform(ToBt(collider->ShapeWorldPose()));
    int group, mask;
    FilterOf(collider, group, mask);
    _dynamics->addCollisionObject(object, group, mask);
}

// Builds a collider that has no body above it. It owns its collision object, so friction and
// restitution are set on that object directly, whereas a solid collider under a body hands them
// over in RebuildBody.
void PhysicsWorld::AddStaticCollider(Collider* collider) {
    collider->_body = nullptr;
    collider->_layer = collider->gameObject()->layer();
    collider->_inWorld = true;
    collider->EnsureShape(collider->transform()->lossyScale());
    collider->_object = std::make_unique<btCollisionObject>();
    btCollisionObject* object = collider->_object.get();
    object->setCollisionShape(collider->_shape.get());
    object->setUserPointer(collider);
    object->setUserIndex(kColliderObject);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (collider->_isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    // Asleep like Bullet's static bodies, so resting bodies on it are left alone.
    object->setActivationState(ISLAND_SLEEPING);
    object->setFriction(collider->_friction);
    object->setRestitution(collider->_bounciness);
    object->setWorldTransform(ToBt(collider->ShapeWorldPose()));
    collider->_track.Snapshot(collider->transform(), nullptr);
    int group, mask;
    FilterOf(collider, group, mask);
    _dynamics->addCollisionObject(object, group, mask);
}

// Undoes AttachCollider or AddStaticCollider. The pairs are purged even when the collider is not
// in the world; everything after that runs once per attachment, guarded by _inWorld.
void PhysicsWorld::DetachCollider(Collider* collider, bool rebuildBody) {
    PurgePairs(collider);
    if (!collider->_inWorld) return;
    collider->_inWorld = false;
    ++collider->_generation;
    if (collider->_object) {
        // The world holds a plain pointer to the object, so it has to be removed there before the
        // reset frees it.
        _dynamics->removeCollisionObject(collider->_object.get());
        collider->_object.reset();
    }
    if (Rigidbody* body = collider->_body) {
        std::erase(body->_colliders, collider);
        collider->_body = nullptr;
        // The trigger flag alone does not tell whether the body uses this shape, as the flag can
        // differ from what it was when the body was built. The compound's child list and the
        // single-shape pointer show what was really built in.
        if (!collider->_isTrigger ||
            std::find(body->_compoundChildren.begin(), body->_compoundChildren.end(), collider) !=
                body->_compoundChildren.end() ||
            body->_shape == collider->_shape.get()) {
            body->_shapeDirty = true;
            // The body must not keep a shape its collider is about to free.
            if (rebuildBody && body->_body)
                RebuildBody(body);
            else
                _impl->dirtyBodies.emplace_back(body);
        }
    }
    collider->_track.Clear();
}

// Forgets the remembered contacts that have this collider on either side, so later comparisons
// with the previous pairs do not meet it.
void PhysicsWorld::PurgePairs(const Collider* collider) {
    auto touches = [collider](const ContactPairState& p) { return p.a == collider || p.b == collider; };
    std::erase_if(_impl->previousPairs, touches);
}

// Works through the queues in a fixed order: bodies claim colliders, colliders are attached or
// made static, dirty bodies are rebuilt, and joints come last, when the bodies they link have been
// built. Work queued meanwhile can set pending again and start another round, at most four per
// call; whatever is left waits for the next call.
void PhysicsWorld::Flush() {
    Impl& impl = *_impl;
    int rounds = 0;
    while (impl.pending && rounds++ < 4) {
        impl.pending = false;
        // The queues are moved into locals, so entries added during the round go to the emptied
        // members instead of growing a list that is being iterated.
        auto newBodies = std::move(impl.newBodies);
        auto newColliders = std::move(impl.newColliders);
        impl.newBodies.clear();
        impl.newColliders.clear();

        // A new body takes the colliders below it that were static or moved with a body further up.
        for (auto& ref : newBodies) {
            Rigidbody* body = ref.Get();
            if (!body || body->_entry < 0) continue;
            body->_shapeDirty = true;
            impl.dirtyBodies.emplace_back(body);
            body->gameObject()->VisitSubtree([&](GameObject* go) {
                for (auto& comp : go->components()) {
                    auto* c = dynamic_cast<Collider*>(comp.get());
                    if (!c || c->_entry < 0 || c->_physics != this || !c->_inWorld || c->_body == body) continue;
                    if (OwnerOf(c) != body) continue;
                    // The old body is rebuilt at once without this shape. The collider then joins
                    // the local list, so the loop below attaches it to its new body in the same
                    // round.
                    DetachCollider(c, true);
                    newColliders.emplace_back(c);
                }
            });
        }
        for (auto& ref : newColliders) {
            Collider* c = ref.Get();
            // The _inWorld test also absorbs duplicates: a collider queued twice is attached by
            // the first entry and skipped by the second.
            if (!c || c->_entry < 0 || c->_inWorld) continue;
            if (Rigidbody* owner = OwnerOf(c))
                AttachCollider(c, owner);
            else
                AddStaticCollider(c);
        }
        auto dirty = std::move(impl.dirtyBodies);
        impl.dirtyBodies.clear();
        for (auto& ref : dirty) {
            Rigidbody* body = ref.Get();
            // A body can be queued many times, once for each solid collider attached. RebuildBody
            // clears _shapeDirty, so only the first entry does the work.
            if (body && body->_entry >= 0 && body->_shapeDirty) RebuildBody(body);
        }
        auto joints = std::move(impl.newJoints);
        impl.newJoints.clear();
        for (auto& ref : joints) {
            Joint* j = ref.Get();
            if (j && j->_entry >= 0 && !j->_constraint) BuildJoint(j);
        }
    }
}

// Takes the body out of the simulation but keeps the btRigidBody, so RebuildBody can change its
// shape and add it again. A second call does nothing.
void PhysicsWorld::RemoveBodyFromBullet(Rigidbody* body) {
    if (!body->_body || !body->_inWorld) return;
    _dynamics->removeRigidBody(body->_body.get());
    body->_inWorld = false;
}

void PhysicsWorld::AddBodyToBullet(Rigidbody* body) {
    int group, mask;
    FilterOf(body, group, mask);
    _dynamics->addRigidBody(body->_body.get(), group, mask);
    body->_inWorld = true;
    // Bullet gives every body the world's gravity when it is added.
    body->ApplyFlags();
    // ... and puts kinematic ones (massless to it) to sleep.
    if (body->_isKinematic) WakeKinematic(body);
}

// Wakes a kinematic body and lists it for SleepIdleKinematic. The _kinematicAwake flag keeps a
// body from being listed twice. The list holds plain pointers, so a body has to leave it before it
// is destroyed.
void PhysicsWorld::WakeKinematic(Rigidbody* body) {
    if (!body->_body) return;
    body->_body->forceActivationState(ACTIVE_TAG);
    body->_body->setDeactivationTime(0);
    if (!body->_kinematicAwake) {
        body->_kinematicAwake = true;
        _impl->awakeKinematic.push_back(body);
    }
}

// Puts kinematic bodies that have stopped back to sleep, together with their triggers. The first
// pass clears every flag, and the second drops the sleeping and no longer kinematic entries and
// sets the flag again on those it keeps, so flag and list agree afterwards.
void PhysicsWorld::SleepIdleKinematic() {
    auto& list = _impl->awakeKinematic;
    for (Rigidbody* b : list) {
        b->_kinematicAwake = false;
        if (!b->_body || !b->_isKinematic) continue;
        btRigidBody* rb = b->_body.get();
        // Moved in this step: keep it awake for the next, where Bullet sees it stop.
        if (!rb->getLinearVelocity().fuzzyZero() || !rb->getAngularVelocity().fuzzyZero()) continue;
        rb->forceActivationState(ISLAND_SLEEPING);
        for (Collider* c : b->_colliders)
            if (c->_object) c->_object->forceActivationState(ISLAND_SLEEPING);
    }
    std::erase_if(list, [](Rigidbody* b) {
        if (!b->_body || !b->_isKinematic || b->_body->getActivationState() == ISLAND_SLEEPING) return true;
        b->_kinematicAwake = true;
        return false;
    });
}

// Derives shape, centre of mass, unit inertia and pose again from the current colliders, then puts
// the body back in the world. It serves first-time building as well as later changes, and
// refreshes the snapshots of the body and its solid colliders, so PushChanges does not take the
// same change for a new one.
void PhysicsWorld::RebuildBody(Rigidbody* body) {
    body->_shapeDirty = false;
    Transform* t = body->transform();
    Pose bodyPose{t->position(), t->rotation()};
    Pose bodyInverse = bodyPose.Inverse();

    // Out of the world first: Bullet drops the pairs that know the old shapes before they go.
    bool wasInWorld = body->_inWorld;
    RemoveBodyFromBullet(body);

    std::vector<Collider*> solid;
    for (Collider* c : body->_colliders)
        if (!c->_isTrigger) solid.push_back(c);
    // Sorting by instance ID makes the result independent of the order of attachment. It matters
    // below, where the first collider supplies the friction and bounciness of the whole body.
    std::sort(solid.begin(), solid.end(),
              [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    for (Collider* c : solid) {
        c->EnsureShape(c->transform()->lossyScale());
        c->_offset = bodyInverse * c->ShapeWorldPose();
        c->_track.Snapshot(c->transform(), t);
    }
    // Kept for the comparison at the end, which decides whether the joints need new frames.
    Pose oldCom = body->_com;
    body->_compoundChildren.clear();

    btVector3 unitInertia(1, 1, 1);
    // A single solid collider needs no compound: its shape is used directly and the Bullet frame
    // sits at the shape's pose. A centre of mass set by hand rules this out, since the shape must
    // then be offset from the frame.
    if (solid.size() == 1 && !body->_centerOfMassSet) {
        Collider* c = solid.front();
        body->_compound.reset();
        body->_shape = c->_shape.get();
        body->_com = c->_offset;
        body->_shape->calculateLocalInertia(1.0f, unitInertia);
    } else {
        // Children weighted by the volume of their bounds give the automatic centre of mass.
        Vector3 centre(0.0f);
        float total = 0.0f;
        std::vector<float> volumes;
        for (Collider* c : solid) {
            btVector3 lo, hi;
            c->_shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 size = hi - lo;
            // The floor gives flat shapes, whose bounds have no volume, a small weight, so total
            // is zero only when there are no solid colliders. For bounds of volume 1 at x = 0 and
            // 3 at x = 4, the centre is (0 + 12) / 4 = 3.
            float v = std::max(size.x() * size.y() * size.z(), 1e-9f);
            volumes.push_back(v);
            centre += c->_offset.position * v;
            total += v;
        }
        body->_autoCenterOfMass = total > 0.0f ? centre / total : Vector3(0.0f);
        body->_com = Pose{body->_centerOfMassSet ? body->_centerOfMass : body->_autoCenterOfMass, Math::Identity()};
        // The bounding tree over the children is requested only for more than eight of them.
        body->_compound = std::make_unique<btCompoundShape>(solid.size() > 8);
        Pose comInverse = body->_com.Inverse();
        btVector3 inertia(0, 0, 0);
        for (size_t i = 0; i < solid.size(); ++i) {
            Collider* c = solid[i];
            Pose child = comInverse * c->_offset;
            body->_compound->addChildShape(ToBt(child), c->_shape.get());
            body->_compoundChildren.push_back(c);
            // Each child's own inertia turned into the body's axes, moved to the centre of mass.
            float m = total > 0.0f ? volumes[i] / total : 0.0f;
            btVector3 local;
            c->_shape->calculateLocalInertia(m, local);
            btMatrix3x3 r(ToBt(child.rotation));
            btMatrix3x3 diag = btMatrix3x3::getIdentity().scaled(local);
            btMatrix3x3 rotated = r * diag * r.transpose();
            btVector3 d = ToBt(child.position);
            // This is the parallel axis theorem, keeping only the diagonal. A child with m = 0.5
            // at d = (1, 0, 0) adds 0.5 to y and z and nothing to x, on top of its own rotated
            // inertia.
            inertia += btVector3(rotated[0][0] + m * (d.y() * d.y() + d.z() * d.z()),
                                 rotated[1][1] + m * (d.x() * d.x() + d.z() * d.z()),
                                 rotated[2][2] + m * (d.x() * d.x() + d.y() * d.y()));
        }
        // Without solid colliders the sum is zero, so a unit inertia stands in for it.
        if (solid.empty()) inertia = btVector3(1, 1, 1);
        unitInertia = inertia;
        body->_shape = body->_compound.get();
    }
    body->_autoInertia = FromBt(unitInertia);
    body->_track.Snapshot(t, nullptr);

    btTransform frame = ToBt(bodyPose * body->_com);
    // The pending velocities are applied only when the Bullet body is first made. A rebuilt body
    // keeps its btRigidBody and with it the velocity it had.
    if (!body->_body) {
        btRigidBody::btRigidBodyConstructionInfo info(body->_mass, nullptr, body->_shape);
        body->_body = std::make_unique<btRigidBody>(info);
        body->_body->setUserPointer(body);
        body->_body->setUserIndex(kBodyObject);
        body->_body->setWorldTransform(frame);
        body->_body->setInterpolationWorldTransform(frame);
        body->_body->setLinearVelocity(ToBt(body->_pendingVelocity));
        body->_body->setAngularVelocity(ToBt(body->_pendingAngularVelocity));
    } else {
        body->_body->setCollisionShape(body->_shape);
        body->_body->setWorldTransform(frame);
        body->_body->setInterpolationWorldTransform(frame);
    }
    if (!solid.empty()) {
        body->_body->setFriction(solid.front()->_friction);
        body->_body->setRestitution(solid.front()->_bounciness);
    }
    body->ApplyMassProperties();
    body->ApplyDamping(_stepLength);
    body->ApplySleeping();
    body->ApplyContinuous();
    AddBodyToBullet(body);
    // A body that was already simulated is woken, because its new shape may no longer rest where
    // the old one did.
    if (wasInWorld) body->_body->activate();

    // Depth and the nearest body above give the pull order.
    body->_depth = 0;
    body->_parentBody = nullptr;
    for (Transform* p = t->parent(); p; p = p->parent()) {
        ++body->_depth;
        if (!body->_parentBody)
            for (auto& comp : p->gameObject()->components()) {
                auto* above = dynamic_cast<Rigidbody*>(comp.get());
                if (above && above->_entry >= 0 && above->_physics == this) body->_parentBody = above;
            }
    }
    _impl->pullOrderDirty = true;
    PlaceTriggers(body);

    // Joints hold frames relative to the body's centre of mass: a moved centre needs new ones.
    bool comMoved = glm::any(glm::notEqual(oldCom.position, body->_com.position)) ||
                    glm::any(glm::notEqual(oldCom.rotation, body->_com.rotation));
    if (comMoved)
        for (Joint* j : std::vector<Joint*>(body->_joints)) JointChanged(j);
}

void PhysicsWorld::PlaceTriggers(Rigidbody* body) {
    if (!body->_body) return;
    // Most bodies carry no trigger: nothing to place, and no pose to compute.
    if (std::none_of(body->_colliders.begin(), body->_colliders.end(), [](const Collider* c) { return c->_object != nullptr; }))
        return;
    Pose frame = FromBt(body->_body->getWorldTransform());
    // Bullet's frame lies at the centre of mass, so _com is taken off before the offsets apply.
    // With the frame at (5, 0.5, 0), _com at (0, 0.5, 0) and no rotation, the Transform is at (5,
    // 0, 0), and an offset of (0, 1, 0) puts the trigger at (5, 1, 0).
    Pose transformPose = frame * body->_com.Inverse();
    // A trigger sleeps and wakes with its body, so it meets static things only while the body moves.
    int state = body->_body->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING;
    for (Collider* c : body->_colliders) {
        if (!c->_object) continue;
        c->_object->forceActivationState(state);
        c->_object->setWorldTransform(ToBt(transformPose * c->_offset));
        _dynamics->updateSingleAabb(c->_object.get());
    }
}

void PhysicsWorld::PlaceStandalone(Collider* collider) {
    btCollisionObject* object = collider->_object.get();
    if (!object) return;
    if (collider->_track.Rescaled()) {
        collider->EnsureShape(collider->transform()->lossyScale());
        object->setCollisionShape(collider->_shape.get());
        object->setWorldTransform(ToBt(collider->ShapeWorldPose()));
        // Refreshing replaces the broadphase proxy, and the pairs cached for the old shape go with
        // it. The new proxy takes its box from the object's transform, so that is set first.
        _dynamics->refreshBroadphaseProxy(object);
    } else {
        object->setWorldTransform(ToBt(collider->ShapeWorldPose()));
    }
    _dynamics->updateSingleAabb(object);
}

// Moves the Bullet body to its Transform without touching its shapes. A dynamic body keeps its
// velocity; a kinematic one is stopped.
void PhysicsWorld::TeleportBody(Rigidbody* body) {
    if (!body->_body) return;
    Transform* t = body->transform();
    btTransform frame = ToBt(Pose{t->position(), t->rotation()} * body->_com);
    body->_body->setWorldTransform(frame);
    // Bullet derives a kinematic body's velocity from the distance between these two transforms.
    // Setting both keeps the jump from counting as motion.
    body->_body->setInterpolationWorldTransform(frame);
    if (body->_isKinematic) {
        body->_body->setLinearVelocity(btVector3(0, 0, 0));
        body->_body->setAngularVelocity(btVector3(0, 0, 0));
        WakeKinematic(body);
    } else {
        body->_body->activate(true);
    }
    if (body->_inWorld) _dynamics->updateSingleAabb(body->_body.get());
    body->_track.Snapshot(t, nullptr);
    PlaceTriggers(body);
}

// Carries Transform and layer changes into Bullet, bodies first and colliders second. With
// everything false, only body movement is handled.
void PhysicsWorld::PushChanges(bool everything) {
    Impl& impl = *_impl;
    int pushed = 0;
    for (size_t i = 0; i < impl.bodies.size(); ++i) {
        Rigidbody* body = impl.bodies[i];
        if (!body->_body) continue;
        bool relayer = false;
        for (Collider* c : body->_colliders) {
            if (!everything) break;
            if (c->gameObject()->layer() != c->_layer) {
                c->_layer = c->gameObject()->layer();
                if (c->_object) {
                    int group, mask;
                    FilterOf(c, group, mask);
                    Refilter(c->_object.get(), group, mask);
                } else {
                    // Solid colliders share the body's one filter, so it is updated once after the
                    // loop, however many of them changed layer.
                    relayer = true;
                }
            }
        }
        if (relayer) RelayerBody(body);
        if (!body->_track.Changed()) continue;
        ++pushed;
        if (body->_track.Reparented()) impl.pullOrderDirty = true;
        // A new scale changes the shapes themselves, so it needs a rebuild, which also sets the
        // pose. Any other change only needs the body moved.
        if (body->_track.Rescaled()) {
            RebuildBody(body);
        } else {
            TeleportBody(body);
        }
    }
    // Queries read layers live and rarely race a moved static collider: they look at the bodies only.
    for (size_t i = 0; everything && i < impl.colliders.size(); ++i) {
        Collider* c = impl.colliders[i];
        if (!c->_inWorld) continue;
        if (!c->_body && c->gameObject()->layer() != c->_layer) {
            c->_layer = c->gameObject()->layer();
            int group, mask;
            FilterOf(c, group, mask);
            Refilter(c->_object.get(), group, mask);
        }
        if (!c->_track.Changed()) continue;
        ++pushed;
        if (c->_track.Reparented()) {
            // It may now move with another body, or with none.
            ColliderChanged(c);
            continue;
        }
        if (!c->_body) {
            PlaceStandalone(c);
            c->_track.Snapshot(c->transform(), nullptr);
        } else if (!c->_isTrigger) {
            // The rebuild snapshots all solid colliders of the body, so siblings moved at the same
            // time do not each cause another one.
            RebuildBody(c->_body);
        } else {
            Rigidbody* body = c->_body;
            if (c->_track.Rescaled()) {
                ColliderChanged(c);
                continue;
            }
            Pose bodyPose{body->transform()->position(), body->transform()->rotation()};
            // Moving a trigger within its body leaves the body's shape and mass alone, so a new
            // offset is enough.
            c->_offset = bodyPose.Inverse() * c->ShapeWorldPose();
            c->_track.Snapshot(c->transform(), body->transform());
            PlaceTriggers(body);
        }
    }
    _stats.pushed += pushed;
    // Reparented or rescaled colliders went through ColliderChanged, and work that is pending is
    // finished before returning.
    if (impl.pending) Flush();
}

// Flush goes first, so new components have their Bullet objects before changes are pushed to them.
void PhysicsWorld::SyncTransforms() {
    Flush();
    PushChanges(true);
}

// The cheaper variant: queued components are still built, but moved colliders and layer changes
// wait for SyncTransforms.
void PhysicsWorld::SyncBodies() {
    Flush();
    PushChanges(false);
}

} // namespace engine
