// Registration of the foundation's component and step types with the content registry, so scene and template
// files can name them and configure their fields by the names the code uses. RegisterGameTypes calls it first,
// before any file is loaded.
#pragma once

namespace engine {
class Registry;
}

namespace Ostrevan {

void RegisterCoreTypes(engine::Registry& registry);

} // namespace Ostrevan
