#include "game/services/advertising.h"

#include "engine/runtime/world.h"
#include "game/core/console.h"
#include "game/level/game_events.h"

namespace Modules::Advertising {

engine::SingletonSlot<Advertising> Advertising::_instance;

Advertising* Advertising::Instance() { return _instance.Get(); }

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
    if (Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance()) hub->OnPrivacyNone.Invoke();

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
