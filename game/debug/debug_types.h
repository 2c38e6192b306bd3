// The development aids' components (the level timer), under the names files use.
#pragma once

namespace engine {
class Registry;
}

namespace Ostrevan {

void RegisterDebugTypes(engine::Registry& registry);

} // namespace Ostrevan
