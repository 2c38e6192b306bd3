#include "game/level/level_types.h"

namespace Zentrik {

void RegisterLevelTypes(engine::Registry&) {}

} // namespace Zentrik
