// The level flow's scene manager, levels and GameManager, under the names files use.
#pragma once

namespace engine {
class Registry;
}

namespace Zentrik {

void RegisterLevelTypes(engine::Registry& registry);

} // namespace Zentrik
