/*
 * Prepares instanced drawing on the CPU: it packs one object's matrix, colour, texture placement
 * and flash into plain floats, orders draw items so that equal keys lie side by side, and records
 * each such stretch as a half-open range. A separate test rejects spheres outside a view volume.
 */
#include "engine/render/gl/gl_batch.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

namespace engine {

InstanceData MakeInstance(const Matrix4x4& model, const Color& color, const Vector4& uvTransform, float flash) {
    InstanceData d;
    std::memcpy(d.model, glm::value_ptr(model), sizeof d.model);
    d.color[0] = color.r;
    d.color[1] = color.g;
    d.color[2] = color.b;
    d.color[3] = color.a;
    d.uvTransform[0] = uvTransform.x;
    d.uvTransform[1] = uvTransform.y;
    d.uvTransform[2] = uvTransform.z;
    d.uvTransform[3] = uvTransform.w;
    d.params[0] = std::clamp(flash, 0.0f, 1.0f);
    d.params[1] = d.params[2] = d.params[3] = 0.0f;
    return d;
}

void SortIntoRuns(std::vector<DrawItem>& items, std::vector<BatchRun>& runs) {
    // std::sort may reorder equal elements, so the sequence number breaks ties between equal keys.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.key != b.key ? a.key < b.key : a.sequence < b.sequence;
    });
    runs.clear();
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        // Keys 3, 3, 7 give the runs [0, 2) and [2, 3); a run opens empty and the next line
        // stretches it over the item.
        if (runs.empty() || runs.back().key != items[i].key) runs.push_back({items[i].key, i, i});
        runs.back().end = i + 1;
    }
}

Frustum::Frustum(const Matrix4x4& m) {
    // Rows of the matrix (glm is column-major: m[column][row]).
    auto row = [&](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
    // With unit normals a plane's value is a distance, which can be compared with a radius.
    for (Vector4& p : planes) {
        float length = glm::length(Vector3(p));
        if (length > 0.0f) p /= length;
    }
}

bool Frustum::SphereVisible(const Vector3& centre, float radius) const {
    for (const Vector4& p : planes)
        if (glm::dot(Vector3(p), centre) + p.w < -radius) return false;
    return true;
}

} // namespace engine
