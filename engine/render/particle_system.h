// Particle systems: emitters with a small CPU simulation, and per-particle access for effects that steer
// their particles.
//
// While playing, a system emits rateOverTime particles per second and its bursts at their times, for
// duration seconds, then starts over (loop) or stops emitting and ends once its last particle has died.
// Particles start at the emitter with startSpeed along a random direction within shapeAngle of the object's
// +Z, startSize, startColor and startLifetime; they fly under gravity x gravityModifier (world down, 9.81)
// and die when their remaining lifetime runs out. In Local space positions and velocities are relative to
// the object (the particles move with it); in World space they stay where they were emitted. The system
// advances in the render hook by the scaled frame time, only while its object is active (a stopped system without
// particles is not visited at all until it plays or is given particles again). With playOnAwake
// it restarts every time its object becomes active. Play, Stop, Pause and Clear reach the systems of the
// children too unless told otherwise. Random draws come from the system's own generator (randomSeed), never
// from the game's, so effects cannot change a replay.
// Never keep a Particle reference across frames: GetParticles copies, SetParticles replaces.
#pragma once

#include <random>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/runtime/game_object.h"
#include "engine/ui/ui.h"

namespace engine {

struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    Color color;
    float size = 1.0f;
    float remainingLifetime = 0.0f; // seconds; the particle dies at 0
    float startLifetime = 0.0f;
};

// A number of particles emitted at once, time seconds into each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 1;
};

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

class ParticleSystem : public Component, public SimulatedEffect {
public:
    static constexpr float kGravity = 9.81f;

    float duration = 5.0f; // seconds of one cycle
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor;
    float gravityModifier = 0.0f;
    int maxParticles = 1000;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    bool emissionEnabled = true;
    float rateOverTime = 10.0f; // particles per second
    std::vector<ParticleBurst> bursts;
    float shapeAngle = 25.0f; // degrees off +Z; 0 emits straight ahead
    unsigned int randomSeed = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Starts (or resumes when paused); a playing system goes on as it is.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Removes every particle; playing goes on.
    void Clear(bool withChildren = true);
    // Emits count particles now, playing or not (up to maxParticles).
    void Emit(int count);
    // Advances by deltaSeconds (the render hook does this each frame).
    void SimulateEffect(float deltaSeconds) override;

    bool isPlaying() const { return _playing; }
    bool isPaused() const { return _paused; }
    bool isStopped() const { return !_playing && !_paused; }
    bool isEmitting() const { return _playing && _emitting; }
    // Playing or with particles left (in the children too, by default).
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(_particles.size()); }
    // Seconds into the current cycle.
    float time() const { return _time; }

    // Copies the live particles into out; returns how many.
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the particles with the first size of these (all when size < 0), up to maxParticles; one with no
    // remaining lifetime dies at the next step.
    void SetParticles(const std::vector<Particle>& particles, int size = -1);

private:
    template <class F>
    void ForEachSystem(bool withChildren, F&& f);
    void Restart();
    void EmitOne();
    // A system with nothing to do (stopped, no particles) leaves the render system's walk; starting it again, or
    // giving it particles, brings it back while it is active.
    void JoinEffects();
    void LeaveEffects();
    void EmitUpTo(float fromTime, float toTime);

    std::vector<Particle> _particles;
    std::mt19937 _random;
    float _time = 0.0f;
    float _rateCarry = 0.0f; // fraction of a particle owed by the rate
    bool _playing = false;
    bool _emitting = false;
    bool _paused = false;
    bool _inEffects = false;
};

// Holds the materials a particle system's particles are drawn with.
class ParticleSystemRenderer : public Renderer {};

} // namespace engine
