// The physics step: callbacks, pushes, the Bullet step, pulls and joints.
#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

namespace engine {

using namespace physics_detail;

namespace {

// Since it runs the copies, a callback removed by an earlier one still runs in this round, and one
// added during it waits for the next.
void RunCallbacks(const std::vector<PhysicsWorld::Impl::Callback>& list, const char* what) {
    // A copy: a callback may add or remove callbacks.
    std::vector<std::function<void()>> fns;
    fns.reserve(list.size());
    for (auto& c : list) fns.push_back(c.fn);
    for (auto& f : fns) World::Guard(what, nullptr, f);
}

} // namespace

// Runs one step of exactly dt: pre callbacks, changes pushed into Bullet, the Bullet step, poses
// pulled back to Transforms, then post callbacks and contact events. Calls made from inside the
// step are refused.
void PhysicsWorld::Simulate(float dt) {
    if (_simulating) {
        Debug::LogError("Physics: Simulate was called from inside a physics step; ignored");
        return;
    }
    // Refuses zero, negative and NaN steps.
    if (!(dt > 0.0f)) return;
    _simulating = true;
    // Clears the flag on every way out, an exception included; otherwise one failed step would
    // block all later ones.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{_simulating};
    Impl& impl = *_impl;
    _stats = PhysicsStepStats{};

    RunCallbacks(impl.pre, "physics pre-simulate");

    // Skipped while the step length stays the same. The length is kept in _stepLength too, for
    // joints that BuildJoint makes later.
    if (dt != impl.dampingStep) {
        // Damping and break thresholds are per step; a new step length needs new figures.
        _stepLength = dt;
        impl.dampingStep = dt;
        for (Rigidbody* b : impl.bodies)
            if (b->_body) b->ApplyDamping(dt);
        // Bullet compares the impulse of one step, not a force: a break force of 500 N at 0.02 s
        // becomes 10 N s. A force that is not finite never breaks the joint.
        for (Joint* j : impl.joints)
            if (j->_constraint)
                j->_constraint->setBreakingImpulseThreshold(std::isfinite(j->_breakForce) ? j->_breakForce * dt
                                                                                          : SIMD_INFINITY);
    }
    Flush();
    PushChanges(true);
    // Comes before the constant forces, whose relative part follows the body's rotation, so a body
    // turned by a move target is pushed in its new direction.
    ApplyMoveTargets();
    ApplyConstantForces();

    // With 0 as the maximum of substeps Bullet takes a single step of length dt, without saving up
    // time or interpolating poses. A dt that Bullet rounds to zero gives no step and the warning
    // below.
    int substeps = _dynamics->stepSimulation(dt, 0);
    if (substeps != 1) Debug::LogWarning("Physics: Bullet ran " + std::to_string(substeps) + " substeps");

    Pull();
    SleepIdleKinematic();
    BreakJoints();
    ++_stepCount;
    _stats.bodies = static_cast<int>(impl.bodies.size());
    // Counts dynamic bodies only, since pullOrder leaves out kinematic ones, while the figure for
    // bodies includes them.
    for (Rigidbody* b : impl.pullOrder)
        if (b->_body->isActive()) ++_stats.awake;

    RunCallbacks(impl.post, "physics post-simulate");
    // Contacts are handled after the post callbacks but while _simulating is still set, so a
    // handler cannot start another step.
    CollectContacts();
    DispatchContacts();
}

// Keeps a smoothed speed and spin per Rigidbody, so a short jolt does not restart the sleep timer
// and a brief standstill does not count as rest.
void SleepingDynamicsWorld::updateActivationState(btScalar timeStep) {
    // Bullet's own rule (btDiscreteDynamicsWorld::updateActivationState and btRigidBody::updateDeactivation),
    // with the smoothed speed and spin in place of this step's.
    const btScalar share = timeStep / (kSleepSmoothingSeconds + timeStep);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body) continue;
        // The user pointer is a Rigidbody only on objects marked kBodyObject; other bodies are
        // judged by their raw speed.
        Rigidbody* owner =
            body->getUserIndex() == kBodyObject ? static_cast<Rigidbody*>(body->getUserPointer()) : nullptr;
        const int state = body->getActivationState();
        if (state != ISLAND_SLEEPING && state != DISABLE_DEACTIVATION) {
            const btScalar speed = body->getLinearVelocity().length(), spin = body->getAngularVelocity().length();
            btScalar smoothedSpeed = speed, smoothedSpin = spin;
            if (owner) {
                owner->_smoothedSpeed += share * (speed - owner->_smoothedSpeed);
                owner->_smoothedSpin += share * (spin - owner->_smoothedSpin);
                smoothedSpeed = owner->_smoothedSpeed;
                smoothedSpin = owner->_smoothedSpin;
            }
            // Both values must stay under their thresholds for the timer to grow; one step with
            // either above sets it back to zero.
            if (smoothedSpeed < body->getLinearSleepingThreshold() &&
                smoothedSpin < body->getAngularSleepingThreshold()) {
                body->setDeactivationTime(body->getDeactivationTime() + timeStep);
            } else {
                body->setDeactivationTime(0);
                body->setActivationState(ACTIVE_TAG);
            }
        } else if (owner && state == ISLAND_SLEEPING) {
            // Woken later, the body starts from rest.
            owner->_smoothedSpeed = owner->_smoothedSpin = 0.0f;
        }
        // Static and kinematic bodies go to sleep directly. A dynamic body only asks to, and
        // Bullet puts it to sleep once its whole island of touching bodies agrees.
        if (body->wantsSleeping()) {
            if (body->isStaticOrKinematicObject()) {
                body->setActivationState(ISLAND_SLEEPING);
            } else {
                if (body->getActivationState() == ACTIVE_TAG) body->setActivationState(WANTS_DEACTIVATION);
                if (body->getActivationState() == ISLAND_SLEEPING) {
                    body->setAngularVelocity(btVector3(0, 0, 0));
                    body->setLinearVelocity(btVector3(0, 0, 0));
                }
            }
        } else if (body->getActivationState() != DISABLE_DEACTIVATION) {
            body->setActivationState(ACTIVE_TAG);
        }
    }
}

