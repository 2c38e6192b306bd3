// A water jet on an enemy's body parts: the wait in the jet, the water's way from the pipe (with a try above and one
// below), the spray the first caught part carries, the slack body, the push every frame on the part and on every
// chest or pelvis part, its end when the enemy dies, and the pipe's spray hidden when a part leaves the jet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/puppet.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/combat_types.h"
#include "game/combat/tybe_controller.h"
#include "game/enemies/rig_compinent.h"
#include "tests/game/rail_fixture.h"

namespace rail_test {
namespace {

using Zentrik::EnemyPuppet;
using Zentrik::RigCompinent;

constexpr int kEnemyLayer = 8;
constexpr int kNotBulletLayer = 16;
// The jet's push per frame, on bodies of 1 kg: the velocity each push adds.
constexpr float kPush = 0.01f;

json Part(const std::string& name, engine::Vector3 at, json flags) {
    return {{"id", name},
            {"name", name},
            {"transform", {{"position", {at.x, at.y, at.z}}}},
            {"components",
             {{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}, {"mass", 1.0}, {"sleepThreshold", 0.0}}}},
              {{"type", "BoxCollider"}, {"fields", {{"size", {0.1, 0.1, 0.1}}}}},
              {{"type", "RigCompinent"}, {"fields", flags}}}}};
}

class EnemyWaterTest : public RailFixture {
protected:
    void SetUp() override {
        RailFixture::SetUp();
        Zentrik::RegisterCombatTypes(registry);
        const std::string assets = engine::Application::assetsPath();
        std::filesystem::create_directories(assets + "/project");
        std::filesystem::create_directories(assets + "/effects");
        std::ofstream(assets + "/project/layers.json") << json{{"layers",
                                                                {{{"index", 0}, {"name", "Default"}},
                                                                 {{"index", kEnemyLayer}, {"name", "ENEMY"}},
                                                                 {{"index", 9}, {"name", "DEAD"}},
                                                                 {{"index", kNotBulletLayer}, {"name", "NOTBULLET"}}}}}
                                                              .dump();
        engine::PhysicsLayers::Load(assets + "/project/layers.json");
        std::ofstream(assets + "/effects/spray.json")
            << json{{"objects", {{{"name", "spray"}, {"children", {{{"name", "drops"}}}}}}}}.dump();
    }

    // A pipe at (0, 1, z) whose jet runs 6 along +x: a trigger tagged "Water", 1 high, on layer "NOTBULLET" (the
    // water passes through it), and the pipe's own spray, shown.
    void MakePipe(const std::string& name, float z) {
        Build({{"id", name},
               {"name", name},
               {"transform", {{"position", {0, 1, z}}}},
               {"components",
                {{{"type", "TybeController"},
                  {"fields",
                   {{"_meshCollider", {{"ref", name + "_jet"}, {"component", "BoxCollider"}}},
                    {"_impulse", kPush},
                    {"_sprayHit", {{"ref", name + "_spray"}}},
                    {"_prefSprayHit", {{"asset", "effects/spray.json"}}}}}}}},
               {"children",
                {{{"id", name + "_jet"},
                  {"name", name + " jet"},
                  {"tag", "Water"},
                  {"layer", kNotBulletLayer},
                  {"components",
                   {{{"type", "BoxCollider"},
                     {"fields", {{"isTrigger", true}, {"center", {3, 0, 0}}, {"size", {6, 1, 1}}}}}}}},
                 {{"id", name + "_spray"}, {"name", name + " spray"}}}}});
    }

    // An enemy of 100 hit points whose ragdoll lies on its root: pelvis (its first body), chest, a part that is both,
    // a leg, all out of the jets, and a hand at handAt.
    EnemyPuppet* MakeEnemy(const std::string& name, engine::Vector3 handAt) {
        Build({{"id", name},
               {"name", name},
               {"components",
                {{{"type", "Puppet"}},
                 {{"type", "ProbeEnemy"},
                  {"fields", {{"_hitPoints", 100.0}, {"_puppet", {{"ref", name}, {"component", "Puppet"}}}}}}}},
               {"children",
                {Part(name + " pelvis", {0, 1, 20}, {{"isPelvis", true}}),
                 Part(name + " chest", {1, 1, 20}, {{"isChest", true}}),
                 Part(name + " torso", {2, 1, 20}, {{"isChest", true}, {"isPelvis", true}}),
                 Part(name + " leg", {3, 1, 20}, {{"isLegsR", true}}),
                 Part(name + " hand", handAt, {{"isHands", true}})}}});
        return Find<ProbeEnemy>(name);
    }

    float SpeedX(const std::string& part) { return Find<engine::Rigidbody>(part)->velocity().x; }
    RigCompinent* Rig(const std::string& part) { return Find<RigCompinent>(part); }
    engine::GameObject* Spray(const std::string& pipe) { return Find<Zentrik::TybeController>(pipe)->SprayHit(); }
};

struct WayCase {
    const char* name;
    float handY; // height of the hand against the jet's axis at 1
    bool caught;
};

class WaterWayTest : public EnemyWaterTest, public ::testing::WithParamInterface<WayCase> {};

