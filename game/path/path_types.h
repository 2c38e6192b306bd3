// The rail of a level (the path driver, stations, station steps, patrol routes), under the names files use.
#pragma once

namespace engine {
class Registry;
}

namespace Zentrik {

void RegisterPathTypes(engine::Registry& registry);

} // namespace Zentrik
