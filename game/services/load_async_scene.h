// LoadAsyncScene: the consent switch of the old loading screen; in the game the loading screen does that work.
//
// OpenPrivacy asks for the consent (a funnel step and the popup) unless it was accepted; NonePrivacy notes that
// none is needed. Main thread only; OpenPrivacy reads Saves, so only after start-up has run.
#pragma once

#include <utility>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"

class LoadAsyncScene : public engine::Behaviour {
public:
    // Unless consent was accepted: sends "02_1_GDPR" (first_start 1) and shows the consent popup. Reads Saves.
    void OpenPrivacy();
    // Notes that no consent is needed.
    void NonePrivacy() { isDoesNotApply = true; }

    void SetPrivacyPolicy(engine::Ref<engine::GameObject> popup) { _privacyPolicy = std::move(popup); }

    bool isload = false;
    bool isGame = false;
    bool isDoesNotApply = false;

private:
    engine::Ref<engine::GameObject> _privacyPolicy;
};
