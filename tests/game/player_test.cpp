/*
 * Steps a world by hand, with frame lengths the tests choose, and checks how the player rig walks
 * a leg of a path, picks what to look at and reports a loss. The fixture builds the rig from its
 * JSON form and notes the frame and the clock at each start and end of a leg, so most walking
 * checks come down to counting frames. Enemies are placed by the tests and handed to the rig as
 * targets, and kills and losses reach it over the event bus. Types must be registered before a rig
 * is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/path/vertex_path.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/enemies/enemy_puppet.h"
#include "game/level/game_events.h"
#include "game/player/player.h"
#include "game/player/player_types.h"
#include "prefs_fixture.h"

namespace {

namespace Names = MyUtilites::EventNames;
using MyUtilites::EventData;
using MyUtilites::EventManager;
using Zentrik::EnemyPuppet;
using Zentrik::Player;

constexpr float kFrame60 = 1.0f / 60.0f;
// A step length that float sums exactly, so leg lengths in frames are whole.
constexpr float kSpeed = 0.125f;

// Curves as the rig file writes them: constant 1, and a straight line from 1 at the leg's start to 2 at its end.
const nlohmann::json kFlatCurve = nlohmann::json::array({{{"time", 0}, {"value", 1}}, {{"time", 1}, {"value", 1}}});
// Both tangents equal the slope between the keys, (2 - 1) / (1 - 0) = 1, which keeps the cubic
// between them straight. The value at fraction f is therefore 1 + f.
const nlohmann::json kRisingCurve = nlohmann::json::array(
    {{{"time", 0}, {"value", 1}, {"outTangent", 1}}, {{"time", 1}, {"value", 2}, {"inTangent", 1}}});

class PlayerTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        UseSettings(settings);
        // The list of enemies is static and outlives a test, so it is emptied before and after
        // each one. Otherwise enemies of an earlier world would remain in it.
        EnemyPuppet::EnemyPuppets().clear();
        engine::RegisterEngineTypes(registry);
        Zentrik::RegisterPlayerTypes(registry);
        // The bus comes first, before the hub and before the listeners registered below.
        world.CreateGameObject("EventManager")->AddComponent<EventManager>();
        hub = world.CreateGameObject("GameEvents")->AddComponent<Ostrevan::GameEvents>();
        EventManager::StartListening(Names::PLAYER_START_MOVE, engine::ListenerKey::Tagged(this, 1),
                                     [this](const EventData&) { starts.push_back(Moment()); });
        EventManager::StartListening(Names::PLAYER_END_MOVE, engine::ListenerKey::Tagged(this, 2),
                                     [this](const EventData&) { ends.push_back(Moment()); });
    }
    void TearDown() override {
        EnemyPuppet::EnemyPuppets().clear();
        PrefsFixture::TearDown();
    }

    // The moment of a start or an end. The clock is the unscaled one, so durations stay comparable
    // when a test changes the time scale.
    struct Mark {
        long long frame;
        double wallTime;
    };
    Mark Moment() const { return {world.time().frameCount, world.time().unscaledTime}; }

    // The rig from its file form: a head with the eye below it.
    Player* MakeRig(const nlohmann::json& curveSpeed = kFlatCurve) {
        const nlohmann::json document = {
            {"objects",
             {{{"id", "rig"},
               {"name", "PlayerRig"},
               {"components",
                {{{"type", "Player"},
                  {"fields",
                   {{"_speedPlayer", kSpeed},
                    {"_curveSpeed", curveSpeed},
                    {"_head", {{"ref", "head"}}},
                    {"_pointEye", {{"ref", "eye"}}}}}}}},
               {"children",
                {{{"id", "head"},
                  {"name", "head"},
                  {"children", {{{"id", "eye"}, {"name", "eye"}, {"transform", {{"position", {0, 1.6, 0}}}}}}}}}}}}}};
        std::string error;
        auto def = engine::ParseTemplate(document, "rig.json", registry, engine::TreeKind::Template, error);
        EXPECT_TRUE(def) << error;
        // A function with a return value cannot use ASSERT, so failures are reported with EXPECT
        // and passed on as null. Each caller checks the rig before using it.
        if (!def) return nullptr;
        engine::GameObject* root = engine::Instantiate(*def, world, {}, &error);
        EXPECT_TRUE(root) << error;
        return root ? root->GetComponent<Player>() : nullptr;
    }

    EnemyPuppet* MakeEnemy(const engine::Vector3& position) {
        engine::GameObject* object = world.CreateGameObject("enemy");
        // Placed before the component is added, so the enemy is at its position from the moment it
        // exists.
        object->transform()->SetPosition(position);
        return object->AddComponent<EnemyPuppet>();
    }

    // Steps frames of dt until the leg ends (or a generous bound passes).
    void StepUntilEnd(float dt, size_t endCount = 1) {
        // The bound turns a leg that never ends into a failed check on ends instead of an endless
        // loop. It counts the ends since the vector was last cleared, not since the call.
        for (int i = 0; i < 2000 && ends.size() < endCount; ++i) world.Step(dt);
    }
    void StepSeconds(float seconds, float dt = kFrame60) {
        // Rounded, not cut off: 0.95 s at 60 frames a second is 57 frames, and a float quotient
        // just below 57 would otherwise lose one.
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }

    // A killed enemy pays its award, which reads the settings.
    Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(30.0f, 100, 100, 100);
    engine::Registry registry;
    // Members are destroyed in reverse order, so the world goes before the registry and the
    // settings declared above it.
    engine::World world;
    Ostrevan::GameEvents* hub = nullptr;
    // A straight path along +z, 100 long: the point at distance d is (0, 0, d).
    engine::VertexPath path{{{0, 0, 0}, {0, 0, 100.0f / 3}, {0, 0, 200.0f / 3}, {0, 0, 100}}, false};
    std::vector<Mark> starts, ends;
};

// The expected frames follow from the leg of 10 units divided by 0.125 x coefficient x time scale:
// 10 / 0.125 = 80, 10 / 0.25 = 40 and 10 / 0.0625 = 160. The frame length does not enter, so 30
// frames a second also takes 80 frames.
struct LegCase {
    const char* name;
    float coeffPlayerSpeed;
    float timeScale;
    float frameSeconds;
    long long frames; // from the frame of StartMove to the frame of "PLAYER_END_MOVE"
};

class PlayerLegTest : public PlayerTest, public ::testing::WithParamInterface<LegCase> {};

TEST_P(PlayerLegTest, LegLengthInFramesFollowsSpeedCoefficientAndTimeScaleButNotFrameTime) {
    const LegCase& c = GetParam();
    Player* rig = MakeRig();
    ASSERT_TRUE(rig);
    // One frame of the case's length runs first, so the leg begins in a world that already ticks
    // at that rate.
    world.Step(c.frameSeconds);
    rig->CoeffPlayerSpeed = c.coeffPlayerSpeed;
    engine::Time::SetTimeScale(c.timeScale);

    rig->StartMove(path, 0.0f, 10.0f);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].frame, world.time().frameCount) << "the leg starts in the calling frame";
    EXPECT_TRUE(rig->MoveRoutine());
    StepUntilEnd(c.frameSeconds);

    ASSERT_EQ(ends.size(), 1u);
    // The first step is taken inside StartMove and the last frame only raises the end. In the base
    // case the 80th step falls 79 frames after the start, and the end comes one frame later, at
    // 80.
    EXPECT_EQ(ends[0].frame - starts[0].frame, c.frames);
    // Frame length does matter for the duration: 80 frames are about 1.33 s at 60 frames a second
    // and 2.67 s at 30.
    EXPECT_NEAR(ends[0].wallTime - starts[0].wallTime, static_cast<double>(c.frames) * c.frameSeconds, 1e-4);
    EXPECT_FALSE(rig->MoveRoutine());
    EXPECT_TRUE(rig->IsLooking());
    // The distance reached passes the target; the rig stands where it was last placed, short of it by one step.
    const float step = kSpeed * c.coeffPlayerSpeed * c.timeScale;
    EXPECT_FLOAT_EQ(rig->CurrentDistanceOnPath(), 10.0f);
    EXPECT_FLOAT_EQ(rig->LastStartDistanceMove(), 10.0f);
    EXPECT_NEAR(rig->transform()->position().z, 10.0f - step, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Legs, PlayerLegTest,
                         ::testing::Values(LegCase{"Base", 1.0f, 1.0f, kFrame60, 80},
                                           LegCase{"DoubleCoefficient", 2.0f, 1.0f, kFrame60, 40},
                                           LegCase{"HalfTimeScale", 1.0f, 0.5f, kFrame60, 160},
                                           LegCase{"ThirtyFps", 1.0f, 1.0f, 1.0f / 30.0f, 80}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, SpeedCurveIsSampledOverTheFractionOfTheLegCovered) {
    Player* rig = MakeRig(kRisingCurve);
    ASSERT_TRUE(rig);
    std::vector<float> reached;
    rig->StartMove(path, 2.0f, 12.0f);
    // Read before any frame has passed, so it already holds the step taken inside StartMove.
    reached.push_back(rig->CurrentDistanceOnPath());
    // The second condition bounds the loop in case the end never comes.
    while (ends.empty() && reached.size() < 500) {
        world.Step(kFrame60);
        reached.push_back(rig->CurrentDistanceOnPath());
    }
    ASSERT_FALSE(ends.empty());
    ASSERT_GE(reached.size(), 3u);
    // The first step samples the curve at 0 (value 1).
    EXPECT_FLOAT_EQ(reached[0] - 2.0f, kSpeed);
    // The last step samples it just below 1: from fraction f the step is speed x (1 + f).
    const size_t last = reached.size() - 2; // the frame of "PLAYER_END_MOVE" does not step
    const float before = reached[last - 1];
    const float fraction = (before - 2.0f) / 10.0f;
    EXPECT_LT(fraction, 1.0f);
    // No step is longer than 2 x 0.125 = 0.25, so the last one starts at most 0.25 before the
    // target. On a leg of 10 units that is a fraction of at least 0.975.
    EXPECT_GT(fraction, 1.0f - 2.0f * kSpeed / 10.0f);
    EXPECT_NEAR(reached[last] - before, kSpeed * (1.0f + fraction), 1e-4f);
}

TEST_F(PlayerTest, LegNotBeyondItsStartEndsInTheSameFrameWithoutMoving) {
    // One target equal to the start and one behind it: neither leaves any distance to cover.
    for (const float target : {5.0f, 4.0f}) {
        SCOPED_TRACE(target);
        starts.clear();
        ends.clear();
        Player* rig = MakeRig();
        ASSERT_TRUE(rig);
        // A spot beside the path, so that even a single placement on the path would show as a
        // change of position.
        rig->transform()->SetPosition({3.0f, 0.0f, 1.0f});
        world.Step(kFrame60);

        rig->StartMove(path, 5.0f, target);
        ASSERT_EQ(starts.size(), 1u);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(starts[0].frame, ends[0].frame);
        EXPECT_FALSE(rig->MoveRoutine());
        EXPECT_EQ(rig->transform()->position(), engine::Vector3(3.0f, 0.0f, 1.0f));
        // A leg that covers nothing keeps the start it was given, whereas a finished leg leaves
        // its target here.
        EXPECT_FLOAT_EQ(rig->LastStartDistanceMove(), 5.0f);
        // The rig is removed before the next pass builds its own, so that only one answers to the
        // events and to Player::Instance.
        world.Destroy(rig->gameObject());
        world.Step(kFrame60);
    }
}

TEST_F(PlayerTest, StopMoveEndsTheLegWhereItIs) {
    Player* rig = MakeRig();
    ASSERT_TRUE(rig);
    rig->StartMove(path, 0.0f, 10.0f);
    StepSeconds(5 * kFrame60);
    rig->StopMove();
    const float reached = rig->CurrentDistanceOnPath();
    StepSeconds(0.5f);
    EXPECT_FALSE(rig->MoveRoutine());
    EXPECT_FLOAT_EQ(rig->CurrentDistanceOnPath(), reached);
    // A stopped leg is not a finished one: "PLAYER_END_MOVE" is not raised.
    EXPECT_TRUE(ends.empty());
}

TEST_F(PlayerTest, InstanceIsTheEnabledRig) {
    Player* rig = MakeRig();
    ASSERT_TRUE(rig);
    EXPECT_EQ(Player::Instance(), rig);
    rig->gameObject()->SetActive(false);
    // The instance follows the enabled state, so callers get null while the rig is switched off,
    // although it still exists.
    EXPECT_EQ(Player::Instance(), nullptr);
    rig->gameObject()->SetActive(true);
    EXPECT_EQ(Player::Instance(), rig);
}

TEST_F(PlayerTest, OneEnemyLocksAtOnceAndADeadOneTurnsLookingOff) {
    Player* rig = MakeRig();
    ASSERT_TRUE(rig);
    EnemyPuppet* living = MakeEnemy({0, 0, 10});
    EnemyPuppet* dead = MakeEnemy({5, 0, 10});
    dead->Kill();

    rig->LookingON();
    rig->SetEnemysTarget({living});
    EXPECT_EQ(rig->EnemyCaptured(), living) << "no 0.2 s wait for a single enemy";
    EXPECT_TRUE(rig->LookingEnemyCaptured());
    EXPECT_TRUE(rig->IsLooking());

    // A dead enemy is still taken as the captured one; what changes is that looking is switched
    // off.
    rig->SetEnemysTarget({dead});
    EXPECT_EQ(rig->EnemyCaptured(), dead);
    EXPECT_FALSE(rig->IsLooking());
}

TEST_F(PlayerTest, SeveralLivingEnemiesAreLookedAtBetweenTheFarthestPair) {
    Player* rig = MakeRig();
    ASSERT_TRUE(rig);
    EnemyPuppet* left = MakeEnemy({-4, 0, 10});
    EnemyPuppet* middle = MakeEnemy({3, 0, 10});
    EnemyPuppet* right = MakeEnemy({6, 0, 10});
    rig->LookingON();
    rig->SetLookTarget({0, 0, 0}, true);

    // The farthest pair is x = -4 and x = 6, with its middle at 1. The list is out of order on
    // purpose: its first and last entries would give 4.5, and the mean of all three about 1.67.
    rig->SetEnemysTarget({middle, left, right});
    EXPECT_EQ(rig->PointLook(), engine::Vector3(1, 0, 10));
    EXPECT_FALSE(rig->LookingEnemyCaptured());
    EXPECT_TRUE(rig->IsLooking());
}

TEST_F(PlayerTest, SurvivorIsLockedOnlyWhenTheLastLockIsOlderThanTheDelay) {
    struct Case {
        float secondsSinceLock;
        bool locks;
    };
    // The two times lie on either side of the 0.2 s delay: 6 frames are too few, 18 are enough.
    for (const Case c : {Case{0.1f, false}, Case{0.3f, true}}) {
        SCOPED_TRACE(c.secondsSinceLock);
        Player* rig = MakeRig();
        ASSERT_TRUE(rig);
        EnemyPuppet* first = MakeEnemy({-2, 0, 10});
        EnemyPuppet* second = MakeEnemy({2, 0, 10});
        rig->SetEnemysTarget({first, second});
        ASSERT_EQ(rig->PointLook(), engine::Vector3(0, 0, 10));
        StepSeconds(c.secondsSinceLock);

        second->Kill(); // "ON_KILL_ENEMY" asks the rig to search again
        EXPECT_EQ(rig->LookingEnemyCaptured(), c.locks);
        EXPECT_EQ(rig->EnemyCaptured(), c.locks ? first : nullptr);
        // The look point remains the middle of the former pair in both cases; a lock shows in
        // EnemyCaptured, not here.
        EXPECT_EQ(rig->PointLook(), engine::Vector3(0, 0, 10));
        world.Destroy(rig->gameObject());
        world.Step(kFrame60);
    }
}

// Both losses start their second; the first to end decides the level, and the hub drops the other before any
// listener hears it.
TEST_F(PlayerTest, DefeatAndKilledHostageInOneFrameRaiseOneLoseNotificationOneSecondLater) {
    Player* rig = MakeRig();
    ASSERT_TRUE(rig);
    std::vector<std::pair<int, double>> raised;
    hub->OnGameOver.AddAnonymous([&](int typeLose) { raised.emplace_back(typeLose, world.time().time); });
    world.Step(kFrame60);
    const double emitted = world.time().time;

    EventManager::EmitEvent(Names::DEFEATE);
    EventManager::EmitEvent(Names::KILL_HOSTAGE);
    // 57 frames stay just under the second, and the 6 that follow bring the total to 1.05 s, so
    // the notification must fall between the two checks.
    StepSeconds(0.95f);
    EXPECT_TRUE(raised.empty());
    StepSeconds(0.1f);

    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].first, 0);
    EXPECT_GE(raised[0].second - emitted, Player::DELAY_LOSE - 1e-6);
}

TEST_F(PlayerTest, BlockRotateCameraXKeepsTheWalkingTurnLevelButNotTheStandingOne) {
    for (const bool block : {true, false}) {
        SCOPED_TRACE(block);
        // StepUntilEnd waits for one entry in ends; one left from the previous pass would make it
        // return at once.
        ends.clear();
        Player* rig = MakeRig();
        ASSERT_TRUE(rig);
        rig->BlockRotateCameraX = block;
        // The point lies to the side and above, so a turn shows in both x and y. That separates
        // turning toward it from tilting up to it.
        rig->SetLookTarget({6, 10, 20}, false);

        rig->StartMove(path, 0.0f, 10.0f);
        StepUntilEnd(kFrame60);
        ASSERT_EQ(ends.size(), 1u);
        const engine::Vector3 walked = rig->transform()->forward();
        EXPECT_GT(walked.x, 0.1f) << "the body turned toward the look point";
        if (block) {
            EXPECT_NEAR(walked.y, 0.0f, 1e-4f);
        } else {
            EXPECT_GT(walked.y, 0.1f);
        }
        // The head follows the body by at most a degree a frame: it ends close to the body's facing.
        EXPECT_LT(engine::Math::Angle(rig->transform()->Find("head")->rotation(), rig->transform()->rotation()), 5.0f);

        // The leg is over, so the setting that kept the walk level no longer holds the look down;
        // the upward part must grow in both passes.
        StepSeconds(1.0f);
        EXPECT_GT(rig->transform()->forward().y, walked.y + 0.05f) << "standing, the look follows the full direction";
        world.Destroy(rig->gameObject());
        world.Step(kFrame60);
    }
}

} // namespace
