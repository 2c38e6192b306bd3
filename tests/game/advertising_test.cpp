#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/panel_id.h"
#include "game/core/saves.h"
#include "game/level/game_events.h"
#include "game/services/ad_placement.h"
#include "game/services/advertising.h"
#include "game/services/advertising_adapter.h"
#include "game/services/game_system.h"
#include "prefs_fixture.h"

using Modules::Advertising::Advertising;
using Modules::Advertising::ConsentOutcome;
using Modules::Saves::Saves;
using Ostrevan::AdPlacement;
using Ostrevan::GameSystem;

namespace {

class AdvertisingTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        auto* hub = world.CreateGameObject("GameEvents")->AddComponent<Ostrevan::GameEvents>();
        hub->OnPrivacyNone.AddAnonymous([this] { outcomes.push_back("none@" + Frame()); });
        hub->OnPrivacyOpen.AddAnonymous([this] { outcomes.push_back("open@" + Frame()); });
    }
    // The wrapper, started in frame 1 (auto-initialising or not).
    Advertising* StartWrapper(bool autoInitialize) {
        engine::GameObject* object = world.CreateGameObject("Advertising");
        object->SetActive(false);
        auto* ads = object->AddComponent<Advertising>();
        ads->SetAutoInitialize(autoInitialize);
        object->SetActive(true);
        world.Step(0.02f);
        return ads;
    }
    std::string Frame() const { return std::to_string(world.time().frameCount); }

    engine::World world;
    std::vector<std::string> outcomes;
};

TEST_F(AdvertisingTest, CreatingGameSystemStartsTheWrapperWhichReportsNoConsentNeededNextFrame) {
    Advertising* ads = StartWrapper(false);
    EXPECT_EQ(Advertising::Instance(), ads);
    EXPECT_FALSE(ads->IsInitialized());

    std::vector<bool> relayed;
    GameSystem& system = GameSystem::Instance();
    system.AdvertisingAdapter().OnRewardedVideoAvailabilityChanged.AddAnonymous(
        [&](bool available) { relayed.push_back(available); });
    EXPECT_TRUE(outcomes.empty()) << "the service answers asynchronously";
    for (int i = 0; i < 3; ++i) world.Step(0.02f);
    EXPECT_TRUE(ads->IsInitialized());
    EXPECT_EQ(outcomes, std::vector<std::string>{"none@2"});
    EXPECT_EQ(relayed, std::vector<bool>{true});
}

TEST_F(AdvertisingTest, TheWrapperKeepsItsConsentOutcomeForListenersThatComeLate) {
    // The listeners are the run's: each one leaves with the test, whatever happens in it.
    struct Listener {
        std::vector<std::string> heard;
        explicit Listener(std::function<std::string()> frame) {
            Advertising::AddConsentListener(engine::ListenerKey::Tagged(this), [this, frame](ConsentOutcome o) {
                heard.push_back((o == ConsentOutcome::None ? "none@" : "open@") + frame());
            });
        }
        ~Listener() { Advertising::RemoveConsentListener(engine::ListenerKey::Tagged(this)); }
    };
    const auto frame = [this] { return Frame(); };
    Advertising* ads = StartWrapper(false);
    Listener early(frame);
    GameSystem::Instance();
    EXPECT_FALSE(ads->Consent()) << "nothing is known before the service is ready";
    for (int i = 0; i < 3; ++i) world.Step(0.02f);
    EXPECT_EQ(ads->Consent(), ConsentOutcome::None);
    EXPECT_EQ(early.heard, std::vector<std::string>{"none@2"});
    EXPECT_EQ(outcomes, std::vector<std::string>{"none@2"}) << "the hub relays the same report once";

    Listener late(frame);
    EXPECT_EQ(late.heard, std::vector<std::string>{"none@4"}) << "a late listener hears the kept outcome at once";
    EXPECT_EQ(early.heard.size(), 1u);
}

TEST_F(AdvertisingTest, AnAutoInitialisedWrapperIsNotStartedTwice) {
    StartWrapper(true);
    engine::LogCapture log;
    GameSystem::Instance();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Ads already enabled by AutoInitialize"));
    for (int i = 0; i < 3; ++i) world.Step(0.02f);
    EXPECT_EQ(outcomes, std::vector<std::string>{"none@2"});

    // A second wrapper gives way to the first.
    auto* second = world.CreateGameObject("Second")->AddComponent<Advertising>();
    world.Step(0.02f);
    EXPECT_NE(Advertising::Instance(), second);
}

TEST_F(AdvertisingTest, RequestsCompleteAtOnceAndTheNoAdsPurchaseHidesTheBanner) {
    Advertising* ads = StartWrapper(false);
    const Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
    UseSettings(settings);
    Ostrevan::AdvertisingAdapter& adapter = GameSystem::Instance().AdvertisingAdapter();
    world.Step(0.02f);

    for (int noAds : {0, 1}) {
        SCOPED_TRACE(noAds ? "no-ads purchase owned" : "no purchase");
        Saves::PurchaseNoAds().SetValue(noAds);
        int rewarded = 0;
        int interstitial = 0;
        adapter.ShowRewardedVideo([&] { ++rewarded; }, AdPlacement::Win_CoinsX3);
        adapter.ShowInterstitial([&] { ++interstitial; }, AdPlacement::WinNoThanks);
        EXPECT_EQ(rewarded, 1);
        EXPECT_EQ(interstitial, 1);
        EXPECT_TRUE(adapter.IsRewardedVideoAvailable());
        ads->LoadBanner();
        adapter.ShowBanner(Ostrevan::PanelId::GameStart);
        EXPECT_EQ(ads->IsBannerShown(), noAds == 0);
    }
}

TEST_F(AdvertisingTest, WithoutAWrapperTheFacadeSaysSoAndStaysQuiet) {
    engine::LogCapture log;
    Ostrevan::AdvertisingAdapter& adapter = GameSystem::Instance().AdvertisingAdapter();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no Advertising has started yet"));
    adapter.LoadBanner();
    adapter.DestroyBanner();
    EXPECT_FALSE(adapter.IsInterstitialVideoAvailable());
    for (int i = 0; i < 3; ++i) world.Step(0.02f);
    EXPECT_TRUE(outcomes.empty());
}

} // namespace
