// The lose panel (11) and the in-level panel (12) as the loading scene ships them, over the hub: the lose kind's
// layout, the continue offer's countdown on scaled time, the revive and the give-up, and the in-level layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/ui/ui.h"
#include "game/core/data_provider.h"
#include "game/core/panel.h"
#include "game/core/panel_manager.h"
#include "game/core/saves.h"
#include "game/debug/result_test_buttons.h"
#include "game/level/game_events.h"
#include "game/meta/lose_panels.h"
#include "tests/game/hub_fixture.h"
#include "tests/game/loading_canvas.h"

using Modules::Saves::Saves;
using Modules::UI::DataProvider;
using Modules::UI::UI;
using Ostrevan::LevelType;
using Strings = std::vector<std::string>;

namespace {

// Runs both panels from the loading scene's own JSON: hub events and button taps go in, and the
// current panel id, the objects shown and the recorded events come out. SetUp builds the canvas
// once the base fixture has made the hub, then adds two listeners that append to heard. Tests
// clear heard or log just before the step they judge. Objects are found by panel id and name, so
// the names in the scene are part of what is tested.
class LosePanelsTest : public zentrik_test::HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        zentrik_test::RegisterCanvasTypes(registry);
        const nlohmann::json canvasObject = zentrik_test::LoadingCanvasJson();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use
        // canvas without checking it again.
        ASSERT_FALSE(canvasObject.is_null()) << "Loading.json has no object with the id \"canvas\"";
        canvas = zentrik_test::InstantiateCanvas(canvasObject, registry, *world, error);
        ASSERT_NE(canvas, nullptr) << error;

        auto key = engine::ListenerKey::Tagged(this);
        hub->OnRestoreGame.AddKeyed(key, [this] { heard.push_back("OnRestoreGame"); });
        hub->OnLoseClosed.AddKeyed(key, [this] { heard.push_back("OnLoseClosed"); });
        // With the no-ads purchase a revive pays at once and no interstitial is shown.
        Saves::PurchaseNoAds().SetValue(1);
    }

    // Looks at the canvas's direct children and matches the id held by the Panel component, not
    // the object's name. A child without that component is passed over, and an id that no child
    // has gives null.
    engine::GameObject* Panel(int id) const {
        for (engine::Transform* child : canvas->transform()->children())
            if (auto* panel = child->gameObject()->GetComponent<Ostrevan::Panel>(); panel && panel->Id() == id)
                return child->gameObject();
        return nullptr;
    }
    // The first object of the name in the panel's subtree, shown or not.
    engine::GameObject* Named(int panel, const std::string& name) const {
        // Searches breadth first: objects are taken from the front and their children go to the
        // end, so a match nearer the panel's root wins over a deeper one. The panel id must exist
        // on the canvas, because the result of Panel is dereferenced here.
        std::vector<engine::Transform*> open{Panel(panel)->transform()};
        while (!open.empty()) {
            engine::Transform* t = open.front();
            open.erase(open.begin());
            if (t->gameObject()->name() == name) return t->gameObject();
            open.insert(open.end(), t->children().begin(), t->children().end());
        }
        ADD_FAILURE() << "panel " << panel << " has no " << name;
        return nullptr;
    }
    // Uses activeInHierarchy, so an object inside a hidden panel or group counts as not shown even
    // if its own flag is on. A missing name gives false on top of the failure that Named records.
    bool Shown(int panel, const std::string& name) const {
        engine::GameObject* found = Named(panel, name);
        return found && found->activeInHierarchy();
    }
    engine::Button* ButtonOf(int panel, const std::string& name) const {
        return Named(panel, name)->GetComponent<engine::Button>();
    }
    float OfferFill() const { return Named(11, "Fill")->GetComponent<engine::Image>()->fillAmount; }
    // Frames of a tenth of a second until the given seconds of unscaled time have passed.
    void Frames(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame, so a product that lands just
        // under a whole number loses no step: 2.6 seconds gives 26.5, cut to 26.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) world->Step(0.1f);
    }

    engine::Registry registry;
    std::string error;
    engine::GameObject* canvas = nullptr;
    Strings heard;
};

