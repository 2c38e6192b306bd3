// The render state of one world: its backend, the scene's fog, sky and ambient settings, the enabled
// cameras, and the effects (particles, trails) that advance once per frame.
//
// In the world's render hook (after Update, the routines, the animation hook, LateUpdate and the pending
// destructions) the system first advances every enabled effect by the frame's scaled delta time, then asks
// the backend to draw. The null backend, installed until another is set, draws nothing and counts frames,
// so every test and headless run goes through the same frame. A scene's SceneRenderSettings sets the fog,
// sky and ambient light when it awakes; code changes them through RenderSettings::Current(). Components
// register themselves on OnEnable and leave on OnDisable; the lists hold weak handles, so a destroyed
// component is never touched.
// Lifetime: one RenderSystem per World, made on first use by Of() and ended with its world. Main thread only.
// Never draw from a component: state lives in components, drawing in the backend.
#pragma once

#include <memory>
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/ui.h"

namespace engine {

class World;
class Camera;
class Material;

// Draws the state of a world; called once per frame in the render hook.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Render(World& world) = 0;
};

// Draws nothing; counts the frames it was asked to draw.
class NullRenderBackend : public RenderBackend {
public:
    void Render(World&) override { ++_frames; }
    long long frames() const { return _frames; }

private:
    long long _frames = 0;
};

// A component that advances once per frame in the render hook while it is active and enabled.
class SimulatedEffect {
public:
    virtual ~SimulatedEffect() = default;
    virtual void SimulateEffect(float deltaSeconds) = 0;
};

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// Fog, sky and ambient light of the scene being shown.
struct RenderSettings {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;         // exponential modes
    float fogStartDistance = 0.0f;    // linear mode, world units from the camera
    float fogEndDistance = 300.0f;
    // May be absent; its "_MainTex" is the sky picture that Skybox cameras lay over their background colour,
    // tinted by its "_Color".
    std::shared_ptr<Material> skybox;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
    float ambientIntensity = 1.0f;

    // The current world's settings; without a current world, a throwaway copy of the defaults.
    static RenderSettings& Current();
};

// A scene's own fog, sky and ambient light: copied into the world's settings when its object awakes (a
// scene file carries one). Later changes go to RenderSettings::Current(), not here.
class SceneRenderSettings : public Component {
public:
    RenderSettings settings;
    void Awake() override;
};

class RenderSystem {
public:
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The world's render state, made (with its render hook and the null backend) on first use.
    static RenderSystem& Of(World& world);
    // The current world's, or null when there is no current world.
    static RenderSystem* Current();

    RenderBackend& backend() { return *_backend; }
    // Installs a backend; null puts a new null backend back.
    void SetBackend(std::unique_ptr<RenderBackend> backend);

    RenderSettings& settings() { return _settings; }

    // Enabled cameras, in the order they were enabled (destroyed ones left out).
    std::vector<Camera*> cameras() const;
    // The first enabled camera whose object is tagged "MainCamera", or null.
    Camera* mainCamera() const;

    // Used by the components themselves on OnEnable / OnDisable.
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void AddEffect(SimulatedEffect* effect);
    void RemoveEffect(SimulatedEffect* effect);

    // The render hook: advances the effects by deltaSeconds, then draws.
    void RenderFrame(float deltaSeconds);

private:
    explicit RenderSystem(World& world);

    World* _world;
    std::unique_ptr<RenderBackend> _backend;
    RenderSettings _settings;
    std::vector<Ref<Camera>> _cameras;
    std::vector<Ref<SimulatedEffect>> _effects;
};

} // namespace engine
