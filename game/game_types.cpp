/*
 * Passes one registry through the registration function of each game folder in turn, so a
 * component can be read from content once its folder's function adds it here.
 */
#include "game/game_types.h"

#include "game/combat/controller_types.h"
#include "game/content/content_types.h"
#include "game/core/core_types.h"
#include "game/debug/debug_types.h"
#include "game/enemies/enemies_types.h"
#include "game/level/level_types.h"
#include "game/meta/meta_types.h"
#include "game/path/path_types.h"
#include "game/player/player_types.h"
#include "game/services/services_types.h"

namespace Zentrik {

// Each folder registers its own types, lowest first (game/layers.txt).
void RegisterGameTypes(engine::Registry& registry) {
    Ostrevan::RegisterCoreTypes(registry);
    Ostrevan::RegisterServicesTypes(registry);
    RegisterLevelTypes(registry);
    RegisterControllerTypes(registry);
    RegisterEnemiesTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterPathTypes(registry);
    RegisterContentImporters(registry);
    // Meta and debug, like core and services, live in Ostrevan and need the qualifier; they come
    // last as the upper layers.
    Ostrevan::RegisterMetaTypes(registry);
    Ostrevan::RegisterDebugTypes(registry);
}

} // namespace Zentrik
