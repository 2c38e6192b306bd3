#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/constant_force.h"
#include "tests/engine/physics/physics_scene.h"

namespace physics_test {
namespace {

class PhysicsBodies : public PhysicsScene {};

struct ForceCase {
    ForceMode mode;
    Vector3 push;
    float mass;
    Vector3 atOnce;    // velocity right after the call
    Vector3 afterStep; // velocity after one 0.01 s step (no gravity)
};

TEST_F(PhysicsBodies, ForceModesGiveTheExpectedVelocities) {
    const ForceCase cases[] = {
        {ForceMode::Impulse, {10, 0, 0}, 2.0f, {5, 0, 0}, {5, 0, 0}},
        {ForceMode::VelocityChange, {3, 0, 0}, 2.0f, {3, 0, 0}, {3, 0, 0}},
        {ForceMode::Force, {100, 0, 0}, 2.0f, {0, 0, 0}, {0.5f, 0, 0}},
        {ForceMode::Acceleration, {10, 0, -20}, 4.0f, {0, 0, 0}, {0.1f, 0, -0.2f}},
    };
    float x = 0.0f;
    for (const auto& c : cases) {
        Rigidbody* body = Ball("ball", Vector3(x += 10.0f, 0, 0), 0.5f, c.mass);
        body->SetUseGravity(false);
        body->AddForce(c.push, c.mode);
        EXPECT_NEAR(glm::length(body->velocity() - c.atOnce), 0.0f, 1e-4f) << static_cast<int>(c.mode);
        Steps(1);
        EXPECT_NEAR(glm::length(body->velocity() - c.afterStep), 0.0f, 1e-4f) << static_cast<int>(c.mode);
        world.Destroy(body->gameObject());
    }
}

TEST_F(PhysicsBodies, TorqueImpulsesAndPointForcesTurnByTheInertia) {
    Rigidbody* body = Box("box", Vector3(0, 5, 0));
    body->SetUseGravity(false);
    body->SetInertiaTensor(Vector3(2, 4, 8));
    body->AddTorque(Vector3(0, 8, 0), ForceMode::Impulse);
    EXPECT_NEAR(body->angularVelocity().y, 2.0f, 1e-4f);
    body->SetAngularVelocity(Vector3(0));
    body->AddTorque(Vector3(1, 0, 0), ForceMode::VelocityChange);
    EXPECT_NEAR(body->angularVelocity().x, 1.0f, 1e-4f);
    body->SetAngularVelocity(Vector3(0));
    // An impulse at the edge both moves and turns it.
    body->AddForceAtPosition(Vector3(0, 0, 2), Vector3(0.5f, 5, 0), ForceMode::Impulse);
    EXPECT_NEAR(body->velocity().z, 2.0f, 1e-4f);
    EXPECT_NEAR(body->angularVelocity().y, -0.5f * 2.0f / 4.0f, 1e-4f);
    EXPECT_EQ(body->inertiaTensor(), Vector3(2, 4, 8));
}

TEST_F(PhysicsBodies, ExplosionPushesAwayAndFades) {
    Rigidbody* near = Ball("near", Vector3(1, 0, 0));
    Rigidbody* far = Ball("far", Vector3(0, 0, 3));
    Rigidbody* out = Ball("out", Vector3(-5, 0, 0));
    for (Rigidbody* b : {near, far, out}) {
        b->SetUseGravity(false);
        b->AddExplosionForce(10.0f, Vector3(0), 4.0f, 0.0f, ForceMode::Impulse);
    }
    EXPECT_NEAR(near->velocity().x, 10.0f * 0.75f, 1e-3f);
    EXPECT_NEAR(far->velocity().z, 10.0f * 0.25f, 1e-3f);
    EXPECT_EQ(out->velocity(), Vector3(0));
}

TEST_F(PhysicsBodies, GravityDragConstraintsAndSettingsWrittenBeforeJoining) {
    Rigidbody* falling = Ball("falling", Vector3(0, 50, 0));
    Rigidbody* floating = Ball("floating", Vector3(5, 50, 0));
    floating->SetUseGravity(false);
    Rigidbody* draggy = Ball("draggy", Vector3(10, 50, 0));
    draggy->SetUseGravity(false);
    draggy->SetDrag(10.0f);
    draggy->SetVelocity(Vector3(1, 0, 0));
    Rigidbody* rail = Ball("rail", Vector3(15, 50, 0));
    rail->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    rail->SetVelocity(Vector3(1, 0, 0));
    Steps(100);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-2f);
    EXPECT_NEAR(falling->position().y, 50.0f - 0.5f * 9.81f * 1.01f, 0.05f); // semi-implicit steps
    EXPECT_EQ(floating->position(), Vector3(5, 50, 0));
    // v *= 1 / (1 + dt * drag) per step.
    EXPECT_NEAR(draggy->velocity().x, std::pow(1.0f / 1.1f, 100.0f), 1e-3f);
    EXPECT_NEAR(rail->position().y, 50.0f, 1e-4f);
    EXPECT_NEAR(rail->position().x, 16.0f, 1e-3f);

