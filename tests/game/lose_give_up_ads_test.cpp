// The give-up of the lose panel with the ad service's stand-in: past the tuning's threshold it asks one
// interstitial and goes on when it is over; below it, at once. The trial weapon ends either way.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ui.h"
#include "game/core/saves.h"
#include "game/level/game_events.h"
#include "game/meta/lose_panels.h"
#include "game/services/game_system.h"
#include "prefs_fixture.h"
#include "tests/game/ad_rig.h"

using Modules::Saves::Saves;
using zentrik_test::AdRig;

namespace {

// Puts a real button and lose panel component into a rigged world with a fake ad service behind
// it, and watches when the hub reports that the loss is closed. Each round keeps one order:
// service, rig, saved values, listener, button, taps, frames. The rig lives in an inner block so
// that it is gone before the service it works with is withdrawn.
class LoseGiveUpAdsTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        Ostrevan::GameSettings::SetCurrent(&settings);
    }
    void TearDown() override {
        Ostrevan::GameSystem::ResetForTests();
        PrefsFixture::TearDown();
    }

    // The tuning's threshold is 2 levels won.
    Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
};

TEST_F(LoseGiveUpAdsTest, PastTheThresholdADoubleTapAsksOneInterstitialAndClosesOnceAfterIt) {
    // The two values straddle the threshold, and the comparison is strict: 2 levels won gives
    // false for asks, 3 gives true.
    for (int won : {2, 3}) {
        SCOPED_TRACE(won);
        const bool asks = won > 2;
        platform::FakeAdService ads;
        ads.SetClock(zentrik_test::CurrentWorldAdClock());
        platform::SetAdMediation(&ads);
        {
            AdRig rig(ads);
            rig.RunFor(31.0); // past the wrapper's interstitial cooldown
            Saves::LevelComplete().SetValue(won);
            Saves::SelectedTryGunItem().SetValue("Rifle");
            int closed = 0;
            rig.hub->OnLoseClosed.AddKeyed(engine::ListenerKey::Tagged(this), [&] { ++closed; });
            engine::GameObject* object = rig.world.CreateGameObject("GiveUpButton");
            auto* button = object->AddComponent<engine::Button>();
            object->AddComponent<Ostrevan::GameplayLosePanel>();

            EXPECT_TRUE(button->Click());
            // No frame runs between the two taps, so at 3 levels won this one lands while the
            // interstitial is still pending. It must add neither a second ad nor a second close.
            button->Click();
            EXPECT_EQ(closed, asks ? 0 : 1) << "below the threshold the give-up goes on at once";
            // At 3 levels won the interstitial ends within these frames, which moves closed from 0
            // to 1.
            rig.Frames(5);
            EXPECT_EQ(rig.Calls("ShowAd"), asks ? 1 : 0);
            if (asks) {
                EXPECT_NE(rig.LastCall("ShowAd").find("interstitial"), std::string::npos);
                bool reported = false;
                for (const std::string& line : rig.Journal())
                    reported |= line.find("placement:\"Fail_Restore\"") != std::string::npos;
                EXPECT_TRUE(reported) << "the interstitial is reported under the lose panel's placement";
            }
            EXPECT_EQ(closed, 1);
            EXPECT_EQ(Saves::SelectedTryGunItem().Value(), "");
        }
        platform::SetAdMediation(nullptr);
    }
}

} // namespace
