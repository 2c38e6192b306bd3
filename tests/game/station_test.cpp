/*
 * Runs spawn stations through their life: spawning enemies at the child points, activating them
 * after their delays, noticing that all are dead, freeing the hostages and calling back, then
 * reloading or patrolling. A test builds the station from JSON and calls DoSpawn, usually through
 * MakeStation, and activation is a separate later call that takes the callback. Time moves only
 * when a test runs frames, so a check made without a run tests what the call did by itself. Probe
 * enemies and hostages record when and with what they were called, and the fixture's event list
 * holds what was emitted.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/runtime/log.h"
#include "game/core/event_names.h"
#include "game/path/do_chaine.h"
#include "game/path/patrul_points.h"
#include "game/path/spawn_point.h"
#include "tests/game/rail_fixture.h"

namespace rail_test {
namespace {

using Zentrik::EnemyPuppet;
using Zentrik::SpawnPoint;

class StationTest : public RailFixture {
protected:
    // The extra roots go into the same Build as the station, so that its fields can refer to them
    // by id. The station comes back spawned but not activated, and no frame has been run by this
    // helper.
    SpawnPoint* MakeStation(int enemies, json fields = json::object(), json extraRoots = json::array()) {
        json roots = json::array({Station("S", enemies, 0.0f, std::move(fields))});
        for (auto& root : extraRoots) roots.push_back(root);
        Build(roots);
        SpawnPoint* station = Find<SpawnPoint>("S");
        station->DoSpawn();
        return station;
    }
    // The index is into the current list, which shrinks or empties on a reload, so a pointer
    // needed afterwards must be fetched before. A wrong index throws from at(), and an enemy of
    // another class gives null.
    ProbeEnemy* Enemy(SpawnPoint* station, size_t i) {
        return dynamic_cast<ProbeEnemy*>(station->Enemys().at(i).Get());
    }
    // A ref tests false once its enemy has been destroyed, so gaps are skipped.
    void KillAll(SpawnPoint* station) {
        for (const auto& ref : station->Enemys())
            if (ref) ref->Kill();
    }
};

TEST_F(StationTest, SpawnPutsTemplateIAtChildIAsChildrenOfTheStation) {
    SpawnPoint* station = MakeStation(3);
    ASSERT_EQ(station->Enemys().size(), 3u);
    ASSERT_EQ(station->PointSpawns().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EnemyPuppet* enemy = station->Enemys()[i].Get();
        // Each enemy stands 0.03 above its own spawn point in world space, and the comparison is
        // by distance because the sums are floats.
        const engine::Vector3 expected = station->PointSpawns()[i]->position() + engine::Vector3(0.0f, 0.03f, 0.0f);
        EXPECT_LT(glm::distance(enemy->transform()->position(), expected), 1e-4f) << i;
        // The parent is the station and not the spawn point, so removing enemies leaves the points
        // in place for the next spawn.
        EXPECT_EQ(enemy->transform()->parent(), station->transform());
        EXPECT_GT(enemy->HitPoints(), 0.0f);
    }
    EXPECT_TRUE(station->HasAliveEnemy());
}

TEST_F(StationTest, ChildrenWithoutATemplateAreLoggedAndLeftEmpty) {
    // The capture must exist before MakeStation, since the error is logged inside it.
    engine::LogCapture log;
    SpawnPoint* station = MakeStation(3, {{"_prefEnemyForSpawn", {EnemyRef(), EnemyRef()}}});
    // The third child adds no empty entry, so the list is as long as the template list and not the
    // child list.
    EXPECT_EQ(station->Enemys().size(), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "3 spawn points but 2 enemy templates"));
}

struct DelayCase {
    const char* name;
    std::vector<float> delays;
    std::vector<double> expected; // seconds after arrival at which each enemy acts
    // Lets a failing parameterised test print the case name instead of the raw bytes of the
    // struct.
    friend void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }
};

class StationDelayTest : public StationTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(StationDelayTest, EnemiesActAtTheirDelaysOnlyWithOneDelayPerEnemy) {
    const DelayCase& c = GetParam();
    SpawnPoint* station = MakeStation(3, {{"_delayActivatedEnemy", c.delays}});
    // The clock has moved on before the activation, so delays counted from the start of the world
    // would miss the expected times.
    Frames(2);
    const double arrival = world->time().time;
    station->ActivatedEnemySpawnPoint([] {});
    // Longer than the largest delay of 3.0 s, so the last enemy has acted before it is looked at.
    RunFor(3.5);
    for (size_t i = 0; i < 3; ++i) {
        const double acted = Enemy(station, i)->activatedAt - arrival;
        // An enemy may act up to one frame late but not early: a delay of 1.5 s passes from 1.5 s
        // to 1.5 s plus kFrame, with 1e-6 for rounding.
        EXPECT_GE(acted, c.expected[i] - 1e-6) << c.name << " enemy " << i;
        EXPECT_LE(acted, c.expected[i] + kFrame + 1e-6) << c.name << " enemy " << i;
        EXPECT_EQ(Enemy(station, i)->activations, 1) << c.name << " enemy " << i;
    }
}

// With two delays for three enemies the whole list is ignored, so enemy 1 acts at 0 s although an
// entry of 1.5 s exists for it. Test names may not contain spaces, so they are chosen by index; a
// third case needs a name of its own, or two would clash.
INSTANTIATE_TEST_SUITE_P(Delays, StationDelayTest,
                         ::testing::Values(DelayCase{"three delays", {0.0f, 1.5f, 3.0f}, {0.0, 1.5, 3.0}},
                                           DelayCase{"two delays for three", {0.0f, 1.5f}, {0.0, 0.0, 0.0}}),
                         [](const auto& info) { return info.index == 0 ? "ThreeDelays" : "TwoDelaysForThree"; });

TEST_F(StationTest, TargetsComeFromTheHostageListAndItsHostagesActivateWithTheStation) {
    SpawnPoint* station = MakeStation(2, {{"_hostage", {{{"ref", "H"}}}}, {"_hostageOnSpawn", {{"ref", "Own"}}}},
                                      {{{"id", "H"}, {"name", "H"}, {"components", {{{"type", "ProbeHostage"}}}}},
                                       {{"id", "Own"}, {"name", "Own"}, {"components", {{{"type", "ProbeHostage"}}}}}});
    auto* listed = Find<ProbeHostage>("H");
    auto* own = Find<ProbeHostage>("Own");
    station->ActivatedEnemySpawnPoint([] {});
    // Enemy i takes hostage i of the list as its target, so with one hostage listed the second
    // enemy gets none. The station's own hostage is activated too but is not handed out as a
    // target.
    EXPECT_EQ(Enemy(station, 0)->activationTarget.Get(), listed->transform());
    EXPECT_EQ(Enemy(station, 1)->activationTarget.Get(), nullptr);
    EXPECT_EQ(listed->activated.size(), 1u);
    EXPECT_EQ(own->activated.size(), 1u);
    EXPECT_EQ(station->Hostage(), own);
}

struct ClearCase {
    const char* name;
    float pause;
    friend void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }
};

class StationClearTest : public StationTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(StationClearTest, HostagesGoFreeAtTheFirstCheckAndTheCallbackFollowsAfterThePause) {
    const ClearCase& c = GetParam();
    json fields = {{"_hostage", {{{"ref", "H"}}}}, {"_hostageOnSpawn", {{"ref", "Own"}}}};
    // The default case leaves the field out, so it tests the station's built-in pause. 0.75 is
    // exact in binary, so comparing the floats directly works.
    if (c.pause != 0.75f) fields["_delayEventDeadallEnemy"] = c.pause;
    SpawnPoint* station = MakeStation(2, fields,
                                      {{{"id", "H"}, {"name", "H"}, {"components", {{{"type", "ProbeHostage"}}}}},
                                       {{"id", "Own"}, {"name", "Own"}, {"components", {{{"type", "ProbeHostage"}}}}}});
    auto* listed = Find<ProbeHostage>("H");
    auto* own = Find<ProbeHostage>("Own");
    std::vector<double> called;
    // The callback writes to a local by reference, so the list has to outlive each run in this
    // test.
    station->ActivatedEnemySpawnPoint([&] { called.push_back(world->time().time); });
    RunFor(0.5);
    EXPECT_TRUE(listed->freed.empty());

    const long long physicsStepsBefore = world->time().fixedStepCount;
    Enemy(station, 0)->Kill();
    RunFor(0.2);
    EXPECT_TRUE(listed->freed.empty()) << c.name << ": one enemy is still up";

    Enemy(station, 1)->Kill();
    const double killedAt = world->time().time;
    // The assertion stops the test if nothing was freed, because the lines below read the first
    // entry.
    ASSERT_TRUE(RunUntil([&] { return !listed->freed.empty(); }, 1.0));
    EXPECT_LE(listed->freed[0] - killedAt, kFrame + 1e-6) << c.name << ": freed at the next physics step";
    ASSERT_EQ(own->freed.size(), 1u);
    // Equal times, with no tolerance, show that both hostages were freed in the same check.
    EXPECT_EQ(own->freed[0], listed->freed[0]);
    EXPECT_GT(world->time().fixedStepCount, physicsStepsBefore);

    ASSERT_TRUE(RunUntil([&] { return !called.empty(); }, 2.0));
    // The pause counts from the freeing and not from the last kill.
    EXPECT_NEAR(called[0] - listed->freed[0], c.pause, kFrame + 1e-6) << c.name;
    // The enemies stay dead, so a check that kept running would call back again within these 2 s.
    RunFor(2.0);
    EXPECT_EQ(called.size(), 1u) << c.name << ": the station calls back once";
}

// The 0.75 here must stay equal to the literal in the test body, or the default case would write
// the field itself.
INSTANTIATE_TEST_SUITE_P(Pauses, StationClearTest,
                         ::testing::Values(ClearCase{"default pause", 0.75f}, ClearCase{"no pause", 0.0f}),
                         [](const auto& info) { return info.index == 0 ? "DefaultPause" : "NoPause"; });

TEST_F(StationTest, WithoutPauseTheCallbackRunsInTheCheckThatFreesTheHostages) {
    SpawnPoint* station = MakeStation(1, {{"_hostage", {{{"ref", "H"}}}}, {"_delayEventDeadallEnemy", 0.0}},
                                      {{{"id", "H"}, {"name", "H"}, {"components", {{{"type", "ProbeHostage"}}}}}});
    auto* hostage = Find<ProbeHostage>("H");
    // 99 means the callback did not run, and 0 would mean that it ran before the hostage was
    // freed.
    size_t freedWhenCalled = 99;
    station->ActivatedEnemySpawnPoint([&] { freedWhenCalled = hostage->freed.size(); });
    KillAll(station);
    Frames(2);
    EXPECT_EQ(freedWhenCalled, 1u);
}

TEST_F(StationTest, ReloadRemovesTheEnemiesAndCountsTheDeadOnes) {
    SpawnPoint* station = MakeStation(5);
    station->ActivatedEnemySpawnPoint([] {});
    Enemy(station, 1)->Kill();
    Enemy(station, 3)->Kill();
    // The refs are copied first because the reload empties the station's own list.
    std::vector<engine::Ref<EnemyPuppet>> old = station->Enemys();
    // Drops what spawning, activating and killing emitted, so only events of the reload are
    // counted.
    events.clear();

    station->ReloadEnemy();
    const auto reloads = EventsNamed(MyUtilites::EventNames::ON_RELOAD_ENEMY);
    ASSERT_EQ(reloads.size(), 1u);
    // The event carries the number of dead enemies, not of removed ones: five go, two of them were
    // dead, so it says 2.
    EXPECT_EQ(reloads[0].data.AsInt(), 2);
    EXPECT_TRUE(station->Enemys().empty());
    for (const auto& ref : old) EXPECT_FALSE(ref) << "destroyed at once";
    EXPECT_EQ(station->transform()->childCount(), 5) << "only the spawn points are left";

    station->DoSpawn();
    EXPECT_EQ(station->Enemys().size(), 5u);
    EXPECT_TRUE(station->HasAliveEnemy());
}

TEST_F(StationTest, ReloadEndsAtAGroundBossAndKeepsIt) {
    // The template must be written before the station that names it is built and spawned.
    WriteEnemy("boss", {{"_award", 100}, {"_boss", "Ground"}});
    SpawnPoint* station = MakeStation(3, {{"_prefEnemyForSpawn", {EnemyRef(), EnemyRef("boss"), EnemyRef()}}});
    engine::Ref<EnemyPuppet> first = station->Enemys()[0];
    ProbeEnemy* boss = Enemy(station, 1);
    engine::Ref<EnemyPuppet> last = station->Enemys()[2];
    events.clear();

    // The walk goes in list order: enemy 0 is destroyed, the boss at 1 is told once and ends the
    // walk, and enemy 2 is not reached. The reload event is not sent in that case, so nothing may
    // rely on it after each reload.
    station->ReloadEnemy();
    EXPECT_FALSE(first);
    EXPECT_EQ(boss->smallRobotKills, 1);
    EXPECT_TRUE(last) << "the reload stops at the boss";
    EXPECT_TRUE(EventsNamed(MyUtilites::EventNames::ON_RELOAD_ENEMY).empty());
    ASSERT_EQ(station->Enemys().size(), 2u) << "the destroyed enemy leaves the list";
    // The boss has moved from index 1 to index 0.
    EXPECT_EQ(station->Enemys()[0].Get(), boss);
}

TEST_F(StationTest, AddedEnemiesJoinTheStationAndActWithTheTargetsFromTheStart) {
    SpawnPoint* station = MakeStation(2, {{"_hostage", {{{"ref", "T"}}}}}, {{{"id", "T"}, {"name", "T"}}});
    // The two new enemies are appended at 2 and 3 and act at once, while the first two still wait
    // for the station. Targets are dealt from the start of the list again, so enemy 2 gets T and
    // enemy 3 none.
    station->AddEnemys();
    ASSERT_EQ(station->Enemys().size(), 4u);
    EXPECT_FALSE(Enemy(station, 0)->IsActivated());
    EXPECT_EQ(Enemy(station, 2)->activationTarget.Get(), world->Find("T")->transform());
    EXPECT_EQ(Enemy(station, 3)->activations, 1);
    EXPECT_EQ(Enemy(station, 3)->activationTarget.Get(), nullptr);
    // The added enemies reuse the two spawn points, so there can be more enemies than points.
    EXPECT_EQ(station->PointSpawns().size(), 2u);
}

TEST_F(StationTest, KillHostageStopsPendingActivationsAndTheCheck) {
    // There must be one delay per enemy, or the list is ignored and no activation would still be
    // pending when the event comes.
    SpawnPoint* station = MakeStation(2, {{"_delayActivatedEnemy", {0.0, 1.0}}});
    int called = 0;
    station->ActivatedEnemySpawnPoint([&] { ++called; });
    Frames(2);
    MyUtilites::EventManager::EmitEvent(MyUtilites::EventNames::KILL_HOSTAGE);
    // Runs past the 1.0 s at which enemy 1 would have acted.
    RunFor(1.5);
    EXPECT_EQ(Enemy(station, 1)->activations, 0);
    KillAll(station);
    // Leaves time for a check and the default pause of 0.75 s, so a check still running would have
    // called back.
    RunFor(1.5);
    EXPECT_EQ(called, 0);
}

// Two stations of two enemies; the route tree gives station 0 one route of one point and one of two (looping,
// not aggressive), station 1 one route without PatrulLoop and one of three points. The flags are read by the
// running enemy number across both stations.
TEST_F(StationTest, PatrolStartsOnlyOnRoutesOfTwoOrMorePointsWithTheFlagsOfItsRouteObject) {
    auto point = [](float x) { return json{{"name", "wp"}, {"transform", {{"position", {x, 0.0f, 6.0f}}}}}; };
    json patrol = {{"name", "Patrol"},
                   {"components", {{{"type", "PatrulPoints"}}}},
                   {"children",
                    {{{"name", "Spawn 0"},
                      {"children",
                       {{{"name", "Path enemy 0"}, {"children", {point(0)}}},
                        {{"name", "Path enemy 1"},
                         {"components", {{{"type", "PatrulLoop"}, {"fields", {{"loop", true}, {"aggre", false}}}}}},
                         {"children", {point(0), point(1)}}}}}},
                     {{"name", "Spawn 1"},
                      {"children",
                       {{{"name", "Path enemy 2"}, {"children", {point(0), point(1)}}},
                        {{"name", "Path enemy 3"},
                         {"components", {{{"type", "PatrulLoop"}, {"fields", {{"loop", true}}}}}},
                         {"children", {point(0), point(1), point(2)}}}}}}}}};
    Build({Station("S0", 2, 0.0f), Station("S1", 2, 10.0f), patrol});
    auto* s0 = Find<SpawnPoint>("S0");
    auto* s1 = Find<SpawnPoint>("S1");
    s0->DoSpawn();
    s1->DoSpawn();
    auto* routes = Find<Zentrik::PatrulPoints>("Patrol");
    const auto& tree = routes->GetPointsPatrul();
    ASSERT_EQ(tree.size(), 2u);
    // The flags form one flat list over both stations: entries 0 and 1 belong to S0, 2 and 3 to
    // S1. A route object without PatrulLoop counts as not looping and aggressive, and a PatrulLoop
    // that sets only loop stays aggressive.
    EXPECT_EQ(routes->GetPointsLoop(), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(routes->GetPointsAgree(), (std::vector<bool>{true, false, true, true}));

    // The number goes by reference from station to station, 0 to 2 to 4, so the calls must follow
    // the order of the tree. If S1 started at 0 again, its second enemy would read flag 1 and lose
    // its aggression.
    int number = 0;
    s0->SetPatrul(&tree[0], routes->GetPointsLoop(), routes->GetPointsAgree(), number);
    s1->SetPatrul(&tree[1], routes->GetPointsLoop(), routes->GetPointsAgree(), number);
    EXPECT_EQ(number, 4);

    struct Expect {
        SpawnPoint* station;
        size_t index;
        int starts;
        bool loop;
        bool aggre;
        size_t points;
    };
    // The first row is the one-point route: no start, and the enemy does not even receive the
    // point.
    for (const Expect& e : {Expect{s0, 0, 0, false, true, 0}, Expect{s0, 1, 1, true, false, 2},
                            Expect{s1, 0, 1, false, true, 2}, Expect{s1, 1, 1, true, true, 3}}) {
        ProbeEnemy* enemy = Enemy(e.station, e.index);
        SCOPED_TRACE(e.station->gameObject()->name() + " enemy " + std::to_string(e.index));
        EXPECT_EQ(enemy->patrolStarts, e.starts);
        EXPECT_EQ(enemy->IsPatrolling(), e.starts > 0);
        EXPECT_EQ(enemy->isLoopPatrul, e.loop);
        EXPECT_EQ(enemy->selfAggre, e.aggre);
        EXPECT_EQ(enemy->patrulPoints.size(), e.points);
    }
}

TEST_F(StationTest, StationsPastTheRouteTreeOrItsFlagsStillCountTheirEnemies) {
    // MakeStation builds a second time below, which adds to the world, so A and B can still be
    // found afterwards.
    Build(json::array({{{"name", "A"}}, {{"name", "B"}, {"transform", {{"position", {1, 0, 0}}}}}}));
    SpawnPoint* station = MakeStation(2);
    int number = 3;
    // Without a tree nobody walks, yet both enemies are counted, 3 to 5, so that stations after
    // this one still read their own flags.
    station->SetPatrul(nullptr, {}, {}, number);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(Enemy(station, 0)->patrolStarts, 0);

    // A route past the end of the flag lists walks with the flags of a route object without PatrulLoop.
    Enemy(station, 0)->isLoopPatrul = true;
    // Both flags begin opposite to the expected result, so the checks fail unless SetPatrul writes
    // them.
    Enemy(station, 0)->selfAggre = false;
    const std::vector<std::vector<engine::Ref<engine::Transform>>> routes = {
        {world->Find("A")->transform(), world->Find("B")->transform()}};
    // The number is 5 and each flag list has one entry, so the lookup is past the end. The entries
    // are the reverse of the fallback, which would expose a read of entry 0.
    station->SetPatrul(&routes, {true}, {false}, number);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(Enemy(station, 0)->patrolStarts, 1);
    EXPECT_FALSE(Enemy(station, 0)->isLoopPatrul);
    EXPECT_TRUE(Enemy(station, 0)->selfAggre);
    EXPECT_EQ(Enemy(station, 1)->patrolStarts, 0) << "no route for it";
}

} // namespace
} // namespace rail_test
