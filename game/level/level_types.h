// The level flow's types under the names files use: the hub, start-up (Initialize, the weapon rewrite), the
// weapon catalogue, the back button, the scene manager, levels and GameManager.
#pragma once

namespace engine {
class Registry;
}

namespace Zentrik {

void RegisterLevelTypes(engine::Registry& registry);

} // namespace Zentrik
