#include "game/level/hub_types.h"

namespace Ostrevan {

void RegisterHubTypes(engine::Registry&) {}

} // namespace Ostrevan
