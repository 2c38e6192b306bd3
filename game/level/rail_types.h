// The path driver, stations, station steps and the enemy base, under the names files use.
#pragma once

namespace engine {
class Registry;
}

namespace Zentrik {

void RegisterRailTypes(engine::Registry& registry);

} // namespace Zentrik
