/*
 * Checks which collision and trigger callbacks a stepped scene delivers, to which objects and in
 * what order. ContactLog components write lines such as "floor.CollisionEnter:ball" into one
 * vector, to which the test gives them a pointer, and the tests compare that vector with the lines
 * they expect. Step empties the vector first, so its result covers a single step, while tests that
 * call Steps directly let lines pile up over several. OnEnter runs a test's own code from inside a
 * callback, which is how the later tests destroy objects or throw in the middle of a dispatch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/log.h"
#include "tests/engine/physics/physics_scene.h"

namespace physics_test {
namespace {

class PhysicsContacts : public PhysicsScene {
protected:
    // Steps once and returns the callbacks of that step.
    std::vector<std::string> Step() {
        // The components hold the address of this vector, so it is emptied in place; without this,
        // lines of earlier steps would show up in the result.
        log.clear();
        Steps(1);
        return log;
    }
    std::vector<std::string> log;
};

// Runs a handler on the first collision or trigger enter of its object.
class OnEnter : public Behaviour {
public:
    // Gets the handler itself and the collider it met. While it is empty, an enter is passed over
    // without using up the single run.
    std::function<void(OnEnter&, Collider*)> action;
    void OnCollisionEnter(const Collision& c) override { Run(c.collider); }
    void OnTriggerEnter(Collider* other) override { Run(other); }

private:
    void Run(Collider* other) {
        if (done || !action) return;
        // Set before the call, so an action that throws or brings about another enter does not run
        // twice.
        done = true;
        action(*this, other);
    }
    bool done = false;
};

TEST_F(PhysicsContacts, EnterStayExitReachBothSidesInOrder) {
    BoxCollider* floor = Floor();
    floor->gameObject()->AddComponent<ContactLog>(&log);
    Rigidbody* ball = Ball("ball", Vector3(0, 0.55f, 0));
    ContactLog* ballLog = ball->gameObject()->AddComponent<ContactLog>(&log);

    // The floor was made first, so its side of the pair is told first.
    std::vector<std::string> enter;
    // Stops at the first step that logs anything, so enter holds the lines of just that step. The
    // limit of 50 ends the loop if the contact never comes.
    for (int i = 0; i < 50 && enter.empty(); ++i) enter = Step();
    EXPECT_EQ(enter, (std::vector<std::string>{"floor.CollisionEnter:ball", "ball.CollisionEnter:floor"}));
    ASSERT_FALSE(ballLog->last.contacts.empty());
    EXPECT_NEAR(ballLog->last.contacts[0].normal.y, 1.0f, 1e-3f); // out of the floor's surface
    EXPECT_EQ(ballLog->last.contacts[0].thisCollider, ball->GetComponent<SphereCollider>());
    EXPECT_EQ(ballLog->last.contacts[0].otherCollider, floor);
    // The floor is a collider without a body, so the ball sees no rigidbody on the other side,
    // while gameObject still names the floor.
    EXPECT_EQ(ballLog->last.rigidbody, nullptr);
    EXPECT_EQ(ballLog->last.gameObject, floor->gameObject());
    EXPECT_GT(ballLog->last.relativeVelocity.y, 0.5f); // the floor came up at the ball
    EXPECT_GT(ballLog->last.impulse.y, 0.0f);
    EXPECT_EQ(floor->GetComponent<ContactLog>()->last.rigidbody, ball);
    // The same contact seen from the other side: the normal is flipped, +1 in y for the ball and
    // -1 for the floor.
    EXPECT_NEAR(floor->GetComponent<ContactLog>()->last.contacts[0].normal.y, -1.0f, 1e-3f);

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Step(), (std::vector<std::string>{"floor.CollisionStay:ball", "ball.CollisionStay:floor"}));

    // Teleporting the ball clear of the floor ends the pair. The next step reports the Exit once
    // to both sides, and the step after that must be silent.
    ball->SetPosition(Vector3(0, 5, 0));
    EXPECT_EQ(Step(), (std::vector<std::string>{"floor.CollisionExit:ball", "ball.CollisionExit:floor"}));
    EXPECT_TRUE(Step().empty());
}

TEST_F(PhysicsContacts, RestingBodiesFallAsleepAndStopStaying) {
    // Only the floor gets a log, so the step after waking is expected to give one line and not a
    // pair of them.
    Floor()->gameObject()->AddComponent<ContactLog>(&log);
    Rigidbody* box = Box("box", Vector3(0, 0.5f, 0));
    Steps(400);
    EXPECT_TRUE(box->IsSleeping());
    EXPECT_TRUE(Step().empty()); // no Stay, and no Exit either
    EXPECT_EQ(physics->lastStep().pulled, 0);
    EXPECT_EQ(physics->lastStep().awake, 0);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);

    // Woken, it stays on the floor: the pair is still there, so no new Enter either.
    box->WakeUp();
    EXPECT_EQ(Step(), (std::vector<std::string>{"floor.CollisionStay:box"}));
}

TEST_F(PhysicsContacts, TriggersReportWithoutPushing) {
    // Centred at y = 2 and 1 high, the zone spans y from 1.5 to 2.5. The ball starts above it at y
    // = 3, and there is no floor to stop it below.
    auto* zone = StaticBox("zone", Vector3(0, 2, 0), Vector3(2, 1, 2));
    zone->SetIsTrigger(true);
    zone->gameObject()->AddComponent<ContactLog>(&log);
    Rigidbody* ball = Ball("ball", Vector3(0, 3, 0), 0.25f);
    ball->gameObject()->AddComponent<ContactLog>(&log);
    std::vector<std::string> all;
    for (int i = 0; i < 80; ++i)
        for (auto& line : Step()) all.push_back(line);
    // Enter, Stay and Exit on both sides make at least six lines. The assert also keeps the
    // indexing below within the vector.
    ASSERT_GE(all.size(), 6u);
    EXPECT_EQ(all[0], "zone.TriggerEnter:ball");
    EXPECT_EQ(all[1], "ball.TriggerEnter:zone");
    EXPECT_EQ(all[2], "zone.TriggerStay:ball");
    EXPECT_EQ(all[all.size() - 2], "zone.TriggerExit:ball");
    EXPECT_EQ(all.back(), "ball.TriggerExit:zone");
    for (auto& line : all) EXPECT_EQ(line.find("Collision"), std::string::npos) << line;
    // It fell freely through the zone.
    EXPECT_NEAR(ball->velocity().y, -9.81f * 0.8f, 0.05f);
}

TEST_F(PhysicsContacts, ChildCollidersReportToTheirObjectAndTheBodyObject) {
    Floor()->gameObject()->AddComponent<ContactLog>(&log);
    // The cart starts at y = 1 with its spheres 0.5 lower and 0.25 in radius, so they hang 0.25
    // above the floor. Both are at the same height and so land in the same step, which the counts
    // below rely on.
    GameObject* cart = Object("cart", Vector3(0, 1, 0));
    GameObject* wheel = world.CreateGameObject("wheel", cart->transform());
    wheel->transform()->SetLocalPosition(Vector3(0.5f, -0.5f, 0));
    wheel->AddComponent<SphereCollider>()->SetRadius(0.25f);
    GameObject* other = world.CreateGameObject("other", cart->transform());
    other->transform()->SetLocalPosition(Vector3(-0.5f, -0.5f, 0));
    other->AddComponent<SphereCollider>()->SetRadius(0.25f);
    // Added to the parent after the child colliders exist; they must still be gathered into this
    // one body.
    Rigidbody* body = cart->AddComponent<Rigidbody>();
    cart->AddComponent<ContactLog>(&log);
    wheel->AddComponent<ContactLog>(&log);

    std::vector<std::string> enter;
    for (int i = 0; i < 60 && enter.empty(); ++i) enter = Step();
    // One body of two spheres; the floor is told of each, the wheel and the cart of the wheel's contact.
    EXPECT_EQ(wheel->GetComponent<SphereCollider>()->attachedRigidbody(), body);
    EXPECT_NE(std::find(enter.begin(), enter.end(), "wheel.CollisionEnter:floor"), enter.end());
    EXPECT_NE(std::find(enter.begin(), enter.end(), "cart.CollisionEnter:floor"), enter.end());
    // "other" has no log of its own, so its contact shows only in the lines of the floor and the
    // cart.
    EXPECT_EQ(std::count(enter.begin(), enter.end(), "floor.CollisionEnter:other"), 1);
    EXPECT_EQ(std::count(enter.begin(), enter.end(), "floor.CollisionEnter:wheel"), 1);
    // The cart is told once for each of its two spheres, and both lines read the same because they
    // name the floor, not the sphere.
    EXPECT_EQ(std::count(enter.begin(), enter.end(), "cart.CollisionEnter:floor"), 2);
}

// What a handler on the struck enemy does to itself.
struct SelfCase {
    const char* label;
    std::function<void(OnEnter&)> act;
    bool silenced;     // no callbacks reach the enemy after its handler ran
    const char* layer; // where a sphere check still finds it ("" nowhere)
};

TEST_F(PhysicsContacts, HandlerThatDestroysOrMovesItsOwnBodyIsSafe) {
    const SelfCase cases[] = {
        {"destroy now", [](OnEnter& h) { h.world()->DestroyImmediate(h.gameObject()); }, true, ""},
        {"destroy later", [](OnEnter& h) { h.world()->Destroy(h.gameObject()); }, true, ""},
        // Its collider stays, static now: it no longer meets the static floor.
        {"body now", [](OnEnter& h) { h.world()->DestroyImmediate(h.GetComponent<Rigidbody>()); }, true, "ENEMY"},
        {"collider now", [](OnEnter& h) { h.world()->DestroyImmediate(h.GetComponent<BoxCollider>()); }, true, ""},
        {"switched off", [](OnEnter& h) { h.gameObject()->SetActive(false); }, true, ""},
        // DEAD still collides with FLOOR: it goes on resting there, on its new layer.
        {"to DEAD", [](OnEnter& h) { h.gameObject()->SetLayer(LayerMask::NameToLayer("DEAD")); }, false, "DEAD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh world for each case, so whatever the handler destroys or switches off cannot
        // affect the next one.
        World local;
        World::SetCurrent(&local);
        auto* floor = local.CreateGameObject("floor");
        floor->transform()->SetPosition(Vector3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->SetSize(Vector3(20, 1, 20));
        floor->AddComponent<ContactLog>(&log);
        auto* enemy = local.CreateGameObject("enemy");
        enemy->SetLayer(LayerMask::NameToLayer("ENEMY"));
        // The floor's top is at -0.5 + 0.5 = 0, so the enemy starts resting on it and the handler
        // runs within the few steps below.
        enemy->transform()->SetPosition(Vector3(0, 0.5f, 0));
        enemy->AddComponent<BoxCollider>();
        enemy->AddComponent<Rigidbody>();
        auto* handler = enemy->AddComponent<OnEnter>();
        enemy->AddComponent<ContactLog>(&log);
        // Holds c by reference, which is fine because the world is stepped only inside this pass
        // of the loop.
        handler->action = [&](OnEnter& h, Collider*) { c.act(h); };
        log.clear();
        for (int i = 0; i < 5; ++i) local.Step(local.time().fixedDeltaTime);
        // After the handler ran (during the first contact), nothing more reached the enemy.
        size_t enemyLines = 0;
        for (auto& line : log)
            if (line.rfind("enemy.", 0) == 0) ++enemyLines;
        if (c.silenced) {
            // One line is allowed, since the enemy's log may be told of the contact that set off
            // the handler; anything beyond that came after it.
            EXPECT_LE(enemyLines, 1u);
        } else {
            EXPECT_GT(enemyLines, 1u);
        }
        auto* physicsHere = PhysicsWorld::Of(local);
        // Asks for both layers, so a collider left behind on the wrong one is caught too. For
        // "body now" the ENEMY query must hit and the DEAD query must miss.
        for (const char* layer : {"ENEMY", "DEAD"})
            EXPECT_EQ(physicsHere->CheckSphere(Vector3(0, 0.5f, 0), 0.2f, LayerMask::GetMask({layer}),
                                               QueryTriggerInteraction::Collide),
                      std::string(c.layer) == layer)
                << layer;
        // Points the current world back at the fixture's before local is destroyed at the end of
        // this pass.
        World::SetCurrent(&world);
    }
}

TEST_F(PhysicsContacts, NoCallbacksToAnObjectSwitchedOffEarlierInTheSameDispatch) {
    BoxCollider* floor = Floor();
    auto* killer = floor->gameObject()->AddComponent<OnEnter>();
    floor->gameObject()->AddComponent<ContactLog>(&log);
    Rigidbody* ball = Ball("ball", Vector3(0, 0.51f, 0));
    ball->gameObject()->AddComponent<ContactLog>(&log);
    // The floor's side is told first, so the ball is gone before its own Enter is due. Neither
    // that Enter nor a later Exit for the floor may appear.
    killer->action = [](OnEnter& h, Collider* other) { h.world()->DestroyImmediate(other->gameObject()); };
    // Uses Steps and not Step, because the log has to keep the lines of all ten steps for the
    // comparison.
    for (int i = 0; i < 10; ++i) Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"floor.CollisionEnter:ball"}));
    // The sphere reaches from y = 0.2 to 0.8, clear of the floor, so only a leftover of the ball
    // could be found.
    EXPECT_FALSE(Physics::CheckSphere(Vector3(0, 0.5f, 0), 0.3f));
}

TEST_F(PhysicsContacts, AThrowingHandlerIsLoggedAndTheOthersRun) {
    GameObject* floor = Floor()->gameObject();
    floor->AddComponent<OnEnter>()->action = [](OnEnter&, Collider*) { throw std::runtime_error("handler failed"); };
    floor->AddComponent<ContactLog>(&log);
    Rigidbody* ball = Ball("ball", Vector3(0, 0.51f, 0));
    ball->gameObject()->AddComponent<ContactLog>(&log);
    // Has to exist before the steps run in order to catch the error logged during them.
    LogCapture capture;
    Steps(10);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "handler failed"));
    // The ball is told after the floor, so this line proves that the dispatch went on past the
    // exception.
    EXPECT_NE(std::find(log.begin(), log.end(), "ball.CollisionEnter:floor"), log.end());
}

} // namespace
} // namespace physics_test
