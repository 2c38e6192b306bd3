/*
 * Runs the game's rewarded videos, interstitials and banner on the platform's mediation service.
 * The service's listeners only record what happened, under a mutex; Update later takes the ready
 * report and at most one event per frame, and Handle then changes state, raises the game's events,
 * runs stored completions and asks for the next ad. Start has to claim the single instance and
 * subscribe before Init starts the service, and no ad is loaded until the ready report has set
 * _initialized. The two showing flags decide whether a reward, close or display failure still
 * belongs to a running show.
 */
#include "game/services/advertising.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/console.h"
#include "game/services/analytics_adapter.h"
#include "game/services/banner_status.h"
#include "game/services/game_system.h"

namespace Modules::Advertising {
namespace {

using Ostrevan::AdPlacement;
using Ostrevan::Console;
using platform::AdUnitKind;

// Retries wait 2^attempt seconds, at most 2^6.
constexpr int kRetryExponentCap = 6;
// The cooldown the remote configuration may set, in seconds.
constexpr int kLongestCooldown = 3600;

// The list lives outside the instance, so consent listeners can be registered before the wrapper
// exists.
engine::Action<ConsentOutcome>& ConsentListeners() {
    static engine::Action<ConsentOutcome> listeners;
    return listeners;
}

Advertising::MonotonicClock& ClockSlot() {
    static Advertising::MonotonicClock clock;
    return clock;
}

Ostrevan::AnalyticsAdapter& Analytics() { return Ostrevan::GameSystem::Instance().AnalyticsAdapter(); }

} // namespace

engine::SingletonSlot<Advertising> Advertising::_instance;

Advertising* Advertising::Instance() { return _instance.Get(); }

void Advertising::AddConsentListener(const engine::ListenerKey& key, ConsentListener listener,
                                     std::weak_ptr<engine::LifeToken> life) {
    ConsentListeners().AddKeyed(key, listener, std::move(life));
    // A listener that registers after the outcome is known is called right away, so it does not
    // matter whether it arrives before or after the ready report.
    if (Advertising* live = Instance(); live && live->_consent) listener(*live->_consent);
}

void Advertising::RemoveConsentListener(const engine::ListenerKey& key) { ConsentListeners().Remove(key); }

void Advertising::SetUserConsentGiven() { platform::AdMediation().SetHasUserConsent(true); }

void Advertising::SetMonotonicClock(MonotonicClock clock) { ClockSlot() = std::move(clock); }

double Advertising::Now() {
    if (const MonotonicClock& clock = ClockSlot()) return clock();
    // The steady clock does not follow changes to the device's date, so moving the date neither
    // shortens nor extends the interstitial cooldown.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Advertising::Completion Advertising::MakeCompletion(std::function<void()> run, std::weak_ptr<engine::LifeToken> life) {
    Completion completion;
    completion.run = std::move(run);
    // A handle that was never given compares equal to an empty one; an expired owner's does not.
    const std::weak_ptr<engine::LifeToken> none;
    // expired() could not make this distinction, since it is true for both handles. The difference
    // matters in RunTaken: without an owner the completion runs, with a dead owner it is dropped.
    completion.hasLife = life.owner_before(none) || none.owner_before(life);
    completion.life = std::move(life);
    return completion;
}

void Advertising::RunTaken(Completion& slot) {
    // The slot is emptied before the call, so a completion that asks for another ad can store its
    // new completion in the same slot without having it wiped afterwards.
    Completion taken = std::move(slot);
    slot = {};
    if (!taken.run) return;
    if (taken.hasLife) {
        // The token can outlive its owner if something else still holds it, so both the lock and
        // the alive flag are checked.
        const std::shared_ptr<engine::LifeToken> owner = taken.life.lock();
        if (!owner || !owner->alive) return;
    }
    taken.run();
}

void Advertising::Start() {
    // An object that fails to claim the slot stops here, before it subscribes or initialises;
    // Update and OnDestroy test _registered for the same reason.
    if (!_instance.Claim(this)) return;
    _registered = true;
    world()->DontDestroyOnLoad(gameObject());
    Subscribe();
    // Before the service starts: its banner may load as soon as it is made.
    Ostrevan::BannerStatus::Attach();
    if (_autoInitialize) Init();
}

void Advertising::OnDestroy() {
    // A duplicate never subscribed: it must not take the live wrapper's handlers with it.
    if (!_registered) return;
    // The listeners capture this, so they must be removed before the object goes away.
    platform::AdMediation().RemoveListeners(_serviceToken);
    Ostrevan::BannerStatus::Detach();
    _registered = false;
}

void Advertising::Subscribe() {
    platform::AdServiceListeners l;
    auto queue = [this](CallbackTypes type) { return [this, type] { Enqueue(type); }; };
    // The code is stored before its event is queued, so it is in place when the event is handled.
    // The inner block releases the mutex before Enqueue locks it again.
    auto queueCode = [this](CallbackTypes type, int* code) {
        return [this, type, code](int value) {
            {
                std::lock_guard lock(_queueMutex);
                *code = value;
            }
            Enqueue(type);
        };
    };
    l.rewardedLoaded = queue(CallbackTypes::RewardedAdLoaded);
    l.rewardedLoadFailed = queueCode(CallbackTypes::RewardedAdLoadFailed, &_errorRewarded);
    l.rewardedDisplayFailed = queueCode(CallbackTypes::RewardedAdFailedToDisplay, &_errorRewarded);
    l.rewardedDisplayed = queue(CallbackTypes::RewardedAdDisplayed);
    l.rewardedClicked = queue(CallbackTypes::RewardedAdClicked);
    l.rewardedHidden = queue(CallbackTypes::RewardedAdHidden);
    l.rewardedReward = queue(CallbackTypes::RewardedAdReceivedReward);
    l.bannerLoaded = queue(CallbackTypes::BannerPresented);
    l.interstitialLoaded = queue(CallbackTypes::InterstitialLoaded);
    l.interstitialLoadFailed = queueCode(CallbackTypes::InterstitialLoadFailed, &_errorInter);
    l.interstitialDisplayFailed = queueCode(CallbackTypes::InterstitialAdFailedToDisplay, &_errorInter);
    l.interstitialHidden = queue(CallbackTypes::InterstitialHidden);
    l.interstitialClicked = queue(CallbackTypes::InterstitialAdClicked);
    // The ready report is kept for the next frame too: it touches the hub and the panels.
    l.initialised = [this](platform::ConsentDialogState state) {
        std::lock_guard lock(_queueMutex);
        _initialisedReport = state;
    };
    _serviceToken = platform::AdMediation().AddListeners(std::move(l));
}

void Advertising::Enqueue(CallbackTypes type) {
    std::lock_guard lock(_queueMutex);
    _callbacksToDispatch.push_back(type);
}

size_t Advertising::QueuedCallbacks() const {
    std::lock_guard lock(_queueMutex);
    return _callbacksToDispatch.size();
}

void Advertising::Init() {
    // The cooldown starts here, so unless the timer is restarted with another value, the first
    // interstitial has to wait _interstitialTimer seconds after initialisation.
    StartInterstitialTimer();
    world()->DontDestroyOnLoad(gameObject());
    platform::AdMediationService& service = platform::AdMediation();
    service.SetSdkKey(_appLovinKeyAndroid);
    service.Initialize();
}

void Advertising::Update() {
    if (!_registered) return;
    const engine::TimeState& time = world()->time();
    // Pumping comes before the queue is read, so an event the service raises during Pump can be
    // handled in the same frame.
    platform::AdMediation().Pump({time.frameCount, time.unscaledTime});

    std::optional<platform::ConsentDialogState> report;
    std::optional<CallbackTypes> next;
    {
        // The lock covers only the taking. The handlers run without it because they call the
        // service, whose listeners lock the same mutex.
        std::lock_guard lock(_queueMutex);
        report.swap(_initialisedReport);
        // One event is taken per frame, in order of arrival: three queued events need three
        // frames, and a reward queued before its close is handled a frame earlier.
        if (!_callbacksToDispatch.empty()) {
            next = _callbacksToDispatch.front();
            _callbacksToDispatch.pop_front();
        }
    }
    Ostrevan::BannerStatus::Update();
    // The ready report goes first, so an event taken in the same frame already finds _initialized
    // set.
    if (report) OnSdkInitialized(*report);
    if (next) Handle(*next);
}

void Advertising::OnSdkInitialized(platform::ConsentDialogState state) {
    if (_initialized) return;
    // Set before the loads below, which return early while it is false; it also makes a repeated
    // report harmless to the banner and the consent outcome.
    _initialized = true;
    platform::AdMediationService& service = platform::AdMediation();
    service.SetIsAgeRestrictedUser(false);
    if constexpr (engine::Application::kDevelopmentBuild) service.ShowMediationDebugger();
    // An unknown state means the service cannot tell whether the rules apply here: nothing is asked.
    const bool ask = state == platform::ConsentDialogState::Applies && !service.HasUserConsent();
    _consent = ask ? ConsentOutcome::Open : ConsentOutcome::None;
    // Listeners hear the outcome before the first ads are requested. _consent is already stored,
    // so a listener that reads or registers during the call sees the final value.
    ConsentListeners().Invoke(*_consent);
    LoadInterstitial();
    LoadRewardedAd();
    InitializeBannerAds();
}

void Advertising::InitializeBannerAds() {
    platform::AdMediationService& service = platform::AdMediation();
    service.CreateBanner(_adUnitIdBannerAndroid, platform::BannerPosition::BottomCenter);
    service.SetBannerExtraParameter(_adUnitIdBannerAndroid, "adaptive_banner", "true");
    service.SetBannerBackgroundColor(_adUnitIdBannerAndroid, platform::AdColor{1, 1, 1, 1});
    _bannerCreated = true;
    // Asked for before the service was ready: shown now.
    if (_bannerShown) service.ShowBanner(_adUnitIdBannerAndroid);
}

void Advertising::Handle(CallbackTypes type) {
    switch (type) {
        case CallbackTypes::RewardedAdLoaded:
            Console::Print("RV Reset retry attempt");
            _rewardedLoading = false;
            _rewardedRetryAttempt = 0;
            {
                std::lock_guard lock(_queueMutex);
                _errorRewarded = 0;
            }
            OnRewardedAdLoaded.Invoke();
            RewardedVideoAvailabilityChanged.Invoke(true);
            break;
        case CallbackTypes::RewardedAdHidden:
            OnRewardedClosed();
            break;
        case CallbackTypes::RewardedAdReceivedReward:
            // A reward outside a show (after its close, or a stray one) pays nothing.
            if (!_rewardedShowing) break;
            // The reward is only noted here; the caller's completion waits in _actionCallback
            // until the video closes. The next video is requested already now, while this one may
            // still be on screen.
            _successRewardedVideo = true;
            RewardedVideoAdReward.Invoke();
            LoadRewardedAd();
            break;
        case CallbackTypes::RewardedAdLoadFailed:
            OnRewardedLoadFailed();
            break;
        case CallbackTypes::RewardedAdFailedToDisplay:
            if (!_rewardedShowing) break;
            _rewardedShowing = false;
            // The stored completion is dropped without being run, because nothing was watched; a
            // failed interstitial, by contrast, runs its completion so the game can go on.
            ResetCallback();
            Console::Print("RV ad failed to display");
            LoadRewardedAd();
            break;
        case CallbackTypes::RewardedAdDisplayed:
        case CallbackTypes::RewardedInterstitialAdReceivedReward:
            break;
        case CallbackTypes::RewardedAdClicked:
        case CallbackTypes::RewardedInterstitialAdClicked:
            OnRewardedAdClicked.Invoke();
            break;
        case CallbackTypes::InterstitialLoaded:
            engine::Debug::Log("InterstitialLoaded");
            Console::Print("Interstitial Reset retry attempt");
            _interstitialLoading = false;
            _interstitialRetryAttempt = 0;
            {
                std::lock_guard lock(_queueMutex);
                _errorInter = 0;
            }
            InterstitialAdLoaded.Invoke();
            break;
        case CallbackTypes::InterstitialLoadFailed:
            engine::Debug::Log("InterstitialLoadFailed");
            OnInterstitialLoadFailed();
            break;
        case CallbackTypes::InterstitialAdFailedToDisplay:
            engine::Debug::Log("InterstitialAdFailedToDisplay");
            // If ShowAd threw, ShowInterstitial has already cleared the flag and run the
            // completion, so a failure event that arrives as well is ignored.
            if (!_interstitialShowing) break;
            _interstitialShowing = false;
            Console::Print("Interstitial ad failed to display");
            LoadInterstitial();
            RunTaken(_actionCallbackInter);
            break;
        case CallbackTypes::InterstitialHidden:
            Console::Print("Interstitial ad is hidden");
            OnInterstitialClosed();
            break;
        case CallbackTypes::InterstitialAdClicked:
            InterstitialAdClicked.Invoke();
            break;
        case CallbackTypes::BannerPresented:
            BannerPresented.Invoke();
            break;
    }
}

// Discards the completion without calling it and tells listeners that no video is available, until
// the next loaded event reports true again.
void Advertising::ResetCallback() {
    _actionCallback = {};
    _successRewardedVideo = false;
    RewardedVideoAvailabilityChanged.Invoke(false);
}

void Advertising::ResetCallbackInter() { _actionCallbackInter = {}; }

// Settles a show: with a reward noted the completion runs, without one it is discarded. The
// showing flag is cleared first, so a completion may start the next video.
void Advertising::OnRewardedClosed() {
    // A second close of the same video, or one without a show, does nothing.
    if (!_rewardedShowing) return;
    _rewardedShowing = false;
    if (_successRewardedVideo) {
        // When configured, a paid video restarts the interstitial cooldown, so an interstitial
        // does not follow straight after it.
        if (_rewardedResetsInterstitial) StartInterstitialTimer();
        OnRewardedAdHidden.Invoke(true);
        // Taken and the state reset before it runs: a completion that asks for the next video keeps its own.
        Completion paid = std::move(_actionCallback);
        ResetCallback();
        Console::Print("RV ad is hidden");
        RunTaken(paid);
    } else {
        OnRewardedAdHidden.Invoke(false);
        ResetCallback();
        Console::Print("RV ad is hidden");
    }
    // Needed mainly after an unpaid close. After a reward a load was already requested, and this
    // call returns at once while that load or its retry is outstanding.
    LoadRewardedAd();
}

// The loading flag is cleared, but the pending retry set by ScheduleRetry still holds back other
// load requests until the delay is over.
void Advertising::OnRewardedLoadFailed() {
    _rewardedLoading = false;
    // The reload that follows a reward may fail while the video is still on screen: the reward stands.
    if (!_rewardedShowing) ResetCallback();
    ++_rewardedRetryAttempt;
    Console::Print("RV ad failed to load (retryAttempt) " + std::to_string(_rewardedRetryAttempt));
    ScheduleRetry("LoadRewardedAd", _rewardedRetryAttempt, _rewardedRetryPending, &Advertising::LoadRewardedAd);
}

void Advertising::OnInterstitialClosed() {
    if (!_interstitialShowing) return;
    _interstitialShowing = false;
    StartInterstitialTimer();
    InterstitialAdClosed.Invoke();
    RunTaken(_actionCallbackInter);
    LoadInterstitial();
}

// Unlike the rewarded case no completion is touched: ShowInterstitial stores one only for an ad
// that is ready, and a load failure does not end a show.
void Advertising::OnInterstitialLoadFailed() {
    _interstitialLoading = false;
    ++_interstitialRetryAttempt;
    Console::Print("Interstitial ad failed to load (retryAttempt) " + std::to_string(_interstitialRetryAttempt));
    ScheduleRetry("LoadInterstitial", _interstitialRetryAttempt, _interstitialRetryPending,
                  &Advertising::LoadInterstitial);
}

void Advertising::ScheduleRetry(const char* name, int attempt, bool& pending, void (Advertising::*load)()) {
    // Attempts 1, 2 and 3 wait 2, 4 and 8 s; from attempt 6 on the wait stays at 64 s. The clamp
    // also keeps the shift within the range of int.
    const float delaySeconds = static_cast<float>(1 << std::clamp(attempt, 0, kRetryExponentCap));
    // Stopping the timer of the same name leaves at most one retry per ad type. The pending flag
    // is captured by reference, so it must be a member of this object, not a local.
    world()->timers().Stop(name);
    pending = true;
    // Real seconds: neither slow motion nor a paused game holds the retries back.
    world()->timers().Delay(
        this, name, delaySeconds,
        [this, &pending, load] {
            // Cleared before the load, which would otherwise see a retry still pending and return
            // without doing anything.
            pending = false;
            (this->*load)();
        },
        true);
}

void Advertising::LoadRewardedAd() {
    // Callers may ask at any moment: a request is dropped before the service is ready, while a
    // load is running, or while a retry waits, so extra calls do not cut the backoff short.
    if (!_initialized || _rewardedLoading || _rewardedRetryPending) return;
    _rewardedLoading = true;
    platform::AdMediation().LoadAd(AdUnitKind::Rewarded, _adUnitIdRewardedAndroid);
}

void Advertising::LoadInterstitial() {
    Console::Print("LoadInterstitial");
    if (!_initialized || _interstitialLoading || _interstitialRetryPending) return;
    _interstitialLoading = true;
    platform::AdMediation().LoadAd(AdUnitKind::Interstitial, _adUnitIdInterAndroid);
}

bool Advertising::IsRewardedVideoAvailable() const {
    return _initialized && platform::AdMediation().IsAdReady(AdUnitKind::Rewarded, _adUnitIdRewardedAndroid);
}

bool Advertising::IsInterstitialReady() const {
    return _initialized && platform::AdMediation().IsAdReady(AdUnitKind::Interstitial, _adUnitIdInterAndroid);
}

// The callback runs only after a rewarded view has closed. If no video is ready it is dropped, a
// load is requested and the caller gets no direct answer.
void Advertising::ShowRewardedVideo(std::function<void()> callback, AdPlacement placement,
                                    std::weak_ptr<engine::LifeToken> life) {
    // A video is on screen: a second request (a tap that reached the game behind it) must not take the
    // completion of the video being watched.
    if (_rewardedShowing) {
        Console::Print("RV ad is already showing");
        return;
    }
    // Clears a leftover completion and reward mark, so the reward of an earlier video cannot count
    // for this one. Availability listeners hear false on this path even if a video is ready.
    ResetCallback();
    if (!IsRewardedVideoAvailable()) {
        LoadRewardedAd();
        engine::Debug::Log("Rewarded video not available");
        return;
    }
    _actionCallback = MakeCompletion(std::move(callback), std::move(life));
    Analytics().LogRewardedStart("video_ads_started", placement, "", true, Ostrevan::AnalyticsAdapter::IsOnline());
    std::optional<std::string> text;
    if (placement != AdPlacement::Unknown) text = Ostrevan::AdPlacementName(placement);
    // Handle ignores reward, close and display-failure events while this is false, so it is set
    // before the service is asked to show.
    _rewardedShowing = true;
    try {
        platform::AdMediation().ShowAd(AdUnitKind::Rewarded, _adUnitIdRewardedAndroid, text);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("Advertising: the rewarded video could not be shown: ") + e.what());
        // Without this reset a failed show would block later requests, since the check at the top
        // refuses while a video counts as showing.
        _rewardedShowing = false;
        _actionCallback = {};
        LoadRewardedAd();
    }
}

