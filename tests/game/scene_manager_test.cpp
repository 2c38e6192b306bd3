// The scene manager around the level choice: damage decay, the raw level counter, coins, the asset budget,
// failed loads, the bonus weapon, the label, RunOn, the level lists, and GameManager's one-time event.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/log.h"
#include "engine/ui/ui.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"
#include "game/level/game_manager.h"
#include "game/level/level.h"
#include "game/store/store_weapon_prefs.h"
#include "level_fixture.h"

namespace {

using Modules::Saves::Saves;
using MyUtilites::EventManager;
namespace EventNames = MyUtilites::EventNames;

// A template the loader refuses: the component type does not exist.
constexpr const char* kBrokenLevel = R"({"objects": [{"name": "Broken", "components": [{"type": "Nope"}]}]})";

// A level file that cannot be read for now (a folder stands where the file was): a read that may pass later.
void MakeUnreadable(const zentrik_test::LevelAssets& assets, const std::string& name) {
    // The path is put together from the assets root and the level path, so the folder made below
    // takes the very place of the level file: the path still exists, but opening it as a file
    // fails.
    const std::filesystem::path file =
        std::filesystem::path(assets.Root()) / zentrik_test::LevelAssets::LevelPath(name);
    std::filesystem::remove_all(file);
    std::filesystem::create_directories(file);
}
// The folder has to go before the file can be written, since a file cannot be created over a
// directory of the same name. The level is written anew from its type, so a caller that repairs a
// boss has to pass "Boss" again.
void MakeReadable(const zentrik_test::LevelAssets& assets, const std::string& name, const char* type = "Normal") {
    std::filesystem::remove_all(std::filesystem::path(assets.Root()) / zentrik_test::LevelAssets::LevelPath(name));
    assets.AddLevel(name, type);
}

// Counts error lines alone and compares by substring, so a caller can give just the stable
// beginning of a message, while a warning with the same words adds nothing.
size_t CountLines(const engine::LogCapture& log, const std::string& text) {
    return static_cast<size_t>(std::count_if(log.Lines().begin(), log.Lines().end(), [&](const auto& line) {
        return line.level == engine::LogLevel::Error && line.text.find(text) != std::string::npos;
    }));
}

// Gives the tests a common stock: two first-list levels, four ordinary ones and one boss. A test
// that needs other lists or levels writes them over these before StartRun. "Bo" has a file from
// the start but stands in no list until a bonus test puts it there.
class SceneManagerTest : public zentrik_test::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        for (const char* name : {"F0", "F1", "A", "B", "C", "D"}) assets.AddLevel(name);
        assets.AddLevel("X", "Boss");
        assets.AddLevel("Bo", "Bonus");
        assets.AddList("first", {"F0", "F1"});
        assets.AddList("ordinary", {"A", "B", "C", "D"});
        assets.AddList("boss", {"X"});
    }

    // The hand-over of start-up after StartRun: Start in the first frame, then RunOn; waits for the level.
    void Launch() {
        world->Step(kFrame);
        manager->RunOn();
        // A fatal assertion leaves just the function it stands in, so after a failed wait the
        // calling test marks the failure and still runs on.
        ASSERT_TRUE(StepUntilLoaded());
        StepFrames(2);
    }
    // The win count is raised by hand before the event, so listeners of WIN already find the new
    // count. That count selects the first-list entry: a LEVEL_BACK, which leaves it alone, brings
    // F0 back, while a win from 0 to 1 leads to F1.
    void WinAndWait() {
        Saves::LevelComplete().Add(1);
        EventManager::EmitEvent(EventNames::WIN);
        ASSERT_TRUE(StepUntilLoaded());
        StepFrames(2);
    }
    // The object is looked up again on each call and the result is not checked, so the scene must
    // hold a "LevelText" object.
    engine::Text* Label() const { return world->Find("LevelText")->GetComponent<engine::Text>(); }
};

