// The ragdoll scene of the benchmark: its figure (11 bodies and 10 joints, the pinned figures' sway and pull
// toward the standing pose), the grid the figures stand on, the projectiles, and the scene built through plain
// Bullet. Part of ragdoll_bench alone: the measured markers it calls are defined in ragdoll_bench.cpp.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "bench/ragdoll_bench_report.h"

// Marked out for callgrind: the work they wrap is what is counted.
extern "C" void bench_measured_drive(void (*fn)(void*), void* self);
extern "C" void bench_measured_physics(void (*fn)(void*), void* self);

namespace bench::ragdoll {

constexpr float kPi = 3.14159265358979f;
// Simulate passes this as both the elapsed time and the fixed substep length, and Drive multiplies
// it by the step number to get the time of the sway.
constexpr float kStep = 0.01f;
// Scales both the force and the torque in Drive, so the effective gains are 0.6 * 400 = 240 per s²
// of stiffness and 0.6 * 40 = 24 per s of damping, somewhat under the critical 2 * sqrt(240) = 31.
constexpr float kPinWeight = 0.6f;
constexpr float kKp = 400.0f;
constexpr float kKd = 40.0f;
// With a shot every 10 steps, a projectile is removed 80 steps (0.8 s) after it was fired, as long
// as firing goes on.
constexpr int kProjectileCap = 8;
constexpr int kFireEverySteps = 10;
// Finish leaves out shots fired in the last 50 steps, which may still be in flight. At 60 m/s
// these 0.5 s cover about 30 m.
constexpr int kHitCountMarginSteps = 50;
constexpr float kMuzzleSpeed = 60.0f;
const btVector3 kMuzzle(0.0f, 1.6f, -8.0f);

// The figure, as the scene defines it.

enum class Shape { Box, CapsuleY };

struct BodySpec {
    const char* name;
    Shape shape;
    float a, b, c; // box: half extents; capsule: radius, tip-to-tip length
    float mass;
    btVector3 centre; // rest centre above the root
};

// The order matters: kJoints names bodies by index here, the shapes are stored in the same order,
// and Finish reads index 2 as the head. The masses add up to 70 kg, and the shins end at height 0,
// on the ground.
const BodySpec kBodies[11] = {
    {"pelvis", Shape::Box, 0.15f, 0.10f, 0.10f, 11.2f, {0.0f, 1.00f, 0.0f}},
    {"chest", Shape::Box, 0.17f, 0.20f, 0.11f, 23.6f, {0.0f, 1.30f, 0.0f}},
    {"head", Shape::CapsuleY, 0.10f, 0.26f, 0.0f, 5.6f, {0.0f, 1.63f, 0.0f}},
    {"upper_arm_l", Shape::CapsuleY, 0.045f, 0.30f, 0.0f, 2.0f, {0.24f, 1.31f, 0.0f}},
    {"forearm_l", Shape::CapsuleY, 0.04f, 0.40f, 0.0f, 1.5f, {0.24f, 0.96f, 0.0f}},
    {"upper_arm_r", Shape::CapsuleY, 0.045f, 0.30f, 0.0f, 2.0f, {-0.24f, 1.31f, 0.0f}},
    {"forearm_r", Shape::CapsuleY, 0.04f, 0.40f, 0.0f, 1.5f, {-0.24f, 0.96f, 0.0f}},
    {"thigh_l", Shape::CapsuleY, 0.075f, 0.44f, 0.0f, 7.0f, {0.10f, 0.70f, 0.0f}},
    {"shin_l", Shape::CapsuleY, 0.055f, 0.48f, 0.0f, 4.3f, {0.10f, 0.24f, 0.0f}},
    {"thigh_r", Shape::CapsuleY, 0.075f, 0.44f, 0.0f, 7.0f, {-0.10f, 0.70f, 0.0f}},
    {"shin_r", Shape::CapsuleY, 0.055f, 0.48f, 0.0f, 4.3f, {-0.10f, 0.24f, 0.0f}},
};
constexpr int kBodyCount = 11;

enum class JointType { ConeTwist, Hinge };

struct JointSpec {
    const char* name;
    JointType type;
    int a, b;
    btVector3 pivot;   // above the root
    btVector3 x, y, z; // the joint basis in world space at rest
    float l0, l1, l2;  // cone twist: swing1, swing2, twist; hinge: low, high
};

const btVector3 kUp(0, 1, 0), kDown(0, -1, 0), kFwd(0, 0, 1), kBack(0, 0, -1), kLeft(1, 0, 0), kRight(-1, 0, 0);

// Each x, y, z triple must be right-handed, since it becomes a rotation matrix. Bullet twists a
// cone-twist joint about x, here along the bone, and turns a hinge about z, here across the body.
// Elbows and knees have opposite z axes, so the same positive range bends them opposite ways.
const JointSpec kJoints[10] = {
    {"waist", JointType::ConeTwist, 0, 1, {0.0f, 1.10f, 0.0f}, kUp, kRight, kFwd, 0.35f, 0.50f, 0.35f},
    {"neck", JointType::ConeTwist, 1, 2, {0.0f, 1.50f, 0.0f}, kUp, kRight, kFwd, 0.50f, 0.60f, 0.80f},
    {"shoulder_l", JointType::ConeTwist, 1, 3, {0.24f, 1.46f, 0.0f}, kDown, kLeft, kFwd, 1.40f, 1.40f, 0.70f},
    {"shoulder_r", JointType::ConeTwist, 1, 5, {-0.24f, 1.46f, 0.0f}, kDown, kLeft, kFwd, 1.40f, 1.40f, 0.70f},
    {"elbow_l", JointType::Hinge, 3, 4, {0.24f, 1.16f, 0.0f}, kBack, kUp, kLeft, -0.05f, 2.50f, 0.0f},
    {"elbow_r", JointType::Hinge, 5, 6, {-0.24f, 1.16f, 0.0f}, kBack, kUp, kLeft, -0.05f, 2.50f, 0.0f},
    {"hip_l", JointType::ConeTwist, 0, 7, {0.10f, 0.92f, 0.0f}, kDown, kLeft, kFwd, 0.70f, 1.30f, 0.40f},
    {"hip_r", JointType::ConeTwist, 0, 9, {-0.10f, 0.92f, 0.0f}, kDown, kLeft, kFwd, 0.70f, 1.30f, 0.40f},
    {"knee_l", JointType::Hinge, 7, 8, {0.10f, 0.48f, 0.0f}, kFwd, kUp, kRight, -0.05f, 2.40f, 0.0f},
    {"knee_r", JointType::Hinge, 9, 10, {-0.10f, 0.48f, 0.0f}, kFwd, kUp, kRight, -0.05f, 2.40f, 0.0f},
};
constexpr int kJointCount = 10;

inline std::unique_ptr<btCollisionShape> MakeShape(const BodySpec& s) {
    if (s.shape == Shape::Box) return std::make_unique<btBoxShape>(btVector3(s.a, s.b, s.c));
    // Bullet wants the distance between the centres of the two caps, not the full length: a
    // forearm of 0.40 with radius 0.04 gives 0.32.
    return std::make_unique<btCapsuleShape>(s.a, s.b - 2.0f * s.a);
}

inline btVector3 RootOf(int index, int figures) {
    // The smallest square grid that holds them all: 10 figures give 4 columns. Index 5 of 10 is
    // then row 1, column 1, at x = (1 - 1.5) * 1.5 = -0.75 and z = 1.5. The count must be at least
    // 1, as cols is a divisor.
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(figures))));
    const int row = index / cols, col = index % cols;
    return btVector3((static_cast<float>(col) - static_cast<float>(cols - 1) / 2.0f) * 1.5f, 0.0f,
                     static_cast<float>(row) * 1.5f);
}

