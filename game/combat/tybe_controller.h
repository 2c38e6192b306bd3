// TybeController: the water pipe. Shooting its valve wheel opens a jet that grows along the jet collider's x axis;
// the jet's trigger carries the tag "Water", and body parts that stay in it push their enemy along the trigger's
// right axis and show a spray where the water meets them.
//
// For now the pipe holds what those body parts read of it: the jet's collider (the water starts at its position),
// the push, and the spray object with the template body parts make their own spray from (objects are copied from
// templates here, never from a live object). The valve, the growing jet and the revive come with the props. Main
// thread only.
#pragma once

#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "game/combat/prefab.h"

namespace engine {
class Animator;
class Collider;
} // namespace engine

namespace Zentrik {

class TybeController : public engine::Behaviour {
public:
    enum class StateTybe { Off = 0, On = 1 };

    // The jet's local scale while the pipe is closed.
    static inline const engine::Vector3 DEFAULT_CENTER{0.0f, 1.0f, 1.0f};

    // The spray shown where the jet meets an enemy, or null.
    engine::GameObject* SprayHit() const { return _sprayHit.Get(); }
    // The template SprayHit was made from, from which a body part makes the spray it carries.
    const Prefab& SprayHitTemplate() const { return _prefSprayHit; }
    // The jet's collider, or null.
    engine::Collider* MeshCollider() const { return _meshCollider.Get(); }
    // The push the jet gives a body part in it, per frame, along the trigger's right axis.
    float GetImpulse() const { return _impulse; }
    // The pipe's animator, or null.
    engine::Animator* GetAnimator() const;

private:
    friend struct CombatReflection;

    engine::Ref<engine::Collider> _meshCollider;
    float _impulse = 0.0f;
    engine::Ref<engine::GameObject> _sprayHit;
    Prefab _prefSprayHit;
};

} // namespace Zentrik
