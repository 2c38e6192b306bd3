#include "engine/ui/ui.h"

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

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    World::Guard("click", this, [this] { onClick.Invoke(); });
    return true;
}

} // namespace engine
