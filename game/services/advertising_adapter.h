// AdvertisingAdapter: the game's road to advertisements, over the ad wrapper Advertising.
//
// It adds three things to the wrapper: the no-ads purchase (while "PurchaseNoAds" is 1 every rewarded request
// succeeds at once without analytics, every interstitial request continues at once, the banner stays hidden and
// rewarded buttons stay usable, also while loads fail), the development-build switch "ForceRewardedAds" (non-zero
// fakes every advertisement as watched; release builds ignore it), and the analytics of the offer
// ("video_ads_available" for rewarded videos, the banner event). Created by GameSystem for the whole run, right
// after the analytics facade; GameSystem then calls InitAds once, which needs the wrapper registered (its start
// has run). Reach it through GameSystem::Instance().AdvertisingAdapter(). The request operations read Saves, so
// call them only after start-up. Main thread only. Never show an advertisement around this facade.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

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

    // Shows a rewarded video; callback runs once the reward is paid (at once with no-ads or the force switch),
    // never when no video is ready or it is closed early. life: the callback's owner; a gone owner's is dropped.
    void ShowRewardedVideo(std::function<void()> callback, AdPlacement adPlacement, const std::string& weaponName = "",
                           std::weak_ptr<engine::LifeToken> life = {});
    // Shows an interstitial; callback runs when it is over, or at once when none is shown.
    void ShowInterstitial(std::function<void()> callback, AdPlacement adPlacement,
                          std::weak_ptr<engine::LifeToken> life = {});
    // Whether the level flow skips the interstitial: the tuning's threshold is at least the levels won.
    static bool BelowInterstitialThreshold();
    // Shows the banner on the panel (reported), or hides it when the no-ads purchase is owned.
    void ShowBanner(PanelId id);
    // Shows or hides the banner.
    void LoadBanner();
    void DestroyBanner();
    // True with the no-ads purchase, else the wrapper's rewarded readiness.
    bool IsRewardedVideoAvailable() const;
    // The wrapper's interstitial readiness.
    bool IsInterstitialVideoAvailable() const;

    // Treats the run as a development build or not, whatever it was built as; nullopt: as built. Tests only.
    static void SetDevelopmentBuildForTests(std::optional<bool> development);

    // Relay of the wrapper's rewarded availability; always true while the no-ads purchase is owned.
    engine::Action<bool> OnRewardedVideoAvailabilityChanged;

private:
    static bool HasNoAds();
    static bool IsForced();
    void RelayAvailability(bool available);

    engine::Ref<Modules::Advertising::Advertising> _advertising;
};

} // namespace Ostrevan
