// The physics world's private state, shared by its source files (world, contacts, queries). Not for game code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/ref.h"

namespace engine {

namespace physics_detail {

// btCollisionObject::getUserIndex() of the objects we own; the user pointer is the component.
inline constexpr int kBodyObject = 1;     // a Rigidbody's btRigidBody
inline constexpr int kColliderObject = 2; // a static collider's or a trigger's own btCollisionObject
// btCollisionShape::getUserIndex() of a collider's shape; its user pointer is the Collider.
inline constexpr int kColliderShape = 0x5a43;

// Bullet's world with Bullet's sleeping rule measured on smoothed motion: each body's speed and spin are
// low-passed over kSleepSmoothingSeconds before they are held against its sleeping thresholds, so a solver's
// one-step kick to a light limb of a resting ragdoll no longer restarts the 2 s a body must stay quiet. Steady
// motion reaches the smoothed value within a few tenths of a second and keeps the body awake as before.
inline constexpr float kSleepSmoothingSeconds = 0.1f;

class SleepingDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void updateActivationState(btScalar timeStep) override;
};

// Key of an unordered pair of colliders (instance ids).
inline uint64_t PairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

} // namespace physics_detail

// Touching state of one pair of colliders after a step.
struct ContactPairState {
    uint64_t key = 0;
    Collider* a = nullptr; // lower instance id
    Collider* b = nullptr;
    unsigned generationA = 0;
    unsigned generationB = 0;
    bool trigger = false;
    bool awake = false;                             // a body of the pair is awake: Stay is sent
    const btPersistentManifold* manifold = nullptr; // valid while the pairs are collected only
};

enum class ContactPhase { Enter, Stay, Exit };

// One callback pair, made ready before any handler runs (handlers may remove what the manifolds point at).
struct ContactEvent {
    ContactPhase phase = ContactPhase::Enter;
    bool trigger = false;
    Collider* a = nullptr;
    Collider* b = nullptr;
    unsigned generationA = 0;
    unsigned generationB = 0;
    Collision forA; // what a's side learns about b
    Collision forB;
};

struct PhysicsWorld::Impl {
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btOverlapFilterCallback> filter;

    // Components in the world or waiting to join it; each holds its slot in _entry.
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<Joint*> joints;
    std::vector<ConstantForce*> forces;
    // Joined since the last flush: Bullet objects are made by Flush, before the next step or query.
    std::vector<Ref<Rigidbody>> newBodies;
    std::vector<Ref<Collider>> newColliders;
    std::vector<Ref<Joint>> newJoints;
    std::vector<Ref<Rigidbody>> dirtyBodies; // shape or mass to rebuild
    std::vector<Ref<Rigidbody>> moveTargets; // MovePosition/MoveRotation since the last step
    std::vector<Rigidbody*> movedKinematic;  // kinematic bodies moved by MovePosition this step, to write back
    // Kinematic bodies awake this step. Bullet never lets a kinematic body sleep, and an awake one keeps every
    // body touching it awake, so the ones that did not move are put to sleep after each step.
    std::vector<Rigidbody*> awakeKinematic;
    bool pending = false;

    // Dynamic bodies, parents before children, for the pull after the step.
    std::vector<Rigidbody*> pullOrder;
    bool pullOrderDirty = true;

    std::unordered_set<uint64_t> ignoredPairs;

    struct Callback {
        int id;
        int order;
        std::function<void()> fn;
    };
    std::vector<Callback> pre;
    std::vector<Callback> post;
    int nextCallback = 1;
    int hookId = 0;

    std::vector<ContactPairState> previousPairs;
    std::vector<ContactPairState> currentPairs;
    std::vector<const btPersistentManifold*> currentManifolds; // first manifold of each current pair
    std::vector<ContactEvent> events;                          // reused from step to step; eventCount are live
    size_t eventCount = 0;

    float dampingStep = 0.0f; // step length the bodies' damping was computed for
};

} // namespace engine
