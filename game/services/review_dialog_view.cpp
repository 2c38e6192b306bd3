/*
 * Copies the review service's prompting state onto the panel every frame and sends the pressed
 * button's answer back to the service. The service is looked up at each use and not kept, so one
 * installed later is followed from the next Update.
 */
#include "game/services/review_dialog_view.h"

#include "engine/assets/registry.h"
#include "platform/services/review.h"

namespace Ostrevan {
namespace {

// The pointer form of the cast gives null for another kind of service, which both callers check.
platform::PromptReview* PersonService() { return dynamic_cast<platform::PromptReview*>(&platform::Review()); }

} // namespace

void ReviewDialogView::Awake() {
    if (engine::Button* rate = _rateButton.Get())
        rate->onClick.AddKeyed(
            engine::ListenerKey::Tagged(this, 1), [this] { Answer(true); }, engine::LifeOf(this));
    if (engine::Button* later = _laterButton.Get())
        later->onClick.AddKeyed(
            engine::ListenerKey::Tagged(this, 0), [this] { Answer(false); }, engine::LifeOf(this));
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(false);
}

void ReviewDialogView::Update() {
    const platform::PromptReview* service = PersonService();
    const bool shown = service && service->Prompting();
    // Switches the panel only when its state differs from the service's.
    if (engine::GameObject* panel = _panel.Get(); panel && panel->activeSelf() != shown) panel->SetActive(shown);
}

void ReviewDialogView::Answer(bool rated) {
    if (platform::PromptReview* service = PersonService()) service->Answer(rated);
    // Hides at once without waiting for the next Update, which shows the panel again if the
    // service is still prompting.
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(false);
}

void RegisterReviewDialogTypes(engine::Registry& registry) {
    registry.Component<ReviewDialogView>("ReviewDialogView")
        .Field("_panel", &ReviewDialogView::_panel)
        .Field("_rateButton", &ReviewDialogView::_rateButton)
        .Field("_laterButton", &ReviewDialogView::_laterButton);
}

} // namespace Ostrevan
