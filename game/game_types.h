// Every component and configured type of the game, registered with the content registry in one call.
// Start-up (app/) calls it once, before any scene or template is read.
#pragma once

namespace engine {
class Registry;
}

namespace Zentrik {

void RegisterGameTypes(engine::Registry& registry);

} // namespace Zentrik
