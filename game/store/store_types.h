// Registration of the store's component types (BodyPartComponent, PropComponent) and the BodyPart enum with the
// content registry. RegisterGameTypes calls it after the foundation's types, before any file is loaded.
#pragma once

namespace engine {
class Registry;
}

namespace Modules::Store {

void RegisterStoreTypes(engine::Registry& registry);

} // namespace Modules::Store
