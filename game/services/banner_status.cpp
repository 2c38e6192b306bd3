/*
 * Carries the one banner-loaded report from the ad service to the main thread, and keeps the
 * banner area in step with two saved values. The service's callback only raises an atomic flag;
 * the per-frame Update turns that into the loaded state, drops the subscription and invokes the
 * action. The area component subscribes to the saved values first and then applies their current
 * values itself, so a value set before it started counts too.
 */
#include "game/services/banner_status.h"

#include <atomic>

#include "engine/assets/registry.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/saves.h"
#include "game/services/advertising.h"
#include "game/services/advertising_adapter.h"
#include "game/services/game_system.h"
#include "platform/services/ad_mediation.h"

namespace Ostrevan {
namespace {

using Modules::Saves::Saves;

struct StatusState {
    bool loaded = false;
    // The one field written by the service's callback, which may run on any thread, hence atomic.
    // The others are plain because only main-thread code touches them.
    std::atomic<bool> heard{false};
    int token = 0;
    // Non-null only while subscribed, so it also tells whether the token is valid.
    platform::AdMediationService* service = nullptr;
    engine::Action<> onLoaded;
};

StatusState& Status() {
    static StatusState state;
    return state;
}

engine::ListenerKey Key(const void* owner) { return engine::ListenerKey::Tagged(owner); }

} // namespace

bool BannerStatus::AdBannerLoaded() { return Status().loaded; }

engine::Action<>& BannerStatus::OnAdBannerLoaded() { return Status().onLoaded; }

void BannerStatus::Attach() {
    StatusState& s = Status();
    // A repeated call while subscribed, or one after the load was handed over, changes nothing.
    if (s.service || s.loaded) return;
    platform::AdServiceListeners listeners;
    listeners.bannerLoaded = [] { Status().heard.store(true); };
    s.service = &platform::AdMediation();
    s.token = s.service->AddListeners(std::move(listeners));
}

// A report heard before Detach is still handed over afterwards, which is why the service pointer
// may be null here.
void BannerStatus::Update() {
    StatusState& s = Status();
    if (s.loaded || !s.heard.load()) return;
    // Set before the action runs, so a handler that asks AdBannerLoaded gets true and the next
    // Update returns at once.
    s.loaded = true;
    // It fires once per run.
    if (s.service) s.service->RemoveListeners(s.token);
    s.service = nullptr;
    s.onLoaded.Invoke();
}

void BannerStatus::Detach() {
    StatusState& s = Status();
    if (s.service) s.service->RemoveListeners(s.token);
    s.service = nullptr;
}

void BannerStatus::ResetForTests() {
    StatusState& s = Status();
    Detach();
    s.loaded = false;
    s.heard.store(false);
    s.onLoaded.Clear();
}

void BannerLoader::Start() {
    if constexpr (engine::Application::kDevelopmentBuild) {
        Saves::ForceRewardedAds().OnChanged.AddKeyed(
            Key(this), [this](int v) { OnBanner(v); }, engine::LifeOf(this));
    }
    Saves::PurchaseNoAds().OnChanged.AddKeyed(
        Key(this), [this](int v) { OnChangeNoPurchase(v); }, engine::LifeOf(this));
    _listening = true;
    // The order matters: show first, then let the debug value hide the area, and check the
    // purchase last because it can switch the whole object off.
    ShowArea(true);
    if constexpr (engine::Application::kDevelopmentBuild) OnBanner(Saves::ForceRewardedAds().Value());
    OnChangeNoPurchase(Saves::PurchaseNoAds().Value());
}

void BannerLoader::OnDestroy() {
    if (!_listening) return;
    _listening = false;
    // Release builds never subscribed to this value, so there is nothing under the key to remove.
    Saves::ForceRewardedAds().OnChanged.RemoveAll(Key(this));
    Saves::PurchaseNoAds().OnChanged.RemoveAll(Key(this));
}

void BannerLoader::ShowArea(bool shown) {
    if (engine::GameObject* area = _banner.Get()) area->SetActive(shown);
    if (engine::GameObject* white = _bannerBackgroundWhite.Get()) white->SetActive(shown);
}

void BannerLoader::OnBanner(int value) { ShowArea(value == 0); }

// Works one way: 1 destroys the banner and switches this object off, while any other value returns
// without bringing it back.
void BannerLoader::OnChangeNoPurchase(int value) {
    if (value != 1) return;
    GameSystem::Instance().AdvertisingAdapter().DestroyBanner();
    gameObject()->SetActive(false);
}

void BannerButton::LoadBanner() {
    if (auto* ads = Modules::Advertising::Advertising::Instance()) ads->LoadBanner();
}

void BannerButton::DestroyBanner() {
    if (auto* ads = Modules::Advertising::Advertising::Instance()) ads->DestroyBanner();
}

// BannerLoader names this struct as a friend, which lets it take pointers to the private fields.
struct BannersReflection {
    static void Register(engine::Registry& r) {
        r.Component<BannerLoader>("BannerLoader")
            .Field("_banner", &BannerLoader::_banner)
            .Field("_bannerBackgroundWhite", &BannerLoader::_bannerBackgroundWhite);
        r.Component<BannerButton>("BannerButton");
    }
};

void RegisterBannerTypes(engine::Registry& registry) { BannersReflection::Register(registry); }

} // namespace Ostrevan