    // Disabled and enabled again, it keeps its velocity.
    falling->gameObject()->SetActive(false);
    falling->gameObject()->SetActive(true);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-2f);
}

// A body sleeps after 2 s below its thresholds (0.8 m/s, 1 rad/s by default), the motion measured smoothed over
// 0.1 s: a resting body that the solver jolts past the spin threshold for a step now and then (as it does the
// light limbs of a ragdoll at rest) still falls asleep, while steady motion just above a threshold keeps a body
// awake.
TEST_F(PhysicsBodies, SleepIsMeasuredOnSmoothedMotion) {
    Floor();
    Rigidbody* jolted = Box("jolted", Vector3(0, 0.1f, 0), Vector3(0.2f));
    auto* kick = jolted->gameObject()->AddComponent<ConstantForce>();
    Rigidbody* sliding = Ball("sliding", Vector3(5, 5, 0));
    Rigidbody* spinning = Ball("spinning", Vector3(-5, 5, 0));
    for (Rigidbody* free : {sliding, spinning}) {
        free->SetUseGravity(false);
        free->SetDrag(0.0f);
        free->SetAngularDrag(0.0f);
    }
    sliding->SetVelocity(Vector3(0.9f, 0, 0));
    spinning->SetAngularVelocity(Vector3(0, 1.1f, 0));
    Steps(50);
    float fastest = 0.0f;
    int asleepAfter = -1;
    for (int step = 0; step < 600; ++step) {
        // Every half second, one step of torque spins the box on the floor at about 2 rad/s; friction stops it.
        kick->SetTorque(step % 50 == 0 ? Vector3(0, 1.5f, 0) : Vector3(0.0f));
        Steps(1);
        fastest = std::max(fastest, glm::length(jolted->angularVelocity()));
        if (asleepAfter < 0 && jolted->IsSleeping()) asleepAfter = 50 + step + 1;
    }
    EXPECT_GT(fastest, 1.5f) << "each jolt passes the spin threshold";
    // Steps since it was made: it came to rest at once, and sleeps once 2 s have passed.
    EXPECT_GE(asleepAfter, 200);
    EXPECT_LE(asleepAfter, 260);
    EXPECT_FALSE(sliding->IsSleeping());
    EXPECT_FALSE(spinning->IsSleeping());
}

TEST_F(PhysicsBodies, StepLengthChangesAtRunTime) {
    Rigidbody* body = Ball("ball", Vector3(0, 100, 0));
    Steps(10); // 0.1 s
    world.time().fixedDeltaTime = 0.005f;
    Steps(20); // 0.1 s more, in half steps
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.2f, 1e-3f);
    EXPECT_EQ(physics->stepCount(), 30);
}

TEST_F(PhysicsBodies, KinematicBodyMovedByPositionPushesADynamicOne) {
    Floor();
    Rigidbody* pusher = Box("pusher", Vector3(-2, 0.5f, 0));
    pusher->SetIsKinematic(true);
    Rigidbody* crate = Box("crate", Vector3(0, 0.5f, 0));
    Steps(50);
    EXPECT_NEAR(crate->position().x, 0.0f, 1e-3f);
    Vector3 p = pusher->position();
    for (int i = 0; i < 100; ++i) {
        p.x += 0.02f;
        pusher->MovePosition(p);
        Steps(1);
    }
    // Moved by 2 m at 2 m/s: it reached the crate at 1 m and pushed it the rest.
    EXPECT_NEAR(pusher->transform()->position().x, 0.0f, 1e-4f);
    EXPECT_GT(crate->position().x, 0.8f);
    EXPECT_GT(crate->velocity().x, 1.0f);
    // A kinematic body is not moved by what it hits, and the push came from velocity, not from overlap.
    EXPECT_NEAR(pusher->position().y, 0.5f, 1e-5f);
    EXPECT_GT(crate->position().x - pusher->position().x, 0.95f);
}

