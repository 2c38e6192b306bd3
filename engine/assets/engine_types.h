// Registration of the engine's own component types (the interface widgets) under the names files use.
//
// Start-up calls RegisterEngineTypes once on the registry, before the game's own registrations and before
// anything is loaded. Calling it twice on one registry throws (each name is registered once).
#pragma once

namespace engine {

class Registry;

// Canvas, CanvasGroup, Image, Text, TextMesh and Button, with their public fields.
void RegisterEngineTypes(Registry& registry);

} // namespace engine
