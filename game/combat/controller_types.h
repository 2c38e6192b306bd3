// The touch controller, the weapon models and the crosshair, under the names files use.
#pragma once

namespace engine {
class Registry;
}

namespace Zentrik {

void RegisterControllerTypes(engine::Registry& registry);

} // namespace Zentrik