TEST_F(PhysicsBodies, KinematicSwitchKeepsTheDrivenMotion) {
    Rigidbody* body = Ball("ball", Vector3(0, 10, 0));
    body->SetIsKinematic(true);
    Vector3 p = body->position();
    for (int i = 0; i < 10; ++i) {
        p.x += 0.03f;
        body->MovePosition(p);
        Steps(1);
    }
    EXPECT_NEAR(body->position().y, 10.0f, 1e-5f);
    body->SetIsKinematic(false);
    EXPECT_NEAR(body->velocity().x, 3.0f, 1e-3f);
    Steps(1);
    EXPECT_NEAR(body->position().x, 0.33f, 1e-3f);
}

TEST_F(PhysicsBodies, HingeHoldsLimitsAndLetsGoWhenDestroyed) {
    Rigidbody* door = Box("door", Vector3(0, 5, 0), Vector3(0.2f, 2.0f, 0.2f));
    auto* hinge = door->gameObject()->AddComponent<HingeJoint>();
    hinge->SetAnchor(Vector3(0, 1, 0)); // its top end, hung from the world
    hinge->SetAxis(Vector3(0, 0, 1));
    // The door's own turn about the hinge axis from where it hung at rest, in degrees, read from its pose.
    auto tilt = [&] {
        const Vector3 up = door->transform()->TransformDirection(Vector3(0, 1, 0));
        return std::atan2(up.x, up.y) * 180.0f / 3.14159265f;
    };
    door->AddForceAtPosition(Vector3(5, 0, 0), Vector3(0, 4, 0), ForceMode::Impulse);
    float swing = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        // It swings about its pivot at (0, 6, 0), which stays put.
        ASSERT_NEAR(glm::length(door->transform()->TransformPoint(Vector3(0, 1, 0)) - Vector3(0, 6, 0)), 0.0f, 0.02f);
        swing = std::max(swing, std::fabs(hinge->angle()));
    }
    EXPECT_GT(swing, 30.0f);

    // Limits are about the rest pose, not the pose of the moment they are set: set them while the door is swung
    // well out, and it is brought back within them of where it hung.
    int waited = 0;
    while (std::fabs(tilt()) < 25.0f && waited++ < 300) Steps(1);
    ASSERT_GE(std::fabs(tilt()), 25.0f) << "the door never swung out again";
    hinge->SetUseLimits(true);
    hinge->SetLimits(JointLimits{-10.0f, 10.0f});
    Steps(30);
    float widest = 0.0f;
    for (int i = 0; i < 50; ++i) {
        Steps(1);
        widest = std::max(widest, std::fabs(tilt()));
        ASSERT_NEAR(std::fabs(hinge->angle()), std::fabs(tilt()), 0.5f) << "the angle is read from the rest pose";
    }
    EXPECT_LT(widest, 12.0f);
    EXPECT_GT(widest, 8.0f);

    world.Destroy(hinge);
    Steps(1);
    Vector3 start = door->position();
    Steps(30);
    EXPECT_LT(door->position().y, start.y - 0.3f);
    EXPECT_EQ(door->GetComponent<HingeJoint>(), nullptr);
}

TEST_F(PhysicsBodies, HingeAngleFollowsTheOwnBodysTurnAboutItsAxis) {
    Rigidbody* base = Box("base", Vector3(0, 5, 0));
    base->SetIsKinematic(true);
    Rigidbody* arm = Box("arm", Vector3(0, 5, 1));
    arm->SetUseGravity(false);
    auto* hinge = arm->gameObject()->AddComponent<HingeJoint>();
    hinge->SetConnectedBody(base);
    hinge->SetAxis(Vector3(1, 0, 0));
    hinge->SetAnchor(Vector3(0, 0, -0.5f));
    Steps(1);
    arm->AddTorque(Vector3(1, 0, 0), ForceMode::VelocityChange);
    Steps(20);
    EXPECT_GT(hinge->angle(), 3.0f);
}

TEST_F(PhysicsBodies, BrokenJointIsDestroyed) {
    Rigidbody* ceiling = Box("ceiling", Vector3(0, 5, 0));
    ceiling->SetIsKinematic(true);
    Rigidbody* weight = Box("weight", Vector3(0, 3.9f, 0), Vector3(0.2f), 10.0f);
    auto* joint = weight->gameObject()->AddComponent<FixedJoint>();
    joint->SetConnectedBody(ceiling);
    joint->SetBreakForce(500.0f);
    Steps(20);
    EXPECT_NE(weight->GetComponent<FixedJoint>(), nullptr);
    EXPECT_NEAR(weight->position().y, 3.9f, 0.01f);
    weight->AddForce(Vector3(0, -100, 0), ForceMode::Impulse);
    Steps(5);
    EXPECT_EQ(weight->GetComponent<FixedJoint>(), nullptr);
    EXPECT_LT(weight->position().y, 3.5f);
}

