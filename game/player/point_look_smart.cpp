/*
 * Eases a marker over the ground plane toward a configured point, and does nothing while the boss,
 * the player or that point is absent.
 */
#include "game/player/point_look_smart.h"

#include <glm/geometric.hpp>

#include "engine/runtime/world.h"
#include "game/player/player.h"

namespace Zentrik {

engine::Vector3 PointLookSmart::ProjSelf() const {
    const engine::Vector3 position = transform()->position();
    return {position.x, 0.0f, position.z};
}

void PointLookSmart::Start() {
    _bossFly = FindBossFly();
    _player = world()->FindObjectOfType<Player>();
}

void PointLookSmart::Update() {
    if (!_bossFly || !_player) return;
    engine::Transform* followed = pLookLocal.Get();
    if (!followed) return;
    const engine::Vector3 point = followed->position();
    if (glm::distance(ProjSelf(), engine::Vector3(point.x, 0.0f, point.z)) <= kFollowDistance) return;
    const engine::Vector3 position = transform()->position();
    const engine::Vector3 goal(point.x, position.y, point.z);
    // At 1/60 s per frame the blend is about 0.043 of the remaining way; the clamp stops a frame
    // longer than about 0.38 s from overshooting the goal.
    const float blend = engine::Math::Clamp01(engine::Time::deltaTime() * kFollowSpeed);
    transform()->SetPosition(glm::mix(position, goal, blend));
}

} // namespace Zentrik
