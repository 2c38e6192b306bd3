/*
 * Runs the game's start-up, weapon lookup and loading-scene helpers against in-memory services,
 * and checks what they store, report and log. Boot plays one application start: it drops the old
 * world, resets the process-wide state, builds the loading objects and steps a single frame. The
 * preference store outlives a Boot within a test, so a second call acts as a restart and a
 * different version string as an update. The tests after the start-up ones build small worlds of
 * their own. Saves, GameSystem, Application and the platform services are shared by the whole
 * process, so the tests that set them up also put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/scene_manager.h"
#include "engine/runtime/world.h"
#include "game/core/saves.h"
#include "game/core/scene_loading.h"
#include "game/level/data_game.h"
#include "game/level/game_scene_manager.h"
#include "game/level/initialize.h"
#include "game/level/rewrite_weapon_save.h"
#include "game/services/advertising.h"
#include "game/services/game_system.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/services/analytics.h"
#include "scene_files.h"

using Modules::Saves::Saves;

namespace {

// Remembers whether the player values existed when start-up started this service.
class ProbeSecondAnalytics final : public platform::SecondAnalyticsService {
public:
    void Initialize() override {
        ++initializeCount;
        // Sampled during the call, because a check made after Boot could not tell which of the two
        // came first.
        savesExisted = Saves::IsCreated();
    }
    // Boot does not reset this, so it adds up over the starts of one test.
    int initializeCount = 0;
    bool savesExisted = false;
};

// The defaults describe a complete start; a test overrides just the part it wants to be absent or
// broken.
struct BootOptions {
    bool withCatalogue = true;
    std::string settings = "settings/game_settings.json";
};

// The test framework builds a new fixture for each test, so the store begins empty there and
// carries values only from one Boot to the next.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The services are handed over as pointers to fixture members, which is why TearDown has
        // to unhook them before the fixture goes away.
        platform::SetPrefs(&store);
        platform::SetAnalytics(&analytics);
        platform::SetSecondAnalytics(&second);
        engine::Application::ResetForTests();
        engine::Application::SetAssetsPath(ZENTRIK_ASSETS_DIR);
    }
    void TearDown() override {
        // The world goes first, so its components are destroyed while the registry, the game
        // system and the services are still in place.
        world.reset();
        Saves::ResetForTests();
        Ostrevan::GameSystem::ResetForTests();
        engine::Application::ResetForTests();
        platform::SetSecondAnalytics(nullptr);
        platform::SetAnalytics(nullptr);
        platform::SetPrefs(nullptr);
    }

    // One start of the application over the same store: a fresh process (registry and holder) and a fresh
    // loading scene with the ad wrapper, the catalogue and the start-up object, then the first frame.
    void Boot(const std::string& version, BootOptions options = {}) {
        // The old world must be gone before new objects are made: DataGame is reached through a
        // static instance, and a second one does not displace the first while it lives.
        world.reset();
        Saves::ResetForTests();
        Ostrevan::GameSystem::ResetForTests();
        // Leaves the events of this start alone in the recorder. The store keeps its contents, and
        // Application is not reset either, so a test that has stopped the run must do that itself
        // before booting again.
        analytics.Clear();
        engine::Application::SetVersionForTests(version);
        world = std::make_unique<engine::World>();
        world->CreateGameObject("Advertising")->AddComponent<Modules::Advertising::Advertising>();
        if (options.withCatalogue) {
            engine::GameObject* data = world->CreateGameObject("DataGame");
            // The object stays inactive until the catalogue path is set, so the component has its
            // data by the time it is activated.
            data->SetActive(false);
            data->AddComponent<Ostrevan::DataGame>()->SetWeaponsData({"catalogue/weapons.json"});
            data->SetActive(true);
        }
        engine::GameObject* start = world->CreateGameObject("Initialize");
        auto* initialize = start->AddComponent<Ostrevan::Initialize>();
        initialize->SetSelectedPlayer("Rifle");
        // With an empty path the setter is not called at all, which differs from naming a file
        // that does not exist.
        if (!options.settings.empty()) initialize->SetSettings({options.settings});
        start->AddComponent<Modules::Store::ReWriteWeaponSave>();
        // Checks made directly after Boot therefore see the work of one frame and nothing later.
        world->Step(0.02f);
    }

    // first_start of the funnel step, or -1 when it was not sent.
    int FirstStartOf(const std::string& step) const {
        for (const auto& e : analytics.Entries()) {
            // The size check guards the indexing below. Parameters are read by position, step name
            // first and first_start second, so swapping them in the sender would make this return
            // -1.
            if (e.name != "technical" || e.params.size() != 2) continue;
            if (e.params[0].second == platform::AnalyticsValue(step)) return e.params[1].second.AsInt();
        }
        return -1;
    }
    // Position of the first exact match in the store's log, or -1 when the line is absent.
    // Comparing two positions tells which write came earlier.
    long LogIndex(const std::string& line) const {
        const auto& log = store.Log();
        auto it = std::find(log.begin(), log.end(), line);
        return it == log.end() ? -1 : static_cast<long>(it - log.begin());
    }

    platform::MemoryPreferenceStore store;
    platform::RecordingAnalytics analytics;
    ProbeSecondAnalytics second;
    std::unique_ptr<engine::World> world;
};

TEST_F(StartUpTest, FirstStartReportsStoresTheDefaultsAndHandsOverOnceTheGameSceneAppears) {
    store.SetString("SelectedTruGUnItem", "Shotgun");  // a trial weapon pending from a crashed run
    Boot("1.0");

    EXPECT_EQ(second.initializeCount, 1);
    EXPECT_FALSE(second.savesExisted) << "the player values were read before the tuning asset was handed over";
    // Compares names and order together, and asserts because the lines below index the first three
    // entries.
    ASSERT_EQ(analytics.Names(), (std::vector<std::string>{"AppOpen", "Notification", "technical", "flush"}));
    EXPECT_FALSE(analytics.Entries()[0].hasParams);
    EXPECT_EQ(analytics.Entries()[1].params,
              (platform::AnalyticsParams{{"NotificationSetting", "True"}}));
    EXPECT_EQ(analytics.Entries()[2].params,
              (platform::AnalyticsParams{{"step_name", "01_initialize"}, {"first_start", 1}}));

    EXPECT_EQ(store.GetString("SelectedTruGUnItem", "?"), "");
    EXPECT_EQ(store.GetString("SelectedStoreItem"), "Rifle");
    EXPECT_EQ(store.GetString("CurrentApplicationVersion"), "1.0");
    EXPECT_EQ(Saves::GoldUpgradeDamage().Value(), 100) << "the registry took its defaults from the asset";
    EXPECT_FALSE(store.HasKey("RiflePrice")) << "no weapon record is written on a first start";

    // No game scene for a while: the hand-over keeps checking.
    for (int i = 0; i < 5; ++i) world->Step(0.02f);
    // Drops the start's own events, so the names below are those sent while the manager is being
    // added.
    analytics.Clear();
    auto* manager = world->CreateGameObject("GameSceneManager")->AddComponent<Zentrik::GameSceneManager>();
    EXPECT_EQ(analytics.Names(), (std::vector<std::string>{"technical", "flush"}));
    EXPECT_EQ(FirstStartOf("03_game_scene_load"), 1);
    // The funnel step is reported while the component is added, but the manager is not called
    // until the next frame, so the count is still 0 here.
    EXPECT_EQ(manager->RunOnCount(), 0);
    world->Step(0.02f);
    EXPECT_EQ(manager->RunOnCount(), 1) << "called in the first frame in which the manager exists";
    // Further frames show that the hand-over happens once and then stops checking.
    for (int i = 0; i < 5; ++i) world->Step(0.02f);
    EXPECT_EQ(manager->RunOnCount(), 1);
}

TEST_F(StartUpTest, AnUpdateRewritesTheWeaponsOnceBeforeTheNewVersionIsStored) {
    Boot("1.0");
    // 99 serves as a marker: it survives a start of the same version, while a rewrite from the
    // catalogue turns it into 7.
    store.SetFloat("RifleDamage", 99.0f);  // as an upgrade would leave it

    {
        SCOPED_TRACE("second start, same version");
        Boot("1.0");
        EXPECT_EQ(FirstStartOf("01_initialize"), 0);
        EXPECT_EQ(store.GetFloat("RifleDamage"), 99.0f);
        EXPECT_FALSE(store.HasKey("RiflePrice"));
    }
    {
        SCOPED_TRACE("start after an update");
        store.SetString("SelectedStoreItem", "Laser");  // a weapon the new catalogue no longer has
        // Starts a new record, so the positions looked up below belong to the update and not to
        // earlier starts.
        store.ResetRecord();
        Boot("2.0");
        EXPECT_EQ(FirstStartOf("01_initialize"), 0);
        EXPECT_EQ(store.GetFloat("RifleDamage"), 7.0f);
        EXPECT_EQ(store.GetFloat("RocketDamage"), 60.0f);
        EXPECT_EQ(store.SetCount("RifleDamage"), 2) << "first sight, then the one rewrite";
        // A stored weapon missing from the catalogue becomes "Default", not the "Rifle" that Boot
        // passes to Initialize.
        EXPECT_EQ(store.GetString("SelectedStoreItem"), "Default");
        const long rewrite = LogIndex("SetFloat RocketDamage 60");
        const long version = LogIndex("SetString CurrentApplicationVersion 2.0");
        // Needed before the comparison: a missing rewrite gives -1, which would pass as smaller
        // than the version's position.
        ASSERT_GE(rewrite, 0);
        ASSERT_GE(version, 0);
        EXPECT_LT(rewrite, version) << "the version is stored only after the rewrite";
    }
    {
        SCOPED_TRACE("next start of the new version");
        store.SetFloat("RifleDamage", 99.0f);
        Boot("2.0");
        EXPECT_EQ(store.GetFloat("RifleDamage"), 99.0f);
    }
}

TEST_F(StartUpTest, AnUpdateWithoutACatalogueKeepsTheOldVersionAndStillHandsOver) {
    Boot("1.0");
    engine::LogCapture log;
    Boot("2.0", {.withCatalogue = false});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no weapon catalogue"));
    EXPECT_EQ(store.GetString("CurrentApplicationVersion"), "1.0") << "so the rewrite is tried again next start";
    // The failed rewrite must not block the hand-over; the manager is still called in its first
    // frame.
    auto* manager = world->CreateGameObject("GameSceneManager")->AddComponent<Zentrik::GameSceneManager>();
    world->Step(0.02f);
    EXPECT_EQ(manager->RunOnCount(), 1);

    // The store still holds 1.0, so this start counts as an update again, and with the catalogue
    // back the weapon records appear.
    Boot("2.0");
    EXPECT_EQ(store.GetString("CurrentApplicationVersion"), "2.0");
    EXPECT_TRUE(store.HasKey("RiflePrice"));
}

// Nothing runs on without the settings: the run is stopped, so no later frame loads the game scene whose
// manager would read the player values.
TEST_F(StartUpTest, UnreadableSettingsStopStartUpBeforeThePlayerValues) {
    for (const char* file : {"", "settings/missing.json"}) {
        SCOPED_TRACE(file);
        // The stop is kept in Application and would carry over from the previous pass, so it is
        // cleared here and the assets path is set again.
        engine::Application::ResetForTests();
        engine::Application::SetAssetsPath(ZENTRIK_ASSETS_DIR);
        engine::LogCapture log;
        Boot("1.0", {.settings = file});
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "_settings"));
        EXPECT_TRUE(engine::Application::isStopped());
        EXPECT_NE(engine::Application::stopReason().find("_settings"), std::string::npos);
        const long long frames = world->time().frameCount;
        world->Step(0.02f);
        EXPECT_EQ(world->time().frameCount, frames) << "no frame runs after the stop";
        EXPECT_FALSE(Saves::IsCreated());
        // Both passes share one store, so an empty log on the second also covers the first.
        EXPECT_TRUE(store.Log().empty());
        EXPECT_TRUE(analytics.Entries().empty());
    }
}

TEST(DataGameTest, TheWeaponInUseIsTheTrialWeaponWhileOneIsSet) {
    platform::MemoryPreferenceStore store;
    platform::SetPrefs(&store);
    engine::Application::SetAssetsPath(ZENTRIK_ASSETS_DIR);
    const auto settings = Ostrevan::GameSettings::LoadFromFile(std::string(ZENTRIK_ASSETS_DIR) +
                                                               "/settings/game_settings.json");
    ASSERT_TRUE(settings);
    // Passes a pointer into the local settings, which must outlive its use: the inner block ends
    // the world, and GameSystem is reset before the function returns.
    Ostrevan::GameSystem::Instance().SetGameSettings(&*settings);
    {
        engine::World world;
        engine::GameObject* object = world.CreateGameObject("DataGame");
        object->SetActive(false);
        auto* data = object->AddComponent<Ostrevan::DataGame>();
        data->SetWeaponsData({"catalogue/weapons.json"});
        object->SetActive(true);
        // The second component joins an active object without any catalogue, and the first must
        // remain the instance.
        auto* duplicate = world.CreateGameObject("Second")->AddComponent<Ostrevan::DataGame>();
        EXPECT_EQ(Ostrevan::DataGame::Instance(), data);
        (void)duplicate;

        ASSERT_EQ(data->Count(), 11);
        EXPECT_EQ(data->GetWeaponByIdInt(3)->Id(), "Shotgun");
        EXPECT_EQ(data->GetWeaponById("Rocket")->IdInt(), 2);
        // An unknown number gives null; 11 equals the count, the value a loop running one too far
        // would ask for.
        EXPECT_EQ(data->GetWeaponByIdInt(11), nullptr);
        Saves::SelectedStoreItem().SetValue("Rifle");
        EXPECT_EQ(data->GetActualWeapon()->Id(), "Rifle");
        // The trial weapon takes precedence without overwriting the store choice, so Rifle is
        // still there to return to.
        Saves::SelectedTryGunItem().SetValue("Rocket");
        EXPECT_EQ(data->GetActualWeapon()->Id(), "Rocket");
        Saves::SelectedTryGunItem().SetValue("");
        EXPECT_EQ(data->GetActualWeapon()->Id(), "Rifle");
    }
    Saves::ResetForTests();
    Ostrevan::GameSystem::ResetForTests();
    engine::Application::ResetForTests();
    platform::SetPrefs(nullptr);
}

class SceneLoadingTest : public ::testing::Test {
protected:
    // The scene manager is built from the other three members, so it must stay declared after
    // them; it is then also destroyed first.
    SceneLoadingTest() : files({"Loading", "Game"}), scenes(world, files.Root(), registry) {}

    engine::World world;
    zentrik_test::SceneFiles files;
    engine::Registry registry;
    engine::SceneManager scenes;
};

TEST_F(SceneLoadingTest, AutoLoadingSceneWithIndexZeroNeverLoads) {
    auto* idle = world.CreateGameObject("Idle")->AddComponent<MyUtilites::AutoLoadingScene>();
    // Keeps the idle object alive through the single-mode load further down.
    world.DontDestroyOnLoad(idle->gameObject());
    for (int i = 0; i < 100; ++i) world.Step(0.02f);
    EXPECT_TRUE(scenes.LoadedScenes().empty());
    EXPECT_TRUE(idle->IsWaiting()) << "it keeps its end-of-frame step, doing nothing";

    auto* loader = world.CreateGameObject("Loader")->AddComponent<Tamblo3D::InitScene>();
    world.Step(0.02f);
    EXPECT_FALSE(loader->IsWaiting()) << "the step is dropped once the load is asked for";
    // The load takes effect in a later frame, so the test steps until the root object of the game
    // scene appears. The loader is destroyed by then and its pointer must not be used again.
    ASSERT_TRUE(zentrik_test::StepUntil(world, 0.02f, [&] { return world.Find("GameRoot") != nullptr; }));
    ASSERT_EQ(scenes.LoadedScenes().size(), 1u);
    // Build indexes follow the fixture's list: Loading is 0 and Game is 1.
    EXPECT_EQ(scenes.LoadedScenes()[0].buildIndex, 1);
    EXPECT_EQ(world.Find("Loader"), nullptr) << "a single-mode load replaces the loading objects";
}

TEST(LogoLoadingTest, CyclesTheFourTextsAtItsDelay) {
    engine::World world;
    engine::GameObject* object = world.CreateGameObject("Logo");
    auto* label = object->AddComponent<engine::Text>();
    // Inactive while the label and delay are set, so the first text already uses them.
    object->SetActive(false);
    auto* logo = object->AddComponent<MyUtilites::LogoLoading>();
    logo->SetText(label);
    logo->SetDelayNextState(0.5f);
    object->SetActive(true);
    std::vector<std::string> shown;
    for (int i = 0; i < 10; ++i) {
        world.Step(0.25f);
        // Records changes only. Ten steps of 0.25 make 2.5 seconds, and at 0.5 per text that is
        // five entries: the four texts and the first one again.
        if (shown.empty() || shown.back() != label->text) shown.push_back(label->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Loading   ", "Loading.  ", "Loading.. ", "Loading...", "Loading   "}));
}

} // namespace
