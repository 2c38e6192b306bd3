// Registration of the render components, their enums and records under the names files use.
//
// RegisterEngineTypes calls RegisterRenderTypes once per registry; calling it twice on one registry throws.
// Renderers share the fields "_materials" (a list of {"asset": "materials/x.json"}) and "sortingOrder".
#pragma once

namespace engine {

class Registry;

// Camera, Light, MeshFilter, MeshRenderer, SkinnedMeshRenderer, SpriteRenderer, ParticleSystem,
// ParticleSystemRenderer, TrailRenderer, LineRenderer and SceneRenderSettings, with their public fields.
void RegisterRenderTypes(Registry& registry);

} // namespace engine
