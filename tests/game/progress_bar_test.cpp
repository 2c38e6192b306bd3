// The test bar: it fills by 0.05 per second of game time and, once full, asks for the win every frame; the level
// still wins once.
#include <gtest/gtest.h>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/runtime/log.h"
#include "engine/ui/ui.h"
#include "game/game_types.h"
#include "game/level/progress_bar.h"
#include "tests/game/hub_fixture.h"

namespace {

class ProgressBarTest : public zentrik_test::HubFixture {};

TEST_F(ProgressBarTest, AFullBarWinsTheLevelOnce) {
    int wins = 0;
    hub->OnGameWin.AddAnonymous([&](Ostrevan::LevelType) { ++wins; });
    // The level is started before the bar exists, so the win requested later belongs to a running
    // level.
    hub->OnGameStart.Invoke(Ostrevan::LevelType::Normal);
    engine::LogCapture capture;
    engine::Registry registry;
    // Both registrations must come before ParseTemplate, which resolves "Image" and "ProgressBar"
    // by name through this registry.
    engine::RegisterEngineTypes(registry);
    Zentrik::RegisterGameTypes(registry);
    // One object carries both components, and _fill refers to the Image by the object's own id.
    // The initial 0.7 makes it visible that enabling the bar empties it.
    const nlohmann::json document = {
        {"objects",
         {{{"id", "bar"},
           {"name", "Bar"},
           {"components",
            {{{"type", "Image"}, {"fields", {{"fillAmount", 0.7}}}},
             {{"type", "ProgressBar"}, {"fields", {{"_fill", {{"ref", "bar"}, {"component", "Image"}}}}}}}}}}}};
    std::string error;
    auto def = engine::ParseTemplate(document, "bar", registry, engine::TreeKind::Template, error);
    ASSERT_TRUE(def) << error;
    engine::GameObject* object = engine::Instantiate(*def, *world, {}, &error);
    ASSERT_TRUE(object) << error;
    auto* fill = object->GetComponent<engine::Image>();
    auto* bar = object->GetComponent<Ostrevan::ProgressBar>();
    EXPECT_EQ(fill->fillAmount, 0.0f) << "emptied when enabled";
    // 600 steps of 1/60 s make 10 seconds, and 10 x 0.05 gives the 0.5 expected below.
    for (int i = 0; i < 10 * 60; ++i) world->Step(1.0f / 60.0f);
    EXPECT_NEAR(fill->fillAmount, 0.5f, 0.01f);
    EXPECT_EQ(wins, 0);
    // Another 11 seconds brings the total to 21, or about 1.05. The bar is full at 20 seconds,
    // which leaves roughly 60 frames of repeated win requests.
    for (int i = 0; i < 11 * 60; ++i) world->Step(1.0f / 60.0f);
    EXPECT_GT(bar->amount(), 1.0f);
    EXPECT_EQ(wins, 1) << "asked every frame, won once";
    // The message is expected only in development builds, so other builds skip the check.
    if constexpr (engine::Application::kDevelopmentBuild) {
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "WIN"));
    }
}

} // namespace
