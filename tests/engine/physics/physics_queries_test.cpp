/*
 * Checks the questions that can be put to the physics world between steps: rays, sphere overlaps
 * and the penetration of two posed colliders. SetUp lines up three objects along +z, and most
 * tests compare the names a query returns with an expected list, order included. No test here
 * steps the world, so a moved or switched object has to be seen by the next query without a step.
 * The switch for hitting triggers is global, so the test that changes it sets it back at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/physics/physics_scene.h"

namespace physics_test {
namespace {

// Along +z from the origin: a trigger sphere (Default) at z = 3, an ENEMY box body at z = 5, a FLOOR box at z = 8.
class PhysicsQueries : public PhysicsScene {
protected:
    void SetUp() override {
        // Runs first, because the helpers below put their objects into the scene that the base
        // prepares.
        PhysicsScene::SetUp();
        auto* zone = Object("zone", Vector3(0, 0, 3))->AddComponent<SphereCollider>();
        zone->SetRadius(0.5f);
        zone->SetIsTrigger(true);
        enemy = Box("enemy", Vector3(0, 0, 5), Vector3(1.0f), 1.0f, "ENEMY");
        // Keeps the body on the line of the rays even if a test were to step the world.
        enemy->SetUseGravity(false);
        StaticBox("wall", Vector3(0, 0, 8), Vector3(4, 4, 1), "FLOOR");
    }
    // Keeps the order of the hits, so comparing the names also checks that they run from nearest
    // to farthest.
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits) out.push_back(h.collider->gameObject()->name());
        return out;
    }
    static std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
        std::vector<std::string> out;
        for (auto* c : colliders) out.push_back(c->gameObject()->name());
        return out;
    }
    // Kept because the tests move this body, switch it off and change its layer.
    Rigidbody* enemy = nullptr;
};

struct RayCase {
    const char* label;
    std::vector<std::string> maskLayers; // empty: every layer
    QueryTriggerInteraction triggers;
    // Matters only to cases with UseGlobal; Ignore and Collide must give the same hits whatever it
    // holds.
    bool globalHitsTriggers;
    std::vector<std::string> expected; // every hit, nearest first; the closest ray must give the first
};

TEST_F(PhysicsQueries, RaysFollowTheMaskAndTheTriggerSwitch) {
    const RayCase cases[] = {
        {"default", {}, QueryTriggerInteraction::UseGlobal, true, {"zone", "enemy", "wall"}},
        {"ignore triggers", {}, QueryTriggerInteraction::Ignore, true, {"enemy", "wall"}},
        {"global off", {}, QueryTriggerInteraction::UseGlobal, false, {"enemy", "wall"}},
        {"collide overrides global", {}, QueryTriggerInteraction::Collide, false, {"zone", "enemy", "wall"}},
        {"enemy only", {"ENEMY"}, QueryTriggerInteraction::Collide, true, {"enemy"}},
        {"floor and default", {"FLOOR", "Default"}, QueryTriggerInteraction::UseGlobal, true, {"zone", "wall"}},
        {"dead only", {"DEAD"}, QueryTriggerInteraction::Collide, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // An empty list stands for every layer here, so it cannot go through GetMask, which would
        // have no names to build a mask from.
        int mask = c.maskLayers.empty() ? Physics::kAllLayers : LayerMask::GetMask(c.maskLayers);
        Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
        auto all = Physics::RaycastAll(Vector3(0), Vector3(0, 0, 1), 100.0f, mask, c.triggers);
        EXPECT_EQ(Names(all), c.expected);
        RaycastHit hit;
        bool any = Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit, 100.0f, mask, c.triggers);
        // An assert, because front() below must not be called on an empty list if the ray hits
        // something unexpected.
        ASSERT_EQ(any, !c.expected.empty());
        if (any) {
            EXPECT_EQ(hit.collider->gameObject()->name(), c.expected.front());
        }
    }
    // Set back to true, since the switch is not part of the scene and later tests expect triggers
    // to be hit by default.
    Physics::SetQueriesHitTriggers(true);
}

TEST_F(PhysicsQueries, HitDescribesTheSurfaceAndItsBody) {
    RaycastHit hit;
    // The direction has length 2 on purpose: the distance must still come out in world units, 5 -
    // 0.5 = 4.5 to the near face, and not 2.25. The ray starts off centre, so the hit point has to
    // keep x = 0.2.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.2f, 0.1f, 0), Vector3(0, 0, 2), hit, 100.0f, LayerMask::GetMask({"ENEMY"})));
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 0.2f, 1e-3f);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, enemy);
    EXPECT_EQ(hit.transform, enemy->transform());

    // Too short, pointing away, and a zero direction find nothing.
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), 2.0f));
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, -1)));
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0)));
    // The default mask leaves out "Ignore Raycast".
    enemy->gameObject()->SetLayer(Physics::kIgnoreRaycastLayer);
    // Triggers are ignored so that the zone at z = 3 does not answer first. With the enemy left
    // out by its layer, the wall is the next thing on the line.
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit, 100.0f, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name(), "wall");
}

TEST_F(PhysicsQueries, RayStartingInsideAColliderDoesNotHitIt) {
    // Starts at the centre of the enemy box. The ray leaves through its far face, which must not
    // count as a hit.
    auto hits = Physics::RaycastAll(Vector3(0, 0, 5), Vector3(0, 0, 1), 100.0f, Physics::kAllLayers,
                                    QueryTriggerInteraction::Ignore);
    EXPECT_EQ(Names(hits), std::vector<std::string>{"wall"});
}

TEST_F(PhysicsQueries, OverlapAndCheckSphere) {
    struct Case {
        Vector3 at;
        float radius;
        std::vector<std::string> maskLayers;
        QueryTriggerInteraction triggers;
        std::vector<std::string> expected;
    };
    // Worked from the surfaces: around z = 4 a radius of 1 reaches from 3 to 5, and so touches the
    // zone, which ends at 3.5, and the enemy, which begins at 4.5. Around 6.5 a radius of 1.2
    // reaches from 5.3 to 7.7, past the enemy's far face at 5.5 and the wall's near face at 7.5.
    // The first case lies wholly inside the zone and still counts.
    const Case cases[] = {
        {{0, 0, 3}, 0.1f, {}, QueryTriggerInteraction::UseGlobal, {"zone"}},
        {{0, 0, 3}, 0.1f, {}, QueryTriggerInteraction::Ignore, {}},
        {{0, 0, 4}, 1.0f, {}, QueryTriggerInteraction::Collide, {"zone", "enemy"}},
        {{0, 0, 4}, 1.0f, {"ENEMY"}, QueryTriggerInteraction::Collide, {"enemy"}},
        {{0, 0, 6.5f}, 1.2f, {}, QueryTriggerInteraction::Collide, {"enemy", "wall"}},
        {{0, 3, 5}, 0.5f, {}, QueryTriggerInteraction::Collide, {}},
    };
    for (const auto& c : cases) {
        int mask = c.maskLayers.empty() ? Physics::kAllLayers : LayerMask::GetMask(c.maskLayers);
        EXPECT_EQ(Names(Physics::OverlapSphere(c.at, c.radius, mask, c.triggers)), c.expected);
        // Both queries must agree: the check is true exactly when the overlap list is not empty.
        EXPECT_EQ(Physics::CheckSphere(c.at, c.radius, mask, c.triggers), !c.expected.empty());
    }
}

TEST_F(PhysicsQueries, QueriesSeeTeleportsAndSwitchesAtOnce) {
    // Moved, disabled and re-layered since the last step: the next query knows.
    enemy->transform()->SetPosition(Vector3(0, 0, 2));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit, 100.0f, LayerMask::GetMask({"ENEMY"})));
    // The box now has its centre at z = 2, so its near face is at 1.5; a stale position would give
    // 4.5.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);

    enemy->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), 100.0f, LayerMask::GetMask({"ENEMY"})));
    // Switched on again before the layer changes, so the next miss can only be due to the layer.
    enemy->GetComponent<BoxCollider>()->SetEnabled(true);
    enemy->gameObject()->SetLayer(Layer("DEAD"));
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), 100.0f, LayerMask::GetMask({"ENEMY"})));
    EXPECT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), 100.0f, LayerMask::GetMask({"DEAD"})));

    enemy->gameObject()->SetActive(false);
    // The sphere reaches z from 1.6 to 2.4 and stays clear of the zone, which begins at 2.5. The
    // enemy is the only thing it can find, even with every layer in the mask.
    EXPECT_FALSE(Physics::CheckSphere(Vector3(0, 0, 2), 0.4f, Physics::kAllLayers));
    enemy->gameObject()->SetActive(true);
    EXPECT_TRUE(Physics::CheckSphere(Vector3(0, 0, 2), 0.4f, Physics::kAllLayers));
}

TEST_F(PhysicsQueries, ComputePenetrationOfPosedColliders) {
    // Placed far apart, so an answer worked out from the objects' own positions and not from the
    // poses passed in would report no overlap.
    auto* a = StaticBox("a", Vector3(20, 0, 0), Vector3(1.0f));
    auto* b = StaticBox("b", Vector3(30, 0, 0), Vector3(1.0f));
    auto* s = Object("s", Vector3(40, 0, 0))->AddComponent<SphereCollider>();
    s->SetRadius(0.5f);
    struct Case {
        Collider* first;
        Vector3 at;
        Collider* second;
        Vector3 otherAt;
        bool overlap;
        Vector3 direction;
        float distance;
    };
    // The direction is the way to move the first collider out of the second, and the distance is
    // how far. Boxes of size 1 with centres 0.75 apart overlap by 1 - 0.75 = 0.25, and the first
    // leaves along -x. The sphere against the box gives 0.5 + 0.5 - 0.8 = 0.2.
    const Case cases[] = {
        {a, {0, 0, 0}, b, {0.75f, 0, 0}, true, {-1, 0, 0}, 0.25f},
        {a, {0, 0.9f, 0}, b, {0, 0, 0}, true, {0, 1, 0}, 0.1f},
        {a, {0, 0, 0}, b, {1.5f, 0, 0}, false, {0, 0, 0}, 0.0f},
        {s, {0, 0, 0}, b, {0, 0, 0.8f}, true, {0, 0, -1}, 0.2f},
    };
    for (const auto& c : cases) {
        Vector3 dir;
        // Starts at a value no case expects, so the case without overlap also proves that the
        // distance is set to zero and not left alone.
        float dist = -1.0f;
        bool overlap = Physics::ComputePenetration(c.first, c.at, Math::Identity(), c.second, c.otherAt,
                                                   Math::Identity(), dir, dist);
        ASSERT_EQ(overlap, c.overlap);
        EXPECT_NEAR(dist, c.distance, 2e-3f);
        EXPECT_NEAR(glm::length(dir - c.direction), 0.0f, 1e-2f);
    }
    // A rotated box: 45 degrees about y puts its edge 0.707 out, less the up to 4 cm Bullet rounds edges by.
    Vector3 dir;
    float dist;
    ASSERT_TRUE(Physics::ComputePenetration(a, Vector3(0), Math::Euler(Vector3(0, 45, 0)), b, Vector3(1.1f, 0, 0),
                                            Math::Identity(), dir, dist));
    // The near face of b is at 1.1 - 0.5 = 0.6, so the overlap is about 0.107. Unrotated, the
    // first box would reach only 0.5 and miss it.
    EXPECT_NEAR(dist, 0.7071f - 0.6f, 0.02f);
    EXPECT_NEAR(dir.x, -1.0f, 1e-2f);
}

} // namespace
} // namespace physics_test
