// AdvertisingAdapter: the game's road to advertisements, over the ad wrapper Advertising.
//
// It adds the no-ads purchase to the wrapper: while "PurchaseNoAds" is 1 every request succeeds at once and
// the banner stays hidden. Until the ad service exists, rewarded and interstitial requests complete at once
// through their callback. Created by GameSystem for the whole run, right after the analytics facade; GameSystem
// then calls InitAds once, which needs the wrapper registered (its start has run). Reach it through
// GameSystem::Instance().AdvertisingAdapter(). The request operations read Saves, so call them only after
// start-up. Main thread only. Never show an advertisement around this facade.
#pragma once

#include <functional>

#include "engine/runtime/action.h"
#include "engine/runtime/ref.h"
#include "game/core/panel_id.h"
#include "game/services/ad_placement.h"
#include "game/services/advertising.h"

namespace Ostrevan {

class AdvertisingAdapter {
public:
    AdvertisingAdapter() = default;
    ~AdvertisingAdapter();
    AdvertisingAdapter(const AdvertisingAdapter&) = delete;
    AdvertisingAdapter& operator=(const AdvertisingAdapter&) = delete;

    // Starts the wrapper (unless it auto-initialised) and relays its rewarded availability. Once, by GameSystem.
    void InitAds();

    // Shows a rewarded video; callback runs when the reward is paid: with no-ads at once, else once the stand-in
    // video has played (StandInVideoSeconds of real time; at once when 0).
    void ShowRewardedVideo(std::function<void()> callback, AdPlacement adPlacement, const std::string& weaponName = "");
    // Shows an interstitial; callback runs when it is over (at once for now, and with no-ads).
    void ShowInterstitial(std::function<void()> callback, AdPlacement adPlacement);
    // Shows the banner on the panel, or hides it when the no-ads purchase is owned.
    void ShowBanner(PanelId id);
    // Shows or hides the banner.
    void LoadBanner();
    void DestroyBanner();
    // True with the no-ads purchase, else the wrapper's rewarded readiness.
    bool IsRewardedVideoAvailable() const;
    // The wrapper's interstitial readiness.
    bool IsInterstitialVideoAvailable() const;

    // Real seconds a stand-in rewarded video plays before it pays; default 0 (at once). Tests and runs that model
    // a real video set it; it holds for the whole process until set again.
    static float StandInVideoSeconds();
    static void SetStandInVideoSeconds(float seconds);

    // Relay of the wrapper's rewarded availability.
    engine::Action<bool> OnRewardedVideoAvailabilityChanged;

private:
    static bool HasNoAds();
    void RelayAvailability(bool available);

    engine::Ref<Modules::Advertising::Advertising> _advertising;
};

} // namespace Ostrevan