TEST_F(SceneManagerTest, AWinLowersEveryStoredDamageByTwoPercentDownToTheFloor) {
    // The decay works on the stored damage, not on the base: 20 becomes 20 * 0.98 = 19.6 although
    // the base is 10. The base sets the floor: 5.05 * 0.98 = 4.949 is lifted to 5.0, while the
    // weak weapon has its floor at 1.0 and so reaches 1.5 * 0.98 = 1.47.
    struct Case {
        const char* id;
        float baseDamage;
        float storedDamage;
        float afterOneWin; // CoeffMinDamage 0.5: the floor is half the base damage
    };
    const Case cases[] = {
        {"Fresh", 10.0f, 10.0f, 9.8f},    {"Upgraded", 10.0f, 20.0f, 19.6f},
        {"Crossing", 10.0f, 5.05f, 5.0f}, // 4.949 would be below the floor
        {"AtFloor", 10.0f, 5.0f, 5.0f},   // stays there
        {"Weak", 2.0f, 1.5f, 1.47f},
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        weapons.push_back(Weapon(cases[i].id, i, cases[i].baseDamage));
    StartRun(zentrik_test::ManagerFields(), true);
    // The damages are stored before Launch, so the first check below shows that starting a level
    // takes nothing off; the loss must come from the win.
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        Saves::StoreWeapon(weapons[static_cast<size_t>(i)]).SetDamage(cases[i].storedDamage);
    Launch();
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(store.GetFloat(std::string(c.id) + "Damage"), c.storedDamage) << c.id << ": no win yet";

    WinAndWait();
    for (const Case& c : cases) EXPECT_FLOAT_EQ(store.GetFloat(std::string(c.id) + "Damage"), c.afterOneWin) << c.id;
    WinAndWait();
    // The loss compounds from the stored value: 10 * 0.98 = 9.8 after the first win, 9.8 * 0.98 =
    // 9.604 after the second.
    EXPECT_FLOAT_EQ(store.GetFloat("FreshDamage"), 9.8f * 0.98f) << "once per won level";
    EXPECT_FLOAT_EQ(store.GetFloat("AtFloorDamage"), 5.0f);
}

TEST_F(SceneManagerTest, TheRawLevelCounterStartsAtZeroAndWrapsAtTheLastOrdinaryIndex) {
    struct Case {
        int stored; // -1: the key is absent
        // The value under "LEVEL" once one win has been handled. Absent gives 0, not 1, so the
        // first win writes the key without counting it up.
        int afterWin;
    };
    // The ordinary list has four entries: indexes 0..3.
    const Case cases[] = {{-1, 0}, {0, 1}, {2, 3}, {3, 0}, {9, 0}};
    // One run goes through all the cases. The win count keeps growing from case to case while
    // "LEVEL" is overwritten, so the results show that the raw counter follows its own stored
    // value and not the number of wins.
    StartRun();
    Launch();
    for (const Case& c : cases) {
        if (c.stored < 0)
            store.DeleteKey("LEVEL");
        else
            store.SetInt("LEVEL", c.stored);
        WinAndWait();
        // The default of -1 tells a key that was written as 0 from one that is still absent, which
        // matters for the first case.
        EXPECT_EQ(store.GetInt("LEVEL", -1), c.afterWin) << "stored " << c.stored;
        EXPECT_TRUE(store.HasKey("Level")) << "\"LEVEL\" and \"Level\" are two keys";
    }
}

TEST_F(SceneManagerTest, CoinsCountUpAndGoBackToZeroWheneverTheLevelIsLeftOrPlacedAgain) {
    StartRun();
    int nextLevels = 0;
    // Listening begins before Launch, so the zero expected further down also covers the first
    // level, besides the return and the restart.
    EventManager::StartListening(EventNames::LEVEL_NEXT, engine::ListenerKey::Tagged(this),
                                 [&](const MyUtilites::EventData&) { ++nextLevels; });
    Launch();
    EXPECT_EQ(manager->Cash(), 0.0f);

    EventManager::EmitEvent(EventNames::CASH_ADD, 2.5f);
    EventManager::EmitEvent(EventNames::CASH_ADD, 1.25f);
    EXPECT_FLOAT_EQ(manager->Cash(), 3.75f);

    // The id is kept as a number because the level object is replaced below; a pointer to it could
    // no longer be used for the comparison.
    const int before = manager->LoadLevel()->gameObject()->GetInstanceID();
    EventManager::EmitEvent(EventNames::LEVEL_BACK);
    // No frame is stepped between the event and this check, so the coins must be cleared inside
    // the event call itself, before the new copy has arrived.
    EXPECT_EQ(manager->Cash(), 0.0f) << "leaving";
    ASSERT_TRUE(StepUntilLoaded());
    EXPECT_NE(manager->LoadLevel()->gameObject()->GetInstanceID(), before) << "a fresh copy is put in place";
    EXPECT_EQ(LevelInPlay(), "F0");

    // Coins are added again ahead of each way of leaving the level; otherwise the zero checked
    // afterwards could be left over from the previous reset.
    EventManager::EmitEvent(EventNames::CASH_ADD, 4.0f);
    EventManager::EmitEvent(EventNames::LEVEL_RESTART);
    EXPECT_EQ(manager->Cash(), 0.0f) << "restart";
    ASSERT_TRUE(StepUntilLoaded());

    EventManager::EmitEvent(EventNames::CASH_ADD, 4.0f);
    // Neither going back nor restarting counts as moving on: LEVEL_NEXT is first heard with the
    // win below.
    EXPECT_EQ(nextLevels, 0);
    WinAndWait();
    EXPECT_EQ(manager->Cash(), 0.0f) << "win";
    EXPECT_EQ(nextLevels, 1);
    EXPECT_EQ(LevelInPlay(), "F1");
}

TEST_F(SceneManagerTest, ALevelDrawnAgainWhileInPlayHoldsItsOneAssetTwice) {
    // With no first list and a single ordinary level, the level in play and the pre-drawn one must
    // be the same asset, so its reference count has to reach 2.
    assets.AddList("first", {});
    assets.AddList("ordinary", {"A"});
    StartRun();
    Launch();
    ASSERT_EQ(LevelInPlay(), "A");
    ASSERT_TRUE(manager->PreDrawn());
    EXPECT_EQ(loader->ReferenceCount("levels/A.json"), 2) << "in play and pre-drawn";

    // Five ordinary draws come before a boss. Launch plays the first of them, four wins play the
    // other four, the fifth win brings X, and the sixth starts over with A.
    for (const char* expected : {"A", "A", "A", "A", "X", "A"}) {
        int mostHeld = 0;
        Saves::LevelComplete().Add(1);
        EventManager::EmitEvent(EventNames::WIN);
        // The callback samples the references while the load is being waited for, so a peak that
        // has gone again by the time the level is in play can still be seen. The maximum starts
        // from zero for each win.
        ASSERT_TRUE(StepUntilLoaded([&] { mostHeld = std::max(mostHeld, LevelAssetsHeld({"A", "X"})); }));
        EXPECT_EQ(LevelInPlay(), expected);
        EXPECT_LE(mostHeld, 2);
        EXPECT_LE(loader->ReferenceCount("levels/A.json") + loader->ReferenceCount("levels/X.json"), 2);
    }
}

TEST_F(SceneManagerTest, AFailedLevelLoadIsTriedAgainAfterGrowingDelays) {
    engine::LogCapture log;
    StartRun();
    // The file is spoilt before RunOn asks for the level, so the very first attempt already fails.
    MakeUnreadable(assets, "F0");
    world->Step(kFrame);
    manager->RunOn();

    std::vector<double> failures;
    // Eight failures have seven gaps, which add up to 1 + 2 + 4 + 8 + 16 + 30 + 30 = 91 s of game
    // time. The frame limit has to cover that, so it depends on the length of kFrame.
    for (int frame = 0; frame < 2200 && failures.size() < 8; ++frame) {
        world->Step(kFrame);
        // A new failure shows as one more matching line than times recorded so far. The game time
        // of that frame is noted, so the gaps are measured in game time and not in real time.
        if (CountLines(log, "Level template 'levels/F0.json' failed to load") > failures.size())
            failures.push_back(world->time().time);
    }
    ASSERT_EQ(failures.size(), 8u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the log holds the details"));
    // The delay doubles after each failure until 16 s; the next step would be 32 s and is held at
    // 30 s from then on.
    const double delays[] = {1, 2, 4, 8, 16, 30, 30};
    for (size_t i = 0; i < std::size(delays); ++i) {
        const double gap = failures[i + 1] - failures[i];
        EXPECT_GE(gap, delays[i] - 1e-6) << "retry " << i + 1;
        // A gap may run over by up to three frames, because the delay runs out and the failed read
        // is reported on whole frames. The lower bound leaves room for rounding alone.
        EXPECT_LE(gap, delays[i] + 3 * kFrame) << "retry " << i + 1;
    }
    EXPECT_EQ(manager->LoadLevel(), nullptr);
    // levelLoads stays at zero through all the failures, so it counts levels that arrived and not
    // attempts.
    EXPECT_EQ(levelLoads, 0);

    MakeReadable(assets, "F0");
    // The file may be repaired just after a failed attempt, so the wait allows the full 30 s delay
    // and one more second for the load itself.
    ASSERT_TRUE(StepUntilLoaded({}, static_cast<int>(31 / kFrame)));
    EXPECT_EQ(LevelInPlay(), "F0");
    EXPECT_EQ(levelLoads, 1);
}

TEST_F(SceneManagerTest, AFailedPreloadIsRetriedAndNeverReplacesTheLevelInPlay) {
    // The two cases reach the preload by different ways: one takes the next entry of the first
    // list, the other a boss drawn ahead while an ordinary level is in play.
    struct Case {
        const char* name;
        std::vector<std::string> first;
        int stack; // stored draw counter: 4 makes the first draw ordinary and the next one the boss
        const char* inPlay;
        const char* broken;
    };
    const Case cases[] = {
        {"first list", {"F0", "F1"}, 0, "F0", "F1"},
        {"pre-drawn boss", {}, 4, "A", "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets.AddList("first", c.first);
        assets.AddList("ordinary", {"A"});
        assets.AddLevel(c.broken, c.stack == 4 ? "Boss" : "Normal");
        // Saves outlive a run, and the win that ends a case raises the counts. Each case therefore
        // sets its starting values before StartRun.
        Saves::StackUsualLevelCompleted().SetValue(c.stack);
        Saves::LevelComplete().SetValue(0);
        Saves::WasFullLevelCicle().SetValue(0);
        engine::LogCapture log;
        StartRun();
        // The next level is spoilt before Launch, while the one to be played stays readable; so
        // the first load succeeds and just the preload fails.
        MakeUnreadable(assets, c.broken);
        Launch();
        ASSERT_EQ(LevelInPlay(), c.inPlay);
        const int playing = manager->LoadLevel()->gameObject()->GetInstanceID();

        const std::string failure = "Level template '" + zentrik_test::LevelAssets::LevelPath(c.broken) + "' failed";
        // Attempts fall at about 0, 1, 3 and 7 s, since the delays add up, and the next one is due
        // at about 15 s. Eight seconds therefore hold exactly four failures.
        StepFrames(static_cast<int>(8 / kFrame));
        EXPECT_EQ(CountLines(log, failure), 4u) << "at once, then after 1, 2 and 4 s";
        EXPECT_EQ(manager->LoadLevel()->gameObject()->GetInstanceID(), playing);
        EXPECT_EQ(LevelObjects(), 1);
        EXPECT_EQ(levelLoads, 1);

        MakeReadable(assets, c.broken, c.stack == 4 ? "Boss" : "Normal");
        // Nine more seconds lead to about 17 s, past the attempt due at 15 s, which now finds a
        // good file. The level in play must still be the same instance: a finished preload waits
        // for the win.
        StepFrames(static_cast<int>(9 / kFrame));
        EXPECT_EQ(manager->LoadLevel()->gameObject()->GetInstanceID(), playing);
        EXPECT_EQ(loader->ReferenceCount(zentrik_test::LevelAssets::LevelPath(c.broken)), 1) << "preloaded now";
        WinAndWait();
        EXPECT_EQ(LevelInPlay(), c.broken);
        EndRun();
    }
}

TEST_F(SceneManagerTest, ABonusLevelPlaysWeaponTenAndGivesTheSelectionBack) {
    // The second argument is the weapon's number, which is what the bonus level goes by: "Laser"
    // is chosen for its 10, not for its place in the list.
    weapons = {Weapon("Rifle", 0, 10.0f), Weapon("Laser", 10, 30.0f)};
    assets.AddList("first", {"Bo", "F1"});
    for (const char* trigger : {"DEFEATE", "WIN", "disable"}) {
        SCOPED_TRACE(trigger);
        Saves::SelectedStoreItem().SetValue("Rifle");
        StartRun(zentrik_test::ManagerFields(), true);
        int constants = 0;
        EventManager::StartListening(EventNames::UPDATE_CONSTANTS, engine::ListenerKey::Tagged(this),
                                     [&](const MyUtilites::EventData&) { ++constants; });
        // The record is cleared after the setup and before the level starts, so the search through
        // it below sees just what the bonus level and its end wrote.
        store.ResetRecord();
        Launch();
        ASSERT_EQ(LevelInPlay(), "Bo");
        EXPECT_EQ(Saves::SelectedStoreItem().Value(), "Laser");
        EXPECT_EQ(constants, 1);
        EXPECT_EQ(store.GetString("SelectedStoreItem"), "Rifle") << "a crash now keeps the player's own weapon";

        if (std::string(trigger) == "disable")
            manager->HideLevel();
        else
            EventManager::EmitEvent(trigger);
        // The selection is back as soon as the call returns, with no frame in between.
        EXPECT_EQ(Saves::SelectedStoreItem().Value(), "Rifle");
        EXPECT_EQ(store.GetString("SelectedStoreItem"), "Rifle");
        // The swap lives in memory only: a kill at any moment of the level finds the player's own weapon stored.
        for (const std::string& call : store.Log()) EXPECT_NE(call, "SetString SelectedStoreItem Laser");
        EndRun();
    }
}

TEST_F(SceneManagerTest, ABonusLevelWithoutWeaponTenKeepsTheSelectedWeapon) {
    weapons = {Weapon("Rifle", 0, 10.0f)};
    assets.AddList("first", {"Bo"});
    Saves::SelectedStoreItem().SetValue("Rifle");
    engine::LogCapture log;
    StartRun(zentrik_test::ManagerFields(), true);
    Launch();
    // The missing weapon is reported as an error, yet the level is still played.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no weapon number 10"));
    EXPECT_EQ(Saves::SelectedStoreItem().Value(), "Rifle");
    EventManager::EmitEvent(EventNames::DEFEATE);
    // Nothing was swapped, so the end of the level has nothing to give back and must not replace
    // the selection with an empty one.
    EXPECT_EQ(Saves::SelectedStoreItem().Value(), "Rifle");
}

TEST_F(SceneManagerTest, TheLabelShowsTheWinCountOrTheLevelName) {
    {
        SCOPED_TRACE("count mode");
        StartRun(zentrik_test::ManagerFields(false));
        Launch();
        // The label counts from one: no wins yet reads "Level 1", and one win reads "Level 2".
        EXPECT_EQ(Label()->text, "Level 1");
        WinAndWait();
        EXPECT_EQ(Label()->text, "Level 2");
        EndRun();
    }
    {
        SCOPED_TRACE("name mode");
        // The count mode above ended with one win. Without this reset the run would start at the
        // second entry and the label would read "F1".
        Saves::LevelComplete().SetValue(0);
        Saves::WasFullLevelCicle().SetValue(0);
        StartRun(zentrik_test::ManagerFields(true));
        Launch();
        EXPECT_EQ(Label()->text, "F0") << "\"(Clone)\" dropped";
        EventManager::EmitEvent(EventNames::UPDATE_TEXT_CURRENT_SPAWN_POINT, 3);
        EXPECT_EQ(Label()->text, "F0   3");
        EndRun();
    }
    {
        SCOPED_TRACE("a short name is shown whole");
        StartRun(zentrik_test::ManagerFields(true));
        // The name "Lv" is shorter than the seven characters of "(Clone)" and does not end in
        // them, so cutting a fixed length off the name would fail here.
        engine::GameObject* placed = world->CreateGameObject("Lv");
        placed->SetTag("LEVEL");
        placed->AddComponent<Zentrik::Level>();
        world->Step(kFrame);
        manager->RunOn();
        EventManager::EmitEvent(EventNames::UPDATE_TEXT_CURRENT_SPAWN_POINT, 2);
        EXPECT_EQ(Label()->text, "Lv   2");
    }
}

TEST_F(SceneManagerTest, RunOnTakesALevelInTheSceneOrCreatesOne) {
    for (bool levelInScene : {false, true}) {
        SCOPED_TRACE(levelInScene ? "level in the scene" : "no level");
        StartRun();
        // The children of the manager are reached by position: 0 is the gameplay container and 2
        // the tap-to-next button. Changing their order in the fixture's scene breaks these checks.
        engine::GameObject* gameplay = manager->transform()->GetChild(0)->gameObject();
        EXPECT_FALSE(gameplay->activeSelf()) << "the gameplay container waits for RunOn";
        engine::GameObject* placed = nullptr;
        if (levelInScene) {
            placed = world->CreateGameObject("Placed");
            // The object gets both the tag and the Level component before RunOn, which then takes
            // it over instead of loading one.
            placed->SetTag("LEVEL");
            placed->AddComponent<Zentrik::Level>();
        }
        world->Step(kFrame);
        manager->RunOn();
        StepFrames(5);
        EXPECT_TRUE(gameplay->activeSelf());
        EXPECT_FALSE(manager->transform()->GetChild(2)->gameObject()->activeSelf())
            << "the tap-to-next button is hidden";
        if (levelInScene) {
            EXPECT_EQ(manager->LoadLevel(), placed->GetComponent<Zentrik::Level>());
            EXPECT_EQ(levelLoads, 0) << "nothing is loaded";
            WinAndWait();
            EXPECT_EQ(LevelObjects(), 1) << "the placed level is released like any other";
            // The placed level stands in for the first entry: the win makes the count 1, so the
            // next level is F1 and not F0.
            EXPECT_EQ(LevelInPlay(), "F1");
        } else {
            EXPECT_EQ(LevelInPlay(), "F0");
            EXPECT_EQ(levelLoads, 1);
        }
        EndRun();
        Saves::LevelComplete().SetValue(0);
    }
}

TEST_F(SceneManagerTest, ARestartWhileALevelIsBeingBuiltLeavesOneLevel) {
    assets.AddLevel("F0", "Normal", 40); // three frames to build
    StartRun();
    world->Step(kFrame);
    manager->RunOn();
    StepFrames(2);
    // Guards the premise: if the level were finished already, the restart would meet a level in
    // play and the rest would test something else.
    ASSERT_EQ(levelLoads, 0) << "still being built";
    EventManager::EmitEvent(EventNames::LEVEL_RESTART);
    ASSERT_TRUE(StepUntilLoaded());
    // The extra frames give the first, abandoned instance time to arrive, so that a second level
    // or a reference left behind would show in the counts below.
    StepFrames(10);
    EXPECT_EQ(LevelInPlay(), "F0");
    EXPECT_EQ(levelLoads, 1);
    EXPECT_EQ(LevelObjects(), 1) << "the instance that was on its way is released when it arrives";
    EXPECT_EQ(loader->ReferenceCount("levels/F0.json"), 1);
}

TEST_F(SceneManagerTest, AWinCountBelowZeroStartsAtTheFirstEntry) {
    // A negative count must neither be used as an index nor be taken for a finished list, so the
    // cycle mark stays at 0 as well.
    Saves::LevelComplete().SetValue(-3); // the debug level setter allows it
    StartRun();
    Launch();
    EXPECT_EQ(LevelInPlay(), "F0");
    EXPECT_EQ(Saves::WasFullLevelCicle().Value(), 0);
}

// A level whose content fails its check is logged once and passed over for the run, wherever it comes from: the
// next first-list entry takes its place, a bag draws another (the draw still counts once), and a bag with nothing
// playable left stops the game.
TEST_F(SceneManagerTest, ALevelThatFailsItsCheckIsPassedOverAndPlayGoesOn) {
    assets.WriteText(zentrik_test::LevelAssets::LevelPath("Bad"), kBrokenLevel);
    assets.WriteText(zentrik_test::LevelAssets::LevelPath("Bad2"), kBrokenLevel);
    assets.AddList("first", {"F0", "Bad", "F1"});
    assets.AddList("ordinary", {"Bad", "A", "Bad2"});
    engine::LogCapture log;
    StartRun();
    Launch();
    ASSERT_EQ(LevelInPlay(), "F0");
    // Three seconds would be long enough for the retry that an unreadable file gets after 1 s. The
    // single error counted below thus shows that bad content is treated differently.
    StepFrames(static_cast<int>(3 / kFrame));
    WinAndWait();
    EXPECT_EQ(LevelInPlay(), "F1");
    EXPECT_EQ(CountLines(log, "Asset 'levels/Bad.json' couldn't be loaded"), 1u) << "one error, never retried";
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Trying again"));

    const int stackBefore = Saves::StackUsualLevelCompleted().Value();
    // Three wins stay short of the boss, so each draw has to come from the ordinary bag, where "A"
    // is the one playable entry.
    for (int win = 0; win < 3; ++win) {
        WinAndWait();
        EXPECT_EQ(LevelInPlay(), "A") << "win " << win;
    }
    EXPECT_EQ(Saves::StackUsualLevelCompleted().Value(), stackBefore + 3) << "one draw counted per level played";
    EXPECT_EQ(CountLines(log, "Asset 'levels/Bad.json' couldn't be loaded"), 1u);
    // Nothing forces a draw to meet "Bad2" before "A", so no error at all is accepted here too.
    EXPECT_LE(CountLines(log, "Asset 'levels/Bad2.json' couldn't be loaded"), 1u);
    EXPECT_FALSE(engine::Application::isStopped());
    EndRun();

    assets.AddList("first", {});
    assets.AddList("ordinary", {"Bad", "Bad2"});
    // Launch is not used here, because it waits for a level and none will ever come.
    StartRun();
    world->Step(kFrame);
    manager->RunOn();
    StepFrames(20);
    EXPECT_TRUE(engine::Application::isStopped());
    EXPECT_NE(engine::Application::stopReason().find("every ordinary level was passed over"), std::string::npos);
    EXPECT_EQ(manager->LoadLevel(), nullptr);
}

TEST_F(SceneManagerTest, ABadLevelListIsNamedAndNoLevelIsCreated) {
    struct Case {
        const char* list;
        nlohmann::json contents;
        const char* message;
    };
    // The number in a message is the zero-based place in the list, so "/levels/1" is the second
    // entry. A fault in the ordinary or boss list stops the game even though the first list is
    // good and F0 could have been loaded.
    const Case cases[] = {
        {"ordinary", {{"levels", nlohmann::json::array()}}, "ordinary.json: /levels: the list is empty"},
        {"boss", {{"levels", nlohmann::json::array()}}, "boss.json: /levels: the list is empty"},
        {"ordinary",
         {{"levels", {"levels/A.json", "levels/Gone.json"}}},
         "/levels/1: 'levels/Gone.json' does not exist"},
        {"first", {{"levels", {"../outside.json"}}}, "first.json: /levels/0: '../outside.json' is refused"},
        {"boss", {{"levels", "levels/X.json"}}, "boss.json: /levels: expected an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // All three lists are put right before one is spoilt, so a case never carries the fault of
        // the one before it.
        assets.AddList("first", {"F0", "F1"});
        assets.AddList("ordinary", {"A", "B", "C", "D"});
        assets.AddList("boss", {"X"});
        assets.Write("lists/" + std::string(c.list) + ".json", c.contents);
        engine::LogCapture log;
        StartRun();
        world->Step(kFrame);
        manager->RunOn();
        StepFrames(10);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message));
        EXPECT_TRUE(engine::Application::isStopped()) << "nothing can be played: the game stops";
        EXPECT_EQ(manager->LoadLevel(), nullptr);
        EXPECT_EQ(LevelObjects(), 0);
        EndRun();
        // The reset clears the stop that this case caused. The assets path and the lockstep loads
        // are set again after it, in this order, so the next case starts with the same settings.
        engine::Application::ResetForTests();
        engine::Application::SetAssetsPath(assets.Root());
        engine::Application::SetLockstepLoads(true);
    }
}

TEST_F(SceneManagerTest, FunnelStepsAndTheFirstSceneEventGoOutOnceAnInstallation) {
    StartRun();
    world->CreateGameObject("GameManager")->AddComponent<Zentrik::GameManager>();
    // The two entries are there without a frame having been stepped: they go out while the
    // component is being added.
    EXPECT_EQ(analytics.Names(), (std::vector<std::string>{"technical", "flush"}));
    EXPECT_EQ(analytics.Entries()[0].params,
              (platform::AnalyticsParams{{"step_name", "03_game_scene_load"}, {"first_start", 1}}));
    // Cleared so that the next list begins with the events of Launch and entry 0 is the level
    // step.
    analytics.Clear();
    Launch();
    // The restart loads a level a second time; the list below still holds one level step and one
    // first-scene event.
    EventManager::EmitEvent(EventNames::LEVEL_RESTART);
    ASSERT_TRUE(StepUntilLoaded());
    StepFrames(2);
    EXPECT_EQ(analytics.Names(), (std::vector<std::string>{"technical", "flush", "First Scene Loaded"}));
    EXPECT_EQ(analytics.Entries()[0].params,
              (platform::AnalyticsParams{{"step_name", "04_load_level"}, {"first_start", 1}}));
    EXPECT_EQ(Saves::GameFirstStart().Value(), 1);
    EXPECT_EQ(Saves::FirstSceneLoaded().Value(), 1);
    EXPECT_EQ(Zentrik::GameManager::Instance()->LevelName, "F0");
    EXPECT_EQ(Zentrik::GameManager::Instance()->LevelType, "Normal");
    EXPECT_FALSE(Zentrik::GameManager::Instance()->IsRandom);

    EndRun();
    analytics.Clear();
    StartRun();
    world->CreateGameObject("GameManager")->AddComponent<Zentrik::GameManager>();
    Launch();
    EXPECT_EQ(analytics.Names(), (std::vector<std::string>{"technical", "flush", "technical", "flush"}));
    // The second run keeps the saves, so the level step goes out again, now with first_start 0,
    // while the first-scene event is missing. Entry 2 is the second "technical", as this time the
    // list was not cleared after the first pair.
    EXPECT_EQ(analytics.Entries()[2].params,
              (platform::AnalyticsParams{{"step_name", "04_load_level"}, {"first_start", 0}}));
}

TEST_F(SceneManagerTest, ALevelCountChangeClearsTheBuildMark) {
    StartRun();
    Launch();
    Saves::DidBuildInCurrentLeve().SetValue(1);
    Saves::LevelCompleteOther().Add(1);
    EXPECT_EQ(Saves::DidBuildInCurrentLeve().Value(), 0);
    // The change above cleared the mark, so it has to be set again before the last check can tell
    // a silent manager from a listening one.
    Saves::DidBuildInCurrentLeve().SetValue(1);
    manager->SetEnabled(false);
    Saves::LevelComplete().Add(1);
    EXPECT_EQ(Saves::DidBuildInCurrentLeve().Value(), 1) << "no longer heard once disabled";
}

} // namespace
