/*
 * Plays whole levels in a stepped world and checks the order, time and place of what happens on
 * the walk. Each test describes its stations, lets MakeLevel turn them into a JSON tree and look
 * up the path manager and the player, then starts the walk with a bus event. From there it
 * alternates between stepping frames until a milestone is logged and acting on the level: killing
 * a station, losing, reviving. Bus events and the marks of the station steps share one log, so a
 * single sequence shows how steps, fights and the end interleave. MakeLevel has to run before the
 * station and enemy helpers, which read the pointers it sets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/path/vertex_path.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"
#include "game/level/game_events.h"
#include "game/path/chain_steps.h"
#include "game/path/do_chaine.h"
#include "game/path/do_update_templates.h"
#include "game/path/path_manager.h"
#include "game/path/spawn_point.h"
#include "game/player/player.h"
#include "game/services/advertising_adapter.h"
#include "game/services/game_system.h"
#include "tests/game/rail_fixture.h"

namespace rail_test {
namespace {

namespace Names = MyUtilites::EventNames;
using MyUtilites::EventManager;
using Zentrik::PathManager;
using Zentrik::Player;
using Zentrik::SpawnPoint;

// Mark steps are created from JSON through the registry and get no handle on the fixture, so they
// reach its log through this pointer. It is set only between SetUp and TearDown.
std::vector<Emit>* g_log = nullptr;

// A leg ends short of its target by less than one step (0.5), and the target lies within the search tolerance of
// its anchor.
constexpr float kNear = 0.5f + PathManager::FIND_TOLERANCE;

// A station step that writes "STEP <label>" into the test's event log and ends at once.
class MarkStep final : public Zentrik::IChane {
public:
    void Init() override {}
    // Nothing is awaited before the co_return, so one resume both writes the mark and finishes the
    // step. The mark therefore adds no waiting of its own to a station's list.
    engine::Routine Do() override {
        engine::World* w = engine::World::Current();
        // The "STEP " prefix is what Trace filters on, while First and EventsNamed are given the
        // whole name, such as "STEP S1". Time and frame are stored so that delays can be measured
        // from a mark.
        if (g_log) g_log->push_back({"STEP " + _label, w->time().time, w->time().frameCount, {}});
        co_return;
    }
    // Public because SetUp binds it to the JSON field through a member pointer. MakeLevel fills it
    // with the station's name.
    std::string _label;
};

// One entry of the list given to MakeLevel; its index decides both the anchor and the name. In the
// tests' shorthand {} is a station without enemies, {2} one with two, and the further braces add
// fields and steps.
struct StationSetup {
    int enemies = 0;
    json fields = json::object(); // extra SpawnPoint fields
    json steps = json::array();   // after the station's own mark step
};

class PathManagerTest : public RailFixture {
protected:
    void SetUp() override {
        RailFixture::SetUp();
        // Ties the type name "Mark" to MarkStep. It has to come before MakeLevel, whose JSON puts
        // such a step into every station.
        registry.Polymorphic<Zentrik::IChane, MarkStep>("Mark").Field("_label", &MarkStep::_label);
        g_log = &events;
        // The hub sits on an object of its own outside the level, so a test may destroy the level
        // and build another one while the hub and its listeners stay in place.
        hub = world->CreateGameObject("GameEvents")->AddComponent<Ostrevan::GameEvents>();
        hub->OnGameWin.AddAnonymous([this](Ostrevan::LevelType type) {
            // Storing the time of each win serves two checks: the number of entries counts the
            // wins, and the values give the delay since "MISSION_END".
            wins.push_back(world->time().time);
            winTypes.push_back(type);
        });
    }
    void TearDown() override {
        // Cleared before the base class tears down, so that a mark step still running then finds
        // null and writes nothing.
        g_log = nullptr;
        RailFixture::TearDown();
    }

    // A level: a straight path along +z with an anchor every 10 units, the stations under it (station i at
    // anchor i, each with a mark step first), the player rig (0.5 units a frame) and, when asked, a finish marker.
    void MakeLevel(const std::vector<StationSetup>& stations, int anchors, json pathFields = json::object(),
                   bool finish = true, json extraRoots = json::array()) {
        json points = json::array();
        // Every anchor after the first is preceded by two control points, so n anchors give 3n - 2
        // points. Two anchors give z = 0, 3.5, 6.5, 10. Everything lies on the z axis, so a
        // distance along the path equals the z reached.
        for (int a = 0; a < anchors; ++a) {
            const float z = 10.0f * static_cast<float>(a);
            if (a > 0) {
                points.push_back({0.0f, 0.0f, z - 6.5f});
                points.push_back({0.0f, 0.0f, z - 3.5f});
            }
            points.push_back({0.0f, 0.0f, z});
        }
        json children = json::array();
        for (size_t i = 0; i < stations.size(); ++i) {
            const std::string name = "S" + std::to_string(i);
            json station = Station(name, stations[i].enemies, 10.0f * static_cast<float>(i), stations[i].fields);
            // The mark goes in front of the station's own steps, so arrival is logged even when a
            // later step changes the time scale or takes a while.
            json steps = json::array({{{"type", "Mark"}, {"_label", name}}});
            for (const auto& step : stations[i].steps) steps.push_back(step);
            station["components"].push_back({{"type", "DoChaine"}, {"fields", {{"_sequences", steps}}}});
            children.push_back(station);
        }
        // Path manager and path share one object, and the stations are its direct children. The
        // player is a separate root: destroying "Level" takes the stations and the path away but
        // leaves the rig in the world.
        json roots =
            json::array({{{"name", "Level"},
                          {"children",
                           {{{"name", "Path"},
                             {"components",
                              {{{"type", "BezierPath"}, {"fields", {{"_points", points}}}},
                               {{"type", "PathManager"}, {"fields", pathFields}}}},
                             {"children", children}}}}},
                         {{"name", "Player"},
                          {"components",
                           {{{"type", "Player"},
                             {"fields", {{"_speedPlayer", 0.5}, {"_curveSpeed", {{{"time", 0}, {"value", 1}}}}}}}}}}});
        // With the largest level here, four anchors, the last one is at z = 30, so the marker at z
        // = 40 still lies beyond the path's end.
        if (finish) roots.push_back({{"name", "Finish"}, {"tag", "FINISH"}, {"transform", {{"position", {0, 1, 40}}}}});
        // Extra roots go into the same Build call as the stations, because a station's field may
        // refer to them by id, as the hostage tests do with "H".
        for (auto& root : extraRoots) roots.push_back(root);
        Build(roots);
        Frames(1);
        path = Find<PathManager>("Path");
        player = Player::Instance();
        // ASSERT macros return without a value, which is why this helper is void and hands its
        // results over through path and player.
        ASSERT_NE(path, nullptr);
        ASSERT_NE(player, nullptr);
    }

    SpawnPoint* StationAt(int i) const { return path->Spawns().at(static_cast<size_t>(i)).Get(); }
    // Killed enemies keep their place in the list, so index 1 still means the second enemy after
    // the first has died. A recovery replaces ordinary enemies, so a pointer taken before it must
    // be fetched again. The cast yields null for an enemy that is no ProbeEnemy.
    ProbeEnemy* EnemyAt(int station, int i) const {
        return dynamic_cast<ProbeEnemy*>(StationAt(station)->Enemys().at(static_cast<size_t>(i)).Get());
    }
    void KillStation(int i) {
        for (const auto& enemy : StationAt(i)->Enemys())
            if (enemy) enemy->Kill();
    }
    // Looks at the log since it was last cleared. A negative payload means that the name alone
    // decides; otherwise the entry must carry exactly that integer, so asking for station 3 is not
    // answered by the activation of station 1.
    bool Happened(const std::string& name, int payload = -1) const {
        for (const Emit& e : events)
            if (e.name == name && (payload < 0 || (e.data.IsInt() && e.data.AsInt() == payload))) return true;
        return false;
    }
    // The walk's milestones in order: steps, activations (with the station), kills being counted, the end.
    std::vector<std::string> Trace() const {
        std::vector<std::string> out;
        for (const Emit& e : events) {
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            if (e.name.rfind("STEP ", 0) == 0 || e.name == Names::ALL_ENEMY_DESTROY || e.name == Names::MISSION_END)
                out.push_back(e.name);
            else if (e.name == Names::ACTIVATED_SPAWN_POINT)
                out.push_back(e.name + " " + std::to_string(e.data.AsInt()));
        }
        return out;
    }
    float DistanceToAnchor(int anchor) const {
        return glm::distance(player->transform()->position(), engine::Vector3(0.0f, 0.0f, 10.0f * anchor));
    }

    Ostrevan::GameEvents* hub = nullptr;
    // Set again by each MakeLevel call. It belongs to the object "Path" under "Level", so it must
    // not be used between destroying a level and building the next.
    PathManager* path = nullptr;
    Player* player = nullptr;
    std::vector<double> wins;
    std::vector<Ostrevan::LevelType> winTypes;
};

TEST_F(PathManagerTest, WalksPastEmptyStationsFightsAtTheOthersAndWinsAfterTheDelays) {
    // Two enemies at station 1, one at station 3, none at 0 and 2. Only stations 1 and 3 may stop
    // the walk, while all four must leave a mark.
    MakeLevel({{}, {2}, {}, {1}}, 4);
    EXPECT_LT(DistanceToAnchor(0), 1e-4f) << "the rig starts at the first anchor";
    // Each activation is announced after the station's enemies were activated.
    std::vector<bool> activatedWhenAnnounced;
    EventManager::StartListening(Names::ACTIVATED_SPAWN_POINT, engine::ListenerKey::Tagged(this),
                                 [&](const MyUtilites::EventData& data) {
                                     // The question has to be asked inside the listener. Once
                                     // RunUntil returns, the enemies would be active whether they
                                     // were activated before or after the announcement.
                                     activatedWhenAnnounced.push_back(EnemyAt(data.AsInt(), 0)->IsActivated());
                                 });

    EventManager::EmitEvent(Names::TAP_TO_PLAY);
    ASSERT_TRUE(RunUntil([&] { return Happened(Names::ACTIVATED_SPAWN_POINT, 1); }, 10.0));
    EXPECT_EQ(Trace(), (std::vector<std::string>{"STEP S0", "STEP S1", "ACTIVATED_SPAWN_POINT 1"}));
    EXPECT_LT(DistanceToAnchor(1), kNear);
    EXPECT_EQ(path->CurrentSpawnIndex(), 1);
    // The enemy of station 3 already exists at this point but sleeps until the player gets there.
    EXPECT_FALSE(EnemyAt(3, 0)->IsActivated());
    // At 0.5 units a frame, a player who did not wait would have left the kNear range long before
    // this second is over.
    RunFor(1.0);
    EXPECT_LT(DistanceToAnchor(1), kNear) << "the player waits for the fight";

    KillStation(1);
    ASSERT_TRUE(RunUntil([&] { return Happened(Names::ACTIVATED_SPAWN_POINT, 3); }, 10.0));
    EXPECT_LT(DistanceToAnchor(3), kNear);
    EXPECT_EQ(activatedWhenAnnounced, (std::vector<bool>{true, true}));

    KillStation(3);
    ASSERT_TRUE(RunUntil([&] { return !wins.empty(); }, 10.0));
    // "ALL_ENEMY_DESTROY" stands for the whole level: it is missing after the fight at station 1
    // and comes only once station 3, the last with enemies, is cleared.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"STEP S0", "STEP S1", "ACTIVATED_SPAWN_POINT 1", "STEP S2", "STEP S3",
                                                 "ACTIVATED_SPAWN_POINT 3", "ALL_ENEMY_DESTROY", "MISSION_END"}));
    ASSERT_NE(player->finish.Get(), nullptr);
    EXPECT_EQ(player->finish->name(), "Finish");
    const double left = First(Names::ALL_ENEMY_DESTROY)->time;
    const double missionEnd = First(Names::MISSION_END)->time;
    // Waits end on a frame, so each measured delay may be up to one frame off; the small extra
    // term absorbs rounding.
    EXPECT_NEAR(missionEnd - left, 0.4, kFrame + 1e-6);
    EXPECT_NEAR(wins[0] - missionEnd, PathManager::TIME_DELAY_WIN_SCREEN, kFrame + 1e-6);
    EXPECT_EQ(winTypes[0], Ostrevan::LevelType::Normal) << "no scene manager: an ordinary level";
    // Keeps the level running after its win, so that a second, late one would show up in the
    // count.
    RunFor(3.0);
    EXPECT_EQ(wins.size(), 1u);
}

TEST_F(PathManagerTest, AfterTheOnlyFightTheRemainingStationsPlayTheirStepsBeforeTheWinDelay) {
    MakeLevel({{1}, {}, {}}, 3, {{"timeDelayWin", 1.0}}, false);
    EventManager::EmitEvent(Names::TAP_TO_PLAY);
    ASSERT_TRUE(RunUntil([&] { return Happened(Names::ACTIVATED_SPAWN_POINT, 0); }, 5.0));
    KillStation(0);
    ASSERT_TRUE(RunUntil([&] { return !wins.empty(); }, 20.0));
    // No enemies are left after station 0, so "ALL_ENEMY_DESTROY" comes first, yet stations 1 and
    // 2 are still walked to and play their steps before "MISSION_END".
    EXPECT_EQ(Trace(), (std::vector<std::string>{"STEP S0", "ACTIVATED_SPAWN_POINT 0", "ALL_ENEMY_DESTROY", "STEP S1",
                                                 "STEP S2", "MISSION_END"}));
    EXPECT_LT(DistanceToAnchor(2), kNear);
    // The list of the last station ends a frame after its mark; the win delay starts there.
    const double lastStep = First("STEP S2")->time;
    EXPECT_NEAR(First(Names::MISSION_END)->time - lastStep, 1.0, 2 * kFrame + 1e-6);
    EXPECT_EQ(player->finish.Get(), nullptr);
    EXPECT_FALSE(player->IsLooking()) << "no finish marker: the player stops looking around";
}

// A loss after the last fight drops the win the hub has not heard yet; the revive, a rewarded video that plays
// 2.5 s, brings the finish back, and the level ends with one win and one "WIN".
TEST_F(PathManagerTest, ALossAfterTheLastFightIsRevivedIntoExactlyOneWin) {
    struct Case {
        const char* name;
        const char* loss;  // the bus event that loses the level
        const char* after; // the milestone it comes after
    };
    // The first two cases lose after "MISSION_END", while the win is already on its way. The third
    // loses at station 1, after the only fight but before the walk has ended.
    const Case cases[] = {
        {"defeat in the win delay", Names::DEFEATE, Names::MISSION_END},
        {"hostage in the win delay", Names::KILL_HOSTAGE, Names::MISSION_END},
        {"defeat on the walk to the finish", Names::DEFEATE, "STEP S1"},
    };
    // The ad wrapper of the first scene, started before the facades that reach it; its videos play 2.5 s.
    auto* wrapper = world->CreateGameObject("Advertising")->AddComponent<Modules::Advertising::Advertising>();
    wrapper->SetAutoInitialize(true);
    ads.SetVideoSeconds(2.5);
    Frames(1);
    Ostrevan::GameSystem::ResetForTests();
    UseSettings(settings);
    Frames(3);
    ASSERT_TRUE(wrapper->IsRewardedVideoAvailable());
    int overs = 0;
    // Added once, outside the loop, since the hub serves all the cases. Added inside, it would
    // count every loss several times from the second case on.
    hub->OnGameOver.AddAnonymous([&](int) { ++overs; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeLevel({{1}, {}, {}}, 3);
        // Keys would open the chest room after the third win instead of ending in "WIN".
        Modules::Saves::Saves::ChestKeys().SetValue(0);
        // The hub is shared by the cases and has been decided by the previous one, so each run
        // announces its own start.
        hub->OnGameStart.Invoke(Ostrevan::LevelType::Normal);
        wins.clear();
        overs = 0;
        EventManager::EmitEvent(Names::TAP_TO_PLAY);
        ASSERT_TRUE(RunUntil([&] { return Happened(Names::ACTIVATED_SPAWN_POINT, 0); }, 5.0));
        KillStation(0);
        ASSERT_TRUE(RunUntil([&] { return Happened(c.after); }, 20.0));
        EventManager::EmitEvent(c.loss);
        // A loss is heard some time after its bus event, hence the wait instead of a direct check.
        ASSERT_TRUE(RunUntil([&] { return overs == 1; }, 2.0));
        EXPECT_FALSE(hub->IsUndecided());

        // Stays negative if the reward callback is never called, and the comparison with the
        // length of the video then fails.
        double revivedAt = -1.0;
        Ostrevan::GameSystem::Instance().AdvertisingAdapter().ShowRewardedVideo(
            [&] {
                revivedAt = world->time().unscaledTime;
                hub->OnRestoreGame.Invoke();
                EventManager::EmitEvent(Names::LEVEL_RECOVER);
            },
            Ostrevan::AdPlacement::Fail_Restore);
        // The list of shown ads is not cleared between cases, so the expected count is the case's
        // index plus one: 1 for the first case, 3 for the last. The index comes from the address
        // of c, which works because c is a reference into the array.
        ASSERT_EQ(ads.CallsStartingWith("ShowAd").size(), &c - cases + 1u) << "the video is shown";
        // Both ends of the video are read from the unscaled clock, so a changed time scale cannot
        // stretch or shrink the 2.5 s.
        const double videoFrom = world->time().unscaledTime;
        ASSERT_TRUE(RunUntil([&] { return !wins.empty(); }, 15.0));
        EXPECT_GE(revivedAt - videoFrom, 2.5 - 1e-6);
        EXPECT_GT(world->time().unscaledTime, revivedAt) << "the win is heard only after the revive";
        RunFor(5.0);
        EXPECT_EQ(wins.size(), 1u) << "one win, the dropped one never heard";
        hub->OnWinClosed.Invoke(false, Ostrevan::LevelType::Normal);
        // The window is closed twice on purpose: the second call must not add another "WIN".
        hub->OnWinClosed.Invoke(false, Ostrevan::LevelType::Normal);
        EXPECT_EQ(EventsNamed(Names::WIN).size(), 1u);

        // The next case builds objects with the same names and looks them up by name, so the old
        // ones go first and a frame passes.
        world->Destroy(world->Find("Level"));
        world->Destroy(world->Find("Player"));
        world->Destroy(world->Find("Finish"));
        Frames(1);
        // Without this, Happened would find the milestones of the finished case and the next one
        // would not wait for its own.
        events.clear();
    }
}

TEST_F(PathManagerTest, ALevelWithoutEnemiesGoesStraightToTheFinish) {
    MakeLevel({{}, {}}, 2);
    EventManager::EmitEvent(Names::TAP_TO_PLAY);
    ASSERT_TRUE(RunUntil([&] { return !wins.empty(); }, 20.0));
    // Nothing was killed, so neither an activation nor "ALL_ENEMY_DESTROY" appears between the
    // marks and the end.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"STEP S0", "STEP S1", "MISSION_END"}));
}

TEST_F(PathManagerTest, TheLastKillOfASlowedStationRestoresTimeAndDoublesTheSpeed) {
    MakeLevel(
        {{},
         {2,
          {},
          json::array(
              {{{"type", "SlowMo"}, {"_timeScale", 0.3}, {"_enableOnlySpawnHasAliveEnemy", {{"ref", "S1_sp"}}}}})},
         {}},
        3);
    EventManager::EmitEvent(Names::TAP_TO_PLAY);
    ASSERT_TRUE(RunUntil([&] { return Happened(Names::ACTIVATED_SPAWN_POINT, 1); }, 10.0));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.3f);
    // Drops the entries from the slowing itself, so that the single "CHANGE_TIME_SCALE" expected
    // below can only be the return to 1.
    events.clear();

    EnemyAt(1, 0)->Kill();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.3f) << "one enemy is still up";
    EXPECT_FLOAT_EQ(player->CoeffPlayerSpeed, 1.0f);
    // No frame is stepped between this kill and the checks: time scale and speed coefficient must
    // change within the Kill call.
    EnemyAt(1, 1)->Kill();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(player->CoeffPlayerSpeed, 2.0f);
    const auto changes = EventsNamed(Names::CHANGE_TIME_SCALE);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FLOAT_EQ(changes[0].data.AsFloat(), 1.0f);
}

TEST_F(PathManagerTest, ExtraChildrenBeyondTheAnchorsAreNoStations) {
    // Four stations over three anchors: S3 is in the tree and asks for one enemy, but has no
    // anchor to belong to.
    MakeLevel({{1}, {1}, {1}, {1}}, 3);
    EXPECT_EQ(path->Spawns().size(), 3u);
    SpawnPoint* extra = Find<SpawnPoint>("S3");
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->Enemys().empty()) << "never spawned";
    EXPECT_EQ(path->FindDistanceAnchorPoints().size(), 3u);
}

TEST_F(PathManagerTest, TheAnchorBakeFindsEveryAnchorAlongThePath) {
    MakeLevel({{}}, 4);
    const std::vector<float> baked = path->FindDistanceAnchorPoints();
    ASSERT_EQ(baked.size(), 4u);
    // On this straight path the baked distances must equal the anchors' z values: 0, 10, 20 and
    // 30.
    for (size_t i = 0; i < baked.size(); ++i) EXPECT_NEAR(baked[i], 10.0f * static_cast<float>(i), 0.1f) << i;
    EXPECT_NEAR(path->FindNearPoint(2), 20.0f, 0.1f);
    EXPECT_EQ(Zentrik::DoUpdateTemplates::BakeAllPointsAnchorForBezie(*world), 1) << "the development tool bakes it";
}

TEST_F(PathManagerTest, ASecondTapStartsNoSecondWalk) {
    MakeLevel({{}, {1}}, 2);
    EventManager::EmitEvent(Names::TAP_TO_PLAY);
    // The second tap has to come while the first walk is under way. A second walk would play
    // station 0 again and leave a second "STEP S0".
    Frames(3);
    EventManager::EmitEvent(Names::TAP_TO_PLAY);
    ASSERT_TRUE(RunUntil([&] { return Happened(Names::ACTIVATED_SPAWN_POINT, 1); }, 10.0));
    RunFor(1.0);
    EXPECT_EQ(EventsNamed(Names::ACTIVATED_SPAWN_POINT).size(), 1u);
    EXPECT_EQ(EventsNamed("STEP S0").size(), 1u);
}

TEST_F(PathManagerTest, ADefeatFreezesTheCurrentStationAndARevivalRebuildsIt) {
    MakeLevel({{2}, {1}}, 2);
    EventManager::EmitEvent(Names::TAP_TO_PLAY);
    ASSERT_TRUE(RunUntil([&] { return Happened(Names::ACTIVATED_SPAWN_POINT, 0); }, 5.0));
    // One of the two is dead before the defeat, so the later count of two shows that the recovery
    // brings back the killed enemy as well.
    EnemyAt(0, 0)->Kill();
    EventManager::EmitEvent(Names::DEFEATE);
    EXPECT_EQ(EnemyAt(0, 1)->freezes, 1);
    EXPECT_EQ(EnemyAt(1, 0)->freezes, 0);
    // A Ref turns false once its object is destroyed, so it can tell a replaced enemy from one
    // that was merely reset. A raw pointer could not be asked.
    engine::Ref<Zentrik::EnemyPuppet> before = StationAt(0)->Enemys()[1];
    events.clear();

    EventManager::EmitEvent(Names::LEVEL_RECOVER);
    EXPECT_FALSE(before) << "the old enemies are gone";
    ASSERT_EQ(StationAt(0)->Enemys().size(), 2u);
    EXPECT_TRUE(EnemyAt(0, 0)->IsActivated() && EnemyAt(0, 1)->IsActivated());
    EXPECT_EQ(EventsNamed(Names::ON_RELOAD_ENEMY).at(0).data.AsInt(), 1);
    EXPECT_FALSE(Happened(Names::ACTIVATED_SPAWN_POINT)) << "a recovery activates without the announcement";
    EXPECT_LT(DistanceToAnchor(0), 0.1f);

    KillStation(0);
    ASSERT_TRUE(RunUntil([&] { return Happened(Names::ACTIVATED_SPAWN_POINT, 1); }, 10.0));
}

// The rig may live outside the level; its leg reads the level's path, so the level's end ends the leg.
TEST_F(PathManagerTest, ALevelRemovedMidLegStopsThePlayersLeg) {
    MakeLevel({{}, {1}}, 2);
    EventManager::EmitEvent(Names::TAP_TO_PLAY);
    // Past 2 of the 10 units and with the routine running, the player is certainly in the middle
    // of a leg when the level goes.
    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(player->MoveRoutine()) && DistanceToAnchor(0) > 2.0f; }, 5.0));
    world->Destroy(world->Find("Level"));
    Frames(1);
    EXPECT_FALSE(player->MoveRoutine());
    const engine::Vector3 stoppedAt = player->transform()->position();
    Frames(10);
    // Compared exactly: not even one more step may be taken.
    EXPECT_EQ(player->transform()->position(), stoppedAt);
}

// The hostage of station 2 dies while the player walks there from station 0: the walk stops, and the revival
// rebuilds station 2 and puts the player at it.
TEST_F(PathManagerTest, AHostageKilledOnTheWayMovesTheRevivalToItsStation) {
    json hostage = {{"id", "H"}, {"name", "H"}, {"components", {{{"type", "ProbeHostage"}}}}};
    MakeLevel({{1}, {}, {1, {{"_hostageOnSpawn", {{"ref", "H"}}}}}}, 3, json::object(), true, json::array({hostage}));
    auto* h = Find<ProbeHostage>("H");
    EventManager::EmitEvent(Names::TAP_TO_PLAY);
    ASSERT_TRUE(RunUntil([&] { return Happened(Names::ACTIVATED_SPAWN_POINT, 0); }, 5.0));
    KillStation(0);
    // More than 8 units out, the player has clearly left station 0 and is still moving when the
    // hostage dies.
    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(player->MoveRoutine()) && DistanceToAnchor(0) > 8.0f; }, 5.0));

    EventManager::EmitEvent(Names::KILL_HOSTAGE, h);
    EXPECT_FALSE(player->MoveRoutine());
    // The index jumps to the hostage's station although the player has not arrived there; the
    // recovery below takes its station from it.
    EXPECT_EQ(path->CurrentSpawnIndex(), 2);
    EXPECT_EQ(path->HostageForRecover(), h);
    const engine::Vector3 stoppedAt = player->transform()->position();
    RunFor(1.0);
    EXPECT_EQ(player->transform()->position(), stoppedAt);
    engine::Ref<Zentrik::EnemyPuppet> before = StationAt(2)->Enemys()[0];
    events.clear();

    // The revive the lose panel pays for: the hub hears it first, then the camera rig's "LEVEL_RECOVER".
    hub->OnRestoreGame.Invoke();
    EventManager::EmitEvent(Names::LEVEL_RECOVER);
    EXPECT_FALSE(before);
    EXPECT_TRUE(EnemyAt(2, 0)->IsActivated());
    EXPECT_LT(DistanceToAnchor(2), 0.1f);
    EXPECT_EQ(path->HostageForRecover(), nullptr);
    // Counted over the whole test, since clearing the event log does not touch the probe: the
    // hostage is activated by the recovery alone.
    EXPECT_EQ(h->activated.size(), 1u);

    KillStation(2);
    ASSERT_TRUE(RunUntil([&] { return !wins.empty(); }, 10.0));
    EXPECT_EQ(h->freed.size(), 1u);
}

// A hostage that belongs to no station is mapped to none: the revival rebuilds the station being fought at.
TEST_F(PathManagerTest, AHostageOfNoStationRebuildsTheCurrentStationOnly) {
    json hostage = {{"id", "H"}, {"name", "H"}, {"components", {{{"type", "ProbeHostage"}}}}};
    MakeLevel({{1}, {1}}, 2, json::object(), true, json::array({hostage}));
    EventManager::EmitEvent(Names::TAP_TO_PLAY);
    ASSERT_TRUE(RunUntil([&] { return Happened(Names::ACTIVATED_SPAWN_POINT, 0); }, 5.0));
    // One Ref for each station: the first must die with the rebuild, the second must survive it.
    engine::Ref<Zentrik::EnemyPuppet> here = StationAt(0)->Enemys()[0];
    engine::Ref<Zentrik::EnemyPuppet> ahead = StationAt(1)->Enemys()[0];

    EventManager::EmitEvent(Names::KILL_HOSTAGE, Find<ProbeHostage>("H"));
    EventManager::EmitEvent(Names::LEVEL_RECOVER);
    EXPECT_EQ(path->CurrentSpawnIndex(), 0);
    EXPECT_FALSE(here);
    EXPECT_TRUE(EnemyAt(0, 0)->IsActivated());
    EXPECT_TRUE(ahead) << "the next station is left as it was";
}

// A boss survives its station's reload; spawning the station again would put a second boss there.
TEST_F(PathManagerTest, ARevivalAfterAHostageDiedAtABossStationKeepsTheOneBoss) {
    // The enemy file is written before MakeLevel, because the station's prefab list refers to it.
    WriteEnemy("boss", {{"_award", 100}, {"_boss", "Ground"}});
    json hostage = {{"id", "H"}, {"name", "H"}, {"components", {{{"type", "ProbeHostage"}}}}};
    MakeLevel({{1, {{"_prefEnemyForSpawn", {EnemyRef("boss")}}, {"_hostageOnSpawn", {{"ref", "H"}}}}}}, 2,
              json::object(), true, json::array({hostage}));
    EventManager::EmitEvent(Names::TAP_TO_PLAY);
    ASSERT_TRUE(RunUntil([&] { return Happened(Names::ACTIVATED_SPAWN_POINT, 0); }, 5.0));
    ProbeEnemy* boss = EnemyAt(0, 0);

    EventManager::EmitEvent(Names::KILL_HOSTAGE, Find<ProbeHostage>("H"));
    EventManager::EmitEvent(Names::LEVEL_RECOVER);
    ASSERT_EQ(StationAt(0)->Enemys().size(), 1u);
    // The same pointer as before the loss: the boss was kept, not replaced by an equal one.
    EXPECT_EQ(EnemyAt(0, 0), boss);
    EXPECT_EQ(boss->smallRobotKills, 1);
    EXPECT_EQ(StationAt(0)->transform()->childCount(), 2) << "its spawn point and the one boss";
}

} // namespace
} // namespace rail_test
