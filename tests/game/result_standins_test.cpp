#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/ui/ui.h"
#include "game/core/data_provider.h"
#include "game/core/panel.h"
#include "game/core/panel_manager.h"
#include "game/core/saves.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"
#include "game/meta/result_standins.h"
#include "tests/game/hub_fixture.h"
#include "tests/game/loading_canvas.h"

using Modules::Saves::Saves;
using Modules::UI::DataProvider;
using Modules::UI::UI;
using Ostrevan::LevelType;
using Strings = std::vector<std::string>;

namespace {

const char* TypeText(LevelType type) {
    return type == LevelType::Normal ? "Normal" : type == LevelType::Bonus ? "Bonus" : "Boss";
}

// The shipped canvas of the loading scene, with its panels and buttons, over a hub whose closing fields are heard.
class ResultStandInsTest : public zentrik_test::HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        canvas = zentrik_test::MakeLoadingCanvas(registry, *world);
        ASSERT_TRUE(canvas);

        auto key = engine::ListenerKey::Tagged(this);
        hub->OnGameStart.AddKeyed(key,
                                  [this](LevelType t) { heard.push_back(std::string("OnGameStart ") + TypeText(t)); });
        hub->OnWinClosed.AddKeyed(key, [this](bool equip, LevelType t) {
            heard.push_back(std::string("OnWinClosed ") + (equip ? "true " : "false ") + TypeText(t));
        });
        hub->OnRestoreGame.AddKeyed(key, [this] { heard.push_back("OnRestoreGame"); });
        hub->OnLoseClosed.AddKeyed(key, [this] { heard.push_back("OnLoseClosed"); });
        hub->OnChestsClosed.AddKeyed(key, [this] { heard.push_back("OnChestsClosed"); });
        hub->OnSurpriseBoxClosed.AddKeyed(key, [this] { heard.push_back("OnSurpriseBoxClosed"); });
        hub->OnGameStartTryGun.AddKeyed(key, [this] { heard.push_back("OnGameStartTryGun"); });
        hub->OnTryGunBuyClose.AddKeyed(key, [this] { heard.push_back("OnTryGunBuyClose"); });
        // The buttons are the subject here, not the videos: with the no-ads purchase a revive is paid at once.
        Saves::PurchaseNoAds().SetValue(1);
    }

    // The named button under the shown panel of the id, as a player (or the test bot) finds it; null when absent.
    engine::Button* ButtonOf(int panelId, const std::string& name) const {
        for (engine::Transform* child : canvas->transform()->children()) {
            auto* panel = child->gameObject()->GetComponent<Ostrevan::Panel>();
            if (!panel || panel->Id() != panelId || !child->gameObject()->activeInHierarchy()) continue;
            for (auto* button : child->gameObject()->GetComponentsInChildren<engine::Button>())
                if (button->gameObject()->name() == name) return button;
        }
        return nullptr;
    }

    // A scene manager for the start button to ask (it holds no level: none is loaded here).
    void AddSceneManager() { world->CreateGameObject("GameSceneManager")->AddComponent<Zentrik::GameSceneManager>(); }

    engine::Registry registry;
    engine::GameObject* canvas = nullptr;
    Strings heard;
};

TEST_F(ResultStandInsTest, EachResultButtonClosesItsPanelThroughTheHub) {
    struct Case {
        int panel;
        std::optional<DataProvider> data;
        const char* button;
        const char* raised;
        bool clearsTrialWeapon;
    };
    const Case cases[] = {
        {11, DataProvider{0}, "ReviveButton", "OnRestoreGame", false},
        {11, DataProvider{1}, "GiveUpButton", "OnLoseClosed", true},
        {4, std::nullopt, "ContinueButton", "OnChestsClosed", false},
        {16, std::nullopt, "ContinueButton", "OnSurpriseBoxClosed", false},
        {19, std::nullopt, "ContinueButton", "OnGameStartTryGun", true},
        {22, std::nullopt, "ContinueButton", "OnTryGunBuyClose", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "panel " << c.panel << ", " << c.button);
        Saves::SelectedTryGunItem().SetValue("Rifle");
        UI::Instance()->Open(c.panel, c.data ? &*c.data : nullptr);
        engine::Button* button = ButtonOf(c.panel, c.button);
        ASSERT_NE(button, nullptr);
        heard.clear();
        EXPECT_TRUE(button->Click());
        EXPECT_EQ(heard, Strings{c.raised});
        EXPECT_EQ(Saves::SelectedTryGunItem().Value(), c.clearsTrialWeapon ? "" : "Rifle");
    }
}

