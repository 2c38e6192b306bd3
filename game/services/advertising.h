// Advertising: the ad wrapper, the one component that talks to the ad-mediation service (platform::AdMediation()).
//
// It starts the service, decides from the service's ready report whether the privacy consent must be asked, keeps
// one rewarded and one interstitial ad loaded (a failed load is retried after 2, 4, 8, 16, 32, then every 64 real
// seconds, one retry chain per unit), holds the cooldown between interstitials, creates the bottom banner and
// turns every service callback into an event of its own. The service may answer on any thread: its callbacks only
// put a CallbackTypes value into a locked queue, and Update handles at most one of them per frame, in arrival
// order, on the main thread; the ready report waits for the next Update too.
// Each show request carries at most one completion. A completion is taken and cleared before it runs, so it runs
// at most once; one whose owner (the life token given) is gone is dropped. A rewarded completion runs after a
// paid video closed: a reward that came before a failed reload still pays, a reward after the close does not,
// and a second close does nothing. An interstitial completion runs when the ad closes, fails to show, throws, or
// at once when none can be shown. The cooldown is read on a monotonic clock (injectable), so neither the time
// scale nor a wall clock set back reaches it.
// The component sits on an object of the first scene; the first one registers as Instance when it starts and
// survives scene changes, a later one destroys its own object. Game code goes through AdvertisingAdapter; only
// the remote configuration and two reward buttons use the wrapper directly. Main thread only, except that the
// service's callbacks may come from anywhere. Never call Init twice.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/runtime/action.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/singleton.h"
#include "game/services/ad_placement.h"
#include "platform/services/ad_mediation.h"

namespace Modules::Advertising {

// What the ad service said about the privacy consent once it was ready.
enum class ConsentOutcome {
    Open, // consent applies and has not been given yet: ask for it
    None, // nothing to ask (also when the service cannot tell whether the rules apply)
};

class Advertising : public engine::Behaviour {
public:
    // The queued callback kinds, by their values.
    enum class CallbackTypes : int {
        RewardedAdLoaded = 0,
        RewardedAdHidden = 1,
        RewardedAdReceivedReward = 2,
        RewardedAdLoadFailed = 3,
        RewardedAdFailedToDisplay = 4,
        RewardedAdDisplayed = 5,
        RewardedAdClicked = 6,
        RewardedInterstitialAdReceivedReward = 7,
        RewardedInterstitialAdClicked = 8,
        InterstitialLoaded = 9,
        InterstitialLoadFailed = 10,
        InterstitialAdFailedToDisplay = 11,
        InterstitialHidden = 12,
        InterstitialAdClicked = 13,
        BannerPresented = 14,
    };
    using ConsentListener = std::function<void(ConsentOutcome)>;
    // Seconds on a clock that never goes back.
    using MonotonicClock = std::function<double()>;

    // The registered wrapper, or null before its start.
    static Advertising* Instance();

    // Starts the service; AdvertisingAdapter::InitAds calls it unless the wrapper auto-initialised.
    void Init();
    // Whether the service's ready report has been handled.
    bool IsInitialized() const { return _initialized; }
    // The consent outcome, kept from the ready report on; nothing before it.
    std::optional<ConsentOutcome> Consent() const { return _consent; }

    // Hands the consent outcome to listener once per ready report, in subscription order; a listener added
    // after the live wrapper's report is called at once with the kept outcome. life, when given, skips the
    // listener once its owner is gone; remove it by key when the owner goes. The listeners are the run's.
    static void AddConsentListener(const engine::ListenerKey& key, ConsentListener listener,
                                   std::weak_ptr<engine::LifeToken> life = {});
    static void RemoveConsentListener(const engine::ListenerKey& key);
    // Tells the service that the user has given the privacy consent (the consent popup's Accept).
    static void SetUserConsentGiven();

    // Shows a rewarded video; callback runs once the paid video has closed, never when it is not ready (a load
    // is started then), closed early or fails. A request while a video is on screen is ignored, callback and
    // all. life: the callback's owner; a gone owner's callback is dropped.
    void ShowRewardedVideo(std::function<void()> callback, Ostrevan::AdPlacement placement,
                           std::weak_ptr<engine::LifeToken> life = {});
    void ShowRewardedVideo(std::function<void()> callback) {
        ShowRewardedVideo(std::move(callback), Ostrevan::AdPlacement::Unknown);
    }
    // Shows an interstitial when one is ready and the cooldown is over; callback runs once it is over, or at once.
    void ShowInterstitial(std::function<void()> callback, Ostrevan::AdPlacement placement,
                          std::weak_ptr<engine::LifeToken> life = {});

    // The service's readiness of the rewarded and the interstitial unit.
    bool IsRewardedVideoAvailable() const;
    bool IsInterstitialReady() const;
    // Ask the service for one ad, unless one is loading or a retry is due for that unit.
    void LoadRewardedAd();
    void LoadInterstitial();

