// The frame-rate measurement of the game scene: a stored rate on either side of 45, a tap before the game scene's
// manager exists, the measurement at 60 and 30 frames per second against the estimate worked out by hand, a
// second tap while it runs, a paused game; each ends in one banner for the start panel and one OnBannerLoad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/quality_settings.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/level/adaptive_quality_setting_fps.h"
#include "game/level/game_manager.h"
#include "prefs_fixture.h"
#include "tests/game/ad_rig.h"

using engine::QualitySettings;
using engine::ShadowQuality;
using MyUtilites::AdaptiveQualitySettingFPS;
using zentrik_test::AdRig;

namespace {

class AdaptiveQualityTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        Ostrevan::GameSettings::SetCurrent(&settings);
        QualitySettings::ResetForTests();
    }
    void TearDown() override {
        QualitySettings::ResetForTests();
        Ostrevan::GameSystem::ResetForTests();
        PrefsFixture::TearDown();
    }

    // The game scene's pieces on the rig's world: the bus, the manager (unless told not to) and the component.
    void Build(AdRig& rig, bool withManager = true) {
        rig.world.CreateGameObject("EventManager")->AddComponent<MyUtilites::EventManager>();
        if (withManager) AddManager(rig);
        quality = rig.world.CreateGameObject("Quality")->AddComponent<AdaptiveQualitySettingFPS>();
        rig.hub->OnBannerLoad.AddAnonymous([this] { ++bannerLoads; });
    }
    static void AddManager(AdRig& rig) {
        rig.world.CreateGameObject("GameManager")->AddComponent<Zentrik::GameManager>();
    }
    static void Tap() { MyUtilites::EventManager::EmitEvent(MyUtilites::EventNames::TAP_TO_PLAY); }
    // The banner events of the start panel in the analytics.
    static int BannerEvents(const AdRig& rig) {
        int count = 0;
        for (const std::string& line : rig.Journal())
            if (line.find("ad_type:\"banner\",placement:\"GameStart\"") != std::string::npos) ++count;
        return count;
    }

    Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
    AdaptiveQualitySettingFPS* quality = nullptr;
    int bannerLoads = 0;
};

TEST_F(AdaptiveQualityTest, AStoredRateDecidesTheShadowsAtOnceAndShowsOneBanner) {
    struct Case {
        float stored;
        ShadowQuality shadows;
    } cases[] = {{45.0f, ShadowQuality::Disable},
                 {45.5f, ShadowQuality::HardOnly},
                 {120.0f, ShadowQuality::HardOnly},
                 {0.0f, ShadowQuality::Disable}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        platform::FakeAdService service;
        service.SetClock(zentrik_test::CurrentWorldAdClock());
        platform::SetAdMediation(&service);
        bannerLoads = 0;
        store.SetFloat(AdaptiveQualitySettingFPS::KEY, c.stored);
        QualitySettings::ResetForTests();
        {
            AdRig rig(service);
            Build(rig);
            Tap();
            EXPECT_EQ(QualitySettings::shadows(), c.shadows);
            EXPECT_EQ(rig.Calls("ShowBanner"), 1);
            EXPECT_EQ(BannerEvents(rig), 1);
            EXPECT_EQ(bannerLoads, 1);
            EXPECT_FALSE(quality->enabled());
            EXPECT_EQ(store.GetFloat(AdaptiveQualitySettingFPS::KEY), c.stored) << "the stored rate is kept";
            // Disabled, it no longer hears the taps of later levels.
            rig.Frames(3);
            Tap();
            rig.Frames(3);
            EXPECT_EQ(rig.Calls("ShowBanner"), 1);
            EXPECT_EQ(bannerLoads, 1);
        }
        platform::SetAdMediation(&ads);
    }
}

TEST_F(AdaptiveQualityTest, ATapBeforeTheGameSceneManagerExistsIsIgnoredAndTheComponentKeepsListening) {
    store.SetFloat(AdaptiveQualitySettingFPS::KEY, 50.0f);
    AdRig rig(ads);
    Build(rig, /*withManager=*/false);
    Tap();
    rig.Frames(5);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::All);
    EXPECT_EQ(rig.Calls("ShowBanner"), 0);
    EXPECT_EQ(bannerLoads, 0);
    EXPECT_TRUE(quality->enabled());

    AddManager(rig);
    Tap();
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::HardOnly);
    EXPECT_EQ(rig.Calls("ShowBanner"), 1);
    EXPECT_EQ(bannerLoads, 1);
}

