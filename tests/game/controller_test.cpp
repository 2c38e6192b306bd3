/*
 * Drives the weapon controller with scripted touches and checks when it fires, where it aims, what
 * blocks it and which weapon model is in use. SetUp makes a world with the event bus and the hub,
 * MakeRig adds the catalogue, camera, crosshair and weapon models, and the tests then script input
 * and step frames. Results come back through the frames of ON_SHOT, the calls recorded by the
 * probe projectile, the recorded haptics and the saved values. Burst times are predicted with the
 * game's own random generator, so a test seeds it, plans, and seeds it again before the controller
 * draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "game/combat/aim.h"
#include "game/combat/controller.h"
#include "game/combat/controller_types.h"
#include "game/combat/hit_interfaces.h"
#include "game/combat/weapon.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/level/data_game.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"
#include "game/level/level.h"
#include "game/level/level_types.h"
#include "game/player/player.h"
#include "game/player/player_types.h"
#include "game/store/store_weapon_prefs.h"
#include "game/store/store_weapon_settings.h"
#include "game/store/store_page_settings.h"
#include "level_fixture.h"
#include "platform/services/haptics.h"
#include "prefs_fixture.h"

namespace {

namespace Names = MyUtilites::EventNames;
using engine::Vector2;
using engine::Vector3;
using Modules::Saves::Saves;
using MyUtilites::EventData;
using MyUtilites::EventManager;
using Zentrik::Controller;

// What a weapon fires in these tests: it records every InitBullet.
class ProbeProjectile : public engine::Behaviour, public Zentrik::IProjectiles {
public:
    // Values are copied at the moment of the shot, so later moves of the muzzle do not change
    // them. The object is kept as a Ref, which tests false once the projectile has been destroyed.
    struct Call {
        float damage;
        float force;
        Vector3 direction;
        Vector3 position;
        long long frame;
        engine::Ref<engine::GameObject> object;
    };
    // One list is shared by all probes and outlives a test, so the fixture empties it both before
    // and after each one.
    static std::vector<Call>& Calls() {
        static std::vector<Call> calls;
        return calls;
    }
    void InitBullet(float damage, float force, const Vector3& directionFly) override {
        Calls().push_back(
            {damage, force, directionFly, transform()->position(), engine::Time::frameCount(), gameObject()});
    }
};

// One weapon record as the catalogue file writes it; it fires the probe.
struct WeaponRow {
    // Tests fill these fields by position, as in {"Gun", 0, 1, 0.1f, 0.5f, 10.0f}, so a new field
    // belongs at the end and the order must stay.
    std::string id;
    int idInt = 0;
    int countBulletInRound = 1;
    float fireRate = 0.1f;
    float fireRateBetweenRound = 0.5f;
    float damage = 10.0f;
    std::string templateBullet = "probe/bullet.json";
};

// Goes through the real JSON reader, so a row is subject to the same parsing as a catalogue entry.
// The fixed values matter too: tests expect the first delay of 0.25 and the push of 1.5 written
// here.
Modules::Store::StoreWeaponSettings MakeWeapon(const WeaponRow& w) {
    const nlohmann::json json = {
        {"_id", w.id},
        {"_price", 0},
        {"_isLocked", false},
        {"_canBeSell", false},
        {"_videoAdsCount", 0},
        {"_idInt", w.idInt},
        {"_priceWin", 0},
        {"_damage", w.damage},
        {"_firstDelayShot", 0.25},
        {"_fireRate", w.fireRate},
        {"_fireRateBetweenRound", w.fireRateBetweenRound},
        {"_countBulletInRound", w.countBulletInRound},
        {"_timeReload", 1.0},
        {"_ammoCapacity", 10},
        {"_typeAmmo", "Default"},
        {"_templateBullet", w.templateBullet},
        {"_impulseBullet", 1.5},
        {"_vibrationConfig", "probe/haptic.json"},
    };
    std::string error;
    auto weapon = Modules::Store::StoreWeaponSettings::FromJson(json, &error);
    EXPECT_TRUE(weapon) << error;
    return *weapon;
}

// The level fixture's assets folder, registry and player values, with a world of its own: the bus, the hub and
// what MakeRig adds.
class ControllerTest : public zentrik_test::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // Loads the layer names of the shipped project; the aiming test looks up PLAYER and BULLET
        // by name.
        engine::PhysicsLayers::Load(std::string(ZENTRIK_ASSETS_DIR) + "/project/layers.json");
        Zentrik::RegisterControllerTypes(registry);
        Zentrik::RegisterPlayerTypes(registry);
        // Has to be registered before a template naming the probe is parsed, or the type would be
        // unknown.
        registry.Component<ProbeProjectile>("ProbeProjectile");
        platform::SetHaptics(&haptics);
        ProbeProjectile::Calls().clear();
        // The default bullet and haptic paths of the weapon rows point to these two files, so a
        // shot works without further set-up.
        assets.Write("probe/bullet.json",
                     {{"objects", {{{"name", "bullet"}, {"components", {{{"type", "ProbeProjectile"}}}}}}}});
        assets.Write("probe/haptic.json", {{"vibroTypeAndroid", 4}, {"vibrationDelayAndroid", 0.0}});
        // An object without a projectile component, for the test of a bullet template that cannot
        // fly.
        assets.Write("probe/inert.json", {{"objects", {{{"name", "inert"}}}}});

        world = std::make_unique<engine::World>();
        engine::World::SetCurrent(world.get());
        engine::PhysicsWorld::Of(*world);
        world->CreateGameObject("EventManager")->AddComponent<EventManager>();
        hub = world->CreateGameObject("GameEvents")->AddComponent<Ostrevan::GameEvents>();
        // Stores the frame number of every shot, which is what the burst tests compare with their
        // plans. The key is tied to this fixture object.
        EventManager::StartListening(Names::ON_SHOT, engine::ListenerKey::Tagged(this, 1),
                                     [this](const EventData&) { shots.push_back(world->time().frameCount); });
    }
    void TearDown() override {
        LevelFixture::TearDown();
        ProbeProjectile::Calls().clear();
        // The recorder is a member of this fixture and dies with it, so the platform must let go
        // of the pointer. That comes after the base has torn down, while the recorder still
        // exists.
        platform::SetHaptics(nullptr);
    }

    // Wraps one root in a template, parses it and makes it in the world. It returns null when the
    // template does not parse, after failing the test with the reader's message.
    engine::GameObject* Build(const nlohmann::json& root) {
        std::string error;
        auto def =
            engine::ParseTemplate({{"objects", {root}}}, "test.json", registry, engine::TreeKind::Template, error);
        EXPECT_TRUE(def) << error;
        if (!def) return nullptr;
        // Holds the definition for the rest of the test, so it lives at least as long as the
        // objects made from it are in use.
        defs.push_back(def);
        engine::GameObject* object = engine::Instantiate(*def, *world, {}, &error);
        EXPECT_TRUE(object) << error;
        return object;
    }

    // The catalogue, the scene manager with the gameplay camera (at the origin, looking along +z) and the
    // crosshair under it, and the rig: a controller with one model per weapon (those named in nearFight are
    // blade models), each muzzle 0.5 ahead of the rig and 0.2 below it. The first frame runs the starts.
    Controller* MakeRig(const std::vector<WeaponRow>& rows, const std::vector<int>& nearFight = {},
                        bool withPlayer = false, bool runStarts = true) {
        catalogue = world->CreateGameObject("DataGame")->AddComponent<Ostrevan::DataGame>();
        std::vector<Modules::Store::StoreWeaponSettings> records;
        for (const auto& row : rows) records.push_back(MakeWeapon(row));
        catalogue->SetWeapons(std::move(records));
        // The first row becomes the selected weapon before the rig exists, so the controller's
        // Start already finds a selection. This needs at least one row.
        Saves::SelectedStoreItem().SetValue(rows.front().id);

        // The refs are resolved by id within this one template, which is why camera, crosshair and
        // finger are built together in a single tree.
        engine::GameObject* scene =
            Build({{"name", "GameSceneManager"},
                   {"components",
                    {{{"type", "GameSceneManager"},
                      {"fields", {{"_mainCamera", {{"ref", "camera"}, {"component", "Camera"}}}}}}}},
                   {"children",
                    {{{"name", "Gameplay"}},
                     {{"id", "camera"},
                      {"name", "Main Camera"},
                      {"components", {{{"type", "Camera"}}}},
                      {"children",
                       {{{"id", "aim"},
                         {"name", "Aim"},
                         {"components",
                          {{{"type", "Aim"},
                            {"fields",
                             {{"_render", {{"ref", "aim"}, {"component", "SpriteRenderer"}}},
                              {"_tutorialFinger", {{"ref", "finger"}}}}}},
                           {{"type", "SpriteRenderer"}}}},
                         {"children", {{{"id", "finger"}, {"name", "finger"}}}}}}}}}}});
        camera = scene->GetComponentInChildren<engine::Camera>();
        aim = scene->GetComponentInChildren<Zentrik::Aim>();
        finger = world->Find("finger");

        nlohmann::json models = nlohmann::json::array();
        for (size_t i = 0; i < rows.size(); ++i) {
            // nearFight holds positions in rows, not weapon numbers. In these tests both are the
            // same, because rows are numbered from 0 in order.
            const bool blade = std::find(nearFight.begin(), nearFight.end(), static_cast<int>(i)) != nearFight.end();
            const std::string muzzle = "muzzle" + std::to_string(i);
            // The models start inactive, so a model that is active later was switched on by the
            // controller.
            models.push_back(
                {{"name", "Model" + std::to_string(i)},
                 {"active", false},
                 {"components",
                  {{{"type", blade ? "WeaponNearFight" : "Weapon"},
                    {"fields", {{"_pointInstantiante", {{"ref", muzzle}}}}}}}},
                 {"children", {{{"id", muzzle}, {"name", muzzle}, {"transform", {{"position", {0, -0.2, 0.5}}}}}}}});
        }
        nlohmann::json components = {{{"type", "Controller"}}};
        if (withPlayer) components.insert(components.begin(), nlohmann::json{{"type", "Player"}});
        engine::GameObject* rig = Build({{"name", "Rig"}, {"components", components}, {"children", models}});
        // Without this step the components are enabled but not started, a state one test needs in
        // order to change records before the Start.
        if (runStarts) world->Step(kFrame60);
        return rig ? rig->GetComponent<Controller>() : nullptr;
    }

    Zentrik::Weapon* Model(Controller* controller, size_t i) const {
        // The true includes inactive models; without it only the weapon in use would be found and
        // the index would no longer match the row.
        return controller->gameObject()->GetComponentsInChildren<Zentrik::Weapon>(true).at(i);
    }
    engine::ScriptedInput& Script() { return engine::InputSystem::Of(*world).scripted(); }
    long long Frame() const { return world->time().frameCount; }
    // Steps up to and including the given frame, and does nothing when that frame has already been
    // reached.
    void StepUntil(long long frame, float dt = kFrame60) {
        while (Frame() < frame) world->Step(dt);
    }

    static constexpr float kFrame60 = 1.0f / 60.0f;
    static constexpr float kFrame30 = 1.0f / 30.0f;
    // The middle of a 540 by 960 screen. A touch here gives a ray straight ahead along +z, which
    // the wall test relies on.
    const Vector2 kCentre{270.0f, 480.0f};

    platform::RecordingHaptics haptics;
    std::vector<std::shared_ptr<const engine::TemplateDef>> defs;
    engine::Camera* camera = nullptr;
    Zentrik::Aim* aim = nullptr;
    engine::GameObject* finger = nullptr;
    std::vector<long long> shots; // frames of "ON_SHOT"
};

// Frames of dt (scaled) until a wait of the given seconds started in a frame is over, as the frame loop counts
// them: the first frame whose game time has reached the end, and never the frame the wait began in.
long long FramesFor(float seconds, float scaledDt) {
    // The sum is kept in double and the body runs at least once, so even a zero wait takes a
    // frame. For 0.1 s, steps of 1/60 s give 6 frames, steps of 1/30 s give 3, and 1/60 s at half
    // time scale gives 12.
    long long frames = 0;
    double elapsed = 0.0;
    do {
        elapsed += static_cast<double>(scaledDt);
        ++frames;
    } while (elapsed < static_cast<double>(seconds));
    return frames;
}

// ---- burst timing ----

struct BurstCase {
    const char* name;
    float frameSeconds;
    float timeScale;
    int shots;
    float fireRate;
    float betweenRounds;
    long long firstShotFrames; // after the frame the touch began; for bursts of several shots, without the jitter
};

void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }

class BurstTimingTest : public ControllerTest, public ::testing::WithParamInterface<BurstCase> {};

// The shot frames of one burst started in frame start, and the frame after which the burst ends. The waits of
// a burst of several shots are each varied by a draw of the game's generator, in shot order.
struct Plan {
    // Absolute frame numbers, directly comparable with the recorded shots.
    std::vector<long long> shots;
    long long end = 0;
};
// Consumes one random draw per shot when the burst has several, and none for a single shot, so
// planning must happen in the order the bursts will be fired. Example: one shot at 60 frames per
// second with 0.1 and 0.5 falls at start + 6; the pause of 0.4 s adds 24 frames, so the burst ends
// at start + 30.
Plan PlanBurst(const BurstCase& c, long long start) {
    const float scaledDt = c.frameSeconds * c.timeScale;
    Plan plan;
    long long frame = start;
    for (int i = 0; i < c.shots; ++i) {
        float wait = c.fireRate;
        if (c.shots > 1) wait += engine::Random::Range(-Controller::RANDOMISE_FIRE, Controller::RANDOMISE_FIRE);
        frame += FramesFor(wait, scaledDt);
        plan.shots.push_back(frame);
    }
    // The pause is only what the interval between rounds exceeds the fire rate by. With 0.2 and
    // 0.1 it is negative, and the burst ends in the frame of its last shot.
    const float pause = c.betweenRounds - c.fireRate;
    plan.end = pause > 0.0f ? frame + FramesFor(pause, scaledDt) : frame;
    return plan;
}

TEST_P(BurstTimingTest, ShotsFollowTheRecordInScaledTimeAndTheNextBurstWaitsForThePause) {
    const BurstCase& c = GetParam();
    Controller* controller = MakeRig({{"Gun", 0, c.shots, c.fireRate, c.betweenRounds}});
    ASSERT_TRUE(controller);
    engine::Time::SetTimeScale(c.timeScale);

    // The plans below use up random draws. Seeding again with the same number afterwards lets the
    // controller draw the same waits in the same order.
    engine::Random::InitState(99);
    // The frame the next Step will run, and so the earliest one a touch can still be scripted for.
    const long long start = Frame() + 1;
    const Plan first = PlanBurst(c, start);
    const Plan second = PlanBurst(c, first.end + 1);
    engine::Random::InitState(99);

    Script().Tap(kCentre, start);
    // A touch in the burst's last frame is ignored; one in the frame after it starts the next burst.
    Script().Tap(kCentre, first.end - 1);
    // This is the touch the second plan starts from, so both must use first.end + 1.
    Script().Tap(kCentre, first.end + 1);
    // Steps with the unscaled frame length; the time scale set above is applied by the world,
    // while the plan multiplies it in itself. Two more frames would show a surplus shot right
    // after the last one.
    StepUntil(second.shots.back() + 2, c.frameSeconds);

    // Only a single shot has a fixed first frame. With several shots the jitter moves it, and the
    // plan alone gives the expected value.
    if (c.shots == 1) {
        EXPECT_EQ(first.shots.front() - start, c.firstShotFrames);
    }
    std::vector<long long> expected = first.shots;
    expected.insert(expected.end(), second.shots.begin(), second.shots.end());
    EXPECT_EQ(shots, expected);
    EXPECT_EQ(ProbeProjectile::Calls().size(), expected.size()) << "every shot fires one projectile";
}

INSTANTIATE_TEST_SUITE_P(
    Controller, BurstTimingTest,
    ::testing::Values(
        // One shot: exactly FireRate after the touch, then FireRateBetweenRound - FireRate of pause.
        BurstCase{"OneShotAt60", 1.0f / 60.0f, 1.0f, 1, 0.1f, 0.5f, 6},
        BurstCase{"OneShotAt30", 1.0f / 30.0f, 1.0f, 1, 0.1f, 0.5f, 3},
        BurstCase{"OneShotAtHalfTimeScale", 1.0f / 60.0f, 0.5f, 1, 0.1f, 0.5f, 12},
        // Three shots, each wait varied by up to 0.05 s.
        BurstCase{"ThreeShotsAt60", 1.0f / 60.0f, 1.0f, 3, 0.1f, 0.5f, 0},
        BurstCase{"ThreeShotsAt30", 1.0f / 30.0f, 1.0f, 3, 0.1f, 0.5f, 0},
        BurstCase{"ThreeShotsAtHalfTimeScale", 1.0f / 60.0f, 0.5f, 3, 0.1f, 0.5f, 0},
        // No pause when the time between bursts is shorter than the interval.
        BurstCase{"TwoShotsWithoutPause", 1.0f / 60.0f, 1.0f, 2, 0.2f, 0.1f, 0}),
    [](const ::testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.name); });

TEST_F(ControllerTest, TheWaitsOfABurstOfSeveralShotsVaryAndStayWithinTheirRange) {
    // Equal interval and fire rate leave no pause, so a burst ends with its last shot.
    Controller* controller = MakeRig({{"Rifle", 0, 5, 0.1f, 0.1f}});
    ASSERT_TRUE(controller);
    for (int burst = 0; burst < 8; ++burst) {
        Script().Tap(kCentre, Frame() + 1);
        // Five waits of at most 9 frames make 45, so 60 frames are enough for the burst to finish
        // before the next touch.
        StepUntil(Frame() + 60);
    }
    ASSERT_EQ(shots.size(), 40u);
    std::vector<long long> gaps;
    // Every fifth gap lies between two bursts and depends on the touch, not on the jitter, so it
    // is left out.
    for (size_t i = 1; i < shots.size(); ++i)
        if (i % 5 != 0) gaps.push_back(shots[i] - shots[i - 1]);
    // 0.1 s +- 0.05 s at 60 frames per second: 3 to 9 frames, and not always the same.
    for (long long gap : gaps) {
        EXPECT_GE(gap, 3);
        EXPECT_LE(gap, 9);
    }
    // Equal extremes would mean the waits were not varied.
    EXPECT_NE(*std::min_element(gaps.begin(), gaps.end()), *std::max_element(gaps.begin(), gaps.end()));
}

// ---- which touches count ----

TEST_F(ControllerTest, OnlyTheFirstFingerBeginningStartsABurst) {
    Controller* controller = MakeRig({{"Rifle", 0, 3, 0.1f, 0.5f}});
    ASSERT_TRUE(controller);
    engine::Random::InitState(5);
    const long long start = Frame() + 1;
    // The finger goes down and is not lifted, so the hold covers both taps of the second finger.
    Script().FingerDown(0, kCentre, start);
    // A second finger during the burst, and again after it while the first is still held.
    Script().Tap({100.0f, 100.0f}, start + 2, 1);
    // Three waits of at most 9 frames and a pause of 24 end by start + 51. At start + 120 the
    // controller is free, so only the finger's number can keep this tap from firing.
    Script().Tap({100.0f, 100.0f}, start + 120, 1);
    StepUntil(start + 180);
    EXPECT_EQ(shots.size(), 3u) << "holding the finger does not fire again, a second finger never does";

    Script().FingerUp(0, Frame() + 1);
    // The lift and the new touch are in different frames, so the first finger clearly begins
    // again.
    Script().Tap(kCentre, Frame() + 3);
    StepUntil(Frame() + 60);
    EXPECT_EQ(shots.size(), 6u) << "the first finger's next touch starts a burst";
}

TEST_F(ControllerTest, AFingerLiftedMidBurstLetsTheLaterShotsAimAtTheLastAimPointAndTheControllerFireAgain) {
    Controller* controller = MakeRig({{"Rifle", 0, 3, 0.1f, 0.2f}});
    ASSERT_TRUE(controller);
    Zentrik::Weapon* model = Model(controller, 0);
    engine::Transform* muzzle = model->PointInstantiate();
    // Aim points 15 ahead along the touch ray, as seen from the muzzle.
    auto expectedDirection = [&](Vector2 screen) {
        return glm::normalize(camera->ScreenPointToRay(screen).GetPoint(15.0f) - muzzle->position());
    };
    const Vector2 first{400.0f, 700.0f};
    // Far from the first point, so shots aimed at the wrong touch differ by much more than the
    // tolerance.
    const Vector2 second{100.0f, 300.0f};

    engine::LogCapture log;
    const long long start = Frame() + 1;
    Script().FingerDown(0, first, start);
    Script().FingerUp(0, start + 8); // after the first shot (6 to 9 frames in), before the last
    // At most 27 frames of waits and 6 of pause, so the burst is over and the controller ready
    // again when the second touch comes.
    StepUntil(start + 60);
    ASSERT_EQ(ProbeProjectile::Calls().size(), 3u) << "the burst went on after the finger left";
    for (const auto& call : ProbeProjectile::Calls()) {
        const Vector3 want = expectedDirection(first);
        EXPECT_NEAR(glm::distance(call.direction, want), 0.0f, 1e-4f) << "shot in frame " << call.frame;
    }

    Script().Tap(second, Frame() + 1);
    StepUntil(Frame() + 60);
    ASSERT_EQ(ProbeProjectile::Calls().size(), 6u) << "a later touch starts a burst";
    EXPECT_NEAR(glm::distance(ProbeProjectile::Calls().back().direction, expectedDirection(second)), 0.0f, 1e-4f);
    // Losing the finger in mid-burst must not be reported as a problem either.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// ---- aiming ----

TEST_F(ControllerTest, TheAimRayPassesThePlayerAndBulletLayersAndTheMuzzleFacesWhatItHits) {
    Controller* controller = MakeRig({{"Gun", 0, 1, 0.1f, 0.2f}});
    ASSERT_TRUE(controller);
    // Puts a 20 by 20 plate, 0.2 thick, across the view at the given depth, so its near face lies
    // 0.1 in front of z.
    auto wall = [&](const char* name, float z, const char* layer) {
        engine::GameObject* go = world->CreateGameObject(name);
        go->transform()->SetPosition({0.0f, 0.0f, z});
        go->SetLayer(engine::LayerMask::NameToLayer(layer));
        go->AddComponent<engine::BoxCollider>()->SetSize({20.0f, 20.0f, 0.2f});
    };
    // The two plates that must be ignored stand nearer than the real wall. Aiming at the first
    // would end at z 2.9: from a muzzle at height -0.2 and z 0.5 that rises 0.2 over 2.4, against
    // 0.2 over 5.4 for the wall, far more than the tolerance.
    wall("rig part", 3.0f, "PLAYER");
    wall("bullet", 4.0f, "BULLET");
    wall("wall", 6.0f, "Default");
    world->Step(kFrame60);

    Script().Tap(kCentre, Frame() + 1);
    StepUntil(Frame() + 20);
    ASSERT_EQ(ProbeProjectile::Calls().size(), 1u);
    const auto& call = ProbeProjectile::Calls().front();
    const Vector3 muzzle = Model(controller, 0)->PointInstantiate()->position();
    EXPECT_NEAR(glm::distance(call.position, muzzle), 0.0f, 1e-5f) << "the projectile starts at the muzzle";
    // The centre ray meets the wall at (0, 0, 5.9); the crosshair sits just in front of the camera.
    EXPECT_NEAR(glm::distance(call.direction, glm::normalize(Vector3(0.0f, 0.0f, 5.9f) - muzzle)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(aim->transform()->position(), Vector3(0.0f, 0.0f, Controller::AIM_DEPTH)), 0.0f, 1e-4f);
}

// ---- blocking ----

TEST_F(ControllerTest, DefeatMidBurstSkipsTheRestOfItsShotsButTheBurstStillEndsOnTime) {
    Controller* controller = MakeRig({{"Rifle", 0, 3, 0.1f, 1.5f}});
    ASSERT_TRUE(controller);
    Zentrik::Weapon* model = Model(controller, 0);
    engine::Random::InitState(3);
    // Must repeat the numbers of the row given to MakeRig, since the plan is worked out from this
    // copy.
    const BurstCase c{"", kFrame60, 1.0f, 3, 0.1f, 1.5f, 0};
    const long long start = Frame() + 1;
    const Plan plan = PlanBurst(c, start);
    // Planning the next burst after all three waits of the first assumes that skipped shots still
    // take their waits and random draws. The final comparison would fail if a block cut them
    // short.
    const Plan next = PlanBurst(c, plan.end + 1);
    engine::Random::InitState(3);

    Script().Tap(kCentre, start);
    StepUntil(plan.shots[0]);
    ASSERT_EQ(shots.size(), 1u);
    // Sent right after the first shot, so two shots of the burst are still to come.
    EventManager::EmitEvent(Names::DEFEATE);
    EXPECT_TRUE(controller->IsBlockingControll());
    EXPECT_FALSE(aim->GetComponent<engine::SpriteRenderer>()->enabled()) << "the crosshair hides at once";

    // 0.7 s later the model hides too; the revive shows it again.
    StepUntil(plan.shots[0] + 41);
    EXPECT_TRUE(model->gameObject()->activeSelf());
    world->Step(kFrame60);
    EXPECT_FALSE(model->gameObject()->activeSelf());
    EventManager::EmitEvent(Names::LEVEL_RECOVER);
    EXPECT_TRUE(model->gameObject()->activeSelf());

    // Unblocked before the burst's end: its touch is ignored, one after the end fires.
    StepUntil(plan.end - 3);
    // Lifting the block does not end the burst that is still running; a new touch has to wait for
    // its planned end.
    controller->SetBlockStateController(false);
    EXPECT_TRUE(aim->GetComponent<engine::SpriteRenderer>()->enabled());
    Script().Tap(kCentre, plan.end - 1);
    Script().Tap(kCentre, plan.end + 1);
    // The next burst starts at plan.end + 1 and needs at most 27 frames, so it is complete by
    // plan.end + 30.
    StepUntil(plan.end + 30);
    std::vector<long long> expected{plan.shots[0]};
    expected.insert(expected.end(), next.shots.begin(), next.shots.end());
    EXPECT_EQ(shots, expected) << "no shot while blocked, then the new burst from the first touch after the end";
}

TEST_F(ControllerTest, TheRigBlocksAtStartTheTapUnblocksAtTheEndOfItsFrameAndTheReviveUnblocks) {
    std::vector<WeaponRow> rows;
    // Runs up to and including WEAPON_WITHOUT_AIM, so the weapon that plays without a crosshair is
    // in the catalogue. The id W10 used further down depends on that number being 10.
    for (int i = 0; i <= Controller::WEAPON_WITHOUT_AIM; ++i) rows.push_back({"W" + std::to_string(i), i});
    Controller* controller = MakeRig(rows, {}, true);
    ASSERT_TRUE(controller);
    // The Player component is what blocks and unblocks the controller here; without it MakeRig
    // gives a controller that is free from the start.
    auto* rig = controller->GetComponent<Zentrik::Player>();
    auto* sprite = aim->GetComponent<engine::SpriteRenderer>();
    EXPECT_TRUE(controller->IsBlockingControll()) << "the rig blocks the controller when it starts";
    EXPECT_FALSE(sprite->enabled());
    EXPECT_FALSE(finger->activeSelf());

    Script().Tap(kCentre, Frame() + 1);
    // Twenty frames are well past the 6 that a first shot would need.
    StepUntil(Frame() + 20);
    EXPECT_TRUE(shots.empty()) << "a blocked controller starts no burst";

    EventManager::EmitEvent(Names::TAP_TO_PLAY);
    EXPECT_TRUE(controller->IsBlockingControll()) << "the tap unblocks at the end of the frame";
    world->Step(kFrame60);
    EXPECT_FALSE(controller->IsBlockingControll());
    EXPECT_TRUE(sprite->enabled());

    EventManager::EmitEvent(Names::KILL_HOSTAGE);
    EXPECT_TRUE(controller->IsBlockingControll());
    // Calls the rig directly instead of emitting an event, so the unblocking is seen to come from
    // the player's own recovery.
    rig->OnRecover({0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(controller->IsBlockingControll()) << "the revive unblocks";

    // Weapon number 10 plays without a crosshair: unblocking leaves it hidden.
    Saves::SelectedStoreItem().SetValue("W10");
    // Blocks first so that the next call is a real change of state, and the crosshair is decided
    // anew for the weapon now selected.
    controller->SetBlockStateController(true);
    controller->SetBlockStateController(false);
    EXPECT_FALSE(sprite->enabled());

    EventManager::EmitEvent(Names::MISSION_END);
    EXPECT_TRUE(controller->IsBlockingControll());
    // Being switched off goes further than the block, which the earlier events in this test set
    // and lifted again.
    EXPECT_FALSE(controller->enabled()) << "the end of the level switches the controller off";
}

// ---- weapon selection and upgrades ----

TEST_F(ControllerTest, TheModelOfTheWeaponInUseIsSelectedByItsNumber) {
    Controller* controller = MakeRig({{"A", 0}, {"B", 1}, {"C", 2}});
    ASSERT_TRUE(controller);
    // Reads the active flag of every model, so a check covers both that the right one is shown and
    // that the others are hidden.
    auto active = [&] {
        std::vector<bool> out;
        for (size_t i = 0; i < 3; ++i) out.push_back(Model(controller, i)->gameObject()->activeSelf());
        return out;
    };
    EXPECT_EQ(active(), (std::vector<bool>{true, false, false}));

    // The selected weapon changes through its record; the model gets the record and the stored damage.
    Saves::StoreWeapon(*catalogue->GetWeaponById("B")).SetDamage(12.5f);
    Saves::SelectedStoreItem().SetValue("B");
    // No frame is stepped: setting the record switches the model straight away.
    EXPECT_EQ(active(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(controller->WeaponSelected(), Model(controller, 1));
    EXPECT_EQ(Model(controller, 1)->WeaponData(), catalogue->GetWeaponById("B"));
    EXPECT_FLOAT_EQ(Model(controller, 1)->CashDamage(), 12.5f);

    // A trial weapon is the weapon in use while set, whatever is selected; "UPDATE_CONSTANTS" selects it.
    Saves::SelectedTryGunItem().SetValue("C");
    // B is still the selected item here, so a switch to C shows that the trial id takes
    // precedence.
    EventManager::EmitEvent(Names::UPDATE_CONSTANTS);
    EXPECT_EQ(active(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(controller->Weapon(), catalogue->GetWeaponById("C"));

    // The fire-speed upgrade shortens the kept fire rate: 0.1 x (1 - 0.02)^2.
    Saves::LevelUpgradeSpeed().SetValue(2);
    // Each level takes 2 percent off what is left: 0.1 becomes 0.098 and then 0.09604. The first
    // delay checked next is not shortened.
    EXPECT_NEAR(controller->CashFireRate(), 0.1f * 0.98f * 0.98f, 1e-6f);
    EXPECT_FLOAT_EQ(controller->CashDelayFirstShot(), 0.25f);

    // A trial id the catalogue does not know: weapon number 0, reported.
    engine::LogCapture log;
    // The selected item is still B, so showing model 0 proves that an unknown trial id does not
    // fall back to the selection.
    Saves::SelectedTryGunItem().SetValue("Gone");
    EventManager::EmitEvent(Names::UPDATE_CONSTANTS);
    EXPECT_EQ(active(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not in the catalogue"));
}

TEST_F(ControllerTest, ARecordChangedBeforeTheStartIsSelectedByTheStartWithoutAnError) {
    engine::LogCapture log;
    Controller* controller = MakeRig({{"A", 0}, {"B", 1}}, {}, false, /*runStarts=*/false);
    ASSERT_TRUE(controller);
    // Enabled, not started: the models are not listed yet.
    Saves::SelectedStoreItem().SetValue("B");
    Saves::LevelUpgradeSpeed().SetValue(1);
    // These three changes reach a controller that already listens but has no models to choose
    // from; it has to let them pass quietly.
    EventManager::EmitEvent(Names::UPDATE_CONSTANTS);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "no weapon model"));
    // The Start now lists the models and reads the records as they stand, so the early change to B
    // is not lost.
    world->Step(kFrame60);
    EXPECT_EQ(controller->WeaponSelected(), Model(controller, 1));
    EXPECT_TRUE(Model(controller, 1)->gameObject()->activeSelf());
    EXPECT_FALSE(Model(controller, 0)->gameObject()->activeSelf());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

