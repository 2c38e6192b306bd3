// Trails behind moving objects.
//
// A trail records its object's position once per frame in the render hook while it is enabled, active and
// emitting, whenever the object has moved at least minVertexDistance from the last recorded point; each
// point lives `time` seconds of scaled time. Switching the object off keeps the points (they age again when
// it comes back); Clear drops them.
#pragma once

#include <vector>

#include "engine/math/math.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"

namespace engine {

class TrailRenderer : public Renderer, public SimulatedEffect {
public:
    float time = 5.0f;  // seconds a point lives
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor;
    Color endColor;
    float minVertexDistance = 0.1f;
    bool emitting = true;

    void OnEnable() override;
    void OnDisable() override;
    void SimulateEffect(float deltaSeconds) override;

    // Drops every point.
    void Clear() { _points.clear(); }
    int positionCount() const { return static_cast<int>(_points.size()); }
    // Point index, oldest first; out of range gives zero.
    Vector3 GetPosition(int index) const;
    // Seconds point index has lived.
    float GetAge(int index) const;

private:
    struct Point {
        Vector3 position;
        float age;
    };
    std::vector<Point> _points;
};

} // namespace engine
