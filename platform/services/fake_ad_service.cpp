/*
 * Plays an ad-mediation service from scripts. A load, show, initialisation or banner call is
 * recorded, picks its answer from a queue, a default or a setting, and hands the steps to
 * DispatchLocked, which queues them for Pump, delivers them on the spot or starts a thread. These
 * routes meet in Deliver, which updates the ready and banner state and then calls the listeners.
 * One non-recursive mutex guards the state: functions ending in Locked expect it held, and Deliver
 * must be entered without it, because it takes the lock itself and listeners may call back into
 * the service.
 */
#include "platform/services/fake_ad_service.h"

#include <stdexcept>

namespace platform {
namespace {

const char* KindName(AdUnitKind kind) { return kind == AdUnitKind::Rewarded ? "rewarded" : "interstitial"; }

// The fields of the Reward step are event, code, frames and seconds, so the reward falls due one
// frame and videoSeconds after the due point of Displayed. Asked at frame 100 and second 10 with a
// 5 second video, deferred delivery gives Displayed from frame 101, Reward from frame 102 and
// second 15, and Hidden from frame 103.
AdScript DefaultRewardedShow(double videoSeconds) {
    return {{AdEvent::Displayed}, {AdEvent::Reward, 0, 1, videoSeconds}, {AdEvent::Hidden}};
}

AdScript DefaultInterstitialShow() { return {{AdEvent::Displayed}, {AdEvent::Hidden}}; }

AdMediationService* g_service = nullptr;

} // namespace

const char* AdEventName(AdEvent event) {
    switch (event) {
        case AdEvent::Displayed:
            return "Displayed";
        case AdEvent::Clicked:
            return "Clicked";
        case AdEvent::Reward:
            return "Reward";
        case AdEvent::Hidden:
            return "Hidden";
        case AdEvent::DisplayFailed:
            return "DisplayFailed";
        case AdEvent::LoadFailed:
            return "LoadFailed";
        case AdEvent::Loaded:
            return "Loaded";
        case AdEvent::Throw:
            return "Throw";
    }
    return "";
}

FakeAdService& DefaultAdStandIn() {
    static FakeAdService standIn;
    return standIn;
}

AdMediationService& AdMediation() { return g_service ? *g_service : DefaultAdStandIn(); }

void SetAdMediation(AdMediationService* service) { g_service = service; }

FakeAdService::FakeAdService() {
    _rewarded.defaultShow = DefaultRewardedShow(0.0);
    _interstitial.defaultShow = DefaultInterstitialShow();
}

// Delivery threads capture this, so they must be joined before the members they use are destroyed.
FakeAdService::~FakeAdService() { WaitForThreads(); }

// The clock is called with the mutex held, by NowLocked, so it must not call back into this
// service: that would lock the same mutex twice.
void FakeAdService::SetClock(std::function<AdServiceTime()> clock) {
    std::lock_guard lock(_mutex);
    _clock = std::move(clock);
}

void FakeAdService::SetDelivery(AdDelivery delivery) {
    std::lock_guard lock(_mutex);
    _delivery = delivery;
}

void FakeAdService::SetInitAnswer(std::optional<ConsentDialogState> state) {
    std::lock_guard lock(_mutex);
    _initAnswer = state;
}

void FakeAdService::SetUserConsent(bool consent) {
    std::lock_guard lock(_mutex);
    _userConsent = consent;
}

void FakeAdService::QueueLoads(AdUnitKind kind, std::vector<AdLoad> outcomes) {
    std::lock_guard lock(_mutex);
    Unit& unit = UnitOf(kind);
    unit.loads.insert(unit.loads.end(), outcomes.begin(), outcomes.end());
}

void FakeAdService::SetDefaultLoad(AdUnitKind kind, AdLoad outcome) {
    std::lock_guard lock(_mutex);
    UnitOf(kind).defaultLoad = outcome;
}

void FakeAdService::QueueShow(AdUnitKind kind, AdScript script) {
    std::lock_guard lock(_mutex);
    UnitOf(kind).shows.push_back(std::move(script));
}

void FakeAdService::SetDefaultShow(AdUnitKind kind, AdScript script) {
    std::lock_guard lock(_mutex);
    UnitOf(kind).defaultShow = std::move(script);
}

// Also replaces the rewarded default script, so one given to SetDefaultShow earlier is lost.
// Negative values and NaN count as 0.
void FakeAdService::SetVideoSeconds(double seconds) {
    std::lock_guard lock(_mutex);
    _videoSeconds = seconds > 0.0 ? seconds : 0.0;
    _rewarded.defaultShow = DefaultRewardedShow(_videoSeconds);
}

void FakeAdService::SetPersonAnswers(bool on) {
    std::lock_guard lock(_mutex);
    _person = on;
}

bool FakeAdService::PersonAnswers() const {
    std::lock_guard lock(_mutex);
    return _person;
}

std::optional<AdPrompt> FakeAdService::Prompt() const {
    std::lock_guard lock(_mutex);
    return _prompt;
}

void FakeAdService::Choose(AdChoice choice) {
    std::unique_lock lock(_mutex);
    if (!_prompt) return;
    const AdUnitKind kind = _prompt->kind;
    const Target target = kind == AdUnitKind::Rewarded ? Target::Rewarded : Target::Interstitial;
    RecordLocked(std::string("Choose ") + (choice == AdChoice::Close  ? "close"
                                           : choice == AdChoice::Skip ? "skip"
                                                                      : "click"));
    if (choice == AdChoice::Click) {
        DispatchLocked(lock, target, {{AdEvent::Clicked}});
        return;
    }
    // Cleared before the dispatch: with immediate delivery a listener may show the next
    // advertisement from its Hidden callback, and clearing afterwards would wipe that new prompt.
    _prompt.reset();
    if (choice == AdChoice::Close && kind == AdUnitKind::Rewarded)
        DispatchLocked(lock, target, {{AdEvent::Reward}, {AdEvent::Hidden}});
    else
        DispatchLocked(lock, target, {{AdEvent::Hidden}});
}

// Hiding keeps _bannerLoaded, so a banner that has loaded once is visible again as soon as it is
// shown.
bool FakeAdService::BannerVisible() const {
    std::lock_guard lock(_mutex);
    return _bannerShown && _bannerLoaded;
}

void FakeAdService::SetBannerLoad(BannerLoad when) {
    std::lock_guard lock(_mutex);
    _bannerLoad = when;
}

void FakeAdService::ConfigureRun(AdFill fill, ConsentDialogState consent, double videoSeconds) {
    // A code as a mediation service reports "no fill" and "display failed".
    constexpr int kNoFill = 204;
    constexpr int kDisplayFailed = -23;
    SetInitAnswer(consent);
    SetVideoSeconds(videoSeconds);
    const AdLoad load = fill == AdFill::NoFill ? AdLoad{AdLoad::Kind::Failed, kNoFill} : AdLoad{};
    SetDefaultLoad(AdUnitKind::Rewarded, load);
    SetDefaultLoad(AdUnitKind::Interstitial, load);
    // This must follow SetVideoSeconds, which resets the rewarded default and would overwrite the
    // failing script.
    if (fill == AdFill::DisplayFailure || fill == AdFill::Throw) {
        const AdScript script =
            fill == AdFill::Throw ? AdScript{{AdEvent::Throw}} : AdScript{{AdEvent::DisplayFailed, kDisplayFailed}};
        SetDefaultShow(AdUnitKind::Rewarded, script);
        SetDefaultShow(AdUnitKind::Interstitial, script);
    }
}

// Goes straight to delivery: no call is recorded, and the load and show queues stay as they are. A
// Loaded or LoadFailed step, once delivered, still changes what IsAdReady answers.
void FakeAdService::Send(AdUnitKind kind, AdScript steps) {
    std::unique_lock lock(_mutex);
    DispatchLocked(lock, kind == AdUnitKind::Rewarded ? Target::Rewarded : Target::Interstitial, steps);
}

void FakeAdService::SendBannerLoaded() {
    std::unique_lock lock(_mutex);
    DispatchLocked(lock, Target::Banner, {{AdEvent::Loaded}});
}

std::vector<FakeAdService::Call> FakeAdService::Calls() const {
    std::lock_guard lock(_mutex);
    return _calls;
}

// Calls() locks and returns a copy, so this method must not take the lock first. The match is by
// plain prefix: "LoadAd rewarded rv" also finds the calls for unit "rv-android".
std::vector<FakeAdService::Call> FakeAdService::CallsStartingWith(const std::string& prefix) const {
    std::vector<Call> found;
    for (const Call& call : Calls())
        if (call.what.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
}

bool FakeAdService::BannerShown() const {
    std::lock_guard lock(_mutex);
    return _bannerShown;
}

void FakeAdService::WaitForThreads() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(_mutex);
        // The threads are moved out and joined without the lock, because each of them needs the
        // mutex in Deliver to finish; joining under the lock would deadlock.
        threads.swap(_threads);
    }
    for (std::thread& thread : threads) thread.join();
}