TEST_F(ResultStandInsTest, ResultPanelsPlayTheWinAndLoseChainsWithTheHub) {
    // Win: a box was collected, so the win panel leads to the surprise box, whose close ends the level.
    Saves::BoxCollected().SetValue(1);
    hub->OnGameWin.Invoke(LevelType::Normal);
    // The win panel shows its continue a moment after it opens.
    Advance(2.0);
    ASSERT_NE(ButtonOf(23, "ContinueButton"), nullptr);
    ButtonOf(23, "ContinueButton")->Click();
    EXPECT_EQ(UI::Instance()->CurrentPanelId(), 16);
    log.clear();
    ButtonOf(16, "ContinueButton")->Click();
    EXPECT_EQ(log, (Strings{"emit WIN"}));
    EXPECT_EQ(UI::Instance()->CurrentPanelId(), 9);

    // Lose, revive, lose again, give up.
    hub->OnGameStart.Invoke(LevelType::Boss);
    hub->OnGameOver.Invoke(0);
    ASSERT_EQ(UI::Instance()->CurrentPanelId(), 11);
    ButtonOf(11, "ReviveButton")->Click();
    EXPECT_EQ(UI::Instance()->CurrentPanelId(), 12);
    EXPECT_EQ(hub->CountContinue(), 1);
    hub->OnGameOver.Invoke(1);
    ASSERT_EQ(UI::Instance()->CurrentPanelId(), 11);
    log.clear();
    ButtonOf(11, "GiveUpButton")->Click();
    EXPECT_EQ(log, (Strings{"analytics level_finish", "flush", "emit LEVEL_RESTART"}));
    EXPECT_EQ(UI::Instance()->CurrentPanelId(), 9);
}

TEST_F(ResultStandInsTest, StartButtonWaitsForTheLevelAndServesOneStartPerLoad) {
    AddSceneManager();
    UI::Instance()->Open(9);
    engine::Button* start = ButtonOf(9, "StartButton");
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->interactable) << "no level has announced itself yet";
    EXPECT_FALSE(start->Click());

    hub->OnLevelLoadAsync.Invoke();
    EXPECT_TRUE(start->interactable);
    heard.clear();
    EXPECT_TRUE(start->Click());
    EXPECT_EQ(heard, Strings{"OnGameStart Normal"});
    EXPECT_FALSE(start->interactable);

    // The next level announces itself while the start panel is hidden; the button still hears it.
    hub->OnLevelLoadAsync.Invoke();
    UI::Instance()->Open(9);
    world->Step(0.02f);
    EXPECT_TRUE(start->interactable);
    heard.clear();
    start->Click();
    start->Click();
    EXPECT_EQ(heard, Strings{"OnGameStart Normal"}) << "a double tap starts one run";
}

TEST_F(ResultStandInsTest, StartButtonDoesNothingWithoutASceneManager) {
    UI::Instance()->Open(9);
    engine::Button* start = ButtonOf(9, "StartButton");
    ASSERT_NE(start, nullptr);
    hub->OnLevelLoadAsync.Invoke();
    EXPECT_FALSE(start->interactable);
    heard.clear();
    start->Click();
    EXPECT_TRUE(heard.empty());
}

} // namespace
