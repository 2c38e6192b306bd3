// The enemy base and the hostage seam, under the names files use.
#pragma once

namespace engine {
class Registry;
}

namespace Zentrik {

void RegisterEnemiesTypes(engine::Registry& registry);

} // namespace Zentrik
