/*
 * Decides for each rewarded or interstitial request whether to grant it at once, fake it as
 * watched or pass it to the wrapper, testing the no-ads purchase first and the force switch
 * second. InitAds stores the wrapper in _advertising, and the two show requests go through that
 * reference. The banner calls and the readiness queries look up Advertising::Instance() each time
 * instead, so they follow whichever wrapper is registered at that moment. Availability changes
 * travel the other way, from the wrapper's event through RelayAvailability to the adapter's own
 * event.
 */
#include "game/services/advertising_adapter.h"

#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "game/core/console.h"
#include "game/core/game_settings.h"
#include "game/core/saves.h"
#include "game/services/analytics_adapter.h"
#include "game/services/game_system.h"

namespace Ostrevan {
namespace {

using Modules::Advertising::Advertising;
using Modules::Saves::Saves;

// Made from the adapter's address, so the destructor can rebuild the key InitAds subscribed with
// and nothing has to be stored.
engine::ListenerKey RelayKey(const AdvertisingAdapter* adapter) { return engine::ListenerKey::Tagged(adapter); }

AnalyticsAdapter& Analytics() { return GameSystem::Instance().AnalyticsAdapter(); }

std::optional<bool> g_developmentForTests;

} // namespace

// The relay listener captures this, so it has to leave the wrapper's event before the adapter is
// gone.
AdvertisingAdapter::~AdvertisingAdapter() {
    if (Advertising* advertising = _advertising.Get())
        advertising->RewardedVideoAvailabilityChanged.RemoveAll(RelayKey(this));
}

void AdvertisingAdapter::InitAds() {
    Advertising* advertising = Advertising::Instance();
    // Returning here leaves _advertising empty. Later rewarded requests are then reported but
    // their callbacks never run, while interstitial requests continue at once, unless the purchase
    // or the force switch answers first.
    if (!advertising) {
        engine::Debug::LogError(
            "AdvertisingAdapter: no Advertising has started yet; advertisements stay off for this run");
        return;
    }
    _advertising = advertising;
    if (advertising->AutoInitialize())
        engine::Debug::Log("Ads already enabled by AutoInitialize");
    else
        advertising->Init();
    advertising->RewardedVideoAvailabilityChanged.AddKeyed(RelayKey(this),
                                                           [this](bool available) { RelayAvailability(available); });
}

void AdvertisingAdapter::RelayAvailability(bool available) {
    // A buyer's reward buttons never wait for a video.
    OnRewardedVideoAvailabilityChanged.Invoke(available || HasNoAds());
}

bool AdvertisingAdapter::HasNoAds() { return Saves::PurchaseNoAds().Value() == 1; }

void AdvertisingAdapter::SetDevelopmentBuildForTests(std::optional<bool> development) {
    g_developmentForTests = development;
}

bool AdvertisingAdapter::IsForced() {
    // The switch is a development aid: a release build never reads it, whatever is stored.
    if (!g_developmentForTests.value_or(engine::Application::kDevelopmentBuild)) return false;
    return Saves::ForceRewardedAds().Value() != 0;
}

// With a threshold of 5, wins of 3 + 2 give 5 >= 5 and the interstitial is skipped; one more win
// gives 5 >= 6 and it is allowed. Without settings the answer is false, so nothing is held back.
bool AdvertisingAdapter::BelowInterstitialThreshold() {
    const GameSettings* settings = GameSettings::Current();
    if (!settings) return false;
    // The first counter is widened before the addition, so two large counters do not overflow an
    // int.
    const long long won = static_cast<long long>(Saves::LevelComplete().Value()) + Saves::LevelCompleteOther().Value();
    return settings->InterstitialLevelcomplete() >= won;
}

void AdvertisingAdapter::ShowRewardedVideo(std::function<void()> callback, AdPlacement adPlacement,
                                           const std::string& weaponName, std::weak_ptr<engine::LifeToken> life) {
    if (HasNoAds()) {
        Console::Print("Purchase ads successful");
        // The callback runs inside this call, so life is not consulted; the forced branch below
        // works the same way.
        if (callback) callback();
        return;
    }
    Advertising* advertising = _advertising.Get();
    const bool ready = advertising && advertising->IsRewardedVideoAvailable();
    // Reported before the force switch is read, so a forced video still counts as an offer with
    // its real readiness. The call also clears the last click, which makes the forced completion
    // below come out as watched and not as clicked.
    Analytics().LogRewardedShow("video_ads_available", adPlacement, weaponName, ready, AnalyticsAdapter::IsOnline());
    if (IsForced()) {
        Console::Print("Force rewarded ads successful");
        Analytics().SetPlacement(adPlacement);
        Analytics().LogRewardedComplete(true);
        if (callback) callback();
        return;
    }
    // With no wrapper the callback is dropped without running, so no reward is paid.
    if (advertising) advertising->ShowRewardedVideo(std::move(callback), adPlacement, std::move(life));
}

void AdvertisingAdapter::ShowInterstitial(std::function<void()> callback, AdPlacement adPlacement,
                                          std::weak_ptr<engine::LifeToken> life) {
    if (HasNoAds()) {
        Console::Print("Purchase ads successful");
        if (callback) callback();
        return;
    }
    // Tested before the wrapper is fetched, so a forced interstitial completes even where no
    // wrapper exists.
    if (IsForced()) {
        Console::Print("Force interstitial ads successful");
        Analytics().SetPlacement(adPlacement);
        Analytics().LogInterstitialComplete();
        if (callback) callback();
        return;
    }
    Advertising* advertising = _advertising.Get();
    // Without a wrapper nothing can be shown: the game goes on.
    if (!advertising) {
        if (callback) callback();
        return;
    }
    advertising->ShowInterstitial(std::move(callback), adPlacement, std::move(life));
}

void AdvertisingAdapter::ShowBanner(PanelId id) {
    if (Saves::PurchaseNoAds().Value() != 0) {
        DestroyBanner();
        return;
    }
    // Reported at the request, without waiting for the banner to appear.
    Analytics().LogShowBanner(id);
    LoadBanner();
}

void AdvertisingAdapter::LoadBanner() {
    if (Advertising* advertising = Advertising::Instance()) advertising->LoadBanner();
}

void AdvertisingAdapter::DestroyBanner() {
    if (Advertising* advertising = Advertising::Instance()) advertising->DestroyBanner();
}

bool AdvertisingAdapter::IsRewardedVideoAvailable() const {
    if (HasNoAds()) return true;
    Advertising* advertising = Advertising::Instance();
    return advertising && advertising->IsRewardedVideoAvailable();
}

bool AdvertisingAdapter::IsInterstitialVideoAvailable() const {
    Advertising* advertising = Advertising::Instance();
    return advertising && advertising->IsInterstitialReady();
}

} // namespace Ostrevan
