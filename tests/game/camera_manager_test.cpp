/*
 * Drives a CameraManager through broadcast events and the level hub, then reads the results from
 * the camera, the engine clock, the two animators and the confetti object. The fixture builds the
 * rig from inline JSON in a fresh world and steps it once, so that the rig has its camera before a
 * test begins. Events take effect inside the emitting call, while blends, delays and animator
 * states advance only when the world is stepped. A probe samples the physics steps, since one 60
 * Hz frame can hold several of them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/render/camera.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/level/camera_manager.h"
#include "game/level/game_events.h"
#include "game/level/level_types.h"

namespace {

namespace Names = MyUtilites::EventNames;
using MyUtilites::EventData;
using MyUtilites::EventManager;
using Zentrik::CameraManager;

constexpr float kFrame60 = 1.0f / 60.0f;

// Records, at every physics step and before the blend's turn in it, the field of view, the physics step and
// whether a change runs.
class StepProbe : public engine::Behaviour {
public:
    // One reading per physics step. Taken before the blend moves, sample i shows the view after i
    // blends, so sample 0 still holds the starting view.
    struct Sample {
        float fieldOfView;
        float fixedDeltaTime;
        bool changing;
    };
    // Both references must be set before the world is next stepped, because FixedUpdate reads
    // through them without a check.
    engine::Ref<CameraManager> rig;
    engine::Ref<engine::Camera> camera;
    std::vector<Sample> samples;
    void FixedUpdate() override {
        samples.push_back({camera->fieldOfView, engine::Time::fixedDeltaTime(), rig->IsChangingTimeScale()});
    }
    // Physics steps that began while a change ran.
    long long StepsChanging() const {
        long long n = 0;
        for (const Sample& s : samples) n += s.changing ? 1 : 0;
        return n;
    }
};

class CameraManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Types go in first: MakeRig resolves the component names in its JSON through this
        // registry.
        engine::RegisterEngineTypes(registry);
        Zentrik::RegisterLevelTypes(registry);
        engine::AnimationSystem::Of(world)->SetAssetsRoot(ZENTRIK_ASSETS_DIR);
        world.CreateGameObject("EventManager")->AddComponent<EventManager>();
        hub = world.CreateGameObject("GameEvents")->AddComponent<Ostrevan::GameEvents>();
        // This is a static member, so a value left by another test would carry over into this one.
        CameraManager::delayConfetty = 0.0f;
        rig = MakeRig();
        ASSERT_TRUE(rig);
        world.Step(kFrame60);  // Start: the rig takes the main camera
        camera = rig->CameraMain();
        ASSERT_TRUE(camera);
        // The camera's animator carries the overlays (RainOn, RainOnRed, Clear), and the rig's own
        // carries fall and Shake. Tests must query the right one.
        cameraAnimator = camera->GetComponent<engine::Animator>();
        rigAnimator = rig->GetComponent<engine::Animator>();
        ASSERT_TRUE(cameraAnimator && rigAnimator);
        confetti = rig->transform()->Find("confetti")->gameObject();
    }

    // The rig as the game scene holds it, with no camera configured: it takes the main camera.
    CameraManager* MakeRig() {
        // With both tangents at 1 the curve is a straight line whose value equals its time. That
        // lets the tests predict the view directly from t, for example 46 halfway between 50 and
        // 42.
        const nlohmann::json linear = nlohmann::json::array(
            {{{"time", 0}, {"value", 0}, {"outTangent", 1}}, {{"time", 1}, {"value", 1}, {"inTangent", 1}}});
        // The ids serve only the references inside this document: _anim points back to the
        // Animator on the rig's own root, and _confettyFX to the child that starts inactive. SetUp
        // later finds that child by its name, so name and id both matter.
        const nlohmann::json document = {
            {"objects",
             {{{"id", "rig"},
               {"name", "CameraRig"},
               {"components",
                {{{"type", "CameraManager"},
                  {"fields",
                   {{"_curveSpeed", linear},
                    {"_anim", {{"ref", "rig"}, {"component", "Animator"}}},
                    {"_confettyFX", {{"ref", "confetti"}}}}}},
                 {{"type", "Animator"}, {"fields", {{"controller", {{"asset", "anim/camera/rig.controller.json"}}}}}}}},
               {"children",
                {{{"id", "pivot"},
                  {"name", "pivot"},
                  {"children",
                   {{{"name", "Main Camera"},
                     {"tag", "MainCamera"},
                     {"components",
                      {{{"type", "Camera"}, {"fields", {{"fieldOfView", CameraManager::FOV_DEFAULT}}}},
                       {{"type", "Animator"}, {"fields", {{"controller", {{"asset", "anim/camera/camera.controller.json"}}}}}}}},
                     {"children", {{{"name", "rain"}}, {{"name", "rain_red"}}}}}}}},
                 {{"id", "confetti"}, {"name", "confetti"}, {"active", false},
                  {"components", {{{"type", "ParticleSystem"}}}}}}}}}}};
        std::string error;
        auto def = engine::ParseTemplate(document, "camera_rig.json", registry, engine::TreeKind::Template, error,
                                         ZENTRIK_ASSETS_DIR);
        EXPECT_TRUE(def) << error;
        // A failure is returned as null because gtest's ASSERT macros need a void function. SetUp
        // stops the test on that null.
        if (!def) return nullptr;
        engine::GameObject* root = engine::Instantiate(*def, world, {}, &error);
        EXPECT_TRUE(root) << error;
        return root ? root->GetComponent<CameraManager>() : nullptr;
    }

    StepProbe* Probe() {
        auto* probe = world.CreateGameObject("probe")->AddComponent<StepProbe>();
        probe->rig = rig;
        probe->camera = camera;
        // The warm-up frame runs with the references set, and its samples are then dropped, so
        // index 0 is the first step after the caller's event.
        world.Step(kFrame60);
        probe->samples.clear();
        return probe;
    }
    // Steps frames until the blend ends; returns the physics steps it took.
    long long StepUntilBlendEnds() {
        const long long first = world.time().fixedStepCount;
        // The frame limit keeps a blend that never ends from hanging the test. Whole frames are
        // stepped, so the returned count can include physics steps after the blend ended;
        // StepsChanging counts just those that began during it.
        for (int i = 0; i < 2000 && rig->IsChangingTimeScale(); ++i) world.Step(kFrame60);
        return world.time().fixedStepCount - first;
    }
    void StepSeconds(float seconds) {
        // Rounding, not truncating, keeps a quotient slightly under a whole number from losing a
        // frame: 0.05 s gives 3 frames and 0.2 s gives 12.
        const int frames = static_cast<int>(std::lround(seconds / kFrame60));
        for (int i = 0; i < frames; ++i) world.Step(kFrame60);
    }
    // Inverts the linear blend in either direction, as the signs cancel: 46 gives 0.5 both from 50
    // to 42 and from 42 to 50. The two ends must differ.
    static float BlendT(float fieldOfView, float from, float to) { return (fieldOfView - from) / (to - from); }

    engine::Registry registry;
    // Declared after the registry, so the world is destroyed before it. The raw pointers below are
    // borrowed from this world and are never deleted here.
    engine::World world;
    Ostrevan::GameEvents* hub = nullptr;
    CameraManager* rig = nullptr;
    engine::Camera* camera = nullptr;
    engine::Animator* cameraAnimator = nullptr;
    engine::Animator* rigAnimator = nullptr;
    engine::GameObject* confetti = nullptr;
};

TEST_F(CameraManagerTest, SlowingBlendsOncePerHalvedPhysicsStepAndRestoringSetsTheDefaultStepBack) {
    // The step counts below rest on this starting value, 0.01, which the 0.5 scale halves to
    // 0.005.
    ASSERT_FLOAT_EQ(engine::Time::fixedDeltaTime(), CameraManager::DEFAULT_FIXED_DELTA_TIME);
    StepProbe* probe = Probe();

    EventManager::EmitEvent(Names::CHANGE_TIME_SCALE, 0.5f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.005f);
    EXPECT_TRUE(cameraAnimator->GetBool("RainOn"));
    StepUntilBlendEnds();
    // Each physics step moves t by the step x 2 = 0.01: 100 steps, the last blend at t = 0.99.
    EXPECT_EQ(probe->StepsChanging(), 100);
    // Guards the indexing below. There may be more than 100 samples, since the frame in which the
    // blend ends can run further steps.
    ASSERT_GE(probe->samples.size(), 100u);
    for (size_t i = 0; i < 100; ++i)
        EXPECT_NEAR(BlendT(probe->samples[i].fieldOfView, 50, 42), 0.01f * static_cast<float>(i), 1e-4f) << i;
    // The blend stops short of its target: at t = 0.99 the view is 50 - 8 x 0.99 = 42.08.
    EXPECT_NEAR(camera->fieldOfView, 42.0f + 8.0f * 0.01f, 1e-3f);
    EXPECT_NEAR(engine::Time::timeScale(), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.005f) << "the slowed step stays until a restore";
    EXPECT_EQ(cameraAnimator->CurrentStateName(0), "RainShowing");

    // Restarts the indexing, so that sample i again matches i blends of the restoring change.
    probe->samples.clear();
    EventManager::EmitEvent(Names::CHANGE_TIME_SCALE, 1.0f);
    // The view jumps from 42.08 to exactly 42 as the event arrives, before any step.
    EXPECT_FLOAT_EQ(camera->fieldOfView, CameraManager::FOV_SLOW);
    StepUntilBlendEnds();
    // Restoring moves t by 4 x the step: 0.02 a step from 0.005, 50 steps.
    EXPECT_EQ(probe->StepsChanging(), 50);
    ASSERT_GE(probe->samples.size(), 50u);
    for (size_t i = 0; i < 50; ++i) {
        EXPECT_NEAR(BlendT(probe->samples[i].fieldOfView, 42, 50), 0.02f * static_cast<float>(i), 1e-4f) << i;
        // Slowing shortens the step at its start, but restoring gives the default back only at its
        // end. The whole restore therefore runs on 0.005 steps, which is what makes it 50 of them.
        EXPECT_FLOAT_EQ(probe->samples[i].fixedDeltaTime, 0.005f) << i;
    }
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), CameraManager::DEFAULT_FIXED_DELTA_TIME);
    EXPECT_NEAR(camera->fieldOfView, 50.0f - 8.0f * 0.02f, 1e-3f);
    EXPECT_NEAR(engine::Time::timeScale(), 1.0f, 0.01f);
    EXPECT_EQ(cameraAnimator->CurrentStateName(0), "RainHiding");
}

TEST_F(CameraManagerTest, RestoreWhileSlowingStopsTheSlowingChange) {
    EventManager::EmitEvent(Names::CHANGE_TIME_SCALE, 0.5f);
    // Ten frames are about 0.167 s, at most some 33 steps of 0.005 out of the 100 needed, so the
    // slowing is still under way when the restore arrives.
    for (int i = 0; i < 10; ++i) world.Step(kFrame60);
    ASSERT_TRUE(rig->IsChangingTimeScale());
    EventManager::EmitEvent(Names::CHANGE_TIME_SCALE, 1.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, CameraManager::FOV_SLOW) << "a restoring change starts from 42";
    StepUntilBlendEnds();
    const float restored = camera->fieldOfView;
    StepSeconds(2.0f);
    // The tolerance covers the last blend at t = 0.98, which leaves the view at 49.84.
    EXPECT_NEAR(restored, 50.0f, 0.2f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, restored) << "no slowing change is left pulling the view back";
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), CameraManager::DEFAULT_FIXED_DELTA_TIME);
}

TEST_F(CameraManagerTest, SecondSlowingMultipliesTheStepAgain) {
    EventManager::EmitEvent(Names::CHANGE_TIME_SCALE, 0.5f);
    world.Step(kFrame60);
    EventManager::EmitEvent(Names::CHANGE_TIME_SCALE, 0.5f);
    // The scale applies to the current step, not to the default: 0.01 x 0.5 x 0.5 = 0.0025.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.0025f);
}

TEST_F(CameraManagerTest, NoChangeStartsWhileTheIdleHintShowsOrForAScaleThatWouldFreezeTheGame) {
    engine::LogCapture log;
    EventManager::EmitEvent(Names::CHANGE_TIME_SCALE, 0.0f);
    EventManager::EmitEvent(Names::CHANGE_TIME_SCALE, -1.0f);
    // The payload is an int here. It is refused with a warning although the float 1.0f, sent
    // further down, starts a restore, so emitters must send a float.
    EventManager::EmitEvent(Names::CHANGE_TIME_SCALE, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
    EXPECT_FALSE(rig->IsChangingTimeScale());

    EventManager::EmitEvent(Names::SHOW_MANUEL_CONTROLL);
    EXPECT_TRUE(rig->IsManual());
    EventManager::EmitEvent(Names::CHANGE_TIME_SCALE, 0.5f);
    EXPECT_FALSE(rig->IsChangingTimeScale());
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), CameraManager::DEFAULT_FIXED_DELTA_TIME);

    EventManager::EmitEvent(Names::HIDE_MANUAL_CONTROLL);
    EventManager::EmitEvent(Names::CHANGE_TIME_SCALE, 1.0f);
    EXPECT_TRUE(rig->IsChangingTimeScale()) << "a restore with nothing running still blends 42 to 50";
    EXPECT_FLOAT_EQ(camera->fieldOfView, CameraManager::FOV_SLOW);
}

TEST_F(CameraManagerTest, LevelLoadResetsTimeScaleStepFallAndConfetti) {
    // Everything the load should reset is first moved off its default, otherwise the checks below
    // would pass without a reset.
    engine::Time::SetTimeScale(0.3f);
    engine::Time::SetFixedDeltaTime(0.002f);
    EventManager::EmitEvent(Names::DEFEATE);
    confetti->SetActive(true);

    // The cast makes the payload's static type engine::Object* instead of GameEvents*.
    EventManager::EmitEvent(Names::LEVEL_DID_LOAD, static_cast<engine::Object*>(hub));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), CameraManager::DEFAULT_FIXED_DELTA_TIME);
    EXPECT_FALSE(rigAnimator->GetBool("fall"));
    EXPECT_FALSE(confetti->activeSelf());
    EXPECT_TRUE(cameraAnimator->GetBool("Clear"));
    EXPECT_EQ(rig->CameraMain(), camera);
}

TEST_F(CameraManagerTest, FollowsItsTargetOnlyWhenAskedAndStopsAfterADefeat) {
    engine::GameObject* eye = world.CreateGameObject("eye");
    eye->transform()->SetPosition({1, 2, 3});
    eye->transform()->SetRotation(engine::Math::Euler({0, 90, 0}));
    // Setting the target takes over its pose at once, with no step between. A yaw of 90 degrees
    // turns forward from +Z to +X, hence forward().x near 1.
    rig->SetTarget(eye->transform());
    EXPECT_EQ(rig->transform()->position(), engine::Vector3(1, 2, 3));
    EXPECT_NEAR(rig->transform()->forward().x, 1.0f, 1e-5f);

    eye->transform()->SetPosition({4, 2, 3});
    world.Step(kFrame60);
    EXPECT_EQ(rig->transform()->position(), engine::Vector3(1, 2, 3)) << "no per-frame motion of its own";
    rig->ForceUpdatePositionRotation();
    EXPECT_EQ(rig->transform()->position(), engine::Vector3(4, 2, 3));

    EventManager::EmitEvent(Names::DEFEATE);
    EXPECT_EQ(rig->Target(), nullptr);
    EXPECT_TRUE(rigAnimator->GetBool("fall"));
    eye->transform()->SetPosition({9, 2, 3});
    // With the target dropped by the defeat, a forced update leaves the rig where it last was, at
    // x = 4 and not 9.
    rig->ForceUpdatePositionRotation();
    EXPECT_EQ(rig->transform()->position(), engine::Vector3(4, 2, 3));
}

TEST_F(CameraManagerTest, ConfettiFollowsTheMissionEndUnlessBrokenWithinTheDelay) {
    struct Case {
        const char* name;
        float breakAfter;  // negative: never broken
        bool shown;
    };
    for (const Case c : {Case{"shown", -1.0f, true}, Case{"broken", 0.05f, false}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one rig, and the first leaves the confetti showing.
        confetti->SetActive(false);
        EventManager::EmitEvent(Names::MISSION_END);
        if (c.breakAfter >= 0.0f) {
            StepSeconds(c.breakAfter);
            // Three frames in, the confetti is still hidden even with delayConfetty at zero, so
            // there is a wait left for BreakConfetty to cancel.
            EXPECT_FALSE(confetti->activeSelf());
            rig->BreakConfetty();
        }
        // Thirty frames outlast that wait, so a hidden object now means the showing was cancelled
        // and not merely late.
        StepSeconds(0.5f);
        EXPECT_EQ(confetti->activeSelf(), c.shown);
        EXPECT_FLOAT_EQ(CameraManager::delayConfetty, 0.0f);
    }
}

TEST_F(CameraManagerTest, RevivalLiftsTheFallThenAsksForTheStationAgain) {
    EventManager::EmitEvent(Names::DEFEATE);
    std::vector<bool> fallWhenRecovered;
    // The flag is read inside the listener because the order is the point: fall must already be
    // false when LEVEL_RECOVER goes out. The lambda holds a local by reference, so the event must
    // not fire after this test body ends.
    EventManager::StartListening(Names::LEVEL_RECOVER, engine::ListenerKey::Tagged(this),
                                 [&](const EventData&) { fallWhenRecovered.push_back(rigAnimator->GetBool("fall")); });
    hub->OnRestoreGame();
    EXPECT_EQ(fallWhenRecovered, std::vector<bool>{false});

    rig->gameObject()->SetActive(false);
    hub->OnRestoreGame();
    EXPECT_EQ(fallWhenRecovered.size(), 1u) << "a disabled rig no longer hears the hub";
}

TEST_F(CameraManagerTest, RevivalInASlowedStationResumesAtNormalSpeed) {
    EventManager::EmitEvent(Names::CHANGE_TIME_SCALE, 0.5f);
    // Twelve frames cover at most about 40 of the 100 blend steps, so the revival below interrupts
    // a running change.
    StepSeconds(0.2f);
    ASSERT_LT(engine::Time::timeScale(), 1.0f);
    // The idle hint blocks new time scale changes, so a revival that left it set would keep later
    // stations from slowing.
    EventManager::EmitEvent(Names::SHOW_MANUEL_CONTROLL);
    EventManager::EmitEvent(Names::DEFEATE);

    hub->OnRestoreGame();
    EXPECT_FALSE(rig->IsChangingTimeScale());
    EXPECT_FALSE(rig->IsManual());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), CameraManager::DEFAULT_FIXED_DELTA_TIME);
    // The view is set outright: a blended restore would end near 49.84 and fail this exact
    // comparison.
    EXPECT_FLOAT_EQ(rig->CameraMain()->fieldOfView, CameraManager::FOV_DEFAULT);
    // Gives a leftover blend thirty frames in which to move the time scale away from 1.
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "no blend left running";
}

TEST_F(CameraManagerTest, HitOverlayAndShakePlayOnTheirAnimators) {
    rig->PlayRainOnRed();
    EventManager::EmitEvent(Names::CAMERA_SHAKE);
    EXPECT_TRUE(cameraAnimator->GetBool("RainOnRed"));
    EXPECT_TRUE(rigAnimator->GetBool("Shake"));
    // The parameters are set by the calls themselves, but the states change only once the
    // animators are stepped. The red flash plays on layer 1, apart from the rain states on layer
    // 0.
    world.Step(kFrame60);
    EXPECT_EQ(cameraAnimator->CurrentStateName(1), "RedFlash");
    EXPECT_EQ(rigAnimator->CurrentStateName(), "Shake");
}

} // namespace
