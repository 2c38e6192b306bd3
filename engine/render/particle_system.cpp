/*
 * Emits, ages and moves particles on the CPU. Play goes through Restart, which resets the clock
 * and puts the system on the render system's effect list. RenderFrame then calls SimulateEffect,
 * which moves the living particles, has EmitUpTo add new ones and takes the system off the list
 * once nothing is left. _inEffects mirrors that membership, so apart from OnEnable, joining and
 * leaving go through JoinEffects and LeaveEffects.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/world.h"

namespace engine {
namespace {

// A huge frame with a tiny cycle would otherwise loop for a long time; the rest is simply skipped.
constexpr int kMaxCyclesPerStep = 64;
// Stands in for a duration of 0: subtracting a zero cycle would never use up the step, and fmod by
// zero gives NaN.
constexpr float kMinDuration = 1e-3f;

} // namespace

template <class F>
void ParticleSystem::ForEachSystem(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* system : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*system);
}

void ParticleSystem::OnEnable() {
    RenderSystem::Of(*world()).AddEffect(this);
    _inEffects = true;
    if (playOnAwake) {
        // Play only resumes a paused system and leaves a playing one alone, so the flags are reset
        // to force a Restart.
        _particles.clear();
        _playing = false;
        _paused = false;
        Play(false);
    }
}

void ParticleSystem::OnDisable() { LeaveEffects(); }

void ParticleSystem::JoinEffects() {
    // EmitOne calls this for every particle; the flag spares it the list search in AddEffect. An
    // inactive system waits for OnEnable.
    if (_inEffects || !isActiveAndEnabled()) return;
    RenderSystem::Of(*world()).AddEffect(this);
    _inEffects = true;
}

void ParticleSystem::LeaveEffects() {
    if (!_inEffects) return;
    RenderSystem::Of(*world()).RemoveEffect(this);
    _inEffects = false;
}

void ParticleSystem::Restart() {
    // Seeding again makes each run with the same randomSeed draw the same sequence. Living
    // particles are not touched and fly on beside the new ones.
    _random.seed(randomSeed);
    _time = 0.0f;
    _rateCarry = 0.0f;
    _playing = _emitting = true;
    _paused = false;
    JoinEffects();
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& s) {
        if (s._paused)
            s._paused = false;
        else if (!s._playing)
            s.Restart();
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForEachSystem(withChildren, [behavior](ParticleSystem& s) {
        s._playing = s._emitting = s._paused = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) s._particles.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& s) {
        if (s._playing || !s._particles.empty()) s._paused = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& s) { s._particles.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (!withChildren) return _playing || !_particles.empty();
    for (ParticleSystem* s : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (s->_playing || !s->_particles.empty()) return true;
    return false;
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(_particles.size()) >= maxParticles) return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Uniform over the spherical cap around +Z: cos of the angle uniform between cos(shapeAngle) and 1.
    float cosMax = std::cos(glm::radians(std::clamp(shapeAngle, 0.0f, 180.0f)));
    // With shapeAngle 25, cosMax is about 0.906: a draw of 0 gives straight ahead, a draw near 1
    // the 25 degree rim. Drawing the angle itself evenly would crowd particles round the axis.
    float cosTheta = 1.0f - unit(_random) * (1.0f - cosMax);
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = unit(_random) * 2.0f * glm::pi<float>();
    Vector3 direction(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);

    Particle p;
    if (simulationSpace == ParticleSystemSimulationSpace::World) {
        p.position = transform()->position();
        p.velocity = transform()->rotation() * direction * startSpeed;
    } else {
        p.velocity = direction * startSpeed;
    }
    p.color = startColor;
    p.size = startSize;
    p.remainingLifetime = p.startLifetime = startLifetime;
    _particles.push_back(p);
    // Emit also works on a stopped system that has left the list; unlisted, its particles would
    // not be advanced by RenderFrame.
    JoinEffects();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitUpTo(float fromTime, float toTime) {
    // The window includes fromTime but not toTime, so a burst on the border of two steps fires
    // once.
    for (const ParticleBurst& burst : bursts)
        if (burst.time >= fromTime && burst.time < toTime) Emit(burst.count);
    // At 10 per second and steps of 0.016 s each step owes 0.16; the seventh reaches 1.12, emits
    // one and carries 0.12 on.
    _rateCarry += std::max(0.0f, rateOverTime) * (toTime - fromTime);
    auto whole = static_cast<int>(std::floor(_rateCarry));
    _rateCarry -= static_cast<float>(whole);
    Emit(whole);
}

void ParticleSystem::SimulateEffect(float deltaSeconds) {
    if (_paused || deltaSeconds <= 0.0f) return;

    Vector3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
    // Local velocities are in the object's axes, so world down is turned into them.
    if (simulationSpace == ParticleSystemSimulationSpace::Local)
        gravity = glm::inverse(transform()->rotation()) * gravity;
    // Ageing and moving come before emission, so a new particle keeps its full lifetime and stays
    // at the emitter until the next step.
    std::erase_if(_particles, [deltaSeconds](Particle& p) {
        p.remainingLifetime -= deltaSeconds;
        return p.remainingLifetime <= 0.0f;
    });
    for (Particle& p : _particles) {
        p.velocity += gravity * deltaSeconds;
        p.position += p.velocity * deltaSeconds;
    }

    if (_playing && _emitting && emissionEnabled) {
        float cycle = std::max(duration, kMinDuration);
        float from = _time;
        float to = _time + deltaSeconds;
        for (int i = 0; i < kMaxCyclesPerStep; ++i) {
            // With a cycle of 5, _time 4.9 and a step of 0.2, the first pass covers 4.9 to 5 and
            // the second 0 to 0.1, leaving _time at 0.1.
            EmitUpTo(from, std::min(to, cycle));
            if (to < cycle) break;
            if (!loop) {
                _emitting = false;
                break;
            }
            to -= cycle;
            from = 0.0f;
        }
        _time = std::min(to, cycle);
    } else if (_playing && _emitting) {
        // Emission switched off: the cycle still runs, so a one-shot system still ends.
        _time += deltaSeconds;
        if (_time >= std::max(duration, kMinDuration)) {
            if (loop)
                _time = std::fmod(_time, std::max(duration, kMinDuration));
            else
                _emitting = false;
        }
    }
    if (_playing && !_emitting && _particles.empty()) _playing = false;
    // Finished: nothing to advance until it plays again (the render system walks a copy of its list).
    if (!_playing && !_paused && _particles.empty()) LeaveEffects();
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = _particles;
    return particleCount();
}

void ParticleSystem::SetParticles(const std::vector<Particle>& particles, int size) {
    // A negative size is tested before the cast, which would turn it into a huge count. Ten
    // particles with size 4 and maxParticles 3 give 3.
    size_t n = size < 0 ? particles.size() : std::min(particles.size(), static_cast<size_t>(size));
    n = std::min(n, static_cast<size_t>(std::max(0, maxParticles)));
    _particles.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(n));
    if (!_particles.empty()) JoinEffects();
}

} // namespace engine
