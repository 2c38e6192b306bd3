#include "engine/ui/ui.h"

#include "engine/runtime/world.h"

namespace engine {

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    World::Guard("click", this, [this] { onClick.Invoke(); });
    return true;
}

} // namespace engine
