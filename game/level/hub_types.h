// The hub, the level timer and the stand-in result panels, under the names files use.
#pragma once

namespace engine {
class Registry;
}

namespace Ostrevan {

void RegisterHubTypes(engine::Registry& registry);

} // namespace Ostrevan
