// Aim: the crosshair, a sprite under the gameplay camera that the touch controller moves onto the touch.
//
// The controller places the crosshair's object itself (a world point just in front of the camera) and hides it
// while it is blocked; RenderEnable shows the sprite again when the controller is unblocked, so the crosshair
// comes back after the start-of-level block. The tutorial finger is hidden with it and never shown by this
// component. Main thread only; hold it through a Ref.
#pragma once

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"

namespace engine {
class SpriteRenderer;
}

namespace Zentrik {

class Aim : public engine::Behaviour {
public:
    // Hides the crosshair's sprite and the tutorial finger.
    void RenderDisable();
    // Shows the crosshair's sprite again (the tutorial finger stays as it is).
    void RenderEnable();

private:
    friend struct ControllerReflection;

    engine::Ref<engine::SpriteRenderer> _render;
    engine::Ref<engine::GameObject> _tutorialFinger;
};

} // namespace Zentrik
