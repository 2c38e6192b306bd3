// FakeAdService: the ad-mediation stand-in of tests and desktop runs. It answers as a script says, and remembers
// every call it was given.
//
// Each answer is delivered in one of three ways: deferred (the default: at a later Pump, by the frames and
// unscaled seconds its step waits), immediate (inside the call that caused it) or from a thread of its own (the
// whole answer in order; join with WaitForThreads). Loads take their outcome from a per-unit queue, then from the
// unit's default (loaded); a unit is ready from its delivered load until it is shown. Shows take a script from a
// per-unit queue, then from the default (rewarded: displayed, reward after VideoSeconds, hidden; interstitial:
// displayed, hidden); a script whose first step is Throw makes ShowAd throw. The initialisation answers with the
// consent state set, or never. The banner reports its load once: at its creation, at its first show, or never.
// Every call is recorded with the frame and seconds of the clock given (SetClock; else those of the latest Pump),
// and an answer's wait counts from there; the service key is recorded only by its length.
// Safe from any thread; listeners run without the lock held.
#pragma once

#include <mutex>
#include <thread>
#include <vector>

#include "platform/services/ad_mediation.h"

namespace platform {

enum class AdDelivery { Deferred, Immediate, Thread };

// One step of an answer: the event, its error code, and how long it waits after the step before it.
enum class AdEvent { Displayed, Clicked, Reward, Hidden, DisplayFailed, LoadFailed, Loaded, Throw };
struct AdStep {
    AdEvent event = AdEvent::Displayed;
    int code = 0;
    int frames = 1;
    double seconds = 0.0;
};
using AdScript = std::vector<AdStep>;

struct AdLoad {
    enum class Kind { Loaded, Failed, Hang };
    Kind kind = Kind::Loaded;
    int code = 0;
};

enum class BannerLoad { AtCreate, AtFirstShow, Never };

// The runner's choice of how the stand-in serves a run.
enum class AdFill { Fill, NoFill, DisplayFailure, Throw };

// A person's answer to an advertisement on screen: close it (a rewarded video pays first), skip it (unpaid), or
// click it (it stays).
enum class AdChoice { Close, Skip, Click };

// The advertisement waiting for a person.
struct AdPrompt {
    AdUnitKind kind = AdUnitKind::Rewarded;
    double videoSeconds = 0.0; // how long the person watches before Close
};

class FakeAdService final : public AdMediationService {
public:
    struct Call {
        long long frame = 0;
        double seconds = 0.0;
        std::string what; // "LoadAd rewarded rv-android", "ShowAd rewarded rv-android Fail_Restore", ...
    };

    FakeAdService();
    ~FakeAdService() override;
    FakeAdService(const FakeAdService&) = delete;
    FakeAdService& operator=(const FakeAdService&) = delete;

    // Where "now" comes from (the world's frame and unscaled seconds); called on the calling thread of the
    // service's operations, which is the main thread. Null: the latest Pump.
    void SetClock(std::function<AdServiceTime()> clock);
    // Scripting.
    void SetDelivery(AdDelivery delivery);
    // The consent state of the initialisation's answer; nullopt: it never answers.
    void SetInitAnswer(std::optional<ConsentDialogState> state);
    // The consent the user has given so far (kept across a simulated restart by keeping the fake).
    void SetUserConsent(bool consent);
    void QueueLoads(AdUnitKind kind, std::vector<AdLoad> outcomes);
    void SetDefaultLoad(AdUnitKind kind, AdLoad outcome);
    void QueueShow(AdUnitKind kind, AdScript script);
    void SetDefaultShow(AdUnitKind kind, AdScript script);
    // Seconds between a default rewarded video's start and its reward; 0: the next frame.
    void SetVideoSeconds(double seconds);
    void SetBannerLoad(BannerLoad when);
    // How a run is served: every load fills, none does, every show fails to display or throws.
    void ConfigureRun(AdFill fill, ConsentDialogState consent, double videoSeconds);
    // A person answers the shows: a show that displays waits with a Prompt until Choose (desktop runs with a
    // window). Off: the scripts answer.
    void SetPersonAnswers(bool on);
    bool PersonAnswers() const;
    std::optional<AdPrompt> Prompt() const;
    void Choose(AdChoice choice);
    // The banner is shown and its load has been delivered.
    bool BannerVisible() const;
    // Sends an answer of the unit now, as if the service had decided to (three callbacks in one frame, a late
    // reward, a duplicate close).
    void Send(AdUnitKind kind, AdScript steps);
    void SendBannerLoaded();

