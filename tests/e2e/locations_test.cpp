// The base played as a player does, headless: from the start panel's base button every shipped location is built
// spot by spot by taps on the spot buttons, each completion makes the next location current, "Location Complete"
// is reported once, and a restart of the game in the middle of a location brings back the same buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "e2e_support.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/application.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui_layout.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/panel_id.h"
#include "game/core/panel_manager.h"
#include "game/core/saves.h"
#include "game/core/serializer.h"
#include "game/debug/test_bot.h"
#include "game/game_host.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"
#include "game/meta/location_component.h"
#include "game/meta/location_manager.h"
#include "game/meta/location_navigation.h"

namespace {

using Modules::Saves::Saves;
using zentrik_e2e::CurrentPanel;
using zentrik_e2e::TapButton;
using zentrik_e2e::TempDir;

constexpr float kDt = 1.0f / 60.0f;

// (level, spot, label) of every spot button shown, sorted.
using Shown = std::vector<std::tuple<int, int, std::string>>;

class Base {
public:
    explicit Base(const std::string& dataDir, double videoSeconds = 0.0)
        : _host(std::make_unique<Zentrik::GameHost>(Zentrik::GameHostOptions{
              .dataDir = dataDir, .assetsDir = ZENTRIK_ASSETS_DIR, .seed = 1, .videoSeconds = videoSeconds})) {}
    ~Base() { _host->Shutdown(); }

    engine::World& world() { return _host->world(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) _host->Step(kDt);
    }

    bool Boot() {
        if (!_host->Boot()) return false;
        return zentrik_e2e::WaitForStartPanel(world(), [this] { Frames(1); });
    }

    // Taps the start panel's base button: the location panel with the current location's diorama.
    Zentrik::LocationComponent* Enter() {
        if (!TapButton(world(), "BaseButton")) return nullptr;
        Frames(2);
        EXPECT_EQ(CurrentPanel(), static_cast<int>(Ostrevan::PanelId::Location));
        auto* panel = world().FindObjectOfType<Zentrik::LocationController>(true);
        return panel ? panel->Diorama() : nullptr;
    }

    // A finger's tap at the centre of an object's screen rectangle.
    void TapObject(const engine::GameObject& object) {
        engine::InputSystem::Of(world()).scripted().Tap(engine::RectCenter(engine::ScreenRectOf(object)));
        Frames(2);
    }

    static Shown ButtonsOf(const Zentrik::LocationComponent& diorama) {
        Shown shown;
        for (Zentrik::SelectEntityButton* b : diorama.Buttons())
            shown.emplace_back(b->LocationLevel(), b->Id(), b->Text() ? b->Text()->text : "");
        std::sort(shown.begin(), shown.end());
        return shown;
    }

    // Taps the first spot button once and waits out its fill; false when there is no button.
    bool TapFirstSpot(Zentrik::LocationComponent& diorama) {
        const auto buttons = diorama.Buttons();
        if (buttons.empty()) return false;
        const int hammers = Saves::Hammer().Value();
        TapObject(*buttons.front()->gameObject());
        EXPECT_EQ(Saves::Hammer().Value(), hammers - 1) << "a tap on a spot button takes one hammer";
        Frames(45);
        return true;
    }

private:
    std::unique_ptr<Zentrik::GameHost> _host;
};

int CountEvents(const std::string& journal, const std::string& name) {
    int count = 0;
    for (const auto& line : zentrik_e2e::ReadJsonLines(journal))
        if (line.value("name", "") == name) ++count;
    return count;
}

class LocationsRun : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::ResetForTests(); }
    void TearDown() override { engine::Application::ResetForTests(); }
};