TEST_F(LosePanelsTest, LoseKindChoosesTheText) {
    // The values 7 and -1 check that a kind outside the expected ones still gets a text, the
    // hostage one, instead of leaving the panel without any.
    for (int kind : {0, 1, 7, -1}) {
        SCOPED_TRACE(kind);
        hub->OnGameStart.Invoke(LevelType::Normal);
        hub->OnGameOver.Invoke(kind);
        ASSERT_EQ(UI::Instance()->CurrentPanelId(), 11);
        EXPECT_EQ(Shown(11, "UsualLose"), kind == 0);
        EXPECT_EQ(Shown(11, "HostageLose"), kind != 0);
        // Closes this loss before the next round starts a level on the same hub and panels.
        ButtonOf(11, "GiveUpButton")->Click();
    }
}

TEST_F(LosePanelsTest, OfferCountsDownOnScaledTimeAndRestartsWithEachLoss) {
    struct Case {
        float timeScale;
        double halfAt; // unscaled seconds to a half-full bar
    };
    // The offer lasts 5 scaled seconds, so half of it takes 2.5 real seconds at full speed and 2.5
    // / 0.5 = 5.0 at half speed.
    for (const Case c : {Case{1.0f, 2.5}, Case{0.5f, 5.0}}) {
        SCOPED_TRACE(c.timeScale);
        hub->OnGameStart.Invoke(LevelType::Normal);
        engine::Time::SetTimeScale(c.timeScale);
        hub->OnGameOver.Invoke(0);
        EXPECT_FLOAT_EQ(OfferFill(), 0.0f);
        Frames(c.halfAt);
        // The tolerance of 0.03 is 0.15 seconds of the 5, a little more than one frame of 0.1.
        EXPECT_NEAR(OfferFill(), 0.5f, 0.03f);
        EXPECT_TRUE(Shown(11, "ReviveButton"));
        // One frame more than the second half, so that rounding summed over many small steps
        // cannot leave the bar just short of full.
        Frames(c.halfAt + 0.1);
        EXPECT_FLOAT_EQ(OfferFill(), 1.0f);
        EXPECT_FALSE(Shown(11, "ReviveButton")) << "the offer is over";
        EXPECT_FALSE(Shown(11, "Health"));
        EXPECT_TRUE(Shown(11, "GiveUpButton"));

        // A revive cannot be tapped now, but a second loss of the same run (after a revive) shows the offer anew.
        hub->OnRestoreGame.Invoke();
        ASSERT_EQ(UI::Instance()->CurrentPanelId(), 12);
        world->Step(0.1f);
        hub->OnGameOver.Invoke(1);
        world->Step(0.1f);
        EXPECT_TRUE(Shown(11, "ReviveButton"));
        // One frame after the second loss a restarted countdown stands at 0.1 / 5 = 0.02 or less,
        // while one that carried on would still be full.
        EXPECT_LT(OfferFill(), 0.1f);
        ButtonOf(11, "GiveUpButton")->Click();
        // The scale is set through a static call and not on the world, so it is put back by hand
        // for whatever runs next.
        engine::Time::SetTimeScale(1.0f);
    }
}