    // What was asked.
    std::vector<Call> Calls() const;
    // The calls whose text starts with prefix.
    std::vector<Call> CallsStartingWith(const std::string& prefix) const;
    bool BannerShown() const;
    void WaitForThreads();

    // AdMediationService.
    void SetSdkKey(const std::string& key) override;
    void Initialize() override;
    bool HasUserConsent() override;
    void SetHasUserConsent(bool consent) override;
    void SetIsAgeRestrictedUser(bool restricted) override;
    void ShowMediationDebugger() override;
    void LoadAd(AdUnitKind kind, const std::string& unitId) override;
    bool IsAdReady(AdUnitKind kind, const std::string& unitId) override;
    void ShowAd(AdUnitKind kind, const std::string& unitId, const std::optional<std::string>& placement) override;
    void CreateBanner(const std::string& unitId, BannerPosition position) override;
    void SetBannerExtraParameter(const std::string& unitId, const std::string& key, const std::string& value) override;
    void SetBannerBackgroundColor(const std::string& unitId, AdColor color) override;
    void ShowBanner(const std::string& unitId) override;
    void HideBanner(const std::string& unitId) override;
    int AddListeners(AdServiceListeners listeners) override;
    void RemoveListeners(int token) override;
    void Pump(AdServiceTime now) override;

private:
    enum class Target { Rewarded, Interstitial, Init, Banner };
    struct Pending {
        Target target;
        AdStep step;
        long long dueFrame = 0;
        double dueSeconds = 0.0;
    };
    struct Unit {
        std::vector<AdLoad> loads;
        AdLoad defaultLoad;
        std::vector<AdScript> shows;
        AdScript defaultShow;
        bool ready = false;
    };

    Unit& UnitOf(AdUnitKind kind) { return kind == AdUnitKind::Rewarded ? _rewarded : _interstitial; }
    AdServiceTime NowLocked() const { return _clock ? _clock() : _now; }
    void RecordLocked(std::string what);
    // Delivers or schedules the steps by the delivery mode; called with the lock held, releases it to deliver.
    void DispatchLocked(std::unique_lock<std::mutex>& lock, Target target, const AdScript& steps);
    void Deliver(Target target, const AdStep& step);

    mutable std::mutex _mutex;
    AdDelivery _delivery = AdDelivery::Deferred;
    std::optional<ConsentDialogState> _initAnswer = ConsentDialogState::DoesNotApply;
    bool _userConsent = false;
    Unit _rewarded;
    Unit _interstitial;
    BannerLoad _bannerLoad = BannerLoad::AtCreate;
    bool _bannerCreated = false;
    bool _bannerShownOnce = false;
    bool _bannerShown = false;
    bool _bannerLoaded = false;
    bool _person = false;
    double _videoSeconds = 0.0;
    std::optional<AdPrompt> _prompt;
    std::vector<std::pair<int, AdServiceListeners>> _listeners;
    int _nextToken = 1;
    std::vector<Pending> _pending;
    AdServiceTime _now;
    std::function<AdServiceTime()> _clock;
    std::vector<Call> _calls;
    std::vector<std::thread> _threads;
};

// The stand-in AdMediation() hands out while no service is installed.
FakeAdService& DefaultAdStandIn();

// The text of a delivered event, for logs ("Displayed", "Reward", ...).
const char* AdEventName(AdEvent event);

} // namespace platform
