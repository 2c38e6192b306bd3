/*
 * Plays levels through the hub's events and checks what the timer shows, in text and colour, and
 * what it leaves in the static SecondsLevel. SetUp builds the timer and its label from a JSON
 * template and steps the world once. The tests then invoke hub events in order of play, with
 * Advance moving the clock between them. A game over pauses the count, a restore continues it, and
 * a win or a reload ends it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/ui/ui.h"
#include "game/debug/debug_types.h"
#include "game/debug/timer_level_debug.h"
#include "game/level/game_events.h"
#include "game/level/level.h"
#include "game/level/level_seconds.h"
#include "tests/game/hub_fixture.h"

using Ostrevan::LevelType;
using Ostrevan::TimerLevelDebug;

namespace {

constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

class TimerLevelDebugTest : public zentrik_test::HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        // Static, so a value left by an earlier test in the same process would otherwise still be
        // there.
        TimerLevelDebug::SecondsLevel = 0;
        // The timer counts real time: a slowed game must not slow it.
        world->time().timeScale = 0.5f;
        // Both registrations must come before the parse, which looks up the component types and
        // the "_text" field in this registry.
        engine::RegisterEngineTypes(registry);
        Ostrevan::RegisterDebugTypes(registry);
        // Configured as a scene file does it, through the registered field.
        const nlohmann::json file = nlohmann::json::parse(R"({"objects": [
            {"id": "timer", "name": "Timer",
             "components": [{"type": "TimerLevelDebug", "fields": {"_text": {"ref": "label", "component": "Text"}}}],
             "children": [{"id": "label", "name": "Label",
                           "components": [{"type": "Text", "fields": {"color": [1, 0, 0, 1]}}]}]}
        ]})");
        std::string error;
        auto def = engine::ParseTemplate(file, "timer.json", registry, engine::TreeKind::Template, error);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests never run with the
        // null pointers below.
        ASSERT_TRUE(def) << error;
        engine::GameObject* root = engine::Instantiate(*def, *world, {}, &error);
        ASSERT_TRUE(root) << error;
        timer = root->GetComponent<TimerLevelDebug>();
        label = root->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>();
        world->Step(0.25f);
    }

    void TearDown() override {
        Ostrevan::LevelSeconds::SetSource(nullptr);
        HubFixture::TearDown();
    }

    engine::Registry registry;
    // Borrowed from the world, which owns the objects; both dangle once the timer's object is
    // destroyed.
    engine::Text* label = nullptr;
    TimerLevelDebug* timer = nullptr;
};

TEST_F(TimerLevelDebugTest, LostTimeCountsOnAfterARevive) {
    engine::GameObject* level = world->CreateGameObject("City_03(Clone)");
    level->SetTag("LEVEL");
    level->AddComponent<Zentrik::Level>();

    hub->OnGameStart.Invoke(LevelType::Normal);
    // The template made the label red, so white here proves that the start sets the colour.
    EXPECT_EQ(label->color, kWhite);
    // The text is minutes, two-digit seconds and tenths: 20.4 s gives "0:20:4".
    Advance(20.4);
    EXPECT_EQ(label->text, "0:20:4");
    hub->OnGameOver.Invoke(0);
    Advance(5.0);
    EXPECT_EQ(label->text, "0:20:4") << "stopped while the lose panel is up";
    hub->OnRestoreGame.Invoke();
    Advance(10.0);

    engine::LogCapture logs;
    hub->OnGameWin.Invoke(LevelType::Normal);
    // 20.4 + 10.0 = 30.4 s; the 5 s between game over and restore are left out, and SecondsLevel
    // holds whole seconds.
    EXPECT_EQ(TimerLevelDebug::SecondsLevel, 30);
    EXPECT_EQ(label->text, "0:30:4");
    EXPECT_EQ(label->color, kYellow);
    if constexpr (engine::Application::kDevelopmentBuild) {
        EXPECT_TRUE(logs.Contains(engine::LogLevel::Info, "Game Timer: City_03 0:30:4"));
    }

    Advance(3.0);
    EXPECT_EQ(TimerLevelDebug::SecondsLevel, 30) << "the last level's seconds stay until the next start";
    EXPECT_EQ(label->text, "0:30:4");
}

TEST_F(TimerLevelDebugTest, LabelTurnsYellowFrom26AndRedFrom35Seconds) {
    struct Case {
        double seconds;
        engine::Color color;
        const char* text;
    };
    // Both limits are inclusive: 25.9 is still white and 26.0 yellow, 34.9 still yellow and 35.0
    // red. The last case also carries into minutes, 65.3 s being 1:05:3.
    const Case cases[] = {
        {25.9, kWhite, "0:25:9"}, {26.0, kYellow, "0:26:0"}, {34.9, kYellow, "0:34:9"},
        {35.0, kRed, "0:35:0"},   {65.3, kRed, "1:05:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        hub->OnGameStart.Invoke(LevelType::Bonus);
        Advance(c.seconds);
        EXPECT_EQ(label->text, c.text);
        EXPECT_EQ(label->color, c.color);
        hub->OnReloadGame.Invoke();
    }
}

TEST_F(TimerLevelDebugTest, AGivenUpLevelEndsWithItsTimeAndTheNextStartsFromZero) {
    hub->OnGameStart.Invoke(LevelType::Normal);
    Advance(5.0);
    hub->OnGameOver.Invoke(1);
    Advance(2.0);
    hub->OnLoseClosed.Invoke();  // reports the level, then reloads: the timer ends there
    EXPECT_EQ(TimerLevelDebug::SecondsLevel, 5);
    // The 2 s spent after the game over are not reported. The time is the seventh parameter of the
    // first event, and at() throws if either is absent.
    EXPECT_EQ(Events("level_finish").at(0).at(6), (platform::AnalyticsParams::value_type{"time", 5}));

    hub->OnGameStart.Invoke(LevelType::Normal);
    Advance(2.0);
    EXPECT_EQ(label->text, "0:02:0") << "the lost seconds of the last level are not carried over";
    // Read in mid-level: SecondsLevel follows the running count and does not wait for the end.
    EXPECT_EQ(TimerLevelDebug::SecondsLevel, 2);
}

TEST_F(TimerLevelDebugTest, DestroyedTimerLeavesTheHub) {
    world->DestroyImmediate(timer->gameObject());
    // The one listener still counted is not the timer's. The invocations below would call into a
    // destroyed object if the timer were still subscribed.
    EXPECT_EQ(hub->OnGameStart.Count(), 1u);
    EXPECT_EQ(hub->OnRestoreGame.Count(), 1u);
    hub->OnGameStart.Invoke(LevelType::Normal);
    hub->OnReloadGame.Invoke();
}

} // namespace
