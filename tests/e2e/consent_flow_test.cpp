// The loading screen and the consent popup in the real game, over one data folder: a first start where consent
// applies holds the loading canvas until the player taps Accept, a second start asks nothing, and the level's
// kill bar is set up once a level starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e_support.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/application.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui_layout.h"
#include "game/core/panel_id.h"
#include "game/core/saves.h"
#include "game/game_host.h"
#include "game/level/game_scene_manager.h"
#include "game/level/level_progress_bar.h"
#include "game/level/progress_loading.h"
#include "platform/prefs/sqlite_preference_store.h"

namespace {

using zentrik_e2e::ReadJsonLines;
using zentrik_e2e::TapButton;
using zentrik_e2e::TempDir;

constexpr float kDt = 1.0f / 60.0f;

// The loading screen's funnel steps among the journal lines, as "step first_start".
std::vector<std::string> LoadingSteps(const std::vector<nlohmann::json>& lines) {
    std::vector<std::string> steps;
    for (const auto& line : lines) {
        if (line.value("name", "") != "technical") continue;
        const auto& params = line.at("params");
        const std::string step = params.value("step_name", "");
        if (step.rfind("02_", 0) == 0) steps.push_back(step + " " + std::to_string(params.value("first_start", -1)));
    }
    return steps;
}

class ConsentFlowTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::ResetForTests(); }
    void TearDown() override { engine::Application::ResetForTests(); }

    // The journal lines added since the last call.
    std::vector<nlohmann::json> NewJournalLines() {
        const auto lines = ReadJsonLines(data.File("analytics.jsonl"));
        std::vector<nlohmann::json> added(lines.begin() + static_cast<long>(std::min(_seen, lines.size())),
                                          lines.end());
        _seen = lines.size();
        return added;
    }

    TempDir data;

private:
    size_t _seen = 0;
};

TEST_F(ConsentFlowTest, AFirstStartWaitsForAcceptAndTheNextStartAsksNothing) {
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "second start");
        Zentrik::GameHost host({.dataDir = data.Path(),
                                .assetsDir = ZENTRIK_ASSETS_DIR,
                                .seed = 1,
                                .consent = platform::ConsentDialogState::Applies});
        ASSERT_TRUE(host.Boot());
        engine::World& world = host.world();
        host.Step(kDt);
        auto* screen = world.FindObjectOfType<Zentrik::ProgressLoading>();
        ASSERT_NE(screen, nullptr);
        engine::GameObject* canvas = screen->gameObject();
        engine::Transform* popup = canvas->transform()->Find("ConsentPopup");
        ASSERT_NE(popup, nullptr);
        bool popupSeen = false;
        for (int i = 0; i < 300; ++i) {
            host.Step(kDt);
            popupSeen = popupSeen || popup->gameObject()->activeInHierarchy();
        }
        if (start == 0) {
            ASSERT_TRUE(popupSeen);
            EXPECT_TRUE(canvas->activeSelf()) << "the canvas waits for the player";
            EXPECT_FALSE(host.ads().HasUserConsent());
            engine::Transform* accept = popup->Find("AcceptButton");
            ASSERT_NE(accept, nullptr);
            engine::InputSystem::Of(world).scripted().Tap(
                engine::RectCenter(engine::ScreenRectOf(*accept->gameObject())));
            for (int i = 0; i < 3; ++i) host.Step(kDt);
            EXPECT_FALSE(canvas->activeSelf()) << "Accept ends the screen";
            EXPECT_TRUE(host.ads().HasUserConsent()) << "the ad service is told";
            EXPECT_EQ(host.store().GetInt("PrivacyPolicyApplovin", 0), 1);
        } else {
            EXPECT_FALSE(popupSeen);
            EXPECT_FALSE(canvas->activeSelf());
            // A level started: the path driver sets the kill bar up with the level's enemies.
            ASSERT_TRUE(TapButton(world, "StartButton"));
            for (int i = 0; i < 30; ++i) host.Step(kDt);
            const Zentrik::GameSceneManager* manager = Zentrik::GameSceneManager::Instance();
            ASSERT_NE(manager, nullptr);
            const Zentrik::LevelProgressBar* bar = manager->LevelProgressBar();
            ASSERT_NE(bar, nullptr);
            EXPECT_GT(bar->MaxEnemyCount(), 0);
        }
        host.Shutdown();
        const std::vector<std::string> expected =
            start == 0 ? std::vector<std::string>{"02_loading 1", "02_1_GDPR 1", "02_2_GDPR_accept 1"}
                       : std::vector<std::string>{"02_loading 0"};
        EXPECT_EQ(LoadingSteps(NewJournalLines()), expected);
    }
}

// The headless runner's bot on a fresh folder where consent applies: it accepts as a player does and plays on.
TEST_F(ConsentFlowTest, TheBotAcceptsTheConsentAndPlaysALevel) {
    const int code =
        zentrik_e2e::RunGame({"--headless", "--assets", ZENTRIK_ASSETS_DIR, "--data-dir", data.Path(), "--bot",
                              "--levels", "1", "--seed", "11", "--consent", "applies", "--frames", "20000"},
                             data.File("output.txt"));
    EXPECT_EQ(code, 0) << zentrik_e2e::ReadFile(data.File("output.txt"));
    const auto lines = NewJournalLines();
    EXPECT_EQ(LoadingSteps(lines), (std::vector<std::string>{"02_loading 1", "02_1_GDPR 1", "02_2_GDPR_accept 1"}));
    int finished = 0;
    for (const auto& line : lines) finished += line.value("name", "") == "level_finish" ? 1 : 0;
    EXPECT_EQ(finished, 1);
}

} // namespace
