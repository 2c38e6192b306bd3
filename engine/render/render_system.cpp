/*
 * Keeps one render system per world and runs its frame. Of() finds the system in a map keyed by
 * world, or makes it and hands its ownership to a render hook; the destructor takes the map entry
 * out again. RenderFrame advances the listed effects before the backend draws, so the backend sees
 * them already at this frame's state.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/render/camera.h"
#include "engine/runtime/world.h"

namespace engine {
namespace {

// Each world's render system; an entry leaves when its system dies with the world's hooks.
std::unordered_map<const World*, RenderSystem*>& Systems() {
    static std::unordered_map<const World*, RenderSystem*> systems;
    return systems;
}

} // namespace

RenderSettings& RenderSettings::Current() {
    if (auto* system = RenderSystem::Current()) return system->settings();
    static RenderSettings scratch;
    // Reset on each call, so a value written without a current world is gone at the next call.
    scratch = RenderSettings{};
    return scratch;
}

// Replaces the whole struct, including anything code set earlier; the skybox material is shared,
// not cloned.
void SceneRenderSettings::Awake() { RenderSystem::Of(*world()).settings() = settings; }

RenderSystem::RenderSystem(World& world) : _world(&world), _backend(std::make_unique<NullRenderBackend>()) {}

RenderSystem::~RenderSystem() {
    auto& systems = Systems();
    if (auto it = systems.find(_world); it != systems.end() && it->second == this) systems.erase(it);
}

RenderSystem& RenderSystem::Of(World& world) {
    auto& systems = Systems();
    if (auto it = systems.find(&world); it != systems.end()) return *it->second;
    // The hook owns the system, so it lives exactly as long as the world's hooks do.
    std::shared_ptr<RenderSystem> system(new RenderSystem(world));
    // The map holds a plain pointer. Once this function returns, the shared_ptr captured by the
    // hook is what keeps the system alive.
    systems[&world] = system.get();
    World* w = &world;
    world.AddHook(FramePhase::Render, [system, w] { system->RenderFrame(w->time().deltaTime); });
    return *system;
}

RenderSystem* RenderSystem::Current() {
    World* world = World::Current();
    return world ? &Of(*world) : nullptr;
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    _backend = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

std::vector<Camera*> RenderSystem::cameras() const {
    std::vector<Camera*> out;
    for (const auto& c : _cameras)
        if (Camera* camera = c.Get()) out.push_back(camera);
    return out;
}

Camera* RenderSystem::mainCamera() const {
    for (const auto& c : _cameras) {
        Camera* camera = c.Get();
        if (camera && camera->isActiveAndEnabled() && camera->gameObject()->CompareTag(Camera::kMainCameraTag))
            return camera;
    }
    return nullptr;
}

void RenderSystem::AddCamera(Camera* camera) {
    // Keeps a camera listed once and moves it to the end, so one enabled again comes after the
    // others when mainCamera picks the first match.
    RemoveCamera(camera);
    _cameras.emplace_back(camera);
}

void RenderSystem::RemoveCamera(Camera* camera) {
    // Handles of destroyed cameras are swept out in the same pass.
    std::erase_if(_cameras, [camera](const Ref<Camera>& c) { return !c || c.Get() == camera; });
}

void RenderSystem::AddEffect(SimulatedEffect* effect) {
    RemoveEffect(effect);
    _effects.emplace_back(effect);
}

void RenderSystem::RemoveEffect(SimulatedEffect* effect) {
    std::erase_if(_effects, [effect](const Ref<SimulatedEffect>& e) { return !e || e.Get() == effect; });
}

void RenderSystem::RenderFrame(float deltaSeconds) {
    // An effect may switch others (or itself) off while advancing: walk a copy, skip the ones gone.
    auto effects = _effects;
    for (const auto& e : effects) {
        SimulatedEffect* effect = e.Get();
        if (!effect) continue;
        auto* component = dynamic_cast<Component*>(effect);
        // An effect that is not a Component has no active state and is advanced regardless. One
        // added during this walk is not in the copy and waits for the next frame.
        if (component && !component->isActiveAndEnabled()) continue;
        World::Guard("effect simulation", component, [&] { effect->SimulateEffect(deltaSeconds); });
    }
    World::Guard("render backend", nullptr, [&] { _backend->Render(*_world); });
}

} // namespace engine