    // Shows the bottom banner (once the service is ready, when asked before); DestroyBanner hides it.
    void LoadBanner();
    void DestroyBanner();
    // Whether the banner is asked to be on screen.
    bool IsBannerShown() const { return _bannerShown; }

    // Restarts the interstitial cooldown: no interstitial before now + seconds (default _interstitialTimer),
    // seconds clamped to 0..3600.
    void StartInterstitialTimer();
    void StartInterstitialTimer(int seconds);
    // Monotonic seconds before which no interstitial is shown.
    double TimeNextInterstitialAllowed() const { return _timeNextInterstitialAllowed; }
    // The clock of the cooldown (steady clock by default; null restores it). Tests only.
    static void SetMonotonicClock(MonotonicClock clock);
    static double Now();

    // Seconds of interstitial cooldown; the remote configuration overwrites it, effective at the next restart.
    int GetInterstitialTimer() const { return _interstitialTimer; }
    void SetInterstitialTimer(int seconds) { _interstitialTimer = seconds; }
    // Whether the wrapper initialises the service itself when it starts.
    bool AutoInitialize() const { return _autoInitialize; }
    void SetAutoInitialize(bool value) { _autoInitialize = value; }
    // Whether a paid rewarded video restarts the interstitial cooldown.
    void SetRewardedResetsInterstitial(bool value) { _rewardedResetsInterstitial = value; }

    // Consecutive failed loads of each unit, and the callbacks still queued.
    int RewardedRetryAttempt() const { return _rewardedRetryAttempt; }
    int InterstitialRetryAttempt() const { return _interstitialRetryAttempt; }
    size_t QueuedCallbacks() const;

    // Puts a callback kind at the back of the queue; safe from any thread (the service's handlers call it).
    void Enqueue(CallbackTypes type);

    engine::Action<> RewardedVideoAdReward;
    engine::Action<> InterstitialAdLoaded;
    engine::Action<> OnRewardedAdLoaded;
    // Raised when a rewarded video closed; true when it paid its reward.
    engine::Action<bool> OnRewardedAdHidden;
    engine::Action<> OnRewardedAdClicked;
    engine::Action<> OnRewardedInterstitialAdClicked; // never raised
    engine::Action<> OnBannerAdLoaded;                // never raised
    engine::Action<> InterstitialAdClicked;
    engine::Action<> InterstitialAdClosed;
    engine::Action<> BannerPresented;
    // Raised with the rewarded unit's readiness: false at each request and failure, true at each load.
    engine::Action<bool> RewardedVideoAvailabilityChanged;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend struct ServicesReflection;

    struct Completion {
        std::function<void()> run;
        std::weak_ptr<engine::LifeToken> life;
        bool hasLife = false;
        explicit operator bool() const { return static_cast<bool>(run); }
    };
    static Completion MakeCompletion(std::function<void()> run, std::weak_ptr<engine::LifeToken> life);
    // Takes the completion out of its slot and runs it, unless its owner is gone.
    static void RunTaken(Completion& slot);

    void Subscribe();
    void OnSdkInitialized(platform::ConsentDialogState state);
    void InitializeBannerAds();
    void Handle(CallbackTypes type);
    void ResetCallback();
    void ResetCallbackInter();
    void OnRewardedClosed();
    void OnRewardedLoadFailed();
    void OnInterstitialClosed();
    void OnInterstitialLoadFailed();
    // Schedules the unit's one retry after 2^min(6, attempt) real seconds, replacing a pending one.
    void ScheduleRetry(const char* name, int attempt, bool& pending, void (Advertising::*load)());

    static engine::SingletonSlot<Advertising> _instance;

    // Configured.
    std::string _appLovinKeyIos;
    std::string _appLovinKeyAndroid;
    int _interstitialTimer = 0;
    bool _rewardedResetsInterstitial = false;
    bool _autoInitialize = false;
    std::string _adUnitIdInterAndroid, _adUnitIdInterIos;
    std::string _adUnitIdRewardedAndroid, _adUnitIdRewardedIos;
    std::string _adUnitIdBannerAndroid, _adUnitIdBannerIos;

    // Run time.
    bool _registered = false;
    int _serviceToken = 0;
    bool _initialized = false;
    std::optional<ConsentOutcome> _consent;
    bool _successRewardedVideo = false;
    int _interstitialRetryAttempt = 0;
    int _rewardedRetryAttempt = 0;
    int _errorInter = 0;
    int _errorRewarded = 0;
    bool _rewardedShowing = false;
    bool _interstitialShowing = false;
    bool _rewardedLoading = false;
    bool _interstitialLoading = false;
    bool _rewardedRetryPending = false;
    bool _interstitialRetryPending = false;
    bool _bannerShown = false;
    bool _bannerCreated = false;
    double _timeNextInterstitialAllowed = 0.0;
    Completion _actionCallback;
    Completion _actionCallbackInter;

    // Filled by the service's threads, emptied by Update.
    mutable std::mutex _queueMutex;
    std::deque<CallbackTypes> _callbacksToDispatch;
    std::optional<platform::ConsentDialogState> _initialisedReport;
};

} // namespace Modules::Advertising
