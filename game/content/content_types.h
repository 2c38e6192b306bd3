// The level file format, registered as an importer of the content registry.
#pragma once

namespace engine {
class Registry;
}

namespace Zentrik {

void RegisterContentImporters(engine::Registry& registry);

} // namespace Zentrik
