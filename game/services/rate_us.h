// RateUs and RateUsPanel: the store-review request and the rating panel (panel 6).
//
// RateUs is the run's one review requester: the first instance claims Instance() and survives scene changes,
// a later one destroys its own object. RequestReview starts AndroidRate: ask the store for a review flow and
// wait; on an error log "RateUs: <code name>" and stop; otherwise launch the flow with what the store handed
// back and wait; on an error log "RateUs: <that code's name>". The store is platform::Review().
// RateUsPanel: enabling it stores "RateUs" = 1. OnClickStart(count) first shows every star's own picture again,
// then gives the first count stars (clamped to 0..all) _whiteSprite, and makes the submit group fully visible,
// touchable and interactable. OnClickBack opens panel 9 (GameStart) without data and switches the panel off.
// The panel binds its buttons itself when it wakes: each star's button (on the star image's object) to
// OnClickStart(its place, from 1), _backButton to OnClickBack, _submitButton to RateUs::RequestReview.
// Main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"
#include "engine/ui/ui.h"

namespace engine {
class Registry;
}

namespace Modules::RateUs {

class RateUs : public engine::Behaviour {
public:
    // The live instance, or null.
    static RateUs* Instance();

    void Awake() override;
    // Starts the review routine.
    void RequestReview();
    // Asks for the review flow, then launches it; each failure logs "RateUs: " and its code's name.
    engine::Routine AndroidRate();
};

} // namespace Modules::RateUs

namespace Ostrevan {

class RateUsPanel : public engine::Behaviour {
public:
    void Awake() override;
    void OnEnable() override;
    // Lights the first count stars (after putting every star back) and shows the submit button.
    void OnClickStart(int count);
    // Back to the start panel; the rating panel goes off.
    void OnClickBack();

private:
    friend void RegisterRateUsTypes(engine::Registry& registry);

    std::vector<engine::Ref<engine::Image>> _imagesStar;
    std::string _whiteSprite;
    engine::Ref<engine::CanvasGroup> _alphaBtn;
    engine::Ref<engine::Button> _backButton;
    engine::Ref<engine::Button> _submitButton;
    // Each star's picture as configured, put back before lighting.
    std::vector<std::string> _starSprites;
};

void RegisterRateUsTypes(engine::Registry& registry);

} // namespace Ostrevan
