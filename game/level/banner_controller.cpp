/*
 * Shows one randomly picked house banner until an ad banner takes its place. Start picks the
 * picture and fits the area to the screen; meanwhile the hub's OnBannerLoad leads to Init, which
 * either retires the house banner at once or waits for BannerStatus to report the ad.
 * AdBannerLoaded then hides the pictures, blocks the button and drops the listeners. A click
 * before that opens the link of the picked entry.
 */
#include "game/level/banner_controller.h"

#include "engine/assets/registry.h"
#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui.h"
#include "game/core/safe_area_offset.h"
#include "game/level/game_events.h"
#include "game/services/banner_status.h"
#include "platform/services/browser.h"

namespace Ostrevan {
namespace {

// One key per controller serves both events, so StopListening can remove its listeners without
// keeping separate handles.
engine::ListenerKey Key(const void* owner) { return engine::ListenerKey::Tagged(owner); }

} // namespace

void BannerController::Awake() {
    // A button set by configuration wins; otherwise the one on this object is used. This comes
    // before the base Awake, which then runs with the button already assigned.
    if (!button()) SetButton(GetComponent<engine::Button>());
    ButtonClickHandler::Awake();
}

void BannerController::OnEnable() {
    if (GameEvents* hub = GameEvents::Instance()) {
        hub->OnBannerLoad.AddKeyed(
            Key(this), [this] { Init(); }, engine::LifeOf(this));
        _listening = true;
    }
}

void BannerController::OnDisable() { StopListening(); }

void BannerController::StopListening() {
    if (!_listening) return;
    _listening = false;
    if (GameEvents* hub = GameEvents::Instance()) hub->OnBannerLoad.RemoveAll(Key(this));
    // Init may have added this second listener, so it has to go together with the first.
    BannerStatus::OnAdBannerLoaded().RemoveAll(Key(this));
}

void BannerController::Start() {
    if (_banners.empty()) {
        engine::Debug::LogError("BannerController '" + gameObject()->name() +
                                "': _banners is empty; the house banner needs at least one entry and stays off");
        StopListening();
        SetEnabled(false);
        return;
    }
    StartCoroutine(Show());
}

engine::Routine BannerController::Show() {
    _bannedId = engine::Random::Range(0, static_cast<int>(_banners.size()));
    for (size_t i = 0; i < _banners.size(); ++i)
        if (engine::GameObject* picture = _banners[i].pictureObject.Get())
            picture->SetActive(static_cast<int>(i) == _bannedId);
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    // The picture clears the screen's unsafe bottom strip: the area's top edge goes up by its height.
    engine::GameObject* area = _rt.Get();
    auto* rect = area ? area->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) co_return;
    const float lift = SafeAreaOffset::BottomUnsafeHeight;
    // Growing the height moves both edges according to the pivot, and the shift cancels the
    // movement of the bottom one. With a lift of 40 and a pivot of 0.5 the area grows 20 each way
    // and then moves up 20: the bottom stays and the top is 40 higher.
    rect->sizeDelta.y += lift;
    rect->anchoredPosition.y += lift * rect->pivot.y;
}

void BannerController::Init() {
    // The ad may have loaded before the hub's event, in which case waiting for its notice could
    // leave the house banner up.
    if (BannerStatus::AdBannerLoaded()) {
        AdBannerLoaded();
        return;
    }
    BannerStatus::OnAdBannerLoaded().AddKeyed(
        Key(this), [this] { AdBannerLoaded(); }, engine::LifeOf(this));
}

void BannerController::AdBannerLoaded() {
    for (BannerInfo& info : _banners)
        if (engine::GameObject* picture = info.pictureObject.Get()) picture->SetActive(false);
    // The button outlives its hidden pictures, so it is blocked to keep a tap from opening the
    // house link.
    if (engine::Button* target = button()) target->interactable = false;
    StopListening();
}

void BannerController::ClickHandler() {
    // An index outside the list, which an empty _banners always gives, opens nothing.
    if (_bannedId < 0 || _bannedId >= static_cast<int>(_banners.size())) return;
    const std::string& url = _banners[static_cast<size_t>(_bannedId)].urlAndroid;
    if (!url.empty()) platform::OpenUrl(url);
}

struct BannerControllerReflection {
    static void Register(engine::Registry& r) {
        r.Struct<BannerInfo>("BannerInfo")
            .Field("pictureObject", &BannerInfo::pictureObject)
            .Field("urlIos", &BannerInfo::urlIos)
            .Field("urlAndroid", &BannerInfo::urlAndroid)
            .Field("Name", &BannerInfo::Name);
        r.Component<BannerController>("BannerController")
            .Field("_rt", &BannerController::_rt)
            .Field("_banners", &BannerController::_banners);
    }
};

void RegisterBannerControllerTypes(engine::Registry& registry) { BannerControllerReflection::Register(registry); }

} // namespace Ostrevan
