/*
 * Records a trail as positions with ages, oldest first: enabling registers it as an effect with
 * the world's RenderSystem, and each SimulateEffect ages the points, drops expired ones and may
 * append one.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/runtime/world.h"

namespace engine {

void TrailRenderer::OnEnable() { RenderSystem::Of(*world()).AddEffect(this); }
void TrailRenderer::OnDisable() { RenderSystem::Of(*world()).RemoveEffect(this); }

void TrailRenderer::SimulateEffect(float deltaSeconds) {
    for (Point& p : _points) p.age += std::max(0.0f, deltaSeconds);
    std::erase_if(_points, [this](const Point& p) { return p.age >= time; });
    if (!emitting) return;
    Vector3 here = transform()->position();
    // Distance counts from the last recorded point, not the last frame, so with 0.1 two steps of
    // 0.06 in one direction add a point on the second.
    if (_points.empty() || glm::length(here - _points.back().position) >= minVertexDistance)
        _points.push_back({here, 0.0f});
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3(0.0f);
    return _points[static_cast<size_t>(index)].position;
}

float TrailRenderer::GetAge(int index) const {
    if (index < 0 || index >= positionCount()) return 0.0f;
    return _points[static_cast<size_t>(index)].age;
}

} // namespace engine