TEST_F(PhysicsBodies, ConfigurableJointMotions) {
    // Ball and socket, locked, and a slider: each keeps what it should.
    struct Case {
        ConfigurableJointMotion linear, angular;
        bool staysAtPivot, keepsRotation;
    };
    const Case cases[] = {
        {ConfigurableJointMotion::Locked, ConfigurableJointMotion::Free, true, false},
        {ConfigurableJointMotion::Locked, ConfigurableJointMotion::Locked, true, true},
        {ConfigurableJointMotion::Locked, ConfigurableJointMotion::Limited, true, false},
        {ConfigurableJointMotion::Free, ConfigurableJointMotion::Locked, false, true},
    };
    float x = 0.0f;
    for (const auto& c : cases) {
        Rigidbody* body = Box("link", Vector3(x += 5.0f, 5, 0), Vector3(0.2f, 1.0f, 0.2f));
        auto* joint = body->gameObject()->AddComponent<ConfigurableJoint>();
        joint->SetAnchor(Vector3(0, 0.5f, 0));
        for (auto set :
             {&ConfigurableJoint::SetXMotion, &ConfigurableJoint::SetYMotion, &ConfigurableJoint::SetZMotion})
            (joint->*set)(c.linear);
        for (auto set : {&ConfigurableJoint::SetAngularXMotion, &ConfigurableJoint::SetAngularYMotion,
                         &ConfigurableJoint::SetAngularZMotion})
            (joint->*set)(c.angular);
        joint->SetLowAngularXLimit({-30.0f});
        joint->SetHighAngularXLimit({30.0f});
        joint->SetAngularYLimit({30.0f});
        joint->SetAngularZLimit({30.0f});
        body->AddForceAtPosition(Vector3(0, 0, 3), body->position() - Vector3(0, 0.5f, 0), ForceMode::Impulse);
        Steps(30);
        Vector3 top = body->transform()->TransformPoint(Vector3(0, 0.5f, 0));
        EXPECT_EQ(glm::length(top - Vector3(x, 5.5f, 0)) < 0.05f, c.staysAtPivot) << x;
        EXPECT_EQ(Math::Angle(body->rotation(), Math::Identity()) < 1.0f, c.keepsRotation) << x;
    }
}

TEST_F(PhysicsBodies, ConstantForceHoldsUpAndTeleportsCarryBodies) {
    Rigidbody* body = Ball("ball", Vector3(0, 10, 0), 0.5f, 2.0f);
    auto* up = body->gameObject()->AddComponent<ConstantForce>();
    up->SetForce(Vector3(0, 9.81f * 2.0f, 0));
    Steps(50);
    EXPECT_NEAR(body->position().y, 10.0f, 1e-3f);
    up->SetEnabled(false);
    Steps(10);
    EXPECT_LT(body->velocity().y, -0.5f);

    // Teleporting a parent carries the body; scale reaches the shape.
    GameObject* root = Object("root", Vector3(0));
    Rigidbody* child = Ball("child", Vector3(0, 20, 0));
    child->SetUseGravity(false);
    child->transform()->SetParent(root->transform());
    Steps(1);
    root->transform()->SetPosition(Vector3(30, 0, 0));
    root->transform()->SetLocalScale(Vector3(2.0f));
    Steps(1);
    EXPECT_NEAR(child->position().x, 30.0f, 1e-4f);
    EXPECT_TRUE(Physics::CheckSphere(Vector3(30.9f, 40, 0), 0.01f)); // radius 0.5 scaled to 1
    EXPECT_FALSE(Physics::CheckSphere(Vector3(31.1f, 40, 0), 0.01f));
}

TEST_F(PhysicsBodies, ZeroScaleColliderStaysSound) {
    auto* box = StaticBox("jet", Vector3(0, 0, 0), Vector3(1.0f));
    box->transform()->SetLocalScale(Vector3(0.0f));
    Rigidbody* ball = Ball("ball", Vector3(0, 2, 0));
    Steps(60);
    EXPECT_TRUE(std::isfinite(ball->position().y));
    // A static collider's new scale is seen from the next step (or an explicit sync) on.
    box->transform()->SetLocalScale(Vector3(4.0f));
    EXPECT_FALSE(Physics::CheckSphere(Vector3(1.9f, 0, 0), 0.01f));
    Physics::SyncTransforms();
    EXPECT_TRUE(Physics::CheckSphere(Vector3(1.9f, 0, 0), 0.01f));
}

} // namespace
} // namespace physics_test
