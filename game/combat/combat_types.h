// The projectiles and hit surfaces under the names files use.
#pragma once

namespace engine {
class Registry;
}

namespace Zentrik {

void RegisterCombatTypes(engine::Registry& registry);

} // namespace Zentrik