struct UpgradeCase {
    const char* name;
    // The damage kept for weapon A before the upgrade, whose catalogue damage is 10.
    float stored;
    float expected;
};

void PrintTo(const UpgradeCase& c, std::ostream* os) { *os << c.name; }

class DamageUpgradeTest : public ControllerTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(DamageUpgradeTest, EachChangeOfTheUpgradeLevelRaisesTheStoredDamageOnce) {
    const UpgradeCase& c = GetParam();
    // Two different base values show that the gain is worked out per weapon: 2 percent is 0.2 for
    // A and 1 for B.
    Controller* controller = MakeRig({{"A", 0, 1, 0.1f, 0.5f, 10.0f}, {"B", 1, 1, 0.1f, 0.5f, 50.0f}});
    ASSERT_TRUE(controller);
    Saves::StoreWeapon(*catalogue->GetWeaponById("A")).SetDamage(c.stored);
    Saves::StoreWeapon(*catalogue->GetWeaponById("B")).SetDamage(50.0f);

    Saves::LevelUpgradeDamage().SetValue(3); // a change of three levels is applied once
    // Stored 4 is lifted to the base of 10 without a bonus. Stored 10 gains 0.2, and stored 15
    // gains 0.2 as well, not 0.3, because the share is taken of the base and not of the stored
    // value.
    EXPECT_FLOAT_EQ(Saves::StoreWeapon(*catalogue->GetWeaponById("A")).Damage(), c.expected);
    EXPECT_FLOAT_EQ(Saves::StoreWeapon(*catalogue->GetWeaponById("B")).Damage(), 51.0f) << "every weapon rises";
    EXPECT_FLOAT_EQ(Model(controller, 0)->CashDamage(), c.expected) << "the selected model gets the new damage";
}

