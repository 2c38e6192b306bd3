#include "game/game_types.h"

#include "game/core/core_types.h"

namespace Zentrik {

void RegisterGameTypes(engine::Registry& registry) { Ostrevan::RegisterCoreTypes(registry); }

} // namespace Zentrik