// Drive walks the pinned figures with a stride of 2 instead of calling this, so the two must
// change together.
inline bool IsPinned(int index) { return index % 2 == 0; }

// The sway of pinned figure i at time t: root offset along x and its rate.
inline void Sway(int index, float t, float& dx, float& vx) {
    // One sway takes 4 s, or 400 steps. The 0.7 rad per index keeps the figures from swaying in
    // unison.
    const float phase = 2.0f * kPi * t / 4.0f + 0.7f * static_cast<float>(index);
    dx = 0.25f * std::sin(phase);
    // The exact derivative of dx, so the damping in Drive pulls toward the moving target's speed
    // rather than against it.
    vx = 0.25f * (2.0f * kPi / 4.0f) * std::cos(phase);
}

// Rotation vector that undoes q (shortest arc).
inline btVector3 RotationVectorBack(btQuaternion q) {
    q = q.inverse();
    // q and -q are the same rotation. Taking the one with w >= 0 keeps the angle within half a
    // turn.
    if (q.getW() < 0.0f) q = -q;
    const btVector3 v(q.getX(), q.getY(), q.getZ());
    const float len = v.length();
    // At almost no rotation the axis is undefined, and the division below would blow up.
    if (len < 1e-9f) return btVector3(0, 0, 0);
    // The vector part has length sin(angle / 2) and w is cos(angle / 2). For a quarter turn both
    // are 0.707, atan2 gives pi/4, and the result has length pi/2.
    return v * (2.0f * std::atan2(len, q.getW()) / len);
}