// Carries out the queued position and rotation targets by writing poses straight into Bullet.
// Dynamic bodies get their Transform at once; kinematic ones get it in Pull after the step.
void PhysicsWorld::ApplyMoveTargets() {
    Impl& impl = *_impl;
    impl.movedKinematic.clear();
    // The queue is taken over whole and cleared, so targets set from here on belong to the next
    // step.
    auto targets = std::move(impl.moveTargets);
    impl.moveTargets.clear();
    for (auto& ref : targets) {
        Rigidbody* body = ref.Get();
        // A queued body may be gone by now. One queued twice is handled once, because the first
        // pass clears its flags.
        if (!body || !body->_body || !body->_inWorld || !(body->_hasMovePosition || body->_hasMoveRotation)) continue;
        Pose frame = FromBt(body->_body->getWorldTransform());
        // Targets are given for the Transform, while Bullet holds the body's own frame. Starting
        // from the current pose keeps the rotation when only a position was asked for, and the
        // reverse.
        Pose pose = body->BodyFrameToTransform(frame);
        if (body->_hasMovePosition) pose.position = body->_movePosition;
        if (body->_hasMoveRotation) pose.rotation = body->_moveRotation;
        body->_hasMovePosition = body->_hasMoveRotation = false;
        btTransform target = ToBt(body->TransformToBodyFrame(pose));
        body->_body->setWorldTransform(target);
        if (!body->_isKinematic) {
            // A dynamic body moved this way is teleported, as its Transform would be.
            body->_body->setInterpolationWorldTransform(target);
            body->transform()->SetPositionAndRotation(pose.position, pose.rotation);
            body->_track.Snapshot(body->transform(), nullptr);
        } else {
            // Bullet derives the kinematic velocity from the last pose to this one, so contacts push.
            impl.movedKinematic.push_back(body);
        }
        if (body->_isKinematic)
            WakeKinematic(body);
        else
            body->_body->activate(true);
        _dynamics->updateSingleAabb(body->_body.get());
        PlaceTriggers(body);
    }
}

