// Advertising: the ad wrapper, the one component that talks to the ad-mediation service.
//
// This is the stand-in that runs until the ad service exists. Init starts the interstitial cooldown and
// "initialises the service", which reports ready one frame later. On ready the wrapper decides whether the
// privacy consent must be asked: the stand-in collects no personal data, so consent never applies; it keeps
// that outcome (ConsentOutcome::None) and hands it to the consent listeners (the hub relays it as
// GameEvents::OnPrivacyNone); then it has one rewarded and one interstitial ad "loaded" for good. The banner
// is a flag: shown from LoadBanner to DestroyBanner, also before ready.
// The component sits on an object of the first scene; the first one registers as Instance when it starts and
// survives scene changes, a later one destroys its own object. Game code goes through AdvertisingAdapter;
// only the remote configuration and two reward buttons use the wrapper directly. Main thread only.
// Never call Init twice: the ready report would run twice.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "engine/runtime/singleton.h"
#include "engine/runtime/action.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"

namespace Modules::Advertising {

// What the ad service said about the privacy consent once it was ready.
enum class ConsentOutcome {
    Open, // consent applies and has not been given yet: ask for it
    None, // nothing to ask
};

class Advertising : public engine::Behaviour {
public:
    using Clock = std::chrono::system_clock;
    using ConsentListener = std::function<void(ConsentOutcome)>;

    // The registered wrapper, or null before its start.
    static Advertising* Instance();

    // Starts the service; AdvertisingAdapter::InitAds calls it unless the wrapper auto-initialised.
    void Init();
    // Whether the service reported ready.
    bool IsInitialized() const { return _initialized; }
    // The consent outcome, kept from the ready report on; nothing before it.
    std::optional<ConsentOutcome> Consent() const { return _consent; }

    // Hands the consent outcome to listener once per ready report, in subscription order; a listener added
    // after the live wrapper's report is called at once with the kept outcome. life, when given, skips the
    // listener once its owner is gone; remove it by key when the owner goes. The listeners are the run's, not
    // one wrapper's.
    static void AddConsentListener(const engine::ListenerKey& key, ConsentListener listener,
                                   std::weak_ptr<engine::LifeToken> life = {});
    static void RemoveConsentListener(const engine::ListenerKey& key);

    // The service's readiness of the rewarded and the interstitial unit.
    bool IsRewardedVideoAvailable() const { return _rewardedReady; }
    bool IsInterstitialReady() const { return _interstitialReady; }

    // Shows the bottom banner; DestroyBanner hides it (it can be shown again).
    void LoadBanner();
    void DestroyBanner();
    // Whether the banner is on screen.
    bool IsBannerShown() const { return _bannerShown; }

    // Restarts the interstitial cooldown: no interstitial before now + seconds (default _interstitialTimer).
    void StartInterstitialTimer();
    void StartInterstitialTimer(int seconds);
    // Local-clock time before which no interstitial is shown.
    Clock::time_point TimeNextInterstitialAllowed() const { return _timeNextInterstitialAllowed; }

    // Seconds of interstitial cooldown; the remote configuration overwrites it, effective at the next restart.
    int GetInterstitialTimer() const { return _interstitialTimer; }
    void SetInterstitialTimer(int seconds) { _interstitialTimer = seconds; }
    // Whether the wrapper initialises the service itself when it starts.
    bool AutoInitialize() const { return _autoInitialize; }
    void SetAutoInitialize(bool value) { _autoInitialize = value; }

    // Raised with the rewarded unit's readiness whenever it changes.
    engine::Action<bool> RewardedVideoAvailabilityChanged;
    // Raised when a rewarded ad has loaded.
    engine::Action<> OnRewardedAdLoaded;
    // Raised when an interstitial has loaded.
    engine::Action<> InterstitialAdLoaded;

    void Start() override;

private:
    friend struct ServicesReflection;

    engine::Routine InitializeService();
    void OnSdkInitialized();

    static engine::SingletonSlot<Advertising> _instance;

    int _interstitialTimer = 0;
    bool _autoInitialize = false;

    bool _initialized = false;
    std::optional<ConsentOutcome> _consent;
    bool _rewardedReady = false;
    bool _interstitialReady = false;
    bool _bannerShown = false;
    Clock::time_point _timeNextInterstitialAllowed{};
};

} // namespace Modules::Advertising
