#include "game/game_types.h"

#include "game/content/content_types.h"
#include "game/core/core_types.h"
#include "game/level/hub_types.h"
#include "game/level/level_types.h"
#include "game/level/rail_types.h"
#include "game/player/player_types.h"
#include "game/services/services_types.h"

namespace Zentrik {

void RegisterGameTypes(engine::Registry& registry) {
    Ostrevan::RegisterCoreTypes(registry);
    Ostrevan::RegisterServicesTypes(registry);
    Ostrevan::RegisterHubTypes(registry);
    RegisterLevelTypes(registry);
    RegisterRailTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterContentImporters(registry);
}

} // namespace Zentrik
