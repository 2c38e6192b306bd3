/*
 * Keeps the line's points in a vector and checks indices before touching it, so a bad one never
 * reaches the storage.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <string>

#include "engine/runtime/log.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    // Clamped before the cast, because -1 as a size_t would ask for an enormous vector.
    positions.resize(static_cast<size_t>(std::max(0, count)), Vector3(0.0f));
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3(0.0f);
    return positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer on \"" + gameObject()->name() + "\": no point " + std::to_string(index) + " of " +
                        std::to_string(positionCount()));
        return;
    }
    positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetWorldPosition(int index) const {
    Vector3 p = GetPosition(index);
    // The zero for a bad index is transformed too, giving the object's origin in local mode.
    return useWorldSpace ? p : transform()->TransformPoint(p);
}

} // namespace engine
