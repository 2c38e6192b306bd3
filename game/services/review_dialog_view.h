// ReviewDialogView: the store's rating dialog as a person meets it in a desktop run. While the installed review
// service is a PromptReview holding a launch, the view shows _panel; Rate and Not now answer it (rated or not)
// and hide the panel. With any other service the view stays hidden. Sits on an object of the first scene's top
// canvas. Main thread.
#pragma once

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/ui.h"

namespace engine {
class Registry;
}

namespace Ostrevan {

class ReviewDialogView : public engine::Behaviour {
public:
    void Awake() override;
    void Update() override;

private:
    friend void RegisterReviewDialogTypes(engine::Registry& registry);
    void Answer(bool rated);

    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Button> _rateButton;
    engine::Ref<engine::Button> _laterButton;
};

void RegisterReviewDialogTypes(engine::Registry& registry);

} // namespace Ostrevan
