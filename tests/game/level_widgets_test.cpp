// The level flow's small widgets: the kill progress bar, the level label, the bare-scene tap panels, the leave
// and replay buttons of the in-level panel, and the weapon catalogue GameManager keeps.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/log.h"
#include "engine/ui/ui.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/panel.h"
#include "game/core/panel_manager.h"
#include "game/core/pref_keys.h"
#include "game/core/saves.h"
#include "game/level/game_manager.h"
#include "game/level/level_buttons.h"
#include "game/level/level_progress_bar.h"
#include "game/level/tap_panels.h"
#include "tests/game/ad_rig.h"
#include "tests/game/level_fixture.h"

namespace {

using Modules::Saves::Saves;
using MyUtilites::EventManager;
using Strings = std::vector<std::string>;
namespace Names = MyUtilites::EventNames;

// The parameter's value in an event's parameters (an empty text when absent).
platform::AnalyticsValue ParamOf(const platform::AnalyticsParams& params, const std::string& key) {
    // A linear search, so with a repeated key the first entry wins. An absent key gives empty
    // text, which a test sees as "" rather than as a failure.
    for (const auto& [k, v] : params)
        if (k == key) return v;
    return platform::AnalyticsValue(std::string());
}

// The panel manager of a scene with one empty panel, so a scene "holds UI".
void AddPanelManager(engine::World& world, const std::vector<int>& ids = {8}) {
    // Built switched off, so that the panel list and the first panel's id are in place before
    // anything on the canvas is enabled.
    engine::GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->SetActive(false);
    canvas->AddComponent<engine::Canvas>();
    auto* ui = canvas->AddComponent<Modules::UI::UI>();
    std::vector<engine::GameObject*> panels;
    for (int id : ids) {
        // The name carries the id ("Panel12" for 12), and the leave button test finds its panel by
        // that name.
        engine::GameObject* panel = world.CreateGameObject("Panel" + std::to_string(id), canvas->transform());
        panel->SetActive(false);
        panel->AddComponent<Ostrevan::Panel>()->SetId(id);
        panels.push_back(panel);
    }
    ui->SetCanvasPanels(panels);
    // The first id is the panel to open at the start. The list must not be empty, because front()
    // of an empty vector is undefined.
    ui->SetInitPanelId(ids.front());
    canvas->SetActive(true);
}

class LevelWidgetsTest : public zentrik_test::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        assets.AddOneLevelLists();
        // The observer notes each event by name only and drops its data. It holds a pointer to
        // this fixture, so TearDown has to take it away again.
        EventManager::SetEmitObserver(
            [this](const std::string& name, const MyUtilites::EventData&) { emitted.push_back(name); });
    }
    void TearDown() override {
        // Removed before the base fixture tears down, so events sent while the world goes are not
        // recorded and no observer is left pointing at a finished fixture.
        EventManager::SetEmitObserver({});
        LevelFixture::TearDown();
    }

    // The bar with its first child (hidden until Init) and its two level labels.
    Zentrik::LevelProgressBar* MakeBar() {
        engine::GameObject* object = world->CreateGameObject("LevelProgressBar");
        // Off until SetParts has run, so the bar is first enabled with its image and labels
        // already set.
        object->SetActive(false);
        // Body has to be made before Prev and Next: the bar shows its first child in Init, and the
        // test looks at GetChild(0) for it.
        engine::GameObject* body = world->CreateGameObject("Body", object->transform());
        body->SetActive(false);
        auto* bar = object->AddComponent<Zentrik::LevelProgressBar>();
        fill = body->AddComponent<engine::Image>();
        prev = world->CreateGameObject("Prev", object->transform())->AddComponent<engine::Text>();
        next = world->CreateGameObject("Next", object->transform())->AddComponent<engine::Text>();
        bar->SetParts(fill, prev, next);
        object->SetActive(true);
        return bar;
    }

    // Event names in the order they were sent, since SetUp or since a test last cleared the list.
    // The replay test also adds its hub call here, to compare the order of the two.
    Strings emitted;
    // These three are null until MakeBar runs, and afterwards point at components owned by the
    // world, so they are of use only while that world exists.
    engine::Image* fill = nullptr;
    engine::Text* prev = nullptr;
    engine::Text* next = nullptr;
};

