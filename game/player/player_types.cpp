#include "game/player/player_types.h"

namespace Zentrik {

void RegisterPlayerTypes(engine::Registry&) {}

} // namespace Zentrik
