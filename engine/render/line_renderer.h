// Lines through given points: state only, drawn by the backend.
//
// The points are in world space, or relative to the object when useWorldSpace is off. Reading a point out
// of range gives zero; writing one logs an error naming the object and changes nothing.
#pragma once

#include <utility>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;  // joins the last point to the first
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor;
    Color endColor;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Grows with points at zero or shrinks from the end.
    void SetPositionCount(int count);
    // Out of range gives zero.
    Vector3 GetPosition(int index) const;
    // Out of range logs an error and changes nothing.
    void SetPosition(int index, const Vector3& position);
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
    // Point index in world space.
    Vector3 GetWorldPosition(int index) const;
};

} // namespace engine