void PhysicsWorld::ApplyConstantForces() {
    for (ConstantForce* f : _impl->forces) {
        Rigidbody* body = f->_body.Get();
        // The found body is remembered and looked up again only when the reference is empty.
        if (!body) {
            body = f->GetComponent<Rigidbody>();
            f->_body = body;
        }
        if (!body || !body->_body || !body->_inWorld || body->_isKinematic) continue;
        btRigidBody* rb = body->_body.get();
        // A sleeping body stays asleep: a force the floor holds keeps it at rest anyway.
        if (!rb->isActive()) continue;
        // Relative values follow the Transform's axes, not Bullet's body frame. With a turn of 90
        // degrees about y, a relative force of (0, 0, 10) acts as (10, 0, 0).
        Quaternion r = body->BodyFrameToTransform(FromBt(rb->getWorldTransform())).rotation;
        Vector3 force = f->_force + r * f->_relativeForce;
        Vector3 torque = f->_torque + r * f->_relativeTorque;
        // Bullet clears applied forces after a step, so they must be given anew each time.
        if (force != Vector3(0.0f)) rb->applyCentralForce(ToBt(force));
        if (torque != Vector3(0.0f)) rb->applyTorque(ToBt(torque));
    }
}

// Copies the poses Bullet computed back to the Transforms, skipping bodies that have settled.
void PhysicsWorld::Pull() {
    Impl& impl = *_impl;
    // The loops use b->_body unchecked, so whatever removes a body or makes it kinematic must mark
    // the order dirty first.
    if (impl.pullOrderDirty) {
        impl.pullOrder.clear();
        for (Rigidbody* b : impl.bodies)
            if (b->_body && b->_inWorld && !b->_isKinematic) impl.pullOrder.push_back(b);
        std::stable_sort(impl.pullOrder.begin(), impl.pullOrder.end(),
                         [](const Rigidbody* a, const Rigidbody* b) { return a->_depth < b->_depth; });
        impl.pullOrderDirty = false;
    }
    int pulled = 0;
    // Parents first, so a child's world pose is written under its parent's new pose.
    for (Rigidbody* b : impl.pullOrder) {
        btRigidBody* rb = b->_body.get();
        // A dynamic parent stands earlier in the order, so its flag already speaks of this step.
        bool parentMoved = b->_parentBody && b->_parentBody->_pulledThisStep;
        b->_pulledThisStep = false;
        if (rb->isActive()) {
            // A body is pulled while awake, once more in the first step it is found asleep, and
            // then skipped until it wakes. A moved parent overrides the skip, since its Transform
            // carries the child's along.
            b->_pulledAsleep = false;
        } else if (b->_pulledAsleep && !parentMoved) {
            continue;
        } else {
            // Read once more after falling asleep: the last step still moved it a little.
            b->_pulledAsleep = true;
        }
        Pose pose = b->BodyFrameToTransform(FromBt(rb->getWorldTransform()));
        b->transform()->SetPositionAndRotation(pose.position, pose.rotation);
        b->_pulledThisStep = true;
        ++pulled;
        PlaceTriggers(b);
    }
    for (Rigidbody* b : impl.movedKinematic) {
        Pose pose = b->BodyFrameToTransform(FromBt(b->_body->getWorldTransform()));
        b->transform()->SetPositionAndRotation(pose.position, pose.rotation);
        b->_pulledThisStep = true;
        ++pulled;
    }
    // Snapshots wait until all poses are written, because writing one Transform can move those
    // below it.
    for (Rigidbody* b : impl.pullOrder)
        if (b->_pulledThisStep) b->_track.Snapshot(b->transform(), nullptr);
    for (Rigidbody* b : impl.movedKinematic) {
        b->_track.Snapshot(b->transform(), nullptr);
        // The loop over pullOrder does not visit kinematic bodies, so their flag must be cleared
        // here.
        b->_pulledThisStep = false;
    }
    impl.movedKinematic.clear();
    _stats.pulled = pulled;
}

