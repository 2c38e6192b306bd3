#include "game/services/advertising.h"

#include "engine/runtime/world.h"
#include "game/core/console.h"

namespace Modules::Advertising {
namespace {

engine::Action<ConsentOutcome>& ConsentListeners() {
    static engine::Action<ConsentOutcome> listeners;
    return listeners;
}

} // namespace

engine::SingletonSlot<Advertising> Advertising::_instance;

Advertising* Advertising::Instance() { return _instance.Get(); }

void Advertising::AddConsentListener(const engine::ListenerKey& key, ConsentListener listener,
                                     std::weak_ptr<engine::LifeToken> life) {
    ConsentListeners().AddKeyed(key, listener, std::move(life));
    if (Advertising* live = Instance(); live && live->_consent) listener(*live->_consent);
}

void Advertising::RemoveConsentListener(const engine::ListenerKey& key) { ConsentListeners().Remove(key); }

void Advertising::Start() {
    if (!_instance.Claim(this)) return;
    world()->DontDestroyOnLoad(gameObject());
    if (_autoInitialize) Init();
}

void Advertising::Init() {
    StartInterstitialTimer();
    world()->DontDestroyOnLoad(gameObject());
    StartCoroutine(InitializeService());
}

engine::Routine Advertising::InitializeService() {
    // A real service answers asynchronously; the stand-in answers in the next frame, as fast as one can.
    co_await engine::NextFrame();
    OnSdkInitialized();
}

void Advertising::OnSdkInitialized() {
    _initialized = true;
    // The stand-in shows no personalised advertisement, so no consent dialog ever applies.
    _consent = ConsentOutcome::None;
    ConsentListeners().Invoke(*_consent);

    _interstitialReady = true;
    Ostrevan::Console::Print("Interstitial Reset retry attempt");
    InterstitialAdLoaded.Invoke();

    _rewardedReady = true;
    Ostrevan::Console::Print("RV Reset retry attempt");
    OnRewardedAdLoaded.Invoke();
    RewardedVideoAvailabilityChanged.Invoke(true);

}

void Advertising::LoadBanner() { _bannerShown = true; }

void Advertising::DestroyBanner() { _bannerShown = false; }

void Advertising::StartInterstitialTimer() { StartInterstitialTimer(_interstitialTimer); }

void Advertising::StartInterstitialTimer(int seconds) {
    _timeNextInterstitialAllowed = Clock::now() + std::chrono::seconds(seconds);
}

} // namespace Modules::Advertising
