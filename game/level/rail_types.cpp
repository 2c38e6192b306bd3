/*
 * Offers a registration call that adds nothing to the registry.
 */
#include "game/level/rail_types.h"

namespace Zentrik {

void RegisterRailTypes(engine::Registry&) {}

} // namespace Zentrik
