/*
 * Checks an enemy's bookkeeping over its life: the single paid kill, the registry of enemies, the
 * patrol and what ends it, the choice of target and the delayed freeze. Each test describes its
 * enemy in JSON, has the fixture build it into the world and calls the enemy directly. Where a
 * result needs time, the test steps the world by frames or game seconds. Results are then read
 * from the enemy and its scene objects, or from the events the fixture recorded. Lookups go by
 * object name, so names must not be left over from an earlier scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/puppet.h"
#include "engine/physics/rigidbody.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"
#include "tests/game/rail_fixture.h"

namespace rail_test {
namespace {

using Zentrik::EnemyPuppet;

class EnemyPuppetTest : public RailFixture {
protected:
    ProbeEnemy* MakeEnemy(json fields = json::object(), json components = json::array(), json children = json::array(),
                          engine::Vector3 position = engine::Vector3(0.0f)) {
        // An argument written as {} arrives as JSON null, not as an empty object; the freeze test
        // passes it that way.
        if (fields.is_null()) fields = json::object();
        // The enemy component comes first and the extra ones follow on the same object, so a field
        // can refer to a sibling through the id "enemy".
        json all = json::array({{{"type", "ProbeEnemy"}, {"id", "enemyComp"}, {"fields", fields}}});
        for (auto& c : components) all.push_back(c);
        Build({{"id", "enemy"},
               {"name", "Enemy"},
               {"transform", {{"position", {position.x, position.y, position.z}}}},
               {"components", all},
               {"children", children}});
        return Find<ProbeEnemy>("Enemy");
    }
};

TEST_F(EnemyPuppetTest, KillRunsOncePaysOnceAndLetsTheRagdollFall) {
    ProbeEnemy* enemy = MakeEnemy({{"_award", 10}, {"_puppet", {{"ref", "enemy"}, {"component", "Puppet"}}}},
                                  json::array({{{"type", "Puppet"}}}));
    // Guards the zero checked below: it must come from the kill, not from an enemy built without
    // hit points.
    ASSERT_GT(enemy->HitPoints(), 0.0f);
    enemy->Kill();
    enemy->Kill();
    EXPECT_EQ(EventsNamed(MyUtilites::EventNames::CASH_ADD).size(), 1u);
    const auto kills = EventsNamed(MyUtilites::EventNames::ON_KILL_ENEMY);
    ASSERT_EQ(kills.size(), 1u);
    // The event carries the enemy itself, so a listener can tell which one died.
    EXPECT_EQ(kills[0].data.AsObject<EnemyPuppet>(), enemy);
    EXPECT_EQ(enemy->HitPoints(), 0.0f);
    EXPECT_TRUE(enemy->DidKill());
    EXPECT_EQ(enemy->GetPupet()->state(), engine::PuppetState::Dead);
    EXPECT_EQ(enemy->GetPupet()->mode(), engine::PuppetMode::Disabled);
    // The award is paid before "ON_KILL_ENEMY", so the coins are in when the kill is counted.
    EXPECT_LT(First(MyUtilites::EventNames::CASH_ADD), First(MyUtilites::EventNames::ON_KILL_ENEMY));
}

// The payment compounds by 10 % a level: award 10 at level 2 pays 10 * 1.1 * 1.1 = 12.1, where a
// flat 10 % a level would give 12. An award of 0 still sends its one event, with 0.
struct AwardCase {
    int award;
    int incomeLevel;
    float paid;
    // GoogleTest finds this by argument lookup and prints the case in words; without it a failure
    // would show raw bytes.
    friend void PrintTo(const AwardCase& c, std::ostream* os) {
        *os << "award " << c.award << " at income level " << c.incomeLevel;
    }
};

class EnemyAwardTest : public EnemyPuppetTest, public ::testing::WithParamInterface<AwardCase> {};

TEST_P(EnemyAwardTest, TheAwardGrowsWithTheIncomeLevel) {
    const AwardCase& c = GetParam();
    Modules::Saves::Saves::LevelUpgradeIncome().SetValue(c.incomeLevel);
    // No puppet is given here: the payment does not depend on a ragdoll.
    MakeEnemy({{"_award", c.award}})->Kill();
    const auto cash = EventsNamed(MyUtilites::EventNames::CASH_ADD);
    ASSERT_EQ(cash.size(), 1u);
    EXPECT_NEAR(cash[0].data.AsFloat(), c.paid, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Income, EnemyAwardTest,
                         ::testing::Values(AwardCase{10, 0, 10.0f}, AwardCase{10, 2, 12.1f}, AwardCase{0, 3, 0.0f}),
                         [](const auto& info) {
                             // Gives names such as "Award10Level2". They must be unique, so two
                             // cases with the same award and level would clash.
                             return "Award" + std::to_string(info.param.award) + "Level" +
                                    std::to_string(info.param.incomeLevel);
                         });

TEST_F(EnemyPuppetTest, TheRegistryHoldsEnemiesUntilTheirFirstDisable) {
    ProbeEnemy* enemy = MakeEnemy();
    // Scans the shared list anew at each call, so every check sees its present content.
    auto registered = [&] {
        for (const auto& ref : EnemyPuppet::EnemyPuppets())
            if (ref.Get() == enemy) return true;
        return false;
    };
    EXPECT_TRUE(registered());
    enemy->Kill();
    EXPECT_TRUE(registered()) << "a killed enemy stays until it is disabled";
    enemy->gameObject()->SetActive(false);
    EXPECT_FALSE(registered());
    enemy->gameObject()->SetActive(true);
    EXPECT_FALSE(registered()) << "enabled again, it is not added again";
}

// Way points A (0,0,0), B (1,0,0), C (1,0,1): a loop goes from C straight back to A, a back-and-forth route goes
// back through B.
TEST_F(EnemyPuppetTest, PatrolLoopsOrGoesBackAndForth) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "loop" : "back and forth");
        Build(json::array({{{"id", "A"}, {"name", "A"}},
                           {{"id", "B"}, {"name", "B"}, {"transform", {{"position", {1, 0, 0}}}}},
                           {{"id", "C"}, {"name", "C"}, {"transform", {{"position", {1, 0, 1}}}}}}));
        ProbeEnemy* enemy = MakeEnemy({{"_speedMove", 0.05}, {"isLoopPatrul", loop}});
        for (const char* name : {"A", "B", "C"}) enemy->patrulPoints.emplace_back(world->Find(name)->transform());
        enemy->StartPatrul();
        ASSERT_TRUE(enemy->IsPatrolling());
        // The enemy has no "_dummy" here, so its own transform is what walks the route.
        engine::Transform* body = enemy->transform();
        ASSERT_TRUE(RunUntil([&] { return glm::distance(body->position(), engine::Vector3(1, 0, 1)) < 1e-5f; }, 5.0));
        // Below z = 0.9 it has surely left C. On the diagonal to A, x shrinks along with z and is
        // under 0.9 as well; on the way back to B, x stays 1.
        ASSERT_TRUE(RunUntil([&] { return body->position().z < 0.9f; }, 1.0));
        if (loop)
            EXPECT_LT(body->position().x, 0.99f);
        else
            EXPECT_NEAR(body->position().x, 1.0f, 1e-5f);
        ASSERT_TRUE(RunUntil([&] { return glm::distance(body->position(), engine::Vector3(0)) < 1e-5f; }, 5.0));
        // Both routes lead from A to B next, so a growing x shows that the patrol did not end at
        // A.
        ASSERT_TRUE(RunUntil([&] { return body->position().x > 0.1f; }, 1.0)) << "and on again";
        // The second pass builds the same names. The old objects go first and a frame passes, or a
        // lookup could return one from the first pass.
        world->Destroy(enemy->gameObject());
        for (const char* name : {"A", "B", "C"}) world->Destroy(world->Find(name));
        Frames(1);
    }
}

TEST_F(EnemyPuppetTest, ActivationEndsThePatrolOnlyForAnAggressiveEnemyAndAKillAlways) {
    Build(json::array({{{"id", "A"}, {"name", "A"}, {"transform", {{"position", {0, 0, 5}}}}},
                       {{"id", "B"}, {"name", "B"}, {"transform", {{"position", {5, 0, 5}}}}}}));
    ProbeEnemy* enemy = MakeEnemy({{"selfAggre", false}});
    enemy->patrulPoints = {world->Find("A")->transform(), world->Find("B")->transform()};
    enemy->StartPatrul();
    enemy->ActivatedEnemy(nullptr);
    EXPECT_TRUE(enemy->IsPatrolling());
    enemy->selfAggre = true;
    enemy->ActivatedEnemy(nullptr);
    EXPECT_FALSE(enemy->IsPatrolling());
    // Started again so that the kill has a patrol to end.
    enemy->StartPatrul();
    enemy->Kill();
    EXPECT_FALSE(enemy->IsPatrolling());
    const engine::Vector3 at = enemy->transform()->position();
    // The flag alone would not show a walk still running, so the position must hold over some
    // frames too.
    Frames(10);
    EXPECT_EQ(enemy->transform()->position(), at);
}

TEST_F(EnemyPuppetTest, AnActivationWithoutTargetKeepsTheGivenOneOrTakesThePlayer) {
    Build(json::array({{{"name", "Player"}, {"components", {{{"type", "Player"}}}}}, {{"id", "T"}, {"name", "T"}}}));
    ProbeEnemy* enemy = MakeEnemy();
    engine::Transform* player = world->Find("Player")->transform();
    // Holds before any activation: the player is already the target once the enemy is built.
    EXPECT_EQ(enemy->TargetMove(), player);
    enemy->ActivatedEnemy(world->Find("T")->transform());
    EXPECT_EQ(enemy->TargetMove(), world->Find("T")->transform());
    EXPECT_TRUE(enemy->IsActivated());
}

TEST_F(EnemyPuppetTest, FreezeMakesTheBodiesKinematicThreeSecondsLater) {
    ProbeEnemy* enemy =
        MakeEnemy({}, json::array(), json::array({{{"name", "Part"}, {"components", {{{"type", "Rigidbody"}}}}}}));
    auto* part = world->Find("Part")->GetComponent<engine::Rigidbody>();
    // The body must start out dynamic, or the last check would pass without a freeze.
    ASSERT_FALSE(part->isKinematic());
    enemy->SetFrosenState();
    // The two runs bracket the delay: still dynamic at about 2.9 s, kinematic at about 3.1 s.
    RunFor(2.9);
    EXPECT_FALSE(part->isKinematic());
    RunFor(0.2);
    EXPECT_TRUE(part->isKinematic());
}

} // namespace
} // namespace rail_test
