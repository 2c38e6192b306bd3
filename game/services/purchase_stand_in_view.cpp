#include "game/services/purchase_stand_in_view.h"

#include "engine/assets/registry.h"

namespace Zentrik {

engine::Action<const std::string&, const std::string&>& PurchaseStandInView::Journal() {
    static engine::Action<const std::string&, const std::string&> journal;
    return journal;
}

std::string PurchaseStandInView::Question(const platform::PurchasePrompt& prompt) {
    // Without a price text the question becomes "Buy No Ads?".
    return "Buy " + prompt.title + (prompt.priceText.empty() ? "" : " for " + prompt.priceText) + "?";
}

platform::FakeStore* PurchaseStandInView::PersonStore() {
    // The cast gives null when the active purchase service is not a FakeStore, and the view then
    // stays hidden.
    auto* fake = dynamic_cast<platform::FakeStore*>(&platform::Purchasing());
    return fake && fake->PersonAnswers() ? fake : nullptr;
}

void PurchaseStandInView::Awake() {
    if (engine::Button* b = _confirmButton.Get())
        b->onClick.AddKeyed(
            engine::ListenerKey::Tagged(this, 1), [this] { Answer(true); }, engine::LifeOf(this));
    if (engine::Button* b = _cancelButton.Get())
        b->onClick.AddKeyed(
            engine::ListenerKey::Tagged(this, 0), [this] { Answer(false); }, engine::LifeOf(this));
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(false);
}

void PurchaseStandInView::Update() {
    platform::FakeStore* store = PersonStore();
    const std::optional<platform::PurchasePrompt> prompt = store ? store->Prompt() : std::nullopt;
    if (prompt && !_showing) {
        _showing = true;
        if (engine::Text* text = _question.Get()) text->text = Question(*prompt);
        Journal().Invoke("prompt", prompt->productId);
    } else if (!prompt) {
        // The prompt can also go away without a click here; the dialog then closes and the next
        // prompt counts as new.
        _showing = false;
    }
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(_showing);
}

void PurchaseStandInView::Answer(bool confirm) {
    platform::FakeStore* store = PersonStore();
    // A second click after the choice finds _showing false and is dropped, so one prompt gets one
    // answer from this dialog.
    if (!store || !_showing) return;
    Journal().Invoke("choice", confirm ? "confirm" : "cancel");
    // Cleared before the store is answered, so a prompt that follows at once is announced as a new
    // one by the next Update.
    _showing = false;
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(false);
    store->Answer(confirm);
}

struct PurchaseStandInReflection {
    static void Register(engine::Registry& r) {
        r.Component<PurchaseStandInView>("PurchaseStandInView")
            .Field("_panel", &PurchaseStandInView::_panel)
            .Field("_question", &PurchaseStandInView::_question)
            .Field("_confirmButton", &PurchaseStandInView::_confirmButton)
            .Field("_cancelButton", &PurchaseStandInView::_cancelButton);
    }
};

void RegisterPurchaseStandInTypes(engine::Registry& registry) { PurchaseStandInReflection::Register(registry); }

} // namespace Zentrik