TEST_F(LevelWidgetsTest, TheKillBarCreepsToItsShareAndARevivalLowersOnlyTheTarget) {
    Boot();
    ASSERT_TRUE(StepUntilLoaded());
    StepFrames(2); // the level has announced itself
    Saves::LevelComplete().SetValue(3);
    // Made only after the level has loaded, because a LEVEL_DID_LOAD arriving later would empty
    // the bar in the middle of the checks.
    Zentrik::LevelProgressBar* bar = MakeBar();
    EXPECT_EQ(manager->LevelProgressBar(), bar) << "registered while enabled";
    // With 5 enemies each kill is worth 0.2 of the bar. The labels come from the stored count of
    // completed levels: 3 gives "4" for the current level and "5" for the one after.
    bar->Init(5);
    EXPECT_TRUE(bar->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_EQ(prev->text, "4");
    EXPECT_EQ(next->text, "5");

    EventManager::EmitEvent(Names::ON_KILL_ENEMY);
    EventManager::EmitEvent(Names::ON_KILL_ENEMY);
    // Two kills have set the target to 2 / 5 = 0.4, but one frame moves the fill by a single step
    // of 0.01, however many kills came before it.
    world->Step(kFrame);
    EXPECT_NEAR(bar->Fill(), 0.01f, 1e-6f) << "0.01 a frame";
    // From 0.01 to 0.4 takes about 39 more frames, so 80 leave ample time to run past the target
    // if the bar did not stop. The upper bound allows one extra step, since repeated float
    // additions of 0.01 may land just short of 0.4.
    StepFrames(80);
    EXPECT_GE(bar->Fill(), 0.4f - 1e-6f);
    EXPECT_LT(bar->Fill(), 0.4f + 0.0101f) << "it stops at 2 of 5";
    EXPECT_FLOAT_EQ(fill->fillAmount, bar->Fill());

    const float reached = bar->Fill();
    // The event's number is how many enemies came back: the count goes from 2 to 0 and the target
    // to 0. Ten frames would be enough to show the fill creeping down, if it did.
    EventManager::EmitEvent(Names::ON_RELOAD_ENEMY, 2);
    StepFrames(10);
    EXPECT_EQ(bar->LastCount(), 0);
    EXPECT_FLOAT_EQ(bar->Fill(), reached) << "a revival lowers the target, not the fill";

    // A new level clears the bar (the scene manager on "LEVEL_DID_LOAD").
    EventManager::EmitEvent(Names::LEVEL_DID_LOAD);
    EXPECT_FLOAT_EQ(bar->Fill(), 0.0f);

    // Disabling takes the bar off the manager and stops it hearing kills; enabling registers it
    // again. The count was already 0 after the revival, so a kill heard while hidden would show as
    // 1.
    bar->gameObject()->SetActive(false);
    EXPECT_EQ(manager->LevelProgressBar(), nullptr);
    EventManager::EmitEvent(Names::ON_KILL_ENEMY);
    EXPECT_EQ(bar->LastCount(), 0) << "a hidden bar does not count";
    bar->gameObject()->SetActive(true);
    EXPECT_EQ(manager->LevelProgressBar(), bar);
    // Counts over the whole test, so neither the new level nor the switch off and on may announce
    // the start of progress again.
    EXPECT_EQ(std::count(emitted.begin(), emitted.end(), Names::STARTED_PROGRESS_LEVEL), 1);
}

TEST_F(LevelWidgetsTest, ABarWithoutEnemiesStaysEmpty) {
    Boot();
    ASSERT_TRUE(StepUntilLoaded());
    StepFrames(2); // the level has announced itself
    Zentrik::LevelProgressBar* bar = MakeBar();
    // With zero enemies a kill's share would be a division by zero. The exact comparison below
    // fails for an infinite or NaN fill as well as for one that merely moved.
    bar->Init(0);
    EventManager::EmitEvent(Names::ON_KILL_ENEMY);
    StepFrames(20);
    EXPECT_EQ(bar->Fill(), 0.0f);
}

TEST_F(LevelWidgetsTest, TheLevelLabelShowsTheRawLevelPlusOne) {
    struct Case {
        const char* name;
        int stored; // -1: no key
        const char* label;
    };
    const Case cases[] = {{"no key", -1, "Level 1"}, {"index 0", 0, "Level 1"}, {"index 4", 4, "Level 5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store outlasts a run, so the level of the previous case has to go before the "no
        // key" state can be trusted to be one.
        store.DeleteKey(Modules::Saves::PrefKeys::Level);
        if (c.stored >= 0) store.SetInt(Modules::Saves::PrefKeys::Level, c.stored);
        StartRun();
        auto* text = world->CreateGameObject("Label")->AddComponent<engine::Text>();
        // Differs from each expected label, in capitals too, so the check passes only if the
        // component has rewritten the text.
        text->text = "LEVEL";
        auto* label = text->gameObject()->AddComponent<Zentrik::LevelText>();
        label->SetText(text);
        EventManager::EmitEvent(Names::LEVEL_DID_LOAD);
        EXPECT_EQ(text->text, c.label);
        EndRun();
    }
}

// TapToPlay and TapToContinue: shown on their event, a click hides and emits; under UI the object goes.
TEST_F(LevelWidgetsTest, TheTapPanelsWorkInABareSceneAndStepAsideForThePanels) {
    struct Case {
        const char* name;
        bool withUi;
    };
    // Both passes build the same objects; only the panel manager differs. It is added first, so
    // the tap panels find it when they start.
    for (bool withUi : {false, true}) {
        SCOPED_TRACE(withUi ? "scene with UI" : "bare scene");
        StartRun();
        if (withUi) AddPanelManager(*world);
        engine::GameObject* play = world->CreateGameObject("TapToPlay");
        engine::GameObject* playButton = world->CreateGameObject("Button", play->transform());
        // Hidden from the start, so in the bare scene a visible button can only come from the
        // panel reacting to its event.
        playButton->SetActive(false);
        playButton->AddComponent<engine::Button>();
        play->AddComponent<Zentrik::TapToPlay>();
        engine::GameObject* next = world->CreateGameObject("TapToContinue");
        engine::GameObject* nextButton = world->CreateGameObject("Button", next->transform());
        nextButton->SetActive(false);
        nextButton->AddComponent<engine::Button>();
        next->AddComponent<Zentrik::TapToContinue>();
        // The panels decide in this frame whether to stay: under UI each switches its whole object
        // off, which also keeps it from hearing the events sent below.
        world->Step(kFrame);
        EXPECT_EQ(play->activeSelf(), !withUi);
        EXPECT_EQ(next->activeSelf(), !withUi);
        if (withUi) {
            EventManager::EmitEvent(Names::LEVEL_DID_LOAD);
            EventManager::EmitEvent(Names::MISSION_END);
            EXPECT_FALSE(playButton->activeSelf());
            EXPECT_FALSE(nextButton->activeSelf());
            EndRun();
            continue;
        }
        EventManager::EmitEvent(Names::LEVEL_DID_LOAD);
        EXPECT_TRUE(playButton->activeSelf());
        EXPECT_FALSE(nextButton->activeSelf());
        // Drops LEVEL_DID_LOAD and all before it, so the list begins with what the first click
        // sends. MISSION_END in the expected list is the test's own event between the two clicks.
        emitted.clear();
        ASSERT_TRUE(playButton->GetComponent<engine::Button>()->Click());
        EXPECT_FALSE(playButton->activeSelf());
        EventManager::EmitEvent(Names::MISSION_END);
        ASSERT_TRUE(nextButton->GetComponent<engine::Button>()->Click());
        EXPECT_FALSE(nextButton->activeSelf());
        // The min matters: a plain resize to 3 would pad a shorter list with empty names instead
        // of leaving it short.
        emitted.resize(std::min<size_t>(emitted.size(), 3)); // the scene manager answers "WIN" in turn
        EXPECT_EQ(emitted, (Strings{Names::TAP_TO_PLAY, Names::MISSION_END, Names::WIN}));
        EndRun();
    }
}

TEST_F(LevelWidgetsTest, TheRestartScreenFadesToBlackAfterItsDelayThenOffersTheRestart) {
    StartRun();
    engine::GameObject* screen = world->CreateGameObject("TapToRestart");
    auto* back = world->CreateGameObject("Back", screen->transform())->AddComponent<engine::Image>();
    // Opaque white, the opposite of the expected start colour, so the check below proves that the
    // component set it.
    back->color = engine::Color{1, 1, 1, 1};
    engine::GameObject* text = world->CreateGameObject("TheEnd", screen->transform());
    engine::GameObject* button = world->CreateGameObject("Button", screen->transform());
    button->SetActive(false);
    button->AddComponent<engine::Button>();
    auto* restart = screen->AddComponent<Zentrik::TapToRestart>();
    // A delay of 1 s, followed by a fade that also lasts 1 s: alpha is 0 until 1 s, 0.5 at 1.5 s
    // and 1 from 2 s on.
    restart->SetParts(1.0f, back, text);
    world->Step(kFrame);
    EXPECT_EQ(back->color, (engine::Color{0, 0, 0, 0})) << "transparent black at start";
    EXPECT_FALSE(text->activeSelf());

    EventManager::EmitEvent(Names::DEFEATE);
    StepFrames(18); // 0.9 s: still waiting
    EXPECT_EQ(back->color.a, 0.0f);
    StepFrames(12); // 1.5 s: half way
    EXPECT_NEAR(back->color.a, 0.5f, 0.1f);
    // Sent in the middle of the fade on purpose. If it began a new delay and fade, the screen
    // would still be clear at 2.1 s, when the checks below want it black with its button shown.
    EventManager::EmitEvent(Names::DEFEATE);
    EXPECT_TRUE(restart->IsFading()) << "a second defeat starts no second fade";
    EXPECT_FALSE(button->activeSelf());
    StepFrames(12); // 2.1 s
    EXPECT_EQ(back->color, (engine::Color{0, 0, 0, 1}));
    EXPECT_TRUE(button->activeSelf());
    EXPECT_TRUE(text->activeSelf());

    emitted.clear();
    // The click both asks for the restart and puts the screen back to its starting look, so a
    // later defeat can fade it again.
    ASSERT_TRUE(button->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(emitted, Strings{Names::LEVEL_RESTART});
    EXPECT_EQ(back->color.a, 0.0f);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(text->activeSelf());
    EXPECT_FALSE(restart->IsFading());
}

TEST_F(LevelWidgetsTest, UnderThePanelsTheRestartScreenIsOffYetSetUp) {
    StartRun();
    AddPanelManager(*world);
    engine::GameObject* screen = world->CreateGameObject("TapToRestart");
    auto* back = world->CreateGameObject("Back", screen->transform())->AddComponent<engine::Image>();
    engine::GameObject* text = world->CreateGameObject("TheEnd", screen->transform());
    // With no delay, a defeat that was heard would start the fade at once, and the 30 frames (1.5
    // s) below would see it through. An alpha still at 0 therefore means that the event never
    // arrived.
    screen->AddComponent<Zentrik::TapToRestart>()->SetParts(0.0f, back, text);
    world->Step(kFrame);
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_EQ(back->color, (engine::Color{0, 0, 0, 0}));
    EXPECT_FALSE(text->activeSelf());
    EventManager::EmitEvent(Names::DEFEATE);
    StepFrames(30);
    EXPECT_EQ(back->color.a, 0.0f) << "off, it does not hear the defeat";
}

TEST_F(LevelWidgetsTest, TheReplayButtonPutsAFreshCopyInPlaceAndStartsItAgain) {
    Boot();
    auto* button = world->CreateGameObject("Replay")->AddComponent<engine::Button>();
    button->gameObject()->AddComponent<Zentrik::RestartLevel>();
    std::vector<Ostrevan::LevelType> starts;
    // The hub call goes into the same list as the events, so that one list shows which came first.
    hub->OnGameStart.AddAnonymous([&](Ostrevan::LevelType type) {
        starts.push_back(type);
        emitted.push_back("OnGameStart");
    });
    world->Step(kFrame);
    // Which half of the test runs is settled at build time: other builds check only that the
    // button hides itself, and leave here.
    if constexpr (!engine::Application::kDevelopmentBuild) {
        EXPECT_FALSE(button->gameObject()->activeSelf()) << "a development aid only";
        return;
    }
    ASSERT_TRUE(button->gameObject()->activeSelf()) << "a development build keeps it";
    emitted.clear();
    ASSERT_TRUE(button->Click());
    // Guards the two lookups by index. More events may follow, as the fresh level loads, so only
    // the first two are fixed: the old level is left before the game starts again.
    ASSERT_GE(emitted.size(), 2u);
    EXPECT_EQ(emitted[0], Names::LEVEL_BACK);
    EXPECT_EQ(emitted[1], "OnGameStart");
    EXPECT_EQ(starts, std::vector<Ostrevan::LevelType>{Ostrevan::LevelType::Normal});
}

TEST_F(LevelWidgetsTest, ThePathsDebugButtonsEmitTheirEvents) {
    StartRun();
    engine::GameObject* add = world->CreateGameObject("AddEnemySpawn");
    add->AddComponent<engine::Button>();
    add->AddComponent<Zentrik::AddEnemySpawn>();
    engine::GameObject* next = world->CreateGameObject("NextPointSpawn");
    next->AddComponent<engine::Button>();
    next->AddComponent<Zentrik::NextPointSpawn>();
    world->Step(kFrame);
    // Clears what the start of the run sent, so the exact comparison below also shows that each
    // click sends one event and no more.
    emitted.clear();
    ASSERT_TRUE(add->GetComponent<engine::Button>()->Click());
    ASSERT_TRUE(next->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(emitted, (Strings{Names::ADD_ENEMY_ON_SPAWN, Names::PLAYER_NEXT_POINT_SPAWN}));
}

TEST_F(LevelWidgetsTest, GameManagerReadsItsWeaponCatalogue) {
    engine::Application::SetAssetsPath(ZENTRIK_ASSETS_DIR);
    StartRun();
    engine::GameObject* object = world->CreateGameObject("GameManager");
    // The catalogue's path has to be set before the manager is enabled, or it would start without
    // one to read.
    object->SetActive(false);
    auto* gameManager = object->AddComponent<Zentrik::GameManager>();
    gameManager->SetSkins(engine::AssetRef{"catalogue/weapons.json"});
    object->SetActive(true);
    // An ASSERT, because the next line takes the first page by index.
    ASSERT_FALSE(gameManager->Skins().StorePages().empty());
    EXPECT_FALSE(gameManager->Skins().StorePages()[0].Items().empty());
    EXPECT_FALSE(engine::Application::isStopped());
}

// The leave button, on the hub and the ad wrapper of a running game.
class LeaveButtonTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        UseSettings(settings);
    }
    Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
};

// Up to the threshold (2 levels) the leave goes on at once; past it, after a LeaveGame interstitial. Either way
// the trial weapon goes, then "LEVEL_BACK", the start panel and "level_finish" "leave", in that order.
TEST_F(LeaveButtonTest, LeavingSkipsTheInterstitialUpToTheThresholdAndThenRunsInOrder) {
    // The two sides of the threshold: 2 is the last count that leaves at once, 3 the first that
    // shows the advertisement.
    for (int levelsDone : {2, 3}) {
        SCOPED_TRACE(testing::Message() << levelsDone << " levels done");
        // A new service for each case, so the interstitial calls counted below are this case's
        // alone. It is declared outside the inner block because it must outlast the rig that uses
        // it.
        platform::FakeAdService fresh;
        fresh.SetClock(zentrik_test::CurrentWorldAdClock());
        platform::SetAdMediation(&fresh);
        Strings log;
        {
            zentrik_test::AdRig rig(fresh);
            rig.world.CreateGameObject("EventManager")->AddComponent<MyUtilites::EventManager>();
            // Panel 8 opens first, 9 is the start panel that leaving must open, and 12 is the
            // in-level panel that holds the button.
            AddPanelManager(rig.world, {8, 9, 12});
            Saves::LevelComplete().SetValue(levelsDone);
            Saves::SelectedTryGunItem().SetValue("Rifle");
            rig.RunFor(31.0); // past the cooldown, both units loaded
            rig.hub->OnGameStart.Invoke(Ostrevan::LevelType::Normal);
            rig.Frames(2);
            // The leave button lives in the in-level panel, which the start panel replaces.
            engine::GameObject* gameplay = nullptr;
            // Goes through whole subtrees from the roots and compares names, so the panel is found
            // wherever it hangs.
            for (engine::GameObject* root : rig.world.AllRoots())
                root->VisitSubtree([&](engine::GameObject* go) { gameplay = go->name() == "Panel12" ? go : gameplay; });
            ASSERT_NE(gameplay, nullptr);
            auto* button = rig.world.CreateGameObject("Leave", gameplay->transform())->AddComponent<engine::Button>();
            button->gameObject()->AddComponent<Zentrik::RefreshLevel>();
            Saves::SelectedTryGunItem().OnChanged.AddAnonymous(
                [&](const std::string& value) { log.push_back("try gun '" + value + "'"); });
            // Saved value, events and panels all write to one log, which is what makes their order
            // comparable. The observers are attached only now, so the log holds nothing from the
            // start of the game.
            EventManager::SetEmitObserver(
                [&](const std::string& name, const MyUtilites::EventData&) { log.push_back("emit " + name); });
            Modules::UI::UI::SetOpenObserver([&](int id) { log.push_back("panel " + std::to_string(id)); });
            rig.analytics.Clear();
            ASSERT_TRUE(button->Click());
            // Its result is left unchecked, since either answer is fine; what counts is that the
            // final log holds each step once.
            button->Click(); // a second tap: the panel is gone, or the ad is on screen
            if (levelsDone > 2) {
                EXPECT_EQ(log, Strings{}) << "nothing goes on while the advertisement is up";
            }
            // Time for the interstitial to finish and the held-back leave to go on. Without an
            // advertisement the steps are already done and nothing should be added.
            rig.RunFor(2.0);
            std::string placement;
            // Analytics are read after the run, so level_finish joins the log behind the steps the
            // observers saw.
            for (const auto& e : rig.analytics.Entries()) {
                if (e.name == "level_finish") log.push_back("level_finish " + ParamOf(e.params, "result").AsString());
                if (e.name == "video_ads_started") placement = ParamOf(e.params, "placement").AsString();
            }
            // Both observers refer to the local log, and they go before the rig is torn down so
            // that its closing events do not end up there.
            EventManager::SetEmitObserver({});
            Modules::UI::UI::SetOpenObserver({});
            const int shown = rig.Calls("ShowAd interstitial");
            EXPECT_EQ(shown, levelsDone > 2 ? 1 : 0);
            EXPECT_EQ(placement, levelsDone > 2 ? "LeaveGame" : "");
        }
        // Puts the fixture's own service back before the local one is destroyed at the end of this
        // pass, so the global pointer never dangles.
        platform::SetAdMediation(&ads);
        EXPECT_EQ(log, (Strings{"try gun ''", "emit LEVEL_BACK", "panel 9", "level_finish leave"}));
        EXPECT_EQ(Saves::SelectedTryGunItem().Value(), "");
        // The next case starts from fresh records (and without this case's listener).
        Saves::ResetForTests();
        store.DeleteAll();
    }
}

} // namespace
