// The services' components and start-up step (the ad wrapper, the banner step, the old consent switch), under
// the names files use.
#pragma once

namespace engine {
class Registry;
}

namespace Ostrevan {

void RegisterServicesTypes(engine::Registry& registry);

} // namespace Ostrevan
