// The stage props: the landing place's effects and beacons at the level's last kill, and the screen's drifting
// texture with its one chain of goals.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/runtime/random.h"
#include "game/combat/combat_types.h"
#include "game/combat/stage_props.h"
#include "game/core/event_names.h"
#include "tests/game/rail_fixture.h"

namespace rail_test {
namespace {

namespace Names = MyUtilites::EventNames;
using Zentrik::HelicopterPlace;
using Zentrik::TVScreen;

// The tests find the props and their children by object name, so the names in the two builders
// below must match the strings used in the tests.
class StagePropsTest : public RailFixture {
protected:
    void SetUp() override {
        RailFixture::SetUp();
        Zentrik::RegisterCombatTypes(registry);
        // A fixed seed gives each run the same random numbers, so a check on a drawn goal cannot
        // pass once and fail the next time.
        engine::Random::InitState(11);
    }

    // The effects loop and do not play on awake, so a playing effect proves that the event reached
    // the place, and a stopped one that the place ended it.
    HelicopterPlace* MakePlace(float delay) {
        const json effect = {{"type", "ParticleSystem"}, {"fields", {{"playOnAwake", false}, {"loop", true}}}};
        Build({{"name", "Place"},
               {"components",
                {{{"type", "HelicopterPlace"},
                  {"fields",
                   {{"_delayDisable", delay},
                    {"_enebleForAllEnemyDestroy",
                     {{{"ref", "fx_a"}, {"component", "ParticleSystem"}},
                      {{"ref", "fx_b"}, {"component", "ParticleSystem"}}}},
                    {"_beacon", {{{"ref", "beacon"}, {"component", "Animator"}}}}}}}}},
               {"children",
                {{{"id", "fx_a"}, {"name", "FxA"}, {"components", {effect}}},
                 {{"id", "fx_b"}, {"name", "FxB"}, {"components", {effect}}},
                 {{"id", "beacon"}, {"name", "Beacon"}, {"components", {{{"type", "Animator"}}}}}}}});
        // The scene gives the Animator no controller, so one with the Play trigger is set here
        // before a test can read that parameter.
        const auto controller = ParameterController({{"Play", engine::AnimatorParameterType::Trigger}});
        Find<engine::Animator>("Beacon")->SetController(controller);
        Frames(1);
        return Find<HelicopterPlace>("Place");
    }
    bool Playing(const char* name) { return Find<engine::ParticleSystem>(name)->isPlaying(); }

    TVScreen* MakeScreen() {
        Build({{"id", "screen"},
               {"name", "Screen"},
               {"components",
                {{{"type", "MeshFilter"}, {"fields", {{"mesh", "Quad"}}}},
                 {{"type", "MeshRenderer"}},
                 {{"type", "TVScreen"}, {"fields", {{"rend", {{"ref", "screen"}, {"component", "MeshRenderer"}}}}}}}}});
        return Find<TVScreen>("Screen");
    }
};

// The last kill of the level plays the effects and the beacons' "Play"; the effects stop _delayDisable later.
TEST_F(StagePropsTest, TheLandingPlaceLightsUpAtTheLastKillForItsDelay) {
    MakePlace(2.0f);
    EXPECT_FALSE(Playing("FxA"));
    MyUtilites::EventManager::EmitEvent(Names::ALL_ENEMY_DESTROY);
    EXPECT_TRUE(Playing("FxA"));
    EXPECT_TRUE(Playing("FxB"));
    // No frame has run since the emit, so the handler itself must have started the effects and set
    // the trigger.
    EXPECT_TRUE(Find<engine::Animator>("Beacon")->GetBool("Play"));
    // With a delay of 2 s the checks fall at 1.9 s and 2.1 s, which leaves 0.1 s on each side for
    // the frame step.
    RunFor(1.9);
    EXPECT_TRUE(Playing("FxA"));
    RunFor(0.2);
    EXPECT_FALSE(Playing("FxA"));
    EXPECT_FALSE(Playing("FxB"));
}

TEST_F(StagePropsTest, ADisabledLandingPlaceHearsNothing) {
    HelicopterPlace* place = MakePlace(2.0f);
    place->SetEnabled(false);
    MyUtilites::EventManager::EmitEvent(Names::ALL_ENEMY_DESTROY);
    EXPECT_FALSE(Playing("FxA"));
    EXPECT_FALSE(Find<engine::Animator>("Beacon")->GetBool("Play"));
}

// A goal every 2 s, both coordinates in [0, 1]; the texture offset of the renderer's own material follows it
// smooth-damped (0.5 s), never past it.
TEST_F(StagePropsTest, TheScreenDriftsTowardANewGoalEveryTwoSeconds) {
    TVScreen* screen = MakeScreen();
    auto* renderer = Find<engine::MeshRenderer>("Screen");
    RunFor(1.95);
    EXPECT_EQ(screen->Changes(), 0.0f);
    RunFor(0.1);
    EXPECT_EQ(screen->Changes(), 1.0f);
    const engine::Vector2 goal = screen->Goal();
    EXPECT_TRUE(goal.x >= 0.0f && goal.x <= 1.0f && goal.y >= 0.0f && goal.y <= 1.0f);
    const float start = glm::distance(screen->Offset(), goal);
    RunFor(0.5);
    const float half = glm::distance(screen->Offset(), goal);
    // The bound is a share of the starting distance, so it fits whatever goal was drawn. A
    // critically damped approach from rest has about 41% left after one smoothing time, well under
    // 60%.
    EXPECT_LT(half, 0.6f * start) << "most of the way within the smoothing time";
    EXPECT_GT(half, 0.0f);
    EXPECT_EQ(renderer->material()->mainTextureOffset(), screen->Offset());
    // 1.95 + 0.1 + 0.5 + 1.5 s makes 4.05 s, just past the second goal at 4 s.
    RunFor(1.5);
    EXPECT_EQ(screen->Changes(), 2.0f);
}

// Disabling stops the chain; enabling again starts one chain, never a second beside the first.
TEST_F(StagePropsTest, TheScreenRunsOneChainStoppedWhileDisabled) {
    TVScreen* screen = MakeScreen();
    RunFor(1.0);
    screen->SetEnabled(false);
    RunFor(4.0);
    EXPECT_EQ(screen->Changes(), 0.0f) << "no goal while disabled";
    screen->SetEnabled(true);
    // The second that ran before the pause does not count: a fresh chain sets goals 2, 4 and 6 s
    // after enabling, so 6.05 s holds three.
    RunFor(6.05);
    EXPECT_EQ(screen->Changes(), 3.0f);
    // Off and on with no frame between: a surviving old chain would add its own two goals in the
    // next 4.05 s and bring the count to 7 instead of 5.
    screen->SetEnabled(false);
    screen->SetEnabled(true);
    RunFor(4.05);
    EXPECT_EQ(screen->Changes(), 5.0f);
}

} // namespace
} // namespace rail_test
