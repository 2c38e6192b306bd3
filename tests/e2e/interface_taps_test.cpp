// The real game seen and pressed as a player does, at several screen sizes: the start panel is drawn, a tap beside
// the start button starts nothing, a tap on its rectangle starts the level, and on the gameplay panel a tap is the
// game's own: the weapon fires at it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/action.h"
#include "engine/runtime/application.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui_layout.h"
#include "game/core/panel_id.h"
#include "game/core/panel_manager.h"
#include "game/game_host.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"
#include "game/level/progress_loading.h"

namespace {

using zentrik_e2e::CurrentPanel;
using zentrik_e2e::TapButton;
using zentrik_e2e::TempDir;

constexpr float kDt = 1.0f / 60.0f;

// The start panel's background, title and button are drawn, and in development builds the level timer's label
// in the top-left corner, over the panels.
void ExpectStartPanelDrawn(engine::World& world, int width, int height) {
    std::vector<engine::UiDrawItem> items;
    engine::CollectUiDrawItems(world, items);
    std::vector<std::string> names;
    for (const engine::UiDrawItem& item : items) names.push_back(item.object->name());
    const std::vector<std::string> panel{"GameStart", "Title", "TapToPlay", "StartButton", "Label"};
    ASSERT_GE(names.size(), panel.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(panel.size())), panel);
    if (!engine::Application::kDevelopmentBuild) return;
    ASSERT_EQ(names.back(), "TimerLabel");
    const engine::ScreenRect timer = items.back().rect;
    EXPECT_LT(timer.x + timer.width, width * 0.5f);
    EXPECT_GT(timer.y, height * 0.9f);
    EXPECT_LE(timer.y + timer.height, static_cast<float>(height));
}

class InterfaceTaps : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override { engine::Application::ResetForTests(); }
    void TearDown() override { engine::Application::ResetForTests(); }
};

TEST_P(InterfaceTaps, TheStartButtonTakesATapOnItsRectangleAndTheGameTakesTheRest) {
    const auto [width, height] = GetParam();
    TempDir data;
    Zentrik::GameHost host({.dataDir = data.Path(), .assetsDir = ZENTRIK_ASSETS_DIR, .seed = 1});
    ASSERT_TRUE(host.Boot());
    engine::World& world = host.world();
    engine::ScriptedInput& script = engine::InputSystem::Of(world).scripted();
    script.ScreenSize(width, height);
    const int startPanel = static_cast<int>(Ostrevan::PanelId::GameStart);
    ASSERT_TRUE(zentrik_e2e::WaitForStartPanel(world, [&host] { host.Step(kDt); }));
    ASSERT_EQ(engine::Screen::width(), width);
    ExpectStartPanelDrawn(world, width, height);
    int starts = 0;
    Ostrevan::GameEvents::Instance()->OnGameStart.AddAnonymous([&starts](Ostrevan::LevelType) { ++starts; });

    script.Tap({width * 0.1f, height * 0.1f});
    for (int i = 0; i < 10; ++i) host.Step(kDt);
    EXPECT_EQ(starts, 0) << "a tap on the start panel's background";
    EXPECT_EQ(CurrentPanel(), startPanel);

    ASSERT_TRUE(TapButton(world, "StartButton"));
    for (int i = 0; i < 10; ++i) host.Step(kDt);
    EXPECT_EQ(starts, 1);
    ASSERT_EQ(CurrentPanel(), static_cast<int>(Ostrevan::PanelId::Gameplay));

    // Nothing of the gameplay panel covers the screen: a tap in the middle aims and fires.
    for (int i = 0; i < 30; ++i) host.Step(kDt);
    auto& bullets = Zentrik::GameSceneManager::Instance()->PoolBullet();
    ASSERT_TRUE(bullets.empty()) << "no shot before the tap";
    script.Tap({width * 0.5f, height * 0.5f});
    bool fired = false;
    for (int i = 0; i < 120 && !fired; ++i) {
        host.Step(kDt);
        fired = !bullets.empty();
    }
    EXPECT_TRUE(fired);
    host.Shutdown();
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, InterfaceTaps,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{800, 1000}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