TEST_F(LocationsRun, EveryLocationIsBuiltByTapsAndARestartBringsBackItsButtons) {
    TempDir data;
    const std::vector<std::string> ids{"harbour", "garden", "workshop"};
    Shown beforeRestart;
    {
        Base base(data.Path());
        ASSERT_TRUE(base.Boot());
        auto* manager = Zentrik::LocationManager::Find();
        ASSERT_TRUE(manager);
        ASSERT_EQ(manager->Locations().size(), ids.size());
        // The result panels that pay hammers are not here yet: the player has saved enough.
        Saves::Hammer().SetValue(500);
        Zentrik::LocationComponent* diorama = base.Enter();
        ASSERT_TRUE(diorama);
        EXPECT_EQ(diorama->SaveData().Id, ids[0]);
        EXPECT_FALSE(Modules::Saves::Serializer::IsFileExist(ids[0])) << "nothing is written before a tap";
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(base.TapFirstSpot(*diorama));
        beforeRestart = Base::ButtonsOf(*diorama);
        ASSERT_FALSE(beforeRestart.empty());
    }
    {
        Base base(data.Path());
        ASSERT_TRUE(base.Boot());
        EXPECT_EQ(Saves::Hammer().Value(), 497);
        for (size_t k = 0; k < ids.size(); ++k) {
            SCOPED_TRACE(ids[k]);
            Zentrik::LocationComponent* diorama = base.Enter();
            ASSERT_TRUE(diorama);
            ASSERT_EQ(diorama->SaveData().Id, ids[k]);
            if (k == 0) {
                EXPECT_EQ(Base::ButtonsOf(*diorama), beforeRestart) << "the same buttons after a restart";
            }
            const auto* gameplay = Zentrik::GameSceneManager::Instance();
            ASSERT_TRUE(gameplay);
            EXPECT_FALSE(gameplay->SceneLight()->activeSelf()) << "the level's light is off in the base";
            int taps = 0;
            while (base.TapFirstSpot(*diorama)) ASSERT_LT(++taps, 200) << "the location never ends";
            base.Frames(3);
            EXPECT_TRUE(diorama->IsLocationComplete());
            EXPECT_EQ(Saves::Location().Value(), ids[std::min(k + 1, ids.size() - 1)])
                << "completing a location makes the next one current";
            engine::GameObject* next = diorama->BuildButton()->ContinueButton();
            ASSERT_TRUE(next && next->activeInHierarchy());
            base.TapObject(*next);
            base.Frames(2);
            EXPECT_EQ(CurrentPanel(), static_cast<int>(Ostrevan::PanelId::GameStart));
            EXPECT_TRUE(gameplay->SceneLight()->activeSelf()) << "leaving brings the level's light back";
        }
        EXPECT_EQ(Saves::LocationBuildComplete().Value(), 1);
        // Opening the last location again shows it complete: no button, the continue at once.
        Zentrik::LocationComponent* diorama = base.Enter();
        ASSERT_TRUE(diorama);
        base.Frames(2);
        EXPECT_TRUE(Base::ButtonsOf(*diorama).empty());
        EXPECT_TRUE(diorama->BuildButton()->ContinueButton()->activeInHierarchy());
    }
    // The journal is complete once the game has shut down.
    EXPECT_EQ(CountEvents(data.File("analytics.jsonl"), "Location Complete"), 1);
    // Every spot bought reports its pieces under the location's name: 5 + 4 + 6 spots past the starting ones.
    EXPECT_EQ(CountEvents(data.File("analytics.jsonl"), "Building Complete"), 15);
    bool named = false;
    for (const auto& line : zentrik_e2e::ReadJsonLines(data.File("analytics.jsonl")))
        named = named || (line.value("name", "") == "Building Complete" &&
                          line.value("params", nlohmann::json::object()).contains("Harbour: Crates"));
    EXPECT_TRUE(named);
}

TEST_F(LocationsRun, TheBotVisitsTheBaseFirstBuildsWhatItsHammersPayAndThenWinsALevel) {
    TempDir data;
    Base base(data.Path());
    ASSERT_TRUE(base.Boot());
    // The harbour costs 14 hammers in all.
    Saves::Hammer().SetValue(14);
    Zentrik::TestBotOptions options = Zentrik::TestBotOptions::Levels(1);
    options.visitBase = true;
    Zentrik::TestBot bot(base.world(), options);
    for (int frame = 0; frame < 3000 && bot.Runs() == 0; ++frame) {
        base.Frames(1);
        bot.Update();
    }
    EXPECT_EQ(bot.Runs(), 1) << ::testing::PrintToString(bot.Actions());
    EXPECT_EQ(Saves::Hammer().Value(), 0);
    EXPECT_EQ(Saves::Location().Value(), "garden");
    const auto& actions = bot.Actions();
    const auto left = std::find(actions.begin(), actions.end(), "leave base");
    ASSERT_NE(left, actions.end());
    EXPECT_EQ(std::count_if(actions.begin(), left, [](const std::string& a) { return a.rfind("build ", 0) == 0; }), 14);
    EXPECT_NE(std::find(left, actions.end(), "click 9/StartButton"), actions.end());
    EXPECT_TRUE(Zentrik::GameSceneManager::Instance()->LoadLevel()->gameObject()->activeSelf())
        << "the level is shown again";
    // The hidden and shown level still fights: its enemies are found and killed by taps.
    for (int frame = 0; frame < 20000 && !bot.Done(); ++frame) {
        base.Frames(1);
        bot.Update();
    }
    EXPECT_EQ(bot.Wins(), 1) << ::testing::PrintToString(bot.Actions());
}

