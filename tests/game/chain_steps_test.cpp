/*
 * Plays lists of scripted steps through DoChaine and checks what each step does to the player, the
 * time scale and the length of the list. A test describes its objects in JSON, Make builds them
 * and runs the player's Start, and PlaySequence then runs as a routine while the world is stepped.
 * Lengths are counted in frames, so a step that ends at once can be told from one that ends a
 * frame later. The player is reached through Player::Instance() and recorded events through the
 * fixture, which is why tests clear the events just before the part they measure.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/runtime/log.h"
#include "game/core/event_names.h"
#include "game/path/chain_steps.h"
#include "game/path/do_chaine.h"
#include "game/path/spawn_point.h"
#include "game/player/player.h"
#include "tests/game/rail_fixture.h"

namespace rail_test {
namespace {

using Zentrik::DoChaine;
using Zentrik::Player;
using Zentrik::SpawnPoint;

json PlayerObject() {
    return {
        {"name", "Player"},
        {"components",
         {{{"type", "Player"}, {"fields", {{"_speedPlayer", 0.5}, {"_curveSpeed", {{{"time", 0}, {"value", 1}}}}}}}}}};
}

json ListObject(const json& steps) {
    return {{"name", "List"}, {"components", {{{"type", "DoChaine"}, {"fields", {{"_sequences", steps}}}}}}};
}

class ChainStepsTest : public RailFixture {
protected:
    // Builds the objects, spawns station S when there is one, and returns the list.
    DoChaine* Make(const json& steps, bool withPlayer, bool withStation = false, json extraRoots = json::array()) {
        // json::array makes this a list of one root to which the others are appended; a bare brace
        // list could be read by the JSON library as something else.
        json roots = json::array({ListObject(steps)});
        for (auto& root : extraRoots) roots.push_back(root);
        if (withPlayer) roots.push_back(PlayerObject());
        if (withStation) roots.push_back(Station("S", 2, 0.0f));
        Build(roots);
        // The enemies must exist before a list plays, because steps bound to the station ask
        // whether it has a living one.
        if (withStation) Find<SpawnPoint>("S")->DoSpawn();
        Frames(1); // the player's Start
        return Find<DoChaine>("List");
    }

    // Starts the list and steps frames until it ends; the frames it took.
    int Play(DoChaine* list, const std::function<void()>& eachFrame = {}) {
        // StartCoroutine already runs the list up to its first wait, so the count below holds only
        // the frames that had to pass after that.
        engine::RoutineHandle handle = list->StartCoroutine(list->PlaySequence());
        int frames = 0;
        // The cap keeps a list that never ends from hanging the run. Play then returns 100000,
        // which fails the frame counts the tests expect.
        while (handle.IsRunning() && frames < 100000) {
            world->Step(kFrame);
            ++frames;
            if (eachFrame) eachFrame();
        }
        return frames;
    }
};

struct SlowCase {
    const char* name;
    bool stationAlive;
    friend void PrintTo(const SlowCase& c, std::ostream* os) { *os << c.name; }
};

class SlowWaitFindTest : public ChainStepsTest, public ::testing::WithParamInterface<SlowCase> {};

// [SlowMo 0.3 for S, Wait 1, TryFindEnemy]: slowed at once while S has a living enemy, the wait is a second of
// slowed game time, and then the player looks for its enemy.
TEST_P(SlowWaitFindTest, SlowsOnlyWhileTheStationLivesAndWaitsInGameTime) {
    const SlowCase& c = GetParam();
    DoChaine* list = Make(
        json::array({{{"type", "SlowMo"}, {"_timeScale", 0.3}, {"_enableOnlySpawnHasAliveEnemy", {{"ref", "S_sp"}}}},
                     {{"type", "Wait"}, {"_time", 1.0}},
                     {{"type", "TryFindEnemy"}}}),
        true, true);
    // Killing the enemies rather than leaving the station out keeps the reference to S valid, so
    // only the "has a living enemy" condition differs between the two cases.
    if (!c.stationAlive)
        for (const auto& enemy : Find<SpawnPoint>("S")->Enemys()) enemy->Kill();
    Player* player = Player::Instance();
    ASSERT_NE(player, nullptr);
    // Takes the player off its enemy lock first, so that LookingEnemyCaptured() turning true later
    // can only come from the TryFindEnemy step.
    player->SetLookTarget(engine::Vector3(5.0f), false);
    events.clear();

    const double gameStart = world->time().time;
    const double wallStart = world->time().unscaledTime;
    engine::RoutineHandle handle = list->StartCoroutine(list->PlaySequence());
    const float expectedScale = c.stationAlive ? 0.3f : 1.0f;
    // No frame has been stepped yet: the slow motion has to take effect inside StartCoroutine.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), expectedScale) << c.name;
    const auto changes = EventsNamed(MyUtilites::EventNames::CHANGE_TIME_SCALE);
    if (c.stationAlive) {
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_FLOAT_EQ(changes[0].data.AsFloat(), 0.3f);
    } else {
        EXPECT_TRUE(changes.empty());
    }

    ASSERT_TRUE(RunUntil([&] { return player->LookingEnemyCaptured(); }, 10.0)) << c.name;
    const double gameTaken = world->time().time - gameStart;
    const double wallTaken = world->time().unscaledTime - wallStart;
    // The wait ends in the first frame whose game time reaches 1 s, so it may run over by a few
    // frames but never fall short.
    EXPECT_GE(gameTaken, 1.0) << c.name;
    EXPECT_LE(gameTaken, 1.0 + 3 * kFrame) << c.name;
    // At scale 0.3 one game second lasts 1 / 0.3, about 3.33 s, of unscaled time; with the station
    // dead the scale stays 1 and both clocks agree.
    EXPECT_NEAR(wallTaken, 1.0 / expectedScale, 4 * kFrame) << c.name;
    EXPECT_EQ(player->PointLook(), engine::Vector3(0.0f));
    // The find step and the list's closing frame come after the capture, so the routine may still
    // be running here.
    ASSERT_TRUE(RunUntil([&] { return !handle.IsRunning(); }, 1.0));
}

// The names go by position, so the living case must stay first in the list of values.
INSTANTIATE_TEST_SUITE_P(Station, SlowWaitFindTest, ::testing::Values(SlowCase{"alive", true}, SlowCase{"dead", false}),
                         [](const auto& info) { return info.index == 0 ? "Alive" : "Dead"; });

TEST_F(ChainStepsTest, SpeedCoefficientFollowsTheStation) {
    DoChaine* list =
        Make(json::array({{{"type", "CoeffPlayerSpeed"}, {"_enableOnlySpawnHasAliveEnemy", {{"ref", "S_sp"}}}}}), true,
             true);
    Player* player = Player::Instance();
    // 5 is neither of the expected results, so a step that wrote nothing would show.
    player->CoeffPlayerSpeed = 5.0f;
    Play(list);
    EXPECT_FLOAT_EQ(player->CoeffPlayerSpeed, 1.0f) << "defaults, station alive";

    for (const auto& enemy : Find<SpawnPoint>("S")->Enemys()) enemy->Kill();
    // The same list is played a second time; the station's state is read anew on each run, giving
    // 2 instead of 1.
    Play(list);
    EXPECT_FLOAT_EQ(player->CoeffPlayerSpeed, 2.0f) << "defaults, station cleared";
}

TEST_F(ChainStepsTest, AnEmptyListStillTakesOneFrame) {
    DoChaine* list = Make(json::array(), false);
    EXPECT_EQ(Play(list), 1);
}

TEST_F(ChainStepsTest, EmptyEntriesAreSkipped) {
    DoChaine* list = Make(json::array({nullptr, {{"type", "TryFindEnemy"}}, nullptr}), false);
    // One frame for the find step and one for the close of the list; the two null entries cost
    // nothing.
    EXPECT_EQ(Play(list), 2);
}

struct PlayerCase {
    const char* name;
    bool withPlayer;
    friend void PrintTo(const PlayerCase& c, std::ostream* os) { *os << c.name; }
};

class PlayerStepsTest : public ChainStepsTest, public ::testing::WithParamInterface<PlayerCase> {};

// Five player steps each end a frame later, with or without a player; the list adds its closing frame.
TEST_P(PlayerStepsTest, EachPlayerStepEndsAFrameLater) {
    const PlayerCase& c = GetParam();
    DoChaine* list =
        Make(json::array({{{"type", "SetLookTarget"}, {"_target", {{"ref", "Mark"}}}},
                          {{"type", "CameraType"}, {"_typeCamera", "NORMAL"}},
                          {{"type", "CoeffPlayerSpeed"}, {"_newCoeff", 1.5}},
                          {{"type", "CoeffPlayerSpeedCamera"}, {"_newCoeff", 0.25}},
                          {{"type", "CameraType"}, {"_typeCamera", "CLAMP"}}}),
             c.withPlayer, false,
             json::array({{{"id", "Mark"}, {"name", "Mark"}, {"transform", {{"position", {1.0, 2.0, 3.0}}}}}}));
    EXPECT_EQ(Play(list), 6) << c.name;
    // Without a player there is nothing to read back, and the frame count above is the whole
    // check.
    if (!c.withPlayer) return;
    Player* player = Player::Instance();
    EXPECT_EQ(player->PointLook(), engine::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(player->LookingEnemyCaptured());
    // Two camera steps ran, and the later one, CLAMP, decides the final state.
    EXPECT_TRUE(player->BlockRotateCameraX);
    EXPECT_FLOAT_EQ(player->CoeffPlayerSpeed, 1.5f);
    EXPECT_FLOAT_EQ(player->CoeffPlayerSpeedCamera, 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Rig, PlayerStepsTest,
                         ::testing::Values(PlayerCase{"with player", true}, PlayerCase{"no player", false}),
                         [](const auto& info) { return info.index == 0 ? "WithPlayer" : "NoPlayer"; });

TEST_F(ChainStepsTest, LookTargetWithoutATargetGoesBackToTheEnemyLock) {
    DoChaine* list = Make(json::array({{{"type", "SetLookTarget"}}}), true);
    Player* player = Player::Instance();
    player->SetLookTarget(engine::Vector3(4.0f), false);
    Play(list);
    EXPECT_EQ(player->PointLook(), engine::Vector3(0.0f));
    EXPECT_TRUE(player->LookingEnemyCaptured());
}

TEST_F(ChainStepsTest, SlowMotionThatChangesNothingEndsAtOnceWithoutAnEvent) {
    DoChaine* list = Make(json::array({{{"type", "SlowMo"}, {"_timeScale", 1.0}}}), false);
    events.clear();
    // The single frame is the list's closing one, as for an empty list: a scale equal to the
    // current one adds no frame of its own.
    EXPECT_EQ(Play(list), 1);
    EXPECT_TRUE(EventsNamed(MyUtilites::EventNames::CHANGE_TIME_SCALE).empty());
}

// A time scale of 0 would hold every scaled wait of the level for good.
TEST_F(ChainStepsTest, SlowMotionToZeroIsRefused) {
    engine::LogCapture log;
    DoChaine* list = Make(
        json::array(
            {{{"type", "SlowMo"}}, {{"type", "SlowMo"}, {"_timeScale", -1.0}}, {{"type", "Wait"}, {"_time", 0.1}}}),
        false);
    // The 0.1 s wait needs a few frames at normal speed. Had one of the bad scales been applied,
    // it would have run on to the cap in Play.
    EXPECT_LT(Play(list), 20);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    // One error for the step with no scale given and one for the negative scale.
    EXPECT_GE(log.Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SlowMo"));
}

TEST_F(ChainStepsTest, TheStationsStopOnAKilledHostageEndsAPlayingList) {
    Build(Station("S", 0, 0.0f));
    engine::GameObject* stationObject = world->Find("S");
    auto* list = stationObject->AddComponent<DoChaine>();
    std::vector<std::unique_ptr<Zentrik::IChane>> steps;
    auto wait = std::make_unique<Zentrik::Wait>();
    // Far longer than the three frames stepped below, so the wait cannot have run out by itself
    // when the handle is checked.
    wait->_time = 5.0f;
    steps.push_back(std::move(wait));
    // The list takes ownership of the steps, so the local vector must not be used afterwards.
    list->SetSequences(std::move(steps));
    engine::RoutineHandle handle = list->StartCoroutine(list->PlaySequence());
    Frames(3);
    MyUtilites::EventManager::EmitEvent(MyUtilites::EventNames::KILL_HOSTAGE);
    // Checked without another step: the stop happens while the event is being emitted.
    EXPECT_FALSE(handle.IsRunning());
}

} // namespace
} // namespace rail_test
