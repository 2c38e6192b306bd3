// The enemy's motion and its strike: the patrol orders, the walk to the target at its speed per physics step, the
// ground check (falling out, the airborne limp and the stand-up, the time limit) and the contact with the player
// and with hostages.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/physics/puppet.h"
#include "engine/physics/rigidbody.h"
#include "game/core/event_names.h"
#include "game/enemies/enemy_collider_hit.h"
#include "tests/game/rail_fixture.h"

namespace rail_test {
namespace {

namespace Names = MyUtilites::EventNames;
using Zentrik::EnemyColliderHit;
using Zentrik::EnemyPuppet;

// The animator parameters the motion and the strike use, on a controller of one empty state.
std::shared_ptr<const engine::AnimatorController> MotionController() {
    return ParameterController({{"walk", engine::AnimatorParameterType::Bool},
                                {"gettingUp", engine::AnimatorParameterType::Trigger},
                                {"hit", engine::AnimatorParameterType::Trigger}});
}

class EnemyMotionTest : public RailFixture {
protected:
    struct Figure {
        ProbeEnemy* enemy;
        engine::Transform* dummy;
        engine::Transform* pelvis;
        engine::Animator* anim;
        engine::Puppet* puppet;
    };

    // An enemy with a ragdoll driver, a pelvis, a skeleton root with an animator and, when reach > 0, a contact
    // trigger under the skeleton root.
    Figure MakeFigure(const std::string& name, engine::Vector3 at, json fields = json::object(), float reach = 0.0f,
                      bool codeStrike = true) {
        fields["_puppet"] = {{"ref", name}, {"component", "Puppet"}};
        fields["_dummy"] = {{"ref", name + "_dummy"}};
        fields["_pelvis"] = {{"ref", name + "_pelvis"}};
        json dummyChildren = json::array();
        if (reach > 0.0f)
            dummyChildren.push_back(
                {{"name", name + "_contact"},
                 {"components",
                  {{{"type", "EnemyColliderHit"},
                    {"fields", {{"_distanceOnTrigger", reach}, {"isNotAnimationCallback", codeStrike}}}}}}});
        Build({{"id", name},
               {"name", name},
               {"transform", {{"position", {at.x, at.y, at.z}}}},
               {"components",
                {{{"type", "Puppet"}, {"fields", {{"pinWeight", 0.8}}}}, {{"type", "ProbeEnemy"}, {"fields", fields}}}},
               {"children",
                {{{"id", name + "_pelvis"}, {"name", name + "_pelvis"}, {"transform", {{"position", {0, 1, 0}}}}},
                 {{"id", name + "_dummy"},
                  {"name", name + "_dummy"},
                  {"components", {{{"type", "Animator"}}}},
                  {"children", dummyChildren}}}}});
        Figure f{Find<ProbeEnemy>(name), world->Find(name + "_dummy")->transform(),
                 world->Find(name + "_pelvis")->transform(), Find<engine::Animator>(name + "_dummy"),
                 Find<engine::Puppet>(name)};
        f.anim->SetController(MotionController());
        return f;
    }

    // A floor whose top is at y = 0, 40 units wide.
    engine::GameObject* MakeFloor() {
        return Build({{"name", "Floor"},
                      {"transform", {{"position", {0, -0.5, 0}}}},
                      {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {40, 1, 40}}}}}}}})[0];
    }

    engine::Transform* MakePoint(const std::string& name, engine::Vector3 at, json components = json::array()) {
        Build({{"name", name}, {"transform", {{"position", {at.x, at.y, at.z}}}}, {"components", components}});
        return world->Find(name)->transform();
    }

    // Steps frames until the physics step count has grown by steps.
    void Steps(long long steps) {
        const long long end = world->time().fixedStepCount + steps;
        while (world->time().fixedStepCount < end) world->Step(kFrame);
    }
};

// The way points in the order the skeleton root reaches them.
struct PatrolCase {
    bool loop;
    std::vector<std::string> order;
};

class EnemyPatrolTest : public EnemyMotionTest, public ::testing::WithParamInterface<PatrolCase> {};

