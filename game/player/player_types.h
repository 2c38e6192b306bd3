// The player rig, its look marker and the camera rig, under the names files use.
#pragma once

namespace engine {
class Registry;
}

namespace Zentrik {

void RegisterPlayerTypes(engine::Registry& registry);

} // namespace Zentrik
