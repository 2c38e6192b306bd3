/*
 * Draws the fake ad service's prompt and carries the person's answer back to it. Update polls the
 * service each frame instead of listening to it, and opens or closes the panel to match; the
 * buttons bound in Awake lead to Choose. Both sides share _showing, which marks an open panel,
 * while the start time and video length are taken once, when the panel opens.
 */
#include "game/services/ad_stand_in_view.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/registry.h"
#include "engine/runtime/world.h"

namespace Ostrevan {

// The list is a function-local static, so it exists from the first call on and listeners can be
// added before a view has been created.
engine::Action<const std::string&, const std::string&>& AdStandInView::Journal() {
    static engine::Action<const std::string&, const std::string&> journal;
    return journal;
}

// Null both when the running service is not the fake one and when no person answers it; callers
// treat the two alike and keep the view hidden.
platform::FakeAdService* AdStandInView::PersonService() {
    auto* fake = dynamic_cast<platform::FakeAdService*>(&platform::AdMediation());
    return fake && fake->PersonAnswers() ? fake : nullptr;
}

void AdStandInView::Awake() {
    const auto bind = [this](engine::Ref<engine::Button>& button, platform::AdChoice choice) {
        if (engine::Button* b = button.Get())
            b->onClick.AddKeyed(
                engine::ListenerKey::Tagged(this, static_cast<int>(choice)), [this, choice] { Choose(choice); },
                engine::LifeOf(this));
    };
    bind(_closeButton, platform::AdChoice::Close);
    bind(_skipButton, platform::AdChoice::Skip);
    bind(_clickButton, platform::AdChoice::Click);
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(false);
    if (engine::GameObject* strip = _bannerStrip.Get()) strip->SetActive(false);
}

void AdStandInView::Update() {
    platform::FakeAdService* service = PersonService();
    const std::optional<platform::AdPrompt> prompt = service ? service->Prompt() : std::nullopt;
    if (engine::GameObject* strip = _bannerStrip.Get()) strip->SetActive(service && service->BannerVisible());
    // Unscaled time keeps the countdown running while the game is paused or slowed.
    const double now = world()->time().unscaledTime;
    if (prompt && !_showing) {
        _showing = true;
        _shownAt = now;
        _videoSeconds = prompt->videoSeconds;
        Journal().Invoke("prompt", prompt->kind == platform::AdUnitKind::Rewarded ? "rewarded" : "interstitial");
    } else if (!prompt) {
        _showing = false;
    }
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(_showing);
    if (!_showing) return;
    // A 5 s video opened at 12.0 has 2.7 s left at 14.3, shown as 3 s. Rounding up keeps the text
    // from reaching zero before Close becomes usable.
    const double left = std::max(0.0, _videoSeconds - (now - _shownAt));
    if (engine::Text* text = _countdown.Get())
        text->text = left > 0.0 ? "Advertisement: " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                                : "Advertisement: done";
    if (engine::Button* close = _closeButton.Get()) close->interactable = left <= 0.0;
}

void AdStandInView::Choose(platform::AdChoice choice) {
    platform::FakeAdService* service = PersonService();
    if (!service || !_showing) return;
    // The choice is announced before the service receives it, so whatever the service does in
    // response comes later in the log.
    Journal().Invoke("choice", choice == platform::AdChoice::Close  ? "close"
                               : choice == platform::AdChoice::Skip ? "skip"
                                                                    : "click");
    service->Choose(choice);
    // Close and Skip hide the panel at once rather than at the next Update, and with _showing
    // false a second tap in the same frame is ignored.
    if (choice != platform::AdChoice::Click) {
        _showing = false;
        if (engine::GameObject* panel = _panel.Get()) panel->SetActive(false);
    }
}

struct AdStandInReflection {
    static void Register(engine::Registry& r) {
        r.Component<AdStandInView>("AdStandInView")
            .Field("_panel", &AdStandInView::_panel)
            .Field("_countdown", &AdStandInView::_countdown)
            .Field("_closeButton", &AdStandInView::_closeButton)
            .Field("_skipButton", &AdStandInView::_skipButton)
            .Field("_clickButton", &AdStandInView::_clickButton)
            .Field("_bannerStrip", &AdStandInView::_bannerStrip);
    }
};

void RegisterAdStandInTypes(engine::Registry& registry) { AdStandInReflection::Register(registry); }

} // namespace Ostrevan