// Plain Bullet.
class BulletScene {
public:
    // The fixed seed makes the sequence of random draws the same in every run.
    explicit BulletScene(int figures) : _figures(figures), _random(12345) {
        _config = std::make_unique<btDefaultCollisionConfiguration>();
        _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
        _broadphase = std::make_unique<btDbvtBroadphase>();
        _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                           _config.get());
        _world->setGravity(btVector3(0.0f, -9.81f, 0.0f));
        _world->getDispatchInfo().m_useContinuous = true;

        _groundShape = std::make_unique<btBoxShape>(btVector3(50.0f, 0.5f, 50.0f));
        // The box is 0.5 in half height, so a centre at -0.5 puts its top at y = 0, where the
        // figures' roots are.
        btTransform groundPose(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f));
        _groundMotion = std::make_unique<btDefaultMotionState>(groundPose);
        _ground = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0.0f, _groundMotion.get(), _groundShape.get()));
        _world->addRigidBody(_ground.get());

        // One shape per body part, shared by all figures; Build looks them up by the index in
        // kBodies.
        for (const BodySpec& spec : kBodies) _shapes.push_back(MakeShape(spec));
        _projectileShape = std::make_unique<btSphereShape>(0.03f);
        // Worked out once for all projectiles, so the mass here must match the one in Fire.
        _projectileShape->calculateLocalInertia(0.05f, _projectileInertia);

        _figuresBodies.resize(static_cast<size_t>(figures));
        for (int i = 0; i < figures; ++i) Build(i);
    }

    ~BulletScene() {
        while (!_projectiles.empty()) RemoveOldest();
        // The world holds raw pointers, and the members declared after it are destroyed before it,
        // so everything is taken out here first. Constraints go before bodies because removing one
        // touches the two bodies it joins.
        for (auto& c : _constraints) _world->removeConstraint(c.get());
        for (auto& b : _bodies) _world->removeRigidBody(b.get());
        _world->removeRigidBody(_ground.get());
    }

    // One step of the scene, k counted from the first warm-up step; timed samples go to report when given.
    void Step(int k, SideReport* report) {
        // The measured functions take just a self pointer, so Drive and Fire read the step number
        // from this member.
        _k = k;
        auto t0 = std::chrono::steady_clock::now();
        bench_measured_drive([](void* self) { static_cast<BulletScene*>(self)->Drive(); }, this);
        auto t1 = std::chrono::steady_clock::now();
        bench_measured_physics([](void* self) { static_cast<BulletScene*>(self)->Simulate(); }, this);
        auto t2 = std::chrono::steady_clock::now();
        if (report) report->AddStep(t0, t1, t2);
        // Runs outside the timing, and after every step, because a contact may be gone again by
        // the next one.
        ScanHits();
    }

    void Finish(int lastStep, SideReport& report) const {
        report.CountShots(_shots, lastStep - kHitCountMarginSteps);
        for (int i = 0; i < _figures; ++i) {
            for (btRigidBody* b : _figuresBodies[static_cast<size_t>(i)]) {
                // Pinned figures cannot fall asleep, so each adds all 11 of its bodies; the limp
                // ones make the difference between runs.
                if (!b->isActive()) continue;
                ++report.awake;
                ++(IsPinned(i) ? report.awakePinned : report.awakeLimp);
            }
            if (IsPinned(i)) {
                report.headHeightSum += _figuresBodies[static_cast<size_t>(i)][2]->getCenterOfMassPosition().y();
                ++report.headCount;
            }
        }
        const int manifolds = _dispatcher->getNumManifolds();
        // Counts the points of every pair in the world, including those with the ground and
        // between projectiles and figures.
        for (int m = 0; m < manifolds; ++m)
            report.contacts += _dispatcher->getManifoldByIndexInternal(m)->getNumContacts();
    }

    int stepsRun() const { return _substeps; }
    void StopFiring() { _firing = false; }
    // Ragdoll bodies awake now: the work a step does, and where the two sides part.
    int AwakeBodies() const {
        return static_cast<int>(
            std::count_if(_ragdollBodies.begin(), _ragdollBodies.end(), [](btRigidBody* b) { return b->isActive(); }));
    }