// The gameplay view is back: its camera draws, its light shines, the level is shown, the start panel is open.
void ExpectLevelBack(const char* path) {
    SCOPED_TRACE(path);
    const auto* scene = Zentrik::GameSceneManager::Instance();
    ASSERT_TRUE(scene);
    EXPECT_EQ(CurrentPanel(), static_cast<int>(Ostrevan::PanelId::GameStart));
    EXPECT_TRUE(scene->MainCamera()->enabled());
    EXPECT_EQ(engine::Camera::main(), scene->MainCamera());
    EXPECT_TRUE(scene->SceneLight()->activeSelf());
    EXPECT_TRUE(scene->LoadLevel()->gameObject()->activeSelf());
}

TEST_F(LocationsRun, LeavingByAnyPathBringsTheLevelBackAndTheBaseHearsItsEventsOnce) {
    TempDir data;
    Base base(data.Path());
    ASSERT_TRUE(base.Boot());
    auto* hub = Ostrevan::GameEvents::Instance();
    ASSERT_TRUE(base.Enter());
    EXPECT_FALSE(Zentrik::GameSceneManager::Instance()->MainCamera()->enabled());
    // The diorama's next control before any build opens the panel again over itself.
    hub->OnShowNextLocation.Invoke();
    base.Frames(2);
    ASSERT_EQ(CurrentPanel(), static_cast<int>(Ostrevan::PanelId::Location));
    ASSERT_TRUE(TapButton(base.world(), "BackButton"));
    base.Frames(2);
    ExpectLevelBack("back after the panel opened over itself");

    // The next control after a build leaves for the main screen.
    ASSERT_TRUE(base.Enter());
    hub->OnCompleteBuildLocation.Invoke();
    base.Frames(2);
    ExpectLevelBack("the next control after a build");

    // Back in: a completion makes the next location current once, not once per earlier visit.
    ASSERT_TRUE(base.Enter());
    hub->OnCompleteLocation.Invoke();
    EXPECT_EQ(Saves::Location().Value(), "garden");
}

TEST_F(LocationsRun, RewardedHammersArePaidWhenTheVideoPaysEvenAfterTheBaseWasLeft) {
    TempDir data;
    {
        Base base(data.Path());
        ASSERT_TRUE(base.Boot());
        // A rewarded video is ready a moment after start-up.
        base.Frames(120);
        Zentrik::LocationComponent* diorama = base.Enter();
        ASSERT_TRUE(diorama);
        base.TapObject(*diorama->BuildButton()->gameObject());
        // The ad service's answers are handled one a frame.
        base.Frames(30);
        EXPECT_EQ(Saves::Hammer().Value(), 5);
        EXPECT_EQ(Saves::DidBuildInCurrentLeve().Value(), 1);
        EXPECT_FALSE(diorama->BuildButton()->gameObject()->activeSelf()) << "the continue look";
        EXPECT_TRUE(diorama->BuildButton()->ContinueButton()->activeSelf());
    }
    Base base(data.Path(), 0.5);
    ASSERT_TRUE(base.Boot());
    Saves::DidBuildInCurrentLeve().SetValue(0);
    base.Frames(120);
    Zentrik::LocationComponent* diorama = base.Enter();
    ASSERT_TRUE(diorama);
    base.TapObject(*diorama->BuildButton()->gameObject());
    // The player leaves while the video still plays.
    MyUtilites::EventManager::EmitEvent(MyUtilites::EventNames::CLICK_CLOSE_ROOM);
    base.Frames(2);
    ASSERT_EQ(CurrentPanel(), static_cast<int>(Ostrevan::PanelId::GameStart));
    EXPECT_EQ(Saves::Hammer().Value(), 5);
    base.Frames(60);
    EXPECT_EQ(Saves::Hammer().Value(), 10) << "the video paid after the base was left";
    EXPECT_EQ(Saves::DidBuildInCurrentLeve().Value(), 1);
}

} // namespace
