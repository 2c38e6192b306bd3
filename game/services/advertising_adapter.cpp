#include "game/services/advertising_adapter.h"

#include "engine/runtime/log.h"
#include "game/core/console.h"
#include "game/core/saves.h"

namespace Ostrevan {
namespace {

using Modules::Advertising::Advertising;

engine::ListenerKey RelayKey(const AdvertisingAdapter* adapter) { return engine::ListenerKey::Tagged(adapter); }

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

void AdvertisingAdapter::ShowRewardedVideo(std::function<void()> callback, AdPlacement, const std::string&) {
    if (HasNoAds()) Console::Print("Purchase ads successful");
    if (callback) callback();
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
