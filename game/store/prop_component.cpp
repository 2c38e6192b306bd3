/*
 * Hands the whole object, not just this component, to the world for destruction.
 */
#include "game/store/prop_component.h"

#include "engine/runtime/world.h"

namespace Ostrevan {

void PropComponent::Destroy() { world()->Destroy(gameObject()); }

} // namespace Ostrevan
