#include "game/services/advertising_adapter.h"

#include <cmath>

#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/console.h"
#include "game/core/saves.h"

namespace Ostrevan {
namespace {

using Modules::Advertising::Advertising;

engine::ListenerKey RelayKey(const AdvertisingAdapter* adapter) { return engine::ListenerKey::Tagged(adapter); }

float g_standInVideoSeconds = 0.0f;

} // namespace

AdvertisingAdapter::~AdvertisingAdapter() {
    if (Advertising* advertising = _advertising.Get())
        advertising->RewardedVideoAvailabilityChanged.RemoveAll(RelayKey(this));
}

void AdvertisingAdapter::InitAds() {
    Advertising* advertising = Advertising::Instance();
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

void AdvertisingAdapter::RelayAvailability(bool available) { OnRewardedVideoAvailabilityChanged.Invoke(available); }

bool AdvertisingAdapter::HasNoAds() { return Modules::Saves::Saves::PurchaseNoAds().Value() == 1; }

float AdvertisingAdapter::StandInVideoSeconds() { return g_standInVideoSeconds; }

void AdvertisingAdapter::SetStandInVideoSeconds(float seconds) {
    g_standInVideoSeconds = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

void AdvertisingAdapter::ShowRewardedVideo(std::function<void()> callback, AdPlacement, const std::string&) {
    if (HasNoAds()) {
        Console::Print("Purchase ads successful");
        if (callback) callback();
        return;
    }
    engine::World* world = engine::World::Current();
    if (!callback || g_standInVideoSeconds <= 0.0f || !world) {
        if (callback) callback();
        return;
    }
    // The video runs in real time: a slowed game does not make it longer.
    world->timers().Delay(nullptr, "RewardedVideoStandIn", g_standInVideoSeconds, std::move(callback), true);
}

void AdvertisingAdapter::ShowInterstitial(std::function<void()> callback, AdPlacement) {
    if (HasNoAds()) Console::Print("Purchase ads successful");
    if (callback) callback();
}

void AdvertisingAdapter::ShowBanner(PanelId) {
    if (Modules::Saves::Saves::PurchaseNoAds().Value() != 0) {
        DestroyBanner();
        return;
    }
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
