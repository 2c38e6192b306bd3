/*
 * Asks for consent, waits for it and stores it, with the saved value as the only link between the
 * parts. AskPrivacyConsent and PrivacyPolicyComponent::Show both end in ShowPopup, which owns the
 * funnel step. ShowPrivacyPolicy opens the popup in Init and then polls in Do until the Accept
 * button's handler has written 1.
 */
#include "game/services/privacy_policy.h"

#include "engine/assets/registry.h"
#include "engine/runtime/log.h"
#include "game/core/saves.h"
#include "game/services/advertising.h"
#include "game/services/analytics_adapter.h"
#include "game/services/game_system.h"
#include "platform/services/browser.h"

namespace Ostrevan {
namespace {

using Modules::Saves::Saves;

constexpr const char* kStepShown = "02_1_GDPR";
constexpr const char* kStepAccepted = "02_2_GDPR_accept";

// The popup's own active state is the guard, not a stored flag, so a popup that was hidden and is
// asked for again counts as a new showing.
void ShowPopup(engine::GameObject& popup) {
    // Once per showing: a second ask while the popup is up (a second report) sends nothing.
    if (popup.activeInHierarchy()) return;
    popup.SetActive(true);
    GameSystem::Instance().AnalyticsAdapter().TechnicalEvent(kStepShown, true);
}

// Binds the click of the button BaseButton found to the handler, or says once that there is none.
template <class B>
void BindClick(B& owner, engine::Button* button) {
    if (!button) {
        engine::Debug::LogError(owner.TypeName() + " on '" + owner.gameObject()->name() + "': no button to bind");
        return;
    }
    button->onClick.Add(&owner, &B::OnClick);
}

} // namespace

// Reads the saved value at each call; the wait in ShowPrivacyPolicy::Do depends on that to notice
// the moment of acceptance.
bool IsPrivacyAccepted() { return Saves::PrivacyPolicyApplovin().Value() == 1; }

void AskPrivacyConsent(engine::GameObject* popup) {
    if (IsPrivacyAccepted() || !popup) return;
    ShowPopup(*popup);
}

void PrivacyPolicyComponent::Show() {
    if (engine::GameObject* privacy = _privacy.Get())
        ShowPopup(*privacy);
    else
        engine::Debug::LogError("PrivacyPolicyComponent on '" + gameObject()->name() + "': _privacy is missing");
}

// A missing component is only logged here; Do still waits for the stored consent.
void ShowPrivacyPolicy::Init() {
    if (IsPrivacyAccepted()) return;
    if (PrivacyPolicyComponent* component = _privacyPolicy.Get())
        component->Show();
    else
        engine::Debug::LogError("ShowPrivacyPolicy: _privacyPolicy is missing");
}

engine::Routine ShowPrivacyPolicy::Do(engine::Behaviour&) {
    if (IsPrivacyAccepted()) {
        co_await engine::NextFrame();
        co_return;
    }
    co_await engine::WaitUntil([] { return IsPrivacyAccepted(); });
}

void AcceptPrivacyPolicyButton::Start() {
    // The base Start comes first because BindClick needs the button that BaseButton finds.
    BaseButton::Start();
    BindClick(*this, button());
}

// The ad service is told before the value is stored, so whatever goes on once consent reads 1
// finds the service already informed.
void AcceptPrivacyPolicyButton::OnClick() {
    Modules::Advertising::Advertising::SetUserConsentGiven();
    Saves::PrivacyPolicyApplovin().SetValue(1);
    GameSystem::Instance().AnalyticsAdapter().TechnicalEvent(kStepAccepted, true);
}

void OpenPrivacyPolicyButton::Start() {
    BaseButton::Start();
    BindClick(*this, button());
}

void OpenPrivacyPolicyButton::OnClick() { platform::OpenUrl(_url()); }

// A struct rather than a free function, because the classes name it as their friend and it can
// then reach their private fields.
struct PrivacyPolicyReflection {
    static void Register(engine::Registry& r) {
        r.Component<PrivacyPolicyComponent>("PrivacyPolicyComponent")
            .Field("_privacy", &PrivacyPolicyComponent::_privacy);
        r.Component<AcceptPrivacyPolicyButton>("AcceptPrivacyPolicyButton");
        r.Component<OpenPrivacyPolicyButton>("OpenPrivacyPolicyButton")

            .Field("_urlAndroid", &OpenPrivacyPolicyButton::_urlAndroid)
            .Field("_urlIos", &OpenPrivacyPolicyButton::_urlIos);
        r.Polymorphic<ISequence, ShowPrivacyPolicy>("ShowPrivacyPolicy")
            .Field("_privacyPolicy", &ShowPrivacyPolicy::_privacyPolicy);
    }
};

void RegisterPrivacyPolicyTypes(engine::Registry& registry) { PrivacyPolicyReflection::Register(registry); }

} // namespace Ostrevan