void FakeAdService::SetSdkKey(const std::string& key) {
    std::lock_guard lock(_mutex);
    RecordLocked("SetSdkKey length " + std::to_string(key.size()));
}

void FakeAdService::Initialize() {
    std::unique_lock lock(_mutex);
    RecordLocked("Initialize");
    // The consent state travels as the code of a Loaded step, and Deliver casts it back; for this
    // target the event itself is ignored. Without an answer set, the call is just recorded.
    if (_initAnswer) DispatchLocked(lock, Target::Init, {{AdEvent::Loaded, static_cast<int>(*_initAnswer)}});
}

bool FakeAdService::HasUserConsent() {
    std::lock_guard lock(_mutex);
    return _userConsent;
}

void FakeAdService::SetHasUserConsent(bool consent) {
    std::lock_guard lock(_mutex);
    _userConsent = consent;
    RecordLocked(std::string("SetHasUserConsent ") + (consent ? "true" : "false"));
}

void FakeAdService::SetIsAgeRestrictedUser(bool restricted) {
    std::lock_guard lock(_mutex);
    RecordLocked(std::string("SetIsAgeRestrictedUser ") + (restricted ? "true" : "false"));
}

void FakeAdService::ShowMediationDebugger() {
    std::lock_guard lock(_mutex);
    RecordLocked("ShowMediationDebugger");
}

