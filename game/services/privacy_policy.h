// The privacy consent: the popup, the start-up step that asks for it, and the popup's two buttons.
//
// The ad wrapper decides at start whether consent must be asked (the hub relays it as OnPrivacyOpen /
// OnPrivacyNone); the loading screen (game/level) or the start-up step ShowPrivacyPolicy then shows the popup.
// Consent is the player value "PrivacyPolicyApplovin" (1 = accepted). Every showing of the popup sends the
// funnel step "02_1_GDPR" once; showing a popup already on screen sends nothing. The popup is never hidden
// here: its owner (the loading canvas) goes once consent is stored. Main thread; everything here reads Saves,
// so only after start-up has run.
#pragma once

#include <string>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "game/core/button_bases.h"
#include "game/core/sequences.h"

namespace engine {
class Registry;
}

namespace Ostrevan {

// Whether the player has accepted the privacy consent.
bool IsPrivacyAccepted();

// Shows the consent popup unless consent is stored or the popup is already up; sends "02_1_GDPR" (first_start
// 1) when it shows it. The loading screens' way of asking; popup may be null (nothing is shown, nothing sent).
void AskPrivacyConsent(engine::GameObject* popup);

class PrivacyPolicyComponent : public engine::Behaviour {
public:
    // Switches the consent panel on and sends "02_1_GDPR" (first_start 1), unless it is on already.
    void Show();
    engine::GameObject* Privacy() const { return _privacy.Get(); }
    void SetPrivacy(engine::GameObject* privacy) { _privacy = privacy; }

private:
    friend struct PrivacyPolicyReflection;
    engine::Ref<engine::GameObject> _privacy;
};

// Start-up step: asks for consent whatever the ad service reported, and waits until it is given (one frame when
// it was given before).
class ShowPrivacyPolicy final : public ISequence {
public:
    void Init() override;
    engine::Routine Do(engine::Behaviour& runner) override;
    const char* Kind() const override { return "ShowPrivacyPolicy"; }
    void SetPrivacyPolicy(PrivacyPolicyComponent* component) { _privacyPolicy = component; }

private:
    friend struct PrivacyPolicyReflection;
    engine::Ref<PrivacyPolicyComponent> _privacyPolicy;
};

// The popup's Accept: tells the ad service that the user consents, stores consent, sends "02_2_GDPR_accept".
class AcceptPrivacyPolicyButton : public MyUtilites::BaseButton {
public:
    void Start() override;
    void OnClick();
};

// The popup's link: opens the privacy policy's address in the system browser (http and https only).
class OpenPrivacyPolicyButton : public MyUtilites::BaseButton {
public:
    void Start() override;
    void OnClick();
    // The address the link opens (the Android one).
    const std::string& _url() const { return _urlAndroid; }

private:
    friend struct PrivacyPolicyReflection;
    std::string _urlAndroid;
    std::string _urlIos;
};

void RegisterPrivacyPolicyTypes(engine::Registry& registry);

} // namespace Ostrevan