private:
    void Build(int index) {
        const btVector3 root = RootOf(index, _figures);
        auto& bodies = _figuresBodies[static_cast<size_t>(index)];
        for (int b = 0; b < kBodyCount; ++b) {
            const BodySpec& spec = kBodies[b];
            btVector3 inertia(0, 0, 0);
            _shapes[static_cast<size_t>(b)]->calculateLocalInertia(spec.mass, inertia);
            btTransform pose(btQuaternion::getIdentity(), root + spec.centre);
            _motions.push_back(std::make_unique<btDefaultMotionState>(pose));
            btRigidBody::btRigidBodyConstructionInfo info(spec.mass, _motions.back().get(),
                                                          _shapes[static_cast<size_t>(b)].get(), inertia);
            info.m_linearDamping = 0.05f;
            // Bullet applies damping per second: a spin keeps 0.15 of its speed after 1 s, which
            // is 0.15^0.01 = 0.981 per step.
            info.m_angularDamping = 0.85f;
            _bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody* body = _bodies.back().get();
            // Applying a force does not wake a sleeping body in Bullet, so a pinned body that
            // dozed off would ignore Drive.
            if (IsPinned(index)) body->setActivationState(DISABLE_DEACTIVATION);
            _world->addRigidBody(body);
            _ragdollBodies.push_back(body);
            bodies.push_back(body);
        }
        for (const JointSpec& j : kJoints) {
            btRigidBody* a = bodies[static_cast<size_t>(j.a)];
            btRigidBody* b = bodies[static_cast<size_t>(j.b)];
            // The constructor takes rows, so the axes are spread out to end up as columns, which
            // turn joint coordinates into world ones.
            const btMatrix3x3 basis(j.x.x(), j.y.x(), j.z.x(), j.x.y(), j.y.y(), j.z.y(), j.x.z(), j.y.z(), j.z.z());
            // Bodies start unrotated, so world offsets and axes serve directly as local ones. The
            // waist pivot at 1.10 lies 0.10 above the pelvis centre and 0.20 below the chest
            // centre.
            const btTransform frameA(basis, j.pivot - kBodies[j.a].centre);
            const btTransform frameB(basis, j.pivot - kBodies[j.b].centre);
            if (j.type == JointType::ConeTwist) {
                auto c = std::make_unique<btConeTwistConstraint>(*a, *b, frameA, frameB);
                c->setLimit(j.l0, j.l1, j.l2);
                _constraints.push_back(std::move(c));
            } else {
                auto c = std::make_unique<btHingeConstraint>(*a, *b, frameA, frameB, false);
                c->setLimit(j.l0, j.l1);
                _constraints.push_back(std::move(c));
            }
            // Passing true turns off collisions between the two joined bodies. Thigh tops reach
            // 0.92 while the pelvis starts at 0.90, so they would otherwise push each other apart.
            _world->addConstraint(_constraints.back().get(), true);
        }
    }

    void Drive() {
        if (_firing && _k % kFireEverySteps == 0) Fire();
        const float t = kStep * static_cast<float>(_k);
        for (int i = 0; i < _figures; i += 2) {
            float dx = 0.0f, vx = 0.0f;
            Sway(i, t, dx, vx);
            const btVector3 root = RootOf(i, _figures) + btVector3(dx, 0.0f, 0.0f);
            const btVector3 targetVelocity(vx, 0.0f, 0.0f);
            for (int b = 0; b < kBodyCount; ++b) {
                btRigidBody* body = _figuresBodies[static_cast<size_t>(i)][static_cast<size_t>(b)];
                const float m = kBodies[b].mass;
                const btVector3 p = body->getCenterOfMassPosition();
                const btVector3 target = root + kBodies[b].centre;
                // A spring and damper toward the swaying pose. Multiplying by mass gives every
                // part the same acceleration: 0.1 m off at matching speed gives 0.6 * 400 * 0.1 =
                // 24 m/s². Bullet clears forces after a step, so this is applied anew each time.
                body->applyCentralForce(kPinWeight * m *
                                        (kKp * (target - p) + kKd * (targetVelocity - body->getLinearVelocity())));
                const btMatrix3x3& r = body->getWorldTransform().getBasis();
                const btVector3 inv = body->getInvInertiaDiagLocal();
                // Bullet stores inverse inertia, with 0 for an axis that cannot turn; such an axis
                // gets no torque instead of a division by zero.
                const btVector3 local(inv.x() != 0 ? 1.0f / inv.x() : 0, inv.y() != 0 ? 1.0f / inv.y() : 0,
                                      inv.z() != 0 ? 1.0f / inv.z() : 0);
                // R * I * R^T turns the local diagonal inertia into world axes, where the torque
                // is applied.
                const btMatrix3x3 inertiaWorld = r.scaled(local) * r.transpose();
                const btVector3 theta = RotationVectorBack(body->getWorldTransform().getRotation());
                body->applyTorque(kPinWeight * (inertiaWorld * (kKp * theta - kKd * body->getAngularVelocity())));
            }
        }
    }

    void Fire() {
        // Two separate draws in a fixed order, figure first and then part, keep the targets
        // repeatable.
        const unsigned r1 = _random();
        const unsigned r2 = _random();
        const int figure = static_cast<int>(r1 % static_cast<unsigned>(_figures));
        const int part = static_cast<int>(r2 % static_cast<unsigned>(kBodyCount));
        const btVector3 aim =
            _figuresBodies[static_cast<size_t>(figure)][static_cast<size_t>(part)]->getCenterOfMassPosition();
        // Makes room before adding, so the cap is not exceeded even for a moment.
        if (static_cast<int>(_projectiles.size()) >= kProjectileCap) RemoveOldest();
        Projectile p;
        p.motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), kMuzzle));
        btRigidBody::btRigidBodyConstructionInfo info(0.05f, p.motion.get(), _projectileShape.get(),
                                                      _projectileInertia);
        p.body = std::make_unique<btRigidBody>(info);
        // At 60 m/s a projectile moves 0.6 m per step, far more than a limb is thick. Above 0.03 m
        // of motion Bullet sweeps a sphere along the path, so it does not jump through.
        p.body->setCcdMotionThreshold(0.03f);
        p.body->setCcdSweptSphereRadius(0.03f);
        p.body->setLinearVelocity((aim - kMuzzle).normalized() * kMuzzleSpeed);
        // The index its record gets in _shots, so it must be read before the push below. Records
        // are not removed, which keeps the index valid after the projectile is gone.
        p.shot = static_cast<int>(_shots.size());
        p.body->setUserIndex(p.shot);
        _world->addRigidBody(p.body.get());
        _shots.push_back({_k, false});
        _projectiles.push_back(std::move(p));
    }

    void RemoveOldest() {
        _world->removeRigidBody(_projectiles.front().body.get());
        _projectiles.pop_front();
    }

    // The elapsed time equals the substep length, so each call runs exactly one substep, with
    // nothing left over.
    void Simulate() { _substeps += _world->stepSimulation(kStep, 1, kStep); }

    void ScanHits() {
        const int manifolds = _dispatcher->getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            btPersistentManifold* manifold = _dispatcher->getManifoldByIndexInternal(m);
            const btCollisionObject* a = manifold->getBody0();
            const btCollisionObject* b = manifold->getBody1();
            // If both are projectiles, a is taken as the shot and b then fails the ragdoll test,
            // so the pair is skipped.
            const btCollisionObject* shot = IsProjectile(a) ? a : IsProjectile(b) ? b : nullptr;
            const btCollisionObject* other = shot == a ? b : a;
            if (!shot || !IsRagdoll(other)) continue;
            for (int c = 0; c < manifold->getNumContacts(); ++c) {
                // Bullet also keeps points of pairs that are close but still apart; a gap below 1
                // cm counts as a touch.
                if (manifold->getContactPoint(c).getDistance() < 0.01f) {
                    _shots[static_cast<size_t>(shot->getUserIndex())].touched = true;
                    break;
                }
            }
        }
    }

    // Works because all projectiles share this one shape and no other body uses it.
    bool IsProjectile(const btCollisionObject* o) const { return o->getCollisionShape() == _projectileShape.get(); }
    bool IsRagdoll(const btCollisionObject* o) const {
        return std::find(_ragdollBodies.begin(), _ragdollBodies.end(), o) != _ragdollBodies.end();
    }

    struct Projectile {
        // Declared before the body that points to it, so the body is destroyed first.
        std::unique_ptr<btDefaultMotionState> motion;
        std::unique_ptr<btRigidBody> body;
        int shot = 0;
    };

    int _figures;
    int _k = 0;
    int _substeps = 0;
    bool _firing = true;
    std::mt19937 _random;
    // Declaration order matters from here on: each Bullet object uses ones above it, and
    // destruction runs in reverse.
    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<btBoxShape> _groundShape;
    std::unique_ptr<btDefaultMotionState> _groundMotion;
    std::unique_ptr<btRigidBody> _ground;
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::unique_ptr<btSphereShape> _projectileShape;
    btVector3 _projectileInertia{0, 0, 0};
    std::vector<std::unique_ptr<btDefaultMotionState>> _motions;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
    // Bodies of all figures without ownership, for the awake count and the hit test;
    // _figuresBodies holds the same pointers by figure and part.
    std::vector<btRigidBody*> _ragdollBodies;
    std::vector<std::vector<btRigidBody*>> _figuresBodies;
    std::vector<std::unique_ptr<btTypedConstraint>> _constraints;
    std::deque<Projectile> _projectiles;
    // One record per shot, in firing order, kept for the whole run so that Finish can count them.
    std::vector<Shot> _shots;
};

} // namespace bench::ragdoll
