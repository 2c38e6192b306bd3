/*
 * Checks how the ad facade decides between showing an ad, paying out at once and doing nothing,
 * driven by saved values, the build kind and what the ad service has loaded. Most tests pair a
 * fresh ad service with a rig that steps the world, then compare three records: the service's
 * calls, the analytics journal and the timeline of events and completions. Saved values, the
 * current settings and the build override live outside the rig, so a test sets them itself and the
 * fixture resets the shared state. The threshold test needs no rig, and the last test adds a
 * button built from a template.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/runtime/log.h"
#include "engine/ui/ui.h"
#include "game/core/panel_id.h"
#include "game/core/saves.h"
#include "game/services/advertising_adapter.h"
#include "game/services/game_system.h"
#include "game/services/services_types.h"
#include "prefs_fixture.h"
#include "tests/game/ad_rig.h"

using Modules::Saves::Saves;
using Ostrevan::AdPlacement;
using Ostrevan::AdvertisingAdapter;
using platform::AdUnitKind;
using zentrik_test::AdRig;
using Strings = std::vector<std::string>;

namespace {

class AdvertisingAdapterTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        // The rig's constructor reads the current settings and puts them back after resetting the
        // game system, so they must be in place before a rig is built.
        Ostrevan::GameSettings::SetCurrent(&settings);
    }
    void TearDown() override {
        // The build override is static; left set, it would carry over into the next test.
        AdvertisingAdapter::SetDevelopmentBuildForTests(std::nullopt);
        Ostrevan::GameSystem::ResetForTests();
        PrefsFixture::TearDown();
    }
    // A fresh stand-in (clocked by the current world) and a rig over it for one case.
    struct Case {
        // Declare a Case before its AdRig: the rig keeps a reference to this service and still
        // waits for its threads while being destroyed.
        platform::FakeAdService ads;
        explicit Case() {
            ads.SetClock(zentrik_test::CurrentWorldAdClock());
            platform::SetAdMediation(&ads);
        }
        ~Case() { platform::SetAdMediation(nullptr); }
    };
    Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
};

// Builds the expected journal text of a rewarded event. Only video_ads_watch carries the level
// fields; video_ads_started, for example, closes right after connection:true.
std::string Line(const char* event, const char* result) {
    return std::string(event) + "{ad_type:\"rewarded\",placement:\"Win_CoinsX3\",result:\"" + result +
           "\",connection:true" +
           (std::string(event) == "video_ads_watch"
                ? ",level_number:1,level_name:\"\",level_count:0,level_random:0,level_type:\"Normal\"}"
                : "}");
}

// {no-ads} x {development, release} x {force switch} x {video ready}: whether the reward comes at once, after
// the video or never, what analytics hears, and whether the service is asked to show.
TEST_F(AdvertisingAdapterTest, RewardedRequestsByPurchaseBuildSwitchAndReadiness) {
    for (int noAds : {0, 1})
        for (bool development : {true, false})
            for (int force : {0, 1})
                for (bool ready : {true, false}) {
                    SCOPED_TRACE(testing::Message() << "no-ads " << noAds << ", development " << development
                                                    << ", force " << force << ", ready " << ready);
                    Case c;
                    AdvertisingAdapter::SetDevelopmentBuildForTests(development);
                    Saves::ResetForTests();
                    // Written before the rig exists, so the wrapper and the adapter already start
                    // under this purchase and switch.
                    Saves::PurchaseNoAds().SetValue(noAds);
                    Saves::ForceRewardedAds().SetValue(force);
                    // The hanging load has to be queued in the hook that runs before the wrapper
                    // starts. The constructor steps seven frames, by which time a normal load
                    // would have made the video ready.
                    AdRig rig(c.ads, platform::AdDelivery::Deferred, [&](platform::FakeAdService& ads) {
                        if (!ready) ads.QueueLoads(AdUnitKind::Rewarded, {{platform::AdLoad::Kind::Hang}});
                    });
                    // Request marks completions that run inside the call with "@once", which
                    // separates an immediate reward from one paid after the video.
                    rig.Request(
                        [&] { rig.adapter->ShowRewardedVideo(rig.Completion("cb"), AdPlacement::Win_CoinsX3); });
                    // Answers are deferred to later frames, so a video's reward needs these steps
                    // to arrive.
                    rig.Frames(10);

                    // The switch counts only in a development build: with force 1 in release, the
                    // outcome depends on readiness as usual.
                    const bool forced = development && force != 0;
                    Strings callbacks, journal;
                    // The timeline also holds load, reward and hidden events, so only the
                    // completions are picked out.
                    for (const std::string& entry : rig.timeline)
                        if (entry.rfind("CALLBACK", 0) == 0) callbacks.push_back(entry);
                    // The purchase is tested first because it outranks the switch: a buyer is paid
                    // at once and nothing is journalled, even with force 1.
                    if (noAds) {
                        EXPECT_EQ(callbacks, Strings{"CALLBACK cb@once"});
                        EXPECT_EQ(rig.Journal(), Strings{});
                    } else if (forced) {
                        EXPECT_EQ(callbacks, Strings{"CALLBACK cb@once"});
                        EXPECT_EQ(rig.Journal(),
                                  (Strings{Line("video_ads_available", ready ? "success" : "not_available"),
                                           Line("video_ads_watch", "watched")}));
                    } else if (ready) {
                        EXPECT_EQ(callbacks, Strings{"CALLBACK cb"});
                        EXPECT_EQ(rig.Journal(),
                                  (Strings{Line("video_ads_available", "success"), Line("video_ads_started", "start"),
                                           Line("video_ads_watch", "watched")}));
                    } else {
                        EXPECT_EQ(callbacks, Strings{});
                        EXPECT_EQ(rig.Journal(), Strings{Line("video_ads_available", "not_available")});
                    }
                    EXPECT_EQ(rig.Calls("ShowAd"), !noAds && !forced && ready ? 1 : 0);
                    // A buyer's buttons never wait for a video.
                    if (noAds) {
                        EXPECT_TRUE(rig.adapter->IsRewardedVideoAvailable());
                        for (const std::string& entry : rig.timeline) EXPECT_NE(entry, "unavailable");
                    }
                }
}

TEST_F(AdvertisingAdapterTest, ABuyersRewardButtonsStayUsableWhileEveryLoadFails) {
    Case c;
    c.ads.SetDefaultLoad(AdUnitKind::Rewarded, {platform::AdLoad::Kind::Failed, 204});
    Saves::PurchaseNoAds().SetValue(1);
    AdRig rig(c.ads);
    rig.RunFor(20.0);
    // Guards against an empty pass: without repeated failures, the missing "unavailable" below
    // would prove nothing.
    ASSERT_GT(rig.wrapper->RewardedRetryAttempt(), 2) << "loads keep failing";
    EXPECT_TRUE(rig.adapter->IsRewardedVideoAvailable());
    for (const std::string& entry : rig.timeline) EXPECT_NE(entry, "unavailable");
    // Without the purchase the same failures do show as waiting.
    Saves::PurchaseNoAds().SetValue(0);
    // The timeline records availability only when its event is raised, so time must run on after
    // the purchase is withdrawn. The entry found must be new, since the loop above saw none.
    rig.RunFor(40.0);
    EXPECT_NE(std::find(rig.timeline.begin(), rig.timeline.end(), "unavailable"), rig.timeline.end());
}

TEST_F(AdvertisingAdapterTest, InterstitialsAndTheBannerFollowThePurchase) {
    Case c;
    AdRig rig(c.ads);
    // The rig sets the interstitial timer to 30 seconds; 31 take the cooldown out of play, leaving
    // the purchase as the reason no ad shows.
    rig.RunFor(31.0);
    Saves::PurchaseNoAds().SetValue(1);
    int continued = 0;
    rig.adapter->ShowInterstitial([&] { ++continued; }, AdPlacement::WinNoThanks);
    rig.adapter->ShowBanner(Ostrevan::PanelId::GameStart);
    // No frame is stepped after the request, so the continuation must have run inside the call,
    // exactly once.
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(rig.Calls("ShowAd"), 0);
    EXPECT_EQ(rig.Calls("HideBanner"), 1);
    EXPECT_FALSE(c.ads.BannerShown());
    EXPECT_EQ(rig.Journal(), Strings{}) << "no banner event for a buyer";

    // The purchase is read on each request: the same rig shows the banner as soon as it is
    // withdrawn.
    Saves::PurchaseNoAds().SetValue(0);
    rig.adapter->ShowBanner(Ostrevan::PanelId::GameStart);
    EXPECT_TRUE(c.ads.BannerShown());
    EXPECT_EQ(rig.Journal(),
              Strings{"video_ads_watch{ad_type:\"banner\",placement:\"GameStart\",result:\"watched\",connection:true,"
                      "level_number:1,level_name:\"\",level_count:0,level_random:0,level_type:\"Normal\"}"});
}

TEST_F(AdvertisingAdapterTest, TheInterstitialThresholdIsTheLevelsWonAgainstTheTuning) {
    // The tuning's threshold is 2: interstitials are skipped while at most 2 levels are won.
    struct Row {
        int complete, other;
        bool skipped;
    };
    // The two counters are added: 1 + 1 = 2 is still skipped, 2 + 1 = 3 is not, and 0 + 3 shows
    // that one counter alone can pass the threshold.
    for (const Row& row : {Row{0, 0, true}, Row{1, 1, true}, Row{2, 1, false}, Row{0, 3, false}}) {
        Saves::LevelComplete().SetValue(row.complete);
        Saves::LevelCompleteOther().SetValue(row.other);
        EXPECT_EQ(AdvertisingAdapter::BelowInterstitialThreshold(), row.skipped) << row.complete << "+" << row.other;
    }
}

} // namespace

namespace {

TEST_F(AdvertisingAdapterTest, ARewardedButtonWaitsWithATurningSpinnerWhileNoVideoIsReady) {
    Case c;
    c.ads.SetVideoSeconds(1.0);
    AdRig rig(c.ads);
    engine::Registry registry;
    // Both sets of types must be registered before parsing, because the document names its
    // components by text.
    engine::RegisterEngineTypes(registry);
    Ostrevan::RegisterServicesTypes(registry);
    // The control's two fields refer to the children by id, while the lookups below find them by
    // name.
    const nlohmann::json document = {
        {"objects",
         {{{"name", "Revive"},
           {"components",
            {{{"type", "Button"}},
             {{"type", "RewardedAdsAbilityControl"},
              {"fields", {{"_adsIcon", {{"ref", "icon"}}}, {"_indicator", {{"ref", "spin"}}}}}}}},
           {"children", {{{"id", "icon"}, {"name", "Icon"}}, {{"id", "spin"}, {"name", "Spinner"}}}}}}}};
    std::string error;
    auto def = engine::ParseTemplate(document, "revive", registry, engine::TreeKind::Template, error);
    ASSERT_TRUE(def) << error;
    engine::GameObject* button = engine::Instantiate(*def, rig.world, {}, &error);
    ASSERT_TRUE(button) << error;
    engine::GameObject* icon = button->transform()->Find("Icon")->gameObject();
    engine::GameObject* spinner = button->transform()->Find("Spinner")->gameObject();
    // Icon and spinner are checked as opposites: exactly one is active, and the button can be
    // pressed only with the icon.
    const auto shows = [&](bool interactable) {
        EXPECT_EQ(button->GetComponent<engine::Button>()->interactable, interactable);
        EXPECT_EQ(icon->activeSelf(), interactable);
        EXPECT_EQ(spinner->activeSelf(), !interactable);
    };
    // Gives the new components a frame to run before their state is read.
    rig.Frame();
    shows(true);
    const float still = spinner->transform()->localEulerAngles().z;

    rig.adapter->ShowRewardedVideo([] {}, AdPlacement::Fail_Restore);
    // 30 frames of 1/60 s are 0.5 s, halfway through the one-second video, so no other video is
    // ready yet.
    rig.Frames(30);
    shows(false);
    EXPECT_NE(spinner->transform()->localEulerAngles().z, still) << "the spinner turns while waiting";
    // Brings the total to about 2 s, past the video's end and with time left for the next one to
    // load.
    rig.RunFor(1.5);
    shows(true);
    const float stopped = spinner->transform()->localEulerAngles().z;
    rig.Frames(10);
    EXPECT_EQ(spinner->transform()->localEulerAngles().z, stopped) << "and stands while a video is ready";
}

} // namespace