// By hand: a frame of d seconds reads as the rate r = 1.0000199 / d and moves the estimate (25 at first) by
// s = 0.5 d / 0.016667 toward it; the float clock advances d per sample and one sample is taken per frame. In
// float, 240 steps of 1/60 (120 of 1/30) add up to just under 4, so the measurement takes n = 241 (121) samples.
// The estimate rises k = ceil((r - 25) / s) times until it passes r, then steps down and up around it: after n
// samples it is 25 + k s when n - k is even, else 25 + (k - 1) s.
//   d = 1/60: r = 60.0012, s = 0.49999, k = 71, n = 241, n - k even: 25 + 71 s = 60.4993 -> hard shadows.
//   d = 1/30: r = 30.0006, s = 0.99998, k = 6,  n = 121, n - k odd:  25 + 5 s  = 29.9999 -> shadows off.
// The tap is the first sample and the banner comes in the frame after the last one: n frames after the tap.
TEST_F(AdaptiveQualityTest, TheMeasurementMatchesTheHandComputationAndEndsInOneBanner) {
    struct Case {
        const char* name;
        float dt;
        int frames;      // samples of the measurement
        int bannerFrame; // frames from the tap to the banner
        float expected;
        ShadowQuality shadows;
        bool secondTap;   // a second tap halfway through the measurement
        int pausedFrames; // frames of time scale 0 around the tap, which is then no sample
    } cases[] = {
        {"60 fps", 1.0f / 60.0f, 241, 241, 60.4993f, ShadowQuality::HardOnly, false, 0},
        {"30 fps", 1.0f / 30.0f, 121, 121, 29.9999f, ShadowQuality::Disable, false, 0},
        {"60 fps, tapped twice", 1.0f / 60.0f, 241, 241, 60.4993f, ShadowQuality::HardOnly, true, 0},
        {"60 fps, tapped while paused", 1.0f / 60.0f, 241, 242, 60.4993f, ShadowQuality::HardOnly, false, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FakeAdService service;
        service.SetClock(zentrik_test::CurrentWorldAdClock());
        platform::SetAdMediation(&service);
        store.DeleteAll();
        bannerLoads = 0;
        QualitySettings::ResetForTests();
        {
            AdRig rig(service);
            Build(rig);
            if (c.pausedFrames > 0) engine::Time::SetTimeScale(0.0f);
            rig.world.Step(c.dt);
            Modules::Saves::Saves::PurchaseNoAds().Value(); // the registry's first use flushes its records
            const int saves = store.SaveCount();
            Tap();
            for (int i = 1; i < c.pausedFrames; ++i) rig.world.Step(c.dt);
            EXPECT_EQ(rig.Calls("ShowBanner"), 0);
            engine::Time::SetTimeScale(1.0f);
            int frame = 0;
            while (frame < c.bannerFrame + 10 && rig.Calls("ShowBanner") == 0) {
                rig.world.Step(c.dt);
                ++frame;
                if (c.secondTap && frame == c.frames / 2) Tap();
            }
            EXPECT_EQ(frame, c.bannerFrame) << "the banner comes once the measurement has taken its game time";
            ASSERT_TRUE(store.HasKey(AdaptiveQualitySettingFPS::KEY));
            EXPECT_NEAR(store.GetFloat(AdaptiveQualitySettingFPS::KEY), c.expected, 2e-3f);
            EXPECT_EQ(store.SaveCount(), saves) << "stored without a flush of its own";
            EXPECT_EQ(QualitySettings::shadows(), c.shadows);
            EXPECT_FALSE(quality->enabled());
            rig.Frames(c.frames + 10);
            EXPECT_EQ(rig.Calls("ShowBanner"), 1);
            EXPECT_EQ(BannerEvents(rig), 1);
            EXPECT_EQ(bannerLoads, 1);
        }
        platform::SetAdMediation(&ads);
    }
}

} // namespace
