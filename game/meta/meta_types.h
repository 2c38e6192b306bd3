// The meta game's components (for now the stand-in result panels), under the names files use.
#pragma once

namespace engine {
class Registry;
}

namespace Ostrevan {

void RegisterMetaTypes(engine::Registry& registry);

} // namespace Ostrevan