// The callback is how the game continues, with or without an ad: it runs after the interstitial
// closes or fails, or at once when none can be shown. A callback whose owner has died is skipped.
void Advertising::ShowInterstitial(std::function<void()> callback, AdPlacement placement,
                                   std::weak_ptr<engine::LifeToken> life) {
    ResetCallbackInter();
    Completion completion = MakeCompletion(std::move(callback), std::move(life));
    // One reading of the clock for the whole decision.
    const bool cooledDown = Now() > _timeNextInterstitialAllowed;
    const bool ready = IsInterstitialReady();
    // A request inside the cooldown is not logged as an opportunity; after it, the event is logged
    // whether or not an ad is ready, and carries that readiness.
    if (cooledDown)
        Analytics().LogInterstitialShow("video_ads_available", placement, ready,
                                        Ostrevan::AnalyticsAdapter::IsOnline());
    if (ready && cooledDown) {
        _actionCallbackInter = std::move(completion);
        Analytics().LogInterstitialStart("video_ads_started", placement, true, Ostrevan::AnalyticsAdapter::IsOnline());
        _interstitialShowing = true;
        try {
            platform::AdMediation().ShowAd(AdUnitKind::Interstitial, _adUnitIdInterAndroid, std::nullopt);
        } catch (const std::exception& e) {
            engine::Debug::LogWarning(std::string("Advertising: the interstitial could not be shown: ") + e.what());
            _interstitialShowing = false;
            LoadInterstitial();
            // The game goes on as if no advertisement had been available.
            RunTaken(_actionCallbackInter);
        }
        return;
    }
    // A load is requested even during the cooldown, so an ad can be ready when it ends. The
    // completion was never stored in the member and runs immediately from the local.
    LoadInterstitial();
    RunTaken(completion);
}

void Advertising::LoadBanner() {
    // The wish is recorded even before the banner exists; InitializeBannerAds reads it once the
    // banner is created.
    _bannerShown = true;
    if (_bannerCreated) platform::AdMediation().ShowBanner(_adUnitIdBannerAndroid);
}

// The banner is hidden, not destroyed, so LoadBanner can show the same one again. Called before
// creation, it just withdraws the wish.
void Advertising::DestroyBanner() {
    _bannerShown = false;
    if (_bannerCreated) platform::AdMediation().HideBanner(_adUnitIdBannerAndroid);
}

void Advertising::StartInterstitialTimer() { StartInterstitialTimer(_interstitialTimer); }

void Advertising::StartInterstitialTimer(int seconds) {
    // With the clock at 100 and 30 s, interstitials are allowed once the clock is past 130. A
    // value of 5000 counts as 3600, and a negative one as 0.
    _timeNextInterstitialAllowed = Now() + std::clamp(seconds, 0, kLongestCooldown);
}

} // namespace Modules::Advertising