// ---- joints ----

void PhysicsWorld::BuildJoint(Joint* joint) {
    Rigidbody* own = joint->GetComponent<Rigidbody>();
    // A broken joint is not rebuilt, even if its bodies return to the world.
    if (joint->_broken) return;
    if (!own || own->_entry < 0 || own->_physics != this) {
        if (!own)
            Debug::LogError("Physics: joint on \"" + joint->gameObject()->name() +
                            "\" needs a Rigidbody on its object");
        return;
    }
    Rigidbody* other = joint->_connectedBody.Get();
    if (other == own) {
        Debug::LogError("Physics: joint on \"" + joint->gameObject()->name() + "\" is connected to its own body");
        return;
    }
    // Wait until both bodies are in the world; the joint is built when they are.
    if (!own->_body || !own->_inWorld) return;
    // Having no connected body is allowed; only one that is set must be ready.
    if (other && (other->_entry < 0 || other->_physics != this || !other->_body || !other->_inWorld)) return;
    joint->_ownBody = own;
    joint->_otherBody = other;
    joint->_constraint = joint->Build();
    // If Build yields nothing, the links are undone, so body pointers are not left on a joint
    // without a constraint.
    if (!joint->_constraint) {
        joint->_ownBody = joint->_otherBody = nullptr;
        return;
    }
    joint->_constraint->setBreakingImpulseThreshold(std::isfinite(joint->_breakForce) ? joint->_breakForce * _stepLength
                                                                                      : SIMD_INFINITY);
    // Bullet's flag turns collisions between the linked bodies off, hence the negation.
    _dynamics->addConstraint(joint->_constraint.get(), !joint->_enableCollision);
    // Listed on both bodies; DetachJoint must take it off both again.
    own->_joints.push_back(joint);
    if (other) other->_joints.push_back(joint);
    own->_body->activate();
    if (other) other->_body->activate();
}

void PhysicsWorld::DetachJoint(Joint* joint) {
    // A joint that was never built or is already detached is left alone, so a second call does
    // nothing.
    if (!joint->_constraint) return;
    // Bullet keeps a raw pointer to the constraint, so it must be removed from the world before
    // the reset below destroys it.
    _dynamics->removeConstraint(joint->_constraint.get());
    if (joint->_ownBody) std::erase(joint->_ownBody->_joints, joint);
    if (joint->_otherBody) std::erase(joint->_otherBody->_joints, joint);
    // Bodies that leaned on the joint must not sleep on through its loss.
    if (joint->_ownBody && joint->_ownBody->_body) joint->_ownBody->_body->activate();
    if (joint->_otherBody && joint->_otherBody->_body) joint->_otherBody->_body->activate();
    joint->_constraint.reset();
    joint->_ownBody = joint->_otherBody = nullptr;
}

// Bullet's solver disables a constraint whose impulse reaches the threshold, and that is how a
// break is noticed here, after the step.
void PhysicsWorld::BreakJoints() {
    std::vector<Joint*> broken;
    for (Joint* j : _impl->joints)
        if (j->_constraint && std::isfinite(j->_breakForce) && !j->_constraint->isEnabled()) broken.push_back(j);
    // A separate pass, so that detaching and destroying cannot disturb the walk over the joint
    // list.
    for (Joint* j : broken) {
        DetachJoint(j);
        j->_broken = true;
        _world->Destroy(j);
    }
}

} // namespace engine