INSTANTIATE_TEST_SUITE_P(Controller, DamageUpgradeTest,
                         ::testing::Values(UpgradeCase{"BelowBaseRisesToExactlyTheBase", 4.0f, 10.0f},
                                           UpgradeCase{"AtBaseGainsTwoPercentOfTheBase", 10.0f, 10.2f},
                                           UpgradeCase{"AboveBaseGainsTwoPercentOfTheBase", 15.0f, 15.2f}),
                         [](const ::testing::TestParamInfo<UpgradeCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- the weapon models ----

class WeaponTest : public ControllerTest {
protected:
    // An animator with the weapon parameters, so the test can read them back.
    static std::shared_ptr<const engine::AnimatorController> WeaponAnimator() {
        // Built in code instead of read from a file: the parameters and a single idle state are
        // enough, since the tests read only the flags and never play a clip.
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->parameters = {{"shot", engine::AnimatorParameterType::Trigger},
                                  {"walk", engine::AnimatorParameterType::Bool}};
        controller->layers.resize(1);
        controller->layers[0].name = "Base";
        controller->layers[0].states.resize(1);
        controller->layers[0].states[0].name = "Idle";
        std::string error;
        // The controller is resolved while it can still be changed; callers get it as const.
        EXPECT_TRUE(engine::ResolveAnimatorController(*controller, error)) << error;
        return controller;
    }
};

TEST_F(WeaponTest, EachShotCreatesOneProjectileUnderTheLevelWithTheMuzzleDirectionAtItsCall) {
    // The level is made before the rig, so it can be found when the weapon is set up and looks for
    // a parent for its projectiles.
    engine::GameObject* level = world->CreateGameObject("Level");
    level->AddComponent<Zentrik::Level>();
    Controller* controller = MakeRig({{"Gun", 0, 1, 0.1f, 0.5f, 10.0f}});
    ASSERT_TRUE(controller);
    Zentrik::Weapon* model = Model(controller, 0);
    auto* anim = model->gameObject()->AddComponent<engine::Animator>();
    anim->SetController(WeaponAnimator());
    Saves::StoreWeapon(*catalogue->GetWeaponById("Gun")).SetDamage(7.5f);
    // The animator and the stored damage were added after the Start had set up the model, so the
    // weapon is set once more to pick them up.
    controller->SetWeapon();
    ASSERT_EQ(model->ObjForInstantiate(), level->transform());

    // Two shots in one frame, the muzzle turned between them.
    engine::Transform* muzzle = model->PointInstantiate();
    // Shot() is called directly, without a touch, so nothing turns the muzzle towards an aim point
    // and its own forward direction counts.
    muzzle->SetRotation(engine::Math::LookRotation({1.0f, 0.0f, 1.0f}));
    model->Shot();
    // The trigger still reads as set because no frame has been stepped in which the animator could
    // use it up.
    EXPECT_TRUE(anim->GetBool("shot"));
    muzzle->SetRotation(engine::Math::LookRotation({0.0f, 1.0f, 0.0f}));
    model->Shot();

    EXPECT_EQ(shots.size(), 2u);
    // A reference to the shared list, so the third shot further down is part of the last loop as
    // well.
    const auto& calls = ProbeProjectile::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(glm::distance(calls[0].direction, glm::normalize(Vector3(1.0f, 0.0f, 1.0f))), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(calls[1].direction, Vector3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-5f);
    for (const auto& call : calls) {
        EXPECT_FLOAT_EQ(call.damage, 7.5f) << "the stored damage";
        EXPECT_FLOAT_EQ(call.force, 1.5f) << "the record's push";
        EXPECT_NEAR(glm::distance(call.position, muzzle->position()), 0.0f, 1e-5f);
        ASSERT_TRUE(call.object);
        EXPECT_EQ(call.object->transform()->parent(), level->transform());
        // The muzzle is turned for both shots, so an identity rotation shows that the projectile
        // gets its direction only through InitBullet.
        EXPECT_EQ(call.object->transform()->rotation(), engine::Math::Identity()) << "created unrotated";
    }
    EXPECT_EQ(haptics.Played(), (std::vector<platform::HapticType>{platform::HapticType::LightImpact,
                                                                   platform::HapticType::LightImpact}));

    // The vibration switch silences the shot's haptic.
    Saves::VibrationSetting().SetValue(0);
    model->Shot();
    // The count stays at 2 although a third shot was fired.
    EXPECT_EQ(haptics.Played().size(), 2u);

    // A projectile goes with the level, not with the weapon.
    const engine::Ref<Zentrik::Weapon> weapon(model);
    world->Destroy(level);
    // The destroyed level and its children are checked after a full frame, when the removal has
    // been carried out.
    world->Step(kFrame60);
    for (const auto& call : calls) EXPECT_FALSE(call.object);
    EXPECT_TRUE(weapon);
}

TEST_F(WeaponTest, ATemplateThatCannotFlyIsReportedOnceAndTheShotStillHappens) {
    // The first template loads but holds no projectile, the second does not exist: two different
    // ways for a bullet to fail.
    Controller* controller = MakeRig({{"Gun", 0, 1, 0.1f, 0.5f, 10.0f, "probe/inert.json"},
                                      {"Lost", 1, 1, 0.1f, 0.5f, 10.0f, "probe/missing.json"}});
    ASSERT_TRUE(controller);
    engine::LogCapture log;
    // Two shots with the same bad template must give one error line, while the event and the
    // haptic still come with each shot.
    for (int i = 0; i < 2; ++i) Model(controller, 0)->Shot();
    Saves::SelectedStoreItem().SetValue("Lost");
    for (int i = 0; i < 2; ++i) Model(controller, 1)->Shot();
    // Gives the world a frame to remove what was made from the inert template before it is
    // searched for by name.
    world->Step(kFrame60);

    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u) << "one line per bad template";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "probe/inert.json"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "probe/missing.json"));
    EXPECT_EQ(shots.size(), 4u);
    EXPECT_EQ(haptics.Played().size(), 4u);
    EXPECT_EQ(world->Find("inert(Clone)"), nullptr) << "what cannot fly does not stay in the level";
}

