// The player rig and its look marker, under the names files use.
#pragma once

namespace engine {
class Registry;
}

namespace Zentrik {

void RegisterPlayerTypes(engine::Registry& registry);

} // namespace Zentrik
