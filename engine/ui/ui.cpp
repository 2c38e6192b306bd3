/*
 * Ties the interface components to the running world: a canvas joins or leaves its event system as
 * it is switched on or off, a fitter derives one side of a rectangle from the other, and a button
 * runs its listeners under the world's guard.
 */
#include "engine/ui/ui.h"

#include <cmath>

#include "engine/runtime/world.h"
#include "engine/ui/event_system.h"

namespace engine {

void Canvas::OnEnable() {
    if (World* w = world()) EventSystem::Of(*w).AddCanvas(this);
}

void Canvas::OnDisable() {
    // A world being torn down keeps its event system until its hooks go, after its objects.
    if (World* w = world())
        if (EventSystem* events = EventSystem::Find(*w)) events->RemoveCanvas(this);
}

void AspectRatioFitter::LateUpdate() {
    if (aspectMode == AspectMode::None || !std::isfinite(aspectRatio) || aspectRatio <= 0.0f) return;
    RectTransform* rect = gameObject()->GetComponent<RectTransform>();
    if (!rect || rect->anchorMin != rect->anchorMax) return;
    // With a ratio of 2, a width of 100 gives a height of 50.
    if (aspectMode == AspectMode::WidthControlsHeight)
        rect->sizeDelta.y = rect->sizeDelta.x / aspectRatio;
    else
        rect->sizeDelta.x = rect->sizeDelta.y * aspectRatio;
}

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    World::Guard("click", this, [this] { onClick.Invoke(); });
    return true;
}

} // namespace engine
