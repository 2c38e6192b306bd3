// The physics simulation of one engine World, over a Bullet discrete dynamics world.
//
// Made on first use by PhysicsWorld::Of(world) (components joining the world do that), it hooks into the
// World's PhysicsStep phase and lives until the World goes. One Simulate per fixed step, in this order:
// pre-simulate callbacks (the ragdoll driver) -> constant forces -> Transforms that changed since the last
// step and kinematic move targets pushed to Bullet -> one Bullet step of the step length -> poses of the
// bodies Bullet moved pulled back into their Transforms -> broken joints removed -> post-simulate callbacks
// -> contact and trigger callbacks to both objects. Callbacks may destroy objects, change layers and add or
// remove bodies; such changes reach Bullet at once (removals) or before the next step or query. Never call
// Simulate from inside a contact callback or a pre-simulate callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/physics/physics.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btRigidBody;
class btTypedConstraint;
class btCollisionShape;

namespace engine {

class World;
class Rigidbody;
class Collider;
class Joint;
class ConstantForce;
class Transform;

// Counters of the last step, for benchmarks and tests.
struct PhysicsStepStats {
    int bodies = 0;       // rigid bodies in the world
    int awake = 0;        // of those, awake after the step
    int pushed = 0;       // collision objects whose pose was pushed to Bullet before the step
    int pulled = 0;       // Transforms written after the step
    int contactPairs = 0; // collider pairs touching after the step
    int callbacks = 0;    // contact and trigger callbacks made
};

class PhysicsWorld {
public:
    // The private state, shared by the physics sources (physics_world_impl.h).
    struct Impl;

    // The world's physics, made on first use.
    static PhysicsWorld* Of(World& world);
    // The world's physics if it exists, else null.
    static PhysicsWorld* Find(const World& world);
    // Physics of World::Current(), made on first use; null without a current World.
    static PhysicsWorld* Current();

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    World& world() const { return *_world; }
    // The Bullet world; for drivers and benchmarks. Add and remove objects only through the components.
    btDiscreteDynamicsWorld* native() const { return _dynamics.get(); }

    // Runs before every simulation, after FixedUpdate, in the order of (order, registration); the ragdoll driver
    // adds its forces here. A callback may remove itself.
    int AddPreSimulate(std::function<void()> fn, int order = 0);
    void RemovePreSimulate(int id);
    // Runs after the poses are pulled and before contacts are dispatched.
    int AddPostSimulate(std::function<void()> fn, int order = 0);
    void RemovePostSimulate(int id);

    // One step of dt seconds (the World's hook passes the fixed step length).
    void Simulate(float dt);
    // Pushes every changed Transform, enabled flag and layer to Bullet now (queries push those of the bodies
    // themselves; a static collider's move is seen by the next step or this call).
    void SyncTransforms();
    long long stepCount() const { return _stepCount; }
    const PhysicsStepStats& lastStep() const { return _stats; }

    Vector3 gravity() const { return _gravity; }
    void SetGravity(const Vector3& g);
    bool queriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool value) { _queriesHitTriggers = value; }

    // Queries, as in physics.h, on this world.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       int layerMask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask,
                                         QueryTriggerInteraction triggers);
    bool CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction triggers);
    static bool ComputePenetration(const Collider* a, const Vector3& positionA, const Quaternion& rotationA,
                                   const Collider* b, const Vector3& positionB, const Quaternion& rotationB,
                                   Vector3& direction, float& distance);
    void IgnoreCollision(Collider* a, Collider* b, bool ignore);
    bool GetIgnoreCollision(const Collider* a, const Collider* b) const;

    // Re-filters the collision objects on the given layers (a mask) after the layer matrix changed, in this
    // world or in every one (PhysicsLayers calls that).
    void LayerMatrixChanged(uint32_t layers);
    static void LayerMatrixChangedEverywhere(uint32_t layers);

private:
    friend class Rigidbody;
    friend class Collider;
    friend class Joint;
    friend class ConstantForce;
    struct OverlapFilter;

    // Registration by the components (from their OnEnable/OnDisable and setters). Additions are built by
    // Flush, before the next step or query; removals take the Bullet objects out at once.
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);
    void BodyChanged(Rigidbody* body);
    void ColliderChanged(Collider* collider);
    void AddJoint(Joint* joint);
    void RemoveJoint(Joint* joint);
    void JointChanged(Joint* joint);
    void AddConstantForce(ConstantForce* force);
    void RemoveConstantForce(ConstantForce* force);
    void AddMoveTarget(Rigidbody* body);
    void TeleportBody(Rigidbody* body);
    void WakeKinematic(Rigidbody* body);
    void SleepIdleKinematic();
    void Flush();
    // Pushes changed Transforms (and, with everything, layers and the colliders' own Transforms).
    void PushChanges(bool everything);
    // What queries need: new components built and the bodies' Transforms pushed.
    void SyncBodies();
    const std::shared_ptr<void>& life() const { return _life; }
    float stepLength() const { return _stepLength; }

    Rigidbody* OwnerOf(const Collider* collider) const;
    void AttachCollider(Collider* collider, Rigidbody* body);
    void AddStaticCollider(Collider* collider);
    void DetachCollider(Collider* collider, bool rebuildBody);
    void RebuildBody(Rigidbody* body);
    void AddBodyToBullet(Rigidbody* body);
    void RemoveBodyFromBullet(Rigidbody* body);
    void PlaceTriggers(Rigidbody* body);
    void PlaceStandalone(Collider* collider);
    void Refilter(btCollisionObject* object, int group, int mask);
    void RelayerBody(Rigidbody* body);
    void BuildJoint(Joint* joint);
    void DetachJoint(Joint* joint);
    void PurgePairs(const Collider* collider);

    void ApplyMoveTargets();
    void ApplyConstantForces();
    void Pull();
    void BreakJoints();
    void CollectContacts();
    void DispatchContacts();

    static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
    static Rigidbody* BodyOf(const btCollisionObject* object);
    static bool AllowPair(const btCollisionObject* a, const btCollisionObject* b, const Impl& impl);
    static bool AllowChildPair(const btCollisionShape* a, const btCollisionShape* b);
    static void FilterOf(const Rigidbody* body, int& group, int& mask);
    static void FilterOf(const Collider* collider, int& group, int& mask);

    World* _world;
    std::shared_ptr<void> _life; // components hold it weakly to know the world is still there
    std::unique_ptr<Impl> _impl;
    std::unique_ptr<btDiscreteDynamicsWorld> _dynamics;
    Vector3 _gravity{0.0f, -9.81f, 0.0f};
    bool _queriesHitTriggers = true;
    bool _simulating = false;
    bool _dispatching = false;
    float _stepLength = 0.01f;
    long long _stepCount = 0;
    PhysicsStepStats _stats;
};

} // namespace engine