TEST_P(EnemyPatrolTest, WalksTheRouteInItsOrder) {
    const PatrolCase& c = GetParam();
    MakeFloor();
    Figure f = MakeFigure("E", engine::Vector3(0.0f), {{"_speedMove", 0.05}, {"isLoopPatrul", c.loop}});
    const std::vector<std::pair<std::string, engine::Vector3>> points = {
        {"A", {0, 0, 0}}, {"B", {1, 0, 0}}, {"C", {1, 0, 1}}};
    for (const auto& [name, at] : points) f.enemy->patrulPoints.emplace_back(MakePoint(name, at));
    f.enemy->StartPatrul();
    EXPECT_TRUE(f.anim->GetBool("walk"));
    std::vector<std::string> reached;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (const auto& [name, at] : points)
                if (glm::distance(f.dummy->position(), at) < 1e-5f && (reached.empty() || reached.back() != name))
                    reached.push_back(name);
            return reached.size() >= c.order.size();
        },
        20.0));
    EXPECT_EQ(reached, c.order);
    // Each way point ends with a turn on the spot of at most 2 degrees a step toward the next one.
    float largest = 0.0f;
    for (int i = 0; i < 300; ++i) {
        const engine::Vector3 at = f.dummy->position();
        const engine::Quaternion facing = f.dummy->rotation();
        const long long step = world->time().fixedStepCount;
        Frames(1); // one or two physics steps
        const auto steps = static_cast<float>(world->time().fixedStepCount - step);
        if (steps > 0.0f && f.dummy->position() == at)
            largest = std::max(largest, engine::Math::Angle(facing, f.dummy->rotation()) / steps);
    }
    EXPECT_GT(largest, 1.0f);
    EXPECT_LE(largest, 2.01f);
}

INSTANTIATE_TEST_SUITE_P(Orders, EnemyPatrolTest,
                         ::testing::Values(PatrolCase{true, {"A", "B", "C", "A", "B", "C"}},
                                           PatrolCase{false, {"A", "B", "C", "B", "A", "B", "C"}}),
                         [](const auto& info) { return info.param.loop ? "Loop" : "BackAndForth"; });

// Who walks and where: toward the target (its height ignored), straight on, or not until the first hit.
struct WalkCase {
    const char* name;
    bool selfAggre;
    bool towardPlayer;
    bool hitFirst;
    engine::Vector3 direction; // of the walk, per physics step; zero: no walk
};

class EnemyWalkTest : public EnemyMotionTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(EnemyWalkTest, MovesItsSpeedEveryPhysicsStep) {
    const WalkCase& c = GetParam();
    Modules::Saves::Saves::EnemyMoveTowardPlayer().SetValue(c.towardPlayer);
    MakeFloor();
    // The enemy faces +x; the target stands 10 units along +z and 3 units higher.
    Figure f = MakeFigure("E", engine::Vector3(0.0f), {{"_speedMove", 0.005}, {"selfAggre", c.selfAggre}});
    f.enemy->transform()->SetRotation(engine::Math::LookRotation(engine::Vector3(1, 0, 0)));
    f.dummy->SetRotation(engine::Math::LookRotation(engine::Vector3(1, 0, 0)));
    engine::Transform* target = MakePoint("Target", engine::Vector3(0, 3, 10));
    f.enemy->ActivatedEnemy(target);
    if (c.hitFirst) {
        Steps(20);
        EXPECT_EQ(f.dummy->position(), engine::Vector3(0.0f)) << "no walk before the first hit";
        f.enemy->PatrulToMove();
    }
    Steps(1);
    const engine::Vector3 from = f.dummy->position();
    Steps(100);
    const engine::Vector3 moved = f.dummy->position() - from;
    EXPECT_NEAR(glm::length(moved - c.direction * 0.5f), 0.0f, 1e-4f);
    EXPECT_EQ(f.anim->GetBool("walk"), true);
    f.enemy->StopMove();
    EXPECT_FALSE(f.anim->GetBool("walk"));
    const engine::Vector3 stopped = f.dummy->position();
    Steps(10);
    EXPECT_EQ(f.dummy->position(), stopped);
}

