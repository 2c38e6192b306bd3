#include "game/combat/surfaces.h"

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/runtime/world.h"
#include "game/level/level.h"

namespace Zentrik {

void FaceMainCamera(engine::Transform* effect) {
    engine::Camera* camera = engine::Camera::main();
    if (!effect || !camera) return;
    effect->LookAt(camera->transform()->position());
    effect->SetRotation(effect->rotation() * engine::Math::AngleAxis(180.0f, engine::Vector3(0, 1, 0)));
}

engine::Transform* EffectParent(engine::World& world) {
    Level* level = world.FindObjectOfType<Level>();
    return level ? level->transform() : nullptr;
}

void Floor::HitParticles(engine::Transform* pointHit) {
    if (!pointHit) return;
    if (engine::GameObject* effect = _prefParticles.Spawn(EffectParent(*world()), pointHit->position()))
        FaceMainCamera(effect->transform());
}

void Floor::Start() { gameObject()->SetLayer(engine::LayerMask::NameToLayer("FLOOR")); }

void NailedWall::Start() { gameObject()->SetLayer(engine::LayerMask::NameToLayer("FLOOR")); }

void SphereDestroyed::SelfDestroy(const engine::Vector3&, float) {}

} // namespace Zentrik