void FakeAdService::LoadAd(AdUnitKind kind, const std::string& unitId) {
    std::unique_lock lock(_mutex);
    RecordLocked(std::string("LoadAd ") + KindName(kind) + " " + unitId);
    Unit& unit = UnitOf(kind);
    AdLoad outcome = unit.defaultLoad;
    if (!unit.loads.empty()) {
        outcome = unit.loads.front();
        unit.loads.erase(unit.loads.begin());
    }
    // A hanging load gets no answer and leaves the ready flag as it was.
    if (outcome.kind == AdLoad::Kind::Hang) return;
    const AdStep step =
        outcome.kind == AdLoad::Kind::Loaded ? AdStep{AdEvent::Loaded} : AdStep{AdEvent::LoadFailed, outcome.code};
    DispatchLocked(lock, kind == AdUnitKind::Rewarded ? Target::Rewarded : Target::Interstitial, {step});
}

bool FakeAdService::IsAdReady(AdUnitKind kind, const std::string&) {
    std::lock_guard lock(_mutex);
    return UnitOf(kind).ready;
}

void FakeAdService::ShowAd(AdUnitKind kind, const std::string& unitId, const std::optional<std::string>& placement) {
    std::unique_lock lock(_mutex);
    RecordLocked(std::string("ShowAd ") + KindName(kind) + " " + unitId + " " + placement.value_or("none"));
    Unit& unit = UnitOf(kind);
    AdScript script = unit.defaultShow;
    if (!unit.shows.empty()) {
        script = unit.shows.front();
        unit.shows.erase(unit.shows.begin());
    }
    // The throw comes after the call was recorded and the script taken from its queue, but before
    // ready is cleared, so a refused show leaves the flag as it was. Throw has this effect only as
    // the first step; later in a script Deliver passes over it.
    if (!script.empty() && script.front().event == AdEvent::Throw)
        throw std::runtime_error("the stand-in ad service refuses to show");
    unit.ready = false;
    // A person watches what displays, and answers with Choose.
    if (_person && !script.empty() && script.front().event == AdEvent::Displayed) {
        // The prompt is set at once, while Displayed arrives by the delivery mode. The rest of the
        // script is dropped because Choose supplies the ending.
        _prompt = AdPrompt{kind, _videoSeconds};
        script = {{AdEvent::Displayed}};
    }
    DispatchLocked(lock, kind == AdUnitKind::Rewarded ? Target::Rewarded : Target::Interstitial, script);
}