TEST_F(WeaponTest, TheBladeModelWalksWithTheRigAndTriggersItsShotAtOnce) {
    // The {0} makes the model at position 0 a blade, which the cast below confirms.
    Controller* controller = MakeRig({{"Knife", 0}}, {0});
    ASSERT_TRUE(controller);
    Zentrik::Weapon* model = Model(controller, 0);
    ASSERT_NE(dynamic_cast<Zentrik::WeaponNearFight*>(model), nullptr);
    auto* anim = model->gameObject()->AddComponent<engine::Animator>();
    anim->SetController(WeaponAnimator());
    // The animator was added after the Start, so the weapon is set again before the walk events
    // are sent.
    controller->SetWeapon();

    EventManager::EmitEvent(Names::PLAYER_START_MOVE);
    EXPECT_TRUE(anim->GetBool("walk"));
    EventManager::EmitEvent(Names::PLAYER_END_MOVE);
    EXPECT_FALSE(anim->GetBool("walk"));

    // Neither a touch nor a frame is needed: the trigger and the projectile must both be there
    // when the call returns.
    model->Shot();
    EXPECT_TRUE(anim->GetBool("shot"));
    EXPECT_EQ(ProbeProjectile::Calls().size(), 1u);
}

// ---- the shipped rig ----

TEST_F(ControllerTest, TheRigHasAModelForEveryCatalogueWeaponInNumberOrder) {
    std::string error;
    auto catalogue =
        Modules::Store::StorePageSettings::LoadFile(std::string(ZENTRIK_ASSETS_DIR) + "/catalogue/weapons.json", &error);
    ASSERT_TRUE(catalogue) << error;
    // The weapons of the catalogue's first page; at() throws if the file has no page at all.
    const auto& weapons = catalogue->StorePages().at(0).Items();
    auto rig =
        engine::LoadTemplateFile(ZENTRIK_ASSETS_DIR, "rigs/player.json", registry, engine::TreeKind::Template, error);
    ASSERT_TRUE(rig) << error;
    engine::GameObject* root = engine::Instantiate(*rig, *world, {}, &error);
    ASSERT_TRUE(root) << error;
    ASSERT_NE(root->GetComponent<Controller>(), nullptr);

    // Includes inactive models and lists them in the order of the tree, which is the order the
    // weapon numbers refer to.
    const auto models = root->GetComponentsInChildren<Zentrik::Weapon>(true);
    ASSERT_EQ(models.size(), weapons.size());
    // The numbers of the weapons whose model must be a WeaponNearFight. A weapon added to the
    // catalogue has to be entered here if it is a blade.
    const std::vector<int> blades{4, 5, 8, 9, 10};
    for (const auto& item : weapons) {
        const auto* weapon = dynamic_cast<const Modules::Store::IWeaponSettings*>(item.get());
        ASSERT_NE(weapon, nullptr);
        // The weapon's number is used directly as the model's index, so a model out of place in
        // the rig shows up as a wrong kind of weapon.
        const Zentrik::Weapon* model = models.at(static_cast<size_t>(weapon->IdInt()));
        const bool blade = std::find(blades.begin(), blades.end(), weapon->IdInt()) != blades.end();
        EXPECT_EQ(dynamic_cast<const Zentrik::WeaponNearFight*>(model) != nullptr, blade) << weapon->Id();
        ASSERT_NE(model->PointInstantiate(), nullptr) << weapon->Id();
        // The muzzle lies outside the rig's trigger capsule (radius 0.35 about the rig's vertical axis).
        const Vector3 muzzle = model->PointInstantiate()->position();
        // Height is left out, as only the distance from the vertical axis counts. The positions
        // are in world space, so this holds because the rig stands at the origin.
        EXPECT_GT(std::hypot(muzzle.x, muzzle.z), 0.35f) << weapon->Id();
    }
}

} // namespace