TEST_F(LosePanelsTest, ReviveAndGiveUpCloseThePanelThroughTheHub) {
    hub->OnGameStart.Invoke(LevelType::Boss);
    hub->OnGameOver.Invoke(0);
    heard.clear();
    EXPECT_TRUE(ButtonOf(11, "ReviveButton")->Click());
    EXPECT_EQ(heard, Strings{"OnRestoreGame"});
    EXPECT_EQ(UI::Instance()->CurrentPanelId(), 12);
    EXPECT_EQ(hub->CountContinue(), 1);
    EXPECT_TRUE(Shown(12, "OtherTitle")) << "the in-level panel keeps its boss layout after a revive";
    EXPECT_EQ(Named(12, "OtherTitle")->GetComponent<engine::Text>()->text, "BOSS FIGHT");

    // A video that began during the offer and pays after it is over still revives.
    hub->OnGameOver.Invoke(0);
    // Six seconds outlast the offer of five and hide the button. The reward is therefore delivered
    // by calling the component itself, as a late video would.
    Frames(6.0);
    ASSERT_FALSE(Shown(11, "ReviveButton"));
    heard.clear();
    Named(11, "ReviveButton")->GetComponent<Ostrevan::GameplayRestorePanel>()->RewardedCallback();
    EXPECT_EQ(heard, Strings{"OnRestoreGame"});
    EXPECT_EQ(hub->CountContinue(), 2);

    // Giving up ends the trial weapon though no interstitial is shown; a double tap closes once.
    Saves::SelectedTryGunItem().SetValue("Rifle");
    hub->OnGameOver.Invoke(1);
    heard.clear();
    log.clear();
    engine::Button* giveUp = ButtonOf(11, "GiveUpButton");
    giveUp->Click();
    giveUp->Click();
    EXPECT_EQ(heard, Strings{"OnLoseClosed"});
    EXPECT_EQ(Saves::SelectedTryGunItem().Value(), "");
    // The exact list fixes the order as well: the finish is reported and flushed before the
    // restart is announced, and the second tap adds no entry.
    EXPECT_EQ(log, (Strings{"analytics level_finish", "flush", "emit LEVEL_RESTART"}));
    EXPECT_EQ(UI::Instance()->CurrentPanelId(), 9);

    // A revive that pays after the give-up revives nothing.
    heard.clear();
    // Panel 9 is open by now, but Named also finds objects that are not shown, so the reward can
    // still reach the component of the closed panel.
    ButtonOf(11, "ReviveButton")->gameObject()->GetComponent<Ostrevan::GameplayRestorePanel>()->RewardedCallback();
    EXPECT_TRUE(heard.empty());
}

TEST_F(LosePanelsTest, SkipAfterTheOfferCountsTheLevelWithoutReportingItAndItsContinueEndsInWin) {
    hub->OnGameStart.Invoke(LevelType::Normal);
    hub->OnGameOver.Invoke(0);
    Frames(5.5);
    ASSERT_FALSE(Shown(11, "ReviveButton"));
    ASSERT_TRUE(Shown(11, "SkipButton"));
    // Read after the loss and before the tap, so the one level added below comes from the skip and
    // not from the loss.
    const int done = Saves::LevelComplete().Value();
    Saves::SoftCurrency().SetValue(100);
    log.clear();
    EXPECT_TRUE(ButtonOf(11, "SkipButton")->Click());
    EXPECT_EQ(UI::Instance()->CurrentPanelId(), 10);
    EXPECT_EQ(Saves::LevelComplete().Value(), done + 1);

    // Panel 10's continue closes like an ordinary win: one "WIN" for a double tap, then the start panel.
    EXPECT_TRUE(ButtonOf(10, "ContinueButton")->Click());
    ButtonOf(10, "ContinueButton")->Click();
    EXPECT_EQ(UI::Instance()->CurrentPanelId(), 9);
    EXPECT_EQ(std::count(log.begin(), log.end(), "emit WIN"), 1);
    // The log was cleared before the skip, so this covers the skip as well as both taps on
    // continue.
    for (const std::string& line : log) EXPECT_NE(line, "analytics level_finish");
    EXPECT_EQ(Saves::LevelComplete().Value(), done + 1);
    EXPECT_EQ(Saves::SoftCurrency().Value(), 100) << "a skipped level pays nothing";
}

TEST_F(LosePanelsTest, RestartButtonOpensTheStartPanelPastTheHub) {
    engine::GameObject* object = world->CreateGameObject("Restart");
    auto* restart = object->AddComponent<engine::Button>();
    object->AddComponent<Ostrevan::RestartButton>();
    hub->OnGameStart.Invoke(LevelType::Normal);
    hub->OnGameOver.Invoke(0);
    log.clear();
    heard.clear();
    restart->Click();
    EXPECT_EQ(UI::Instance()->CurrentPanelId(), 9);
    // This button reaches panel 9 without raising OnLoseClosed or OnRestoreGame, so whatever hangs
    // on those two events does not run.
    EXPECT_TRUE(heard.empty());
    for (const std::string& line : log) EXPECT_NE(line, "emit LEVEL_RESTART");
}

