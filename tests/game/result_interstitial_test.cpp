// The result panels' closing buttons with the ad service's stand-in: while the levels won (ordinary and other
// together) are at most the tuning's threshold of 2 they go on at once; past it they ask one interstitial under
// their panel's placement and go on when it is over, once however often they are tapped. The give-up of the lose
// panel ends the trial weapon either way.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/assets/registry.h"
#include "engine/ui/ui.h"
#include "game/core/data_provider.h"
#include "game/core/panel_manager.h"
#include "game/core/saves.h"
#include "game/level/game_events.h"
#include "game/meta/lose_panels.h"
#include "game/services/game_system.h"
#include "prefs_fixture.h"
#include "tests/game/ad_rig.h"
#include "tests/game/loading_canvas.h"

using Modules::Saves::Saves;
using Modules::UI::DataProvider;
using Ostrevan::LevelType;
using zentrik_test::AdRig;

namespace {

class ResultInterstitialTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        Ostrevan::GameSettings::SetCurrent(&settings);
    }
    void TearDown() override {
        Ostrevan::GameSystem::ResetForTests();
        PrefsFixture::TearDown();
    }

    // Runs body on a rig of its own ad stand-in, past the wrapper's interstitial cooldown.
    static void WithRig(const std::function<void(AdRig&)>& body) {
        platform::FakeAdService ads;
        ads.SetClock(zentrik_test::CurrentWorldAdClock());
        platform::SetAdMediation(&ads);
        {
            AdRig rig(ads);
            rig.RunFor(31.0);
            body(rig);
        }
        platform::SetAdMediation(nullptr);
    }

    // Taps the button twice, as a player in a hurry does, and checks that closed (the count of closings) follows
    // the rule: at once when asks is false, else once the interstitial of the placement was shown.
    static void TapTwiceAndCheck(AdRig& rig, engine::Button* button, const int& closed, bool asks,
                                 const std::string& placement) {
        EXPECT_TRUE(button->Click());
        button->Click();
        EXPECT_EQ(closed, asks ? 0 : 1) << "up to the threshold the button goes on at once";
        rig.Frames(5);
        EXPECT_EQ(rig.Calls("ShowAd"), asks ? 1 : 0);
        if (asks) {
            EXPECT_NE(rig.LastCall("ShowAd").find("interstitial"), std::string::npos);
            bool reported = false;
            for (const std::string& line : rig.Journal())
                reported |= line.find("placement:\"" + placement + "\"") != std::string::npos;
            EXPECT_TRUE(reported) << "the interstitial is reported under " << placement;
        }
        EXPECT_EQ(closed, 1);
    }

    // The tuning's threshold is 2 levels won.
    Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
};

TEST_F(ResultInterstitialTest, PastTheThresholdAGiveUpAsksFailRestoreOnceAndClosesAfterIt) {
    for (int won : {2, 3}) {
        SCOPED_TRACE(won);
        WithRig([&](AdRig& rig) {
            Saves::LevelComplete().SetValue(won);
            Saves::SelectedTryGunItem().SetValue("Rifle");
            int closed = 0;
            rig.hub->OnLoseClosed.AddKeyed(engine::ListenerKey::Tagged(this), [&] { ++closed; });
            engine::GameObject* object = rig.world.CreateGameObject("GiveUpButton");
            auto* button = object->AddComponent<engine::Button>();
            object->AddComponent<Ostrevan::GameplayLosePanel>();
            TapTwiceAndCheck(rig, button, closed, won > 2, "Fail_Restore");
            EXPECT_EQ(Saves::SelectedTryGunItem().Value(), "");
        });
    }
}

TEST_F(ResultInterstitialTest, TheThirdWinAsksWinNoThanksOnceAndClosesAfterIt) {
    const struct {
        int panel;
        std::optional<DataProvider> data;
        int won, wonOther;
    } cases[] = {
        {23, DataProvider{LevelType::Normal, true}, 1, 0},
        {23, DataProvider{LevelType::Normal, true}, 2, 0},
        {23, DataProvider{LevelType::Normal, true}, 3, 0},
        {25, DataProvider{LevelType::Bonus}, 2, 1},
        // Panel 10 after a skipped level closes like an ordinary win.
        {10, std::nullopt, 2, 0},
        {10, std::nullopt, 3, 0},
    };
    engine::Registry registry;
    zentrik_test::RegisterCanvasTypes(registry);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "panel " << c.panel << ", won " << c.won << " + " << c.wonOther);
        WithRig([&](AdRig& rig) {
            std::string error;
            engine::GameObject* canvas =
                zentrik_test::InstantiateCanvas(zentrik_test::LoadingCanvasJson(), registry, rig.world, error);
            ASSERT_NE(canvas, nullptr) << error;
            Saves::LevelComplete().SetValue(c.won);
            Saves::LevelCompleteOther().SetValue(c.wonOther);
            int closed = 0;
            rig.hub->OnWinClosed.AddKeyed(engine::ListenerKey::Tagged(this), [&](bool, LevelType) { ++closed; });
            Modules::UI::UI::Instance()->Open(c.panel, c.data ? &*c.data : nullptr);
            rig.RunFor(2.0); // the continue shows 1.5 s after the opening
            engine::GameObject* next = zentrik_test::FindUnderPanel(canvas, c.panel, "ContinueButton");
            ASSERT_TRUE(next && next->activeInHierarchy());
            TapTwiceAndCheck(rig, next->GetComponent<engine::Button>(), closed, c.won + c.wonOther > 2, "WinNoThanks");
        });
    }
}

} // namespace
