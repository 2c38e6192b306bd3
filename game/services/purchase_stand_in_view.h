// PurchaseStandInView: what a person sees of the purchase stand-in in a desktop run. While the stand-in holds a
// purchase for a person, a dialog asks "Buy <title> for <price>?" with Confirm and Cancel; the answer goes to the
// stand-in, which then answers the store component as a store would. Only a stand-in that a person answers
// (FakeStore::SetPersonAnswers) is drawn; otherwise the view stays hidden. The question and the answer are
// announced through Journal() ("prompt", the product id / "choice", "confirm" or "cancel") for the run's event
// log; no receipt ever passes here. Sits on an object of the first scene's top canvas. Main thread.
#pragma once

#include <string>

#include "engine/runtime/action.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/ui.h"
#include "platform/services/fake_store.h"

namespace engine {
class Registry;
}

namespace Zentrik {

class PurchaseStandInView : public engine::Behaviour {
public:
    static engine::Action<const std::string&, const std::string&>& Journal();
    // The dialog's question for a prompt: "Buy No Ads for $1.99?".
    static std::string Question(const platform::PurchasePrompt& prompt);

    void Awake() override;
    void Update() override;

private:
    friend struct PurchaseStandInReflection;
    static platform::FakeStore* PersonStore();
    void Answer(bool confirm);

    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Text> _question;
    engine::Ref<engine::Button> _confirmButton;
    engine::Ref<engine::Button> _cancelButton;
    bool _showing = false;
};

void RegisterPurchaseStandInTypes(engine::Registry& registry);

} // namespace Zentrik
