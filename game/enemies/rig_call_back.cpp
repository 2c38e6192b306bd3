/*
 * Finds a hostage part's body and collider on its own object, and spawns its hit effect at the
 * struck point unless the point or the template is missing.
 */
#include "game/enemies/rig_call_back.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/surfaces.h"

namespace Zentrik {

void RigCallBack::InitFields() {
    _rigidBody = GetComponent<engine::Rigidbody>();
    _collider = GetComponent<engine::Collider>();
}

void RigCallBack::HitParticles(engine::Transform* pointHit) {
    if (!pointHit || _particlesForHit.empty()) return;
    engine::GameObject* effect = _particlesForHit.Spawn(EffectParent(*world()), pointHit->position());
    if (effect) FaceMainCamera(effect->transform());
}

} // namespace Zentrik