void FakeAdService::CreateBanner(const std::string& unitId, BannerPosition) {
    std::unique_lock lock(_mutex);
    RecordLocked("CreateBanner " + unitId + " BottomCenter");
    _bannerCreated = true;
    if (_bannerLoad == BannerLoad::AtCreate) DispatchLocked(lock, Target::Banner, {{AdEvent::Loaded}});
}

void FakeAdService::SetBannerExtraParameter(const std::string& unitId, const std::string& key,
                                            const std::string& value) {
    std::lock_guard lock(_mutex);
    RecordLocked("SetBannerExtraParameter " + unitId + " " + key + "=" + value);
}

void FakeAdService::SetBannerBackgroundColor(const std::string& unitId, AdColor color) {
    std::lock_guard lock(_mutex);
    // Maps a channel from 0..1 to 0..255, rounded to the nearest: 0.5 gives 127.5 + 0.5 = 128, and
    // 1.0 gives 255.5, cut to 255.
    auto text = [](float v) { return std::to_string(static_cast<int>(v * 255.0f + 0.5f)); };
    RecordLocked("SetBannerBackgroundColor " + unitId + " " + text(color.r) + "," + text(color.g) + "," +
                 text(color.b) + "," + text(color.a));
}

void FakeAdService::ShowBanner(const std::string& unitId) {
    std::unique_lock lock(_mutex);
    RecordLocked("ShowBanner " + unitId);
    _bannerShown = true;
    const bool first = !_bannerShownOnce;
    _bannerShownOnce = true;
    if (first && _bannerCreated && _bannerLoad == BannerLoad::AtFirstShow)
        DispatchLocked(lock, Target::Banner, {{AdEvent::Loaded}});
}

void FakeAdService::HideBanner(const std::string& unitId) {
    std::lock_guard lock(_mutex);
    RecordLocked("HideBanner " + unitId);
    _bannerShown = false;
}

int FakeAdService::AddListeners(AdServiceListeners listeners) {
    std::lock_guard lock(_mutex);
    const int token = _nextToken++;
    _listeners.emplace_back(token, std::move(listeners));
    return token;
}

void FakeAdService::RemoveListeners(int token) {
    std::lock_guard lock(_mutex);
    std::erase_if(_listeners, [token](const auto& entry) { return entry.first == token; });
}

// Collects the due steps under the lock and delivers them after releasing it. Steps that listeners
// cause meanwhile join _pending and wait for a later Pump, even when their own wait is zero.
void FakeAdService::Pump(AdServiceTime now) {
    std::vector<Pending> due;
    {
        std::lock_guard lock(_mutex);
        _now = now;
        // A clock set with SetClock takes precedence over the time passed in.
        now = NowLocked();
        // In order: a step waits for the ones before it.
        size_t count = 0;
        // Both the frame and the second must have come. The 1e-9 absorbs rounding in summed
        // seconds: a step due at 0.1 + 0.2 still counts at 0.3.
        while (count < _pending.size() && _pending[count].dueFrame <= now.frame &&
               _pending[count].dueSeconds <= now.seconds + 1e-9)
            ++count;
        due.assign(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(count));
        _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(count));
    }
    for (const Pending& p : due) Deliver(p.target, p.step);
}

void FakeAdService::RecordLocked(std::string what) {
    const AdServiceTime now = NowLocked();
    _calls.push_back({now.frame, now.seconds, std::move(what)});
}

