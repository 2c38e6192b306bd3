// BossExplosion: the flying boss's death effect. Its bursts (the particle system of each child of ExplosionRoot,
// in child order) follow RobotHips every frame; switched on, it hides every hammer (each child of HammerRoot) and
// fires five bursts 0.2 s apart round robin (three systems: 0, 1, 2, 0, 1). The hammers come out only when the
// effect's object says so: with revealHammers they are shown one by one 0.1 s apart, DelayHammer s after the
// switch-on. Both lists are taken when the component is created. Main thread only.
#pragma once

#include <vector>

#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"

namespace engine {
class ParticleSystem;
}

namespace Zentrik {

class BossExplosion : public engine::Behaviour {
public:
    static constexpr int COUNT_BURSTS = 5;
    static constexpr float DELAY_BURST = 0.2f;
    static constexpr float DELAY_AFTER_BURSTS = 2.0f;
    static constexpr float DELAY_HAMMER = 0.1f;

    // Seconds between the switch-on and the first hammer; the flying boss sets it.
    float DelayHammer = 0.0f;
    // The hammers are shown after the bursts begin (else they stay hidden).
    bool revealHammers = false;

    const std::vector<engine::Ref<engine::ParticleSystem>>& Explosions() const { return _explosions; }
    const std::vector<engine::Ref<engine::Transform>>& Hammers() const { return _hammers; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    engine::Ref<engine::Transform> ExplosionRoot;
    engine::Ref<engine::Transform> HammerRoot;
    engine::Ref<engine::Transform> RobotHips;
    // Where the flying hammers start.
    engine::Ref<engine::Transform> HummerEmiter;

private:
    engine::Routine Timer1();
    engine::Routine Timer2();

    std::vector<engine::Ref<engine::ParticleSystem>> _explosions;
    std::vector<engine::Ref<engine::Transform>> _hammers;
};

// Hammer: one hammer of the explosion's HammerRoot flying out of the emitter. Its first child is placed every frame
// between the emitter (blend 0) and the hammer itself (blend 1); after the animation that child's first child is
// lifted by a random factor in [1, 2] drawn at each switch-on, so each hammer arcs its own height.
class Hammer : public engine::Behaviour {
public:
    // Share of the way from the emitter, 0 to 1; the object's animation drives it.
    float blend = 0.0f;

    engine::Vector3 EmitterPosition() const { return _pos; }
    float Lift() const { return _rnd; }

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    engine::Vector3 _pos{0.0f};
    float _rnd = 1.0f;
    float _baseHeight = 0.0f;
    float _written = 0.0f;
    engine::Ref<engine::Transform> _child;
};

} // namespace Zentrik