// The jet catches a part half a second after it went in, if the water from the pipe meets something within 6: along
// the jet, else 0.2 above, else 0.2 below. The first part caught carries the spray at the jet's height; a miss hides
// the pipe's own spray and catches nothing.
TEST_P(WaterWayTest, TheJetCatchesAPartItsWaterMeets) {
    const WayCase& c = GetParam();
    MakePipe("Pipe", 0);
    EnemyPuppet* enemy = MakeEnemy("Enemy", {2, c.handY, 0});
    const float pin = enemy->GetPupet()->pinWeight();
    RunFor(0.45);
    EXPECT_FALSE(enemy->IsWater()) << "still waiting";
    EXPECT_EQ(enemy->GetPupet()->pinWeight(), pin);
    RunFor(0.15);
    EXPECT_EQ(enemy->IsWater(), c.caught);
    EXPECT_EQ(Rig("Enemy hand")->IsWaterPushing(), c.caught);
    EXPECT_EQ(Spray("Pipe")->activeSelf(), c.caught);
    engine::GameObject* spray = Rig("Enemy hand")->WaterSpray();
    if (!c.caught) {
        EXPECT_EQ(spray, nullptr);
        EXPECT_EQ(enemy->GetPupet()->pinWeight(), pin);
        return;
    }
    EXPECT_FLOAT_EQ(enemy->GetPupet()->pinWeight(), RigCompinent::PIN_IN_WATER);
    ASSERT_NE(spray, nullptr);
    EXPECT_EQ(spray->transform()->parent(), world->Find("Enemy pelvis")->transform()) << "on the first body";
    EXPECT_TRUE(spray->activeSelf());
    EXPECT_EQ(spray->tag(), "Water");
    EXPECT_EQ(spray->transform()->GetChild(0)->gameObject()->tag(), "Water");
    // Where the water meets the hand's face, riding just above the jet.
    EXPECT_NEAR(spray->transform()->position().x, 1.95f, 0.02f);
    EXPECT_NEAR(spray->transform()->position().y, 1.05f, 1e-4f);
    EXPECT_NEAR(spray->transform()->position().z, 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Heights, WaterWayTest,
                         ::testing::Values(WayCase{"AlongTheJet", 1.0f, true}, WayCase{"AboveIt", 1.2f, true},
                                           WayCase{"BelowIt", 0.8f, true}, WayCase{"OutOfReach", 1.4f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every frame the jet pushes the caught part and every chest or pelvis part of its enemy (a part that is both once),
// nothing else; once the enemy is dead the push ends for good and the spray goes.
TEST_F(EnemyWaterTest, TheJetPushesEveryFrameUntilTheEnemyDies) {
    MakePipe("Pipe", 0);
    EnemyPuppet* enemy = MakeEnemy("Enemy", {2, 1, 0});
    ASSERT_TRUE(RunUntil([&] { return SpeedX("Enemy hand") > 0.0f; }, 1.0));
    for (int frame = 0; frame < 3; ++frame) {
        const float before = SpeedX("Enemy hand");
        Frames(1);
        EXPECT_NEAR(SpeedX("Enemy hand") - before, kPush, 1e-5f) << "one push a frame";
    }
    for (const char* part : {"Enemy pelvis", "Enemy chest", "Enemy torso"}) {
        SCOPED_TRACE(part);
        EXPECT_NEAR(SpeedX(part), SpeedX("Enemy hand"), 1e-5f);
    }
    EXPECT_EQ(SpeedX("Enemy leg"), 0.0f);

    enemy->Kill();
    Frames(1);
    const float last = SpeedX("Enemy hand");
    Frames(5);
    EXPECT_EQ(SpeedX("Enemy hand"), last);
    EXPECT_TRUE(Rig("Enemy hand")->IsWaterComplete());
    EXPECT_FALSE(Rig("Enemy hand")->WaterSpray()->activeSelf());
    // A part whose push has ended for good is never caught again.
    RunFor(1.0);
    EXPECT_EQ(SpeedX("Enemy hand"), last);
}

// A second part in the jet is caught as well and pushes too, but the enemy keeps the one spray of the first.
TEST_F(EnemyWaterTest, ASecondPartCaughtPushesButMakesNoSecondSpray) {
    MakePipe("Pipe", 0);
    MakeEnemy("Enemy", {2, 1, 0});
    Find<engine::Rigidbody>("Enemy leg")->SetPosition({4, 1, 0});
    RunFor(0.6);
    EXPECT_TRUE(Rig("Enemy hand")->IsWaterPushing());
    EXPECT_TRUE(Rig("Enemy leg")->IsWaterPushing());
    EXPECT_NE(Rig("Enemy hand")->WaterSpray() == nullptr, Rig("Enemy leg")->WaterSpray() == nullptr)
        << "one spray, made by the part caught first";
    const float before = SpeedX("Enemy pelvis");
    Frames(1);
    EXPECT_NEAR(SpeedX("Enemy pelvis") - before, 2 * kPush, 1e-5f) << "both caught parts push the pelvis";
}

TEST_F(EnemyWaterTest, APartLeavingTheJetHidesThePipesSpray) {
    MakePipe("Pipe", 0);
    MakeEnemy("Enemy", {2, 1, 0});
    Frames(3);
    ASSERT_TRUE(Spray("Pipe")->activeSelf());
    Find<engine::Rigidbody>("Enemy hand")->SetPosition({2, 1, 10});
    Frames(3);
    EXPECT_FALSE(Spray("Pipe")->activeSelf());
}

// Regression: removing one enemy (a station's rebuild destroys the dead) stopped the water push of every other.
TEST_F(EnemyWaterTest, RemovingAnEnemyLeavesTheOthersInTheWater) {
    MakePipe("PipeA", 0);
    MakePipe("PipeB", 5);
    MakeEnemy("A", {2, 1, 0});
    MakeEnemy("B", {2, 1, 5});
    RunFor(0.6);
    ASSERT_TRUE(Rig("B hand")->IsWaterPushing());
    world->Destroy(world->Find("A"));
    Frames(1);
    const float before = SpeedX("B hand");
    Frames(2);
    EXPECT_NEAR(SpeedX("B hand") - before, 2 * kPush, 1e-5f);
}

} // namespace
} // namespace rail_test
