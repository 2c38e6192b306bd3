// AdMediation: the ad-mediation service: one rewarded unit, one interstitial unit and a bottom banner.
//
// The game loads an ad, asks whether it is ready and shows it; the service answers through listener callbacks,
// which may come inside the call, in a later frame or from a thread of the service's own, in any order, twice or
// never. Listeners are added as a set with a token and removed by that token only. Show may throw. Pump is called
// once per frame on the main thread with the frame's number and its unscaled seconds; a real service ignores it,
// the stand-in delivers its deferred answers there. Install a service with SetAdMediation (the owner keeps it
// alive and clears it before it dies); with none installed AdMediation() hands out the process's stand-in, which
// fills every request (FakeAdService, deferred). Never log the service key.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// What the service says about the privacy-consent dialog once it is ready.
enum class ConsentDialogState { Applies, DoesNotApply, Unknown };

enum class AdUnitKind { Rewarded, Interstitial };

enum class BannerPosition { BottomCenter };

struct AdColor {
    float r = 1, g = 1, b = 1, a = 1;
};

// When the frame's pump ran: its number and its unscaled seconds.
struct AdServiceTime {
    long long frame = 0;
    double seconds = 0.0;
};

// The callbacks of the service; any may be empty. They may run on any thread.
struct AdServiceListeners {
    std::function<void(ConsentDialogState)> initialised;
    std::function<void()> rewardedLoaded;
    std::function<void(int)> rewardedLoadFailed; // the service's error code
    std::function<void(int)> rewardedDisplayFailed;
    std::function<void()> rewardedDisplayed;
    std::function<void()> rewardedClicked;
    std::function<void()> rewardedHidden;
    std::function<void()> rewardedReward;
    std::function<void()> bannerLoaded;
    std::function<void()> interstitialLoaded;
    std::function<void(int)> interstitialLoadFailed;
    std::function<void(int)> interstitialDisplayFailed;
    std::function<void()> interstitialHidden;
    std::function<void()> interstitialClicked;
};

class AdMediationService {
public:
    virtual ~AdMediationService() = default;

    virtual void SetSdkKey(const std::string& key) = 0;
    // Starts the service; it answers through initialised.
    virtual void Initialize() = 0;
    virtual bool HasUserConsent() = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual void SetIsAgeRestrictedUser(bool restricted) = 0;
    virtual void ShowMediationDebugger() = 0;

    virtual void LoadAd(AdUnitKind kind, const std::string& unitId) = 0;
    virtual bool IsAdReady(AdUnitKind kind, const std::string& unitId) = 0;
    // Shows the unit, with the placement text or without one; may throw.
    virtual void ShowAd(AdUnitKind kind, const std::string& unitId, const std::optional<std::string>& placement) = 0;

    virtual void CreateBanner(const std::string& unitId, BannerPosition position) = 0;
    virtual void SetBannerExtraParameter(const std::string& unitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void SetBannerBackgroundColor(const std::string& unitId, AdColor color) = 0;
    virtual void ShowBanner(const std::string& unitId) = 0;
    virtual void HideBanner(const std::string& unitId) = 0;

    // Adds a set of listeners; the token removes exactly that set.
    virtual int AddListeners(AdServiceListeners listeners) = 0;
    virtual void RemoveListeners(int token) = 0;

    // Once per frame, main thread.
    virtual void Pump(AdServiceTime now) { (void)now; }
};

// The installed service, or the process's filling stand-in.
AdMediationService& AdMediation();
// Installs a service (null: back to the stand-in).
void SetAdMediation(AdMediationService* service);

} // namespace platform
