/*
 * Tells the registry about the render enums, structs and components, pairing each field name with
 * a member pointer. RegisterRenderTypes goes through them so that the enums and structs declared
 * for a component come ahead of it. Renderer types pass through RendererType, which adds the
 * fields they share before their own are chained on. Nothing is created or drawn here; the
 * function only describes types to the registry it is given.
 */
#include "engine/render/render_types.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh.h"
#include "engine/render/trail_renderer.h"

namespace engine {
namespace {

using MaterialSlots = std::vector<std::shared_ptr<Material>> Renderer::*;

// Every renderer type starts with the fields of Renderer.
template <class R>
TypeBuilder<R> RendererType(Registry& registry, const std::string& name, MaterialSlots materials) {
    // R must derive from Renderer: a pointer to a member of the base also works on the derived
    // type, which lets one pair of Field calls serve every renderer. The builder is returned so
    // the caller can chain the type's own fields.
    auto type = registry.Component<R>(name);
    type.Field("_materials", materials).Field("sortingOrder", &Renderer::sortingOrder);
    return type;
}

} // namespace

void RegisterRenderTypes(Registry& registry) {
    // Access to a member is checked where its pointer is formed, so taking it here and passing it
    // on means RendererType needs no access to _materials of its own.
    MaterialSlots materials = &Renderer::_materials;
    // Each name is tied to its constant by hand. A new enumerator needs its own Value line here,
    // and renaming a C++ constant leaves the registered text as it was.
    registry.Enum<LightType>("LightType")
        .Value("Spot", LightType::Spot)
        .Value("Directional", LightType::Directional)
        .Value("Point", LightType::Point);
    registry.Enum<LightShadows>("LightShadows")
        .Value("None", LightShadows::None)
        .Value("Hard", LightShadows::Hard)
        .Value("Soft", LightShadows::Soft);
    registry.Enum<FogMode>("FogMode")
        .Value("Linear", FogMode::Linear)
        .Value("Exponential", FogMode::Exponential)
        .Value("ExponentialSquared", FogMode::ExponentialSquared);
    registry.Enum<CameraClearFlags>("CameraClearFlags")
        .Value("Skybox", CameraClearFlags::Skybox)
        .Value("SolidColor", CameraClearFlags::SolidColor)
        .Value("Depth", CameraClearFlags::Depth)
        .Value("Nothing", CameraClearFlags::Nothing);
    // ParticleSystemStopBehavior has no entry because it is only an argument of Stop, not a field
    // of a registered type.
    registry.Enum<ParticleSystemSimulationSpace>("ParticleSystemSimulationSpace")
        .Value("Local", ParticleSystemSimulationSpace::Local)
        .Value("World", ParticleSystemSimulationSpace::World);

    // skybox is a material field, so settings that name the same file share one Material, and
    // changing its tint shows in all of them.
    registry.Struct<RenderSettings>("RenderSettings")
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogMode", &RenderSettings::fogMode)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Field("skybox", &RenderSettings::skybox)
        .Field("ambientLight", &RenderSettings::ambientLight)
        .Field("ambientIntensity", &RenderSettings::ambientIntensity);
    // Awake copies this struct into the world's settings once, so the field has to be filled
    // before then; a later change to it does not reach the world.
    registry.Component<SceneRenderSettings>("SceneRenderSettings").Field("settings", &SceneRenderSettings::settings);

    registry.Component<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("effectMaterial", &Camera::effectMaterial);
    registry.Component<Light>("Light")
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("shadows", &Light::shadows);

    registry.Struct<MeshPart>("MeshPart")
        .Field("mesh", &MeshPart::mesh)
        .Field("bone", &MeshPart::bone)
        .Field("position", &MeshPart::position)
        .Field("rotation", &MeshPart::rotation)
        .Field("scale", &MeshPart::scale)
        .Field("color", &MeshPart::color);
    // MeshFilter is not a renderer and so goes without the shared fields. It holds the mesh apart
    // from MeshRenderer, which adds nothing of its own, while SkinnedMeshRenderer has a mesh field
    // itself.
    registry.Component<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::mesh);
    RendererType<MeshRenderer>(registry, "MeshRenderer", materials);
    RendererType<SkinnedMeshRenderer>(registry, "SkinnedMeshRenderer", materials)
        .Field("mesh", &SkinnedMeshRenderer::mesh)
        .Field("parts", &SkinnedMeshRenderer::parts)
        .Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
        .Field("bones", &SkinnedMeshRenderer::bones)
        .Field("rootBone", &SkinnedMeshRenderer::rootBone);
    RendererType<SpriteRenderer>(registry, "SpriteRenderer", materials)
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);

    // The struct's defaults, time 0 and count 1, mean one particle at the start of each cycle.
    registry.Struct<ParticleBurst>("ParticleBurst")
        .Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count);
    // Only the tuning values are registered; the live particles, the clock and the play flags are
    // run state and start from their initial values. The start values are copied into a particle
    // at birth, so changing them affects new particles only, whereas gravityModifier is read at
    // each step and acts on living ones too. randomSeed takes effect at the next Restart.
    registry.Component<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("randomSeed", &ParticleSystem::randomSeed);
    // ParticleSystem is not a Renderer, so its materials and sorting order come from this separate
    // component, which has the shared fields alone.
    RendererType<ParticleSystemRenderer>(registry, "ParticleSystemRenderer", materials);
    RendererType<TrailRenderer>(registry, "TrailRenderer", materials)
        .Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting);
    // Names such as loop, startWidth and startColor recur across these types, but each is bound to
    // its own class's member: this loop is unrelated to the one in ParticleSystem.
    RendererType<LineRenderer>(registry, "LineRenderer", materials)
        .Field("positions", &LineRenderer::positions)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor);
}

} // namespace engine
