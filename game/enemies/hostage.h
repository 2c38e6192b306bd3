// Hostage: a person a station protects, a figure with a help sign. The station activates its hostages when the
// player arrives (the sign shows) and frees them when its enemies are down (the sign goes, the animator plays
// "Free"). An enemy that reaches a hostage kills it: the dead material goes on, the animator stops and the body
// parts (RigCallBack, their rigid bodies kinematic while it stands) fall as a ragdoll; "KILL_HOSTAGE" (payload
// the Hostage) is emitted the first time only and ends the attempt. Bullets never harm it (Hit does nothing).
//
// While enabled it hears "LEVEL_RECOVER", which brings every hostage back, freed ones too: the place, the turn, the
// material and the hit points it started with, the sign on, the parts kinematic, the animator on at "idle"
// (IsFree and IsActivated stay as they were); and "ALL_ENEMY_DESTROY", which switches every part's collider off so
// later shots pass through. A template lacking the renderer, the animator, the sign or the parts is refused when it
// loads (the level format checks them); here a missing one is only skipped.
// The set-up operations (InitRigCallBack, ReduseMass, AddMass) serve whoever builds a figure; nothing calls them
// while playing. Main thread only; hold a hostage as Ref, never as a raw pointer across frames.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "game/combat/hit_interfaces.h"

namespace engine {
class Animator;
class Material;
class Renderer;
} // namespace engine

namespace Zentrik {

class RigCallBack;

class Hostage : public engine::Behaviour, public IHitReceiver {
public:
    // The player reached the hostage's station: the sign shows.
    virtual void Activated();
    // The station's enemies are down: the sign goes and the animator plays "Free"; nothing on a dead hostage.
    virtual void Free();
    // An enemy reached the hostage: it dies, and "KILL_HOSTAGE" is emitted the first time only.
    virtual void Kill();
    // IHitReceiver: bullets and blasts do nothing to a hostage.
    void Hit(float, const engine::Vector3&) override {}

    bool IsDead() const { return _isDead; }
    bool IsActivated() const { return _isActivated; }
    bool IsFree() const { return _isFree; }
    float HitPoints() const { return _hp; }
    const std::vector<engine::Ref<RigCallBack>>& Parts() const { return _rcb; }

    // Set-up: replaces every RigCallBack below with one on each rigid body's object, and lists them as the parts.
    void InitRigCallBack();
    // Set-up: halves, or doubles, the mass of every rigid body below.
    void ReduseMass();
    void AddMass();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    bool _isDead = false;

private:
    friend struct EnemiesReflection;

    void OnRecover();
    void OnAllEnemyDestroy();
    void SetSign(bool shown);
    void SetPartsKinematic(bool kinematic);
    void ScaleMass(float factor);

    engine::Ref<engine::Animator> _anim;
    engine::Ref<engine::GameObject> _tableHelp;
    float _hp = 100.0f;
    std::vector<engine::Ref<RigCallBack>> _rcb;
    engine::Ref<engine::Renderer> _render;
    std::shared_ptr<engine::Material> _materialForDead;

    bool _isActivated = false;
    bool _isFree = false;
    bool _started = false;
    float _startHp = 0.0f;
    engine::Vector3 _startPosition{0.0f};
    engine::Quaternion _startRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<std::shared_ptr<engine::Material>> _startMaterial;
};

} // namespace Zentrik