INSTANTIATE_TEST_SUITE_P(Walks, EnemyWalkTest,
                         ::testing::Values(WalkCase{"TowardTheTarget", true, true, false, {0, 0, 1}},
                                           WalkCase{"StraightOn", true, false, false, {1, 0, 0}},
                                           WalkCase{"AfterTheFirstHitOnly", false, true, true, {0, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyMotionTest, AnEnemyStandingOnItsTargetKeepsItsFacing) {
    MakeFloor();
    Figure f = MakeFigure("E", engine::Vector3(0.0f), {{"_speedMove", 0.05}});
    f.enemy->ActivatedEnemy(MakePoint("Target", engine::Vector3(1, 0, 0)));
    Steps(40);
    EXPECT_NEAR(glm::distance(f.dummy->position(), engine::Vector3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(f.dummy->forward(), engine::Vector3(1, 0, 0)), 0.0f, 1e-4f);
}

TEST_F(EnemyMotionTest, ADeadRagdollWalksNoMore) {
    MakeFloor();
    Figure f = MakeFigure("E", engine::Vector3(0.0f));
    f.enemy->ActivatedEnemy(MakePoint("Target", engine::Vector3(0, 0, 10)));
    Steps(10);
    f.enemy->Kill();
    const engine::Vector3 at = f.dummy->position();
    Steps(50);
    EXPECT_EQ(f.dummy->position(), at);
    f.enemy->ActivatedEnemy(nullptr);
    EXPECT_TRUE(f.enemy->IsActivated());
}

TEST_F(EnemyMotionTest, FallingOutOfTheLevelKillsAtTheNextTickAndPaysOnce) {
    // No floor: the first ground check, 0.1 s after the start, finds nothing within 10 units.
    Figure f = MakeFigure("E", engine::Vector3(0.0f), {{"_award", 10}, {"_durationTimeCheckGround", 1.0}});
    Figure other = MakeFigure("O", engine::Vector3(0.0f), {{"_durationTimeCheckGround", 1.0}});
    Frames(1);
    ASSERT_GT(other.enemy->HitPoints(), 0.0f);
    const double started = world->time().time;
    RunFor(0.08);
    EXPECT_GT(f.enemy->HitPoints(), 0.0f);
    RunFor(0.06);
    EXPECT_EQ(f.enemy->HitPoints(), 0.0f);
    ASSERT_EQ(EventsNamed(Names::ON_KILL_ENEMY).size(), 2u);
    EXPECT_NEAR(EventsNamed(Names::ON_KILL_ENEMY)[0].time - started, 0.1, 1.0 / 60.0 + 1e-6);
    // The airborne check of that tick ends by its time limit with a second kill, which pays nothing.
    RunFor(2.0);
    EXPECT_EQ(EventsNamed(Names::CASH_ADD).size(), 2u);
    EXPECT_EQ(EventsNamed(Names::ON_KILL_ENEMY).size(), 2u);
    EXPECT_FALSE(world->timers().IsRunning(f.enemy->TimeCheckGroundName()));
}

TEST_F(EnemyMotionTest, AnAirborneEnemyGoesLimpThenGetsUpWhereItLands) {
    MakeFloor();
    Figure f = MakeFigure("E", engine::Vector3(0.0f), {{"_durationTimeCheckGround", 2.0}});
    RunFor(0.3);
    EXPECT_FALSE(f.enemy->IsAirborne());
    // Knocked 6 units up: limp at the next tick, the skeleton root kept under the pelvis at 0.03.
    f.pelvis->SetPosition(engine::Vector3(2, 6, 1));
    RunFor(0.12);
    ASSERT_TRUE(f.enemy->IsAirborne());
    EXPECT_EQ(f.puppet->pinWeight(), 0.0f);
    EXPECT_NEAR(glm::distance(f.dummy->position(), engine::Vector3(2, 0.03f, 1)), 0.0f, 1e-5f);
    EXPECT_FALSE(f.anim->GetBool("gettingUp"));
    // Ground within 5 units: "gettingUp", the earlier pin weight, and the root held at the ground + 0.03.
    f.pelvis->SetPosition(engine::Vector3(3, 4, 1));
    Frames(3);
    EXPECT_FALSE(f.enemy->IsAirborne());
    EXPECT_TRUE(f.anim->GetBool("gettingUp"));
    EXPECT_FLOAT_EQ(f.puppet->pinWeight(), 0.8f);
    EXPECT_NEAR(f.dummy->position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(f.dummy->position().y, 0.03f, 1e-5f);
    f.dummy->SetPosition(engine::Vector3(3, 0.5f, 1));
    Frames(1);
    EXPECT_NEAR(f.dummy->position().y, 0.03f, 1e-5f) << "held during the stand-up";
    RunFor(5.1);
    f.dummy->SetPosition(engine::Vector3(3, 0.5f, 1));
    Frames(2);
    EXPECT_NEAR(f.dummy->position().y, 0.5f, 1e-5f) << "standing: the hold is over after 5 s";
    EXPECT_GT(f.enemy->HitPoints(), 0.0f);
}

TEST_F(EnemyMotionTest, AnEnemyAirborneLongerThanItsLimitDies) {
    MakeFloor();
    Figure f = MakeFigure("E", engine::Vector3(0.0f), {{"_award", 10}, {"_durationTimeCheckGround", 1.0}});
    Figure other = MakeFigure("O", engine::Vector3(5, 0, 0), {{"_durationTimeCheckGround", 1.0}});
    f.pelvis->SetPosition(engine::Vector3(0, 6, 0));
    other.pelvis->SetPosition(engine::Vector3(5, 6, 0));
    RunFor(0.15);
    ASSERT_TRUE(f.enemy->IsAirborne());
    // The other lands in time; its own updaters are not touched by this enemy's.
    RunFor(0.5);
    other.pelvis->SetPosition(engine::Vector3(5, 1, 0));
    RunFor(0.3);
    EXPECT_GT(f.enemy->HitPoints(), 0.0f);
    EXPECT_FALSE(other.enemy->IsAirborne());
    RunFor(0.4);
    EXPECT_EQ(f.enemy->HitPoints(), 0.0f);
    EXPECT_GT(other.enemy->HitPoints(), 0.0f);
    EXPECT_EQ(EventsNamed(Names::CASH_ADD).size(), 1u);
    EXPECT_TRUE(world->timers().IsRunning(other.enemy->GroundUpName()));
}

TEST_F(EnemyMotionTest, ANailedEnemyStopsForGoodAndDiesOnTheNextHit) {
    MakeFloor();
    Figure f = MakeFigure("E", engine::Vector3(0.0f), {{"_hitPoints", 3.0}});
    f.enemy->ActivatedEnemy(MakePoint("Target", engine::Vector3(0, 0, 10)));
    Steps(10);
    f.enemy->SetNailed();
    EXPECT_TRUE(f.enemy->IsNailed());
    EXPECT_FLOAT_EQ(f.enemy->HitPoints(), 0.00001f);
    EXPECT_FLOAT_EQ(f.puppet->pinWeight(), 0.8f);
    EXPECT_FALSE(f.enemy->IsWalking());
    f.enemy->PatrulToMove();
    const engine::Vector3 at = f.dummy->position();
    Steps(20);
    EXPECT_EQ(f.dummy->position(), at) << "its speed is 0";
    // The pinned pelvis sinks 0.2 and slides: the skeleton stays under it.
    f.pelvis->SetPosition(engine::Vector3(0.5f, 0.8f, 0.0f));
    f.enemy->EqualDummy();
    EXPECT_NEAR(glm::distance(f.dummy->position(), engine::Vector3(0.5f, at.y - 0.2f, 0.0f)), 0.0f, 1e-5f);
    f.enemy->OnHitCallBack(0.01f, engine::Vector3(0.0f), nullptr);
    EXPECT_TRUE(f.enemy->DidKill());
}

// --- Contact ---

TEST_F(EnemyMotionTest, TwoEnemiesReachingThePlayerTogetherDefeatItOnce) {
    MakeFloor();
    engine::Transform* player = MakePoint("Player", engine::Vector3(0, 0, 3));
    Figure a = MakeFigure("A", engine::Vector3(-0.5f, 0, 0), {{"_speedMove", 0.02}}, 1.0f);
    Figure b = MakeFigure("B", engine::Vector3(0.5f, 0, 0), {{"_speedMove", 0.02}}, 1.0f);
    a.enemy->ActivatedEnemy(player);
    b.enemy->ActivatedEnemy(player);
    ASSERT_TRUE(RunUntil([&] { return !EventsNamed(Names::DEFEATE).empty(); }, 5.0));
    RunFor(1.0);
    EXPECT_EQ(EventsNamed(Names::DEFEATE).size(), 1u);
    // In reach the enemies stop and hold their pose.
    for (const Figure* f : {&a, &b}) {
        EXPECT_FALSE(f->enemy->IsWalking());
        EXPECT_FALSE(f->anim->GetBool("walk"));
        EXPECT_FLOAT_EQ(f->puppet->pinWeight(), 0.6f);
        EXPECT_LT(glm::distance(f->dummy->position(), player->position()), 1.0f);
    }
    EXPECT_TRUE(EventsNamed(Names::KILL_HOSTAGE).empty());
}

TEST_F(EnemyMotionTest, AnEnemyReachingAHostageKillsIt) {
    MakeFloor();
    engine::Transform* hostageAt = MakePoint("Hostage", engine::Vector3(0, 0, 2), {{{"type", "ProbeHostage"}}});
    auto* hostage = hostageAt->gameObject()->GetComponent<ProbeHostage>();
    Figure f = MakeFigure("E", engine::Vector3(0.0f), {{"_speedMove", 0.02}}, 1.0f);
    f.enemy->ActivatedEnemy(hostageAt);
    ASSERT_TRUE(RunUntil([&] { return hostage->IsDead(); }, 5.0));
    RunFor(0.5);
    const auto kills = EventsNamed(Names::KILL_HOSTAGE);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].data.AsObject<Zentrik::Hostage>(), hostage);
    EXPECT_TRUE(EventsNamed(Names::DEFEATE).empty());
}

// The strike animation's event: it defeats the player unless the enemy died, the player was already defeated (until
// a recovery) or the level ended.
TEST_F(EnemyMotionTest, TheStrikeAnimationDeliversOnlyWhileItCounts) {
    MakeFloor();
    engine::Transform* player = MakePoint("Player", engine::Vector3(0, 0, 0.5f));
    Figure f = MakeFigure("E", engine::Vector3(0.0f), {}, 1.0f, false);
    auto* contact = Find<EnemyColliderHit>("E_contact");
    f.enemy->ActivatedEnemy(player);
    Steps(2);
    EXPECT_TRUE(f.anim->GetBool("hit")) << "in reach, the strike animation is triggered";
    EXPECT_TRUE(EventsNamed(Names::DEFEATE).empty()) << "the animation delivers the strike";
    contact->ProcessHitCallback();
    EXPECT_EQ(EventsNamed(Names::DEFEATE).size(), 1u);
    contact->ProcessHitCallback();
    EXPECT_EQ(EventsNamed(Names::DEFEATE).size(), 1u) << "defeated already";
    MyUtilites::EventManager::EmitEvent(Names::LEVEL_RECOVER);
    contact->ProcessHitCallback();
    EXPECT_EQ(EventsNamed(Names::DEFEATE).size(), 2u) << "after a recovery it strikes again";
    MyUtilites::EventManager::EmitEvent(Names::MISSION_END);
    MyUtilites::EventManager::EmitEvent(Names::LEVEL_RECOVER);
    contact->ProcessHitCallback();
    EXPECT_EQ(EventsNamed(Names::DEFEATE).size(), 2u) << "the level is over";

    Figure g = MakeFigure("G", engine::Vector3(0.2f, 0, 0), {}, 1.0f, false);
    auto* other = Find<EnemyColliderHit>("G_contact");
    g.enemy->ActivatedEnemy(player);
    Steps(1);
    g.enemy->Kill();
    other->ProcessHitCallback();
    Steps(2);
    EXPECT_EQ(EventsNamed(Names::DEFEATE).size(), 2u) << "a dead enemy delivers nothing";
    EXPECT_FALSE(other->enabled());
}

} // namespace
} // namespace rail_test