#if ZENTRIK_DEVELOPMENT
TEST_F(LosePanelsTest, TestButtonsRaiseAResultOnlyWhileTheLevelHasNone) {
    engine::GameObject* winObject = world->CreateGameObject("Win");
    winObject->AddComponent<engine::Button>();
    auto* win = winObject->AddComponent<Ostrevan::WinLevelButton>();
    engine::GameObject* loseObject = world->CreateGameObject("Lose");
    auto* lose = loseObject->AddComponent<engine::Button>();
    loseObject->AddComponent<Ostrevan::LoseLevelButton>();

    hub->OnGameStart.Invoke(LevelType::Normal);
    lose->Click();
    EXPECT_EQ(UI::Instance()->CurrentPanelId(), 11);
    EXPECT_TRUE(Shown(11, "UsualLose"));
    win->OnClick();
    EXPECT_EQ(UI::Instance()->CurrentPanelId(), 11) << "the lost level has its result";
    ButtonOf(11, "GiveUpButton")->Click();

    // A new start makes a result possible again. The same OnClick call that was refused after the
    // loss now opens panel 23, and the bonus call opens 25.
    hub->OnGameStart.Invoke(LevelType::Normal);
    win->OnClick();
    EXPECT_EQ(UI::Instance()->CurrentPanelId(), 23);
    hub->OnGameStart.Invoke(LevelType::Bonus);
    win->OnBonusClick();
    EXPECT_EQ(UI::Instance()->CurrentPanelId(), 25);
}
#endif

TEST_F(LosePanelsTest, InLevelPanelLayoutFollowsTheLevelType) {
    struct Case {
        LevelType type;
        bool normal;
        const char* other;
    };
    for (const Case c : {Case{LevelType::Normal, true, ""}, Case{LevelType::Bonus, false, "BONUS LEVEL"},
                         Case{LevelType::Boss, false, "BOSS FIGHT"}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The layout comes from the data handed to Open, so no level has to be started through the
        // hub here.
        DataProvider data{c.type};
        UI::Instance()->Open(12, &data);
        EXPECT_EQ(Shown(12, "Title"), c.normal);
        EXPECT_EQ(Shown(12, "LevelProgressBar"), c.normal);
        EXPECT_EQ(Shown(12, "OtherTitle"), !c.normal);
        if (!c.normal) {
            EXPECT_EQ(Named(12, "OtherTitle")->GetComponent<engine::Text>()->text, c.other);
        }
        // Opened again without data (a revive): the layout stays.
        UI::Instance()->Open(9);
        UI::Instance()->Open(12);
        EXPECT_EQ(Shown(12, "OtherTitle"), !c.normal);
        UI::Instance()->Open(9);
    }
}

TEST_F(LosePanelsTest, OfferSecondsMustBeAboveZero) {
    // The third value is a JSON string, so it fails by its type although its digit would be in
    // range.
    for (const char* bad : {"0", "-1", "\"5\""}) {
        SCOPED_TRACE(bad);
        nlohmann::json canvasObject = zentrik_test::LoadingCanvasJson();
        std::string text = canvasObject.dump();
        const std::string field = "\"_timeDuration\":5";
        // dump writes no space after a colon, which is why the field can be searched for in this
        // form. If the scene loses the field the test stops here, instead of parsing an unchanged
        // canvas.
        ASSERT_NE(text.find(field), std::string::npos);
        text.replace(text.find(field), field.size(), std::string("\"_timeDuration\":") + bad);
        error.clear();
        auto def = engine::ParseTemplate(nlohmann::json{{"objects", {nlohmann::json::parse(text)}}},
                                         "Loading.json#canvas", registry, engine::TreeKind::Template, error);
        EXPECT_FALSE(def);
        EXPECT_NE(error.find("Loading.json#canvas"), std::string::npos) << error;
        EXPECT_NE(error.find("_timeDuration"), std::string::npos) << error;
    }
}

} // namespace