void FakeAdService::DispatchLocked(std::unique_lock<std::mutex>& lock, Target target, const AdScript& steps) {
    switch (_delivery) {
        case AdDelivery::Deferred: {
            const AdServiceTime now = NowLocked();
            long long frame = now.frame;
            double seconds = now.seconds;
            // Behind whatever is already waiting: answers keep their order.
            if (!_pending.empty()) {
                // Pump stops at the first step that is not due, so due points must not decrease
                // along the queue. With a step waiting for frame 120, a new one-frame step asked
                // for at frame 100 falls due at 121. Negative waits count as 0 below for the same
                // reason.
                frame = std::max(frame, _pending.back().dueFrame);
                seconds = std::max(seconds, _pending.back().dueSeconds);
            }
            for (const AdStep& step : steps) {
                frame += std::max(0, step.frames);
                seconds += std::max(0.0, step.seconds);
                _pending.push_back({target, step, frame, seconds});
            }
            return;
        }
        case AdDelivery::Immediate:
            // Deliver takes the mutex itself, so the lock is given up here and taken again for the
            // caller. Listeners and other threads may have changed the state by then, so callers
            // must not rely on values read before the dispatch.
            lock.unlock();
            for (const AdStep& step : steps) Deliver(target, step);
            lock.lock();
            return;
        case AdDelivery::Thread:
            // The steps are captured by value because callers pass temporaries or locals that may
            // end before the thread does. The new thread waits in Deliver until the caller
            // releases the mutex.
            _threads.emplace_back([this, target, steps] {
                for (const AdStep& step : steps) Deliver(target, step);
            });
            return;
    }
}

void FakeAdService::Deliver(Target target, const AdStep& step) {
    std::vector<AdServiceListeners> listeners;
    {
        std::lock_guard lock(_mutex);
        if (target == Target::Rewarded || target == Target::Interstitial) {
            Unit& unit = target == Target::Rewarded ? _rewarded : _interstitial;
            // The state changes before the callbacks run, so that IsAdReady can already answer
            // true inside a loaded callback.
            if (step.event == AdEvent::Loaded) unit.ready = true;
            if (step.event == AdEvent::LoadFailed) unit.ready = false;
        }
        if (target == Target::Banner) _bannerLoaded = true;
        // The copies are called after the lock is released, so listeners can add, remove or load
        // without deadlock. A listener removed during this step may still get it; the next step
        // uses a fresh list.
        for (const auto& entry : _listeners) listeners.push_back(entry.second);
    }
    auto call = [](const auto& f, auto... args) {
        if (f) f(args...);
    };
    for (const AdServiceListeners& l : listeners) {
        if (target == Target::Init) {
            call(l.initialised, static_cast<ConsentDialogState>(step.code));
        } else if (target == Target::Banner) {
            call(l.bannerLoaded);
        } else if (target == Target::Rewarded) {
            switch (step.event) {
                case AdEvent::Loaded:
                    call(l.rewardedLoaded);
                    break;
                case AdEvent::LoadFailed:
                    call(l.rewardedLoadFailed, step.code);
                    break;
                case AdEvent::DisplayFailed:
                    call(l.rewardedDisplayFailed, step.code);
                    break;
                case AdEvent::Displayed:
                    call(l.rewardedDisplayed);
                    break;
                case AdEvent::Clicked:
                    call(l.rewardedClicked);
                    break;
                case AdEvent::Hidden:
                    call(l.rewardedHidden);
                    break;
                case AdEvent::Reward:
                    call(l.rewardedReward);
                    break;
                case AdEvent::Throw:
                    break;
            }
        } else {
            switch (step.event) {
                case AdEvent::Loaded:
                    call(l.interstitialLoaded);
                    break;
                case AdEvent::LoadFailed:
                    call(l.interstitialLoadFailed, step.code);
                    break;
                case AdEvent::DisplayFailed:
                    call(l.interstitialDisplayFailed, step.code);
                    break;
                case AdEvent::Clicked:
                    call(l.interstitialClicked);
                    break;
                case AdEvent::Hidden:
                    call(l.interstitialHidden);
                    break;
                // Interstitials have no callback for these: a Displayed step takes up its place in
                // time but reaches no listener.
                case AdEvent::Displayed:
                case AdEvent::Reward:
                case AdEvent::Throw:
                    break;
            }
        }
    }
}

} // namespace platform
