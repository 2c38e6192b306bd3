#include "engine/path/vertex_path.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace Bezier {

Vector3 EvaluateCubic(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

int SegmentCount(int pointCount, bool closed) {
    if (closed) return pointCount >= 3 ? pointCount / 3 : 0;
    return pointCount >= 4 ? (pointCount - 1) / 3 : 0;
}

} // namespace Bezier

VertexPath::VertexPath(const std::vector<Vector3>& points, bool closed) : _closed(closed) {
    int segments = Bezier::SegmentCount(static_cast<int>(points.size()), closed);
    if (segments == 0) {
        _closed = false;
        if (!points.empty()) {
            _vertices.push_back(points.front());
            _distances.push_back(0.0f);
            _anchorDistances.push_back(0.0f);
        }
        return;
    }
    // A loop's last segment ends on point 0.
    const size_t used = static_cast<size_t>(3 * segments + (closed ? 0 : 1));
    auto point = [&](int i) -> const Vector3& { return points[static_cast<size_t>(i) % used]; };

    // Sum in double: a long path of many short steps keeps its length to float precision.
    double total = 0.0;
    _vertices.push_back(point(0));
    _distances.push_back(0.0f);
    _anchorDistances.push_back(0.0f);
    for (int s = 0; s < segments; ++s) {
        const Vector3& p0 = point(3 * s);
        const Vector3& p1 = point(3 * s + 1);
        const Vector3& p2 = point(3 * s + 2);
        const Vector3& p3 = point(3 * s + 3);
        // The control polygon is never shorter than the curve, so this spacing is an upper bound.
        float polygon = glm::length(p1 - p0) + glm::length(p2 - p1) + glm::length(p3 - p2);
        int steps = static_cast<int>(std::ceil(polygon / kVertexSpacing));
        steps = std::clamp(steps, 1, kMaxVerticesPerSegment);
        for (int i = 1; i <= steps; ++i) {
            // The segment's end is its anchor exactly, not an evaluation that rounds near it.
            Vector3 v = i == steps ? p3 : Bezier::EvaluateCubic(p0, p1, p2, p3, static_cast<float>(i) / steps);
            double step = glm::length(v - _vertices.back());
            // Coincident samples (a control on its anchor) would make spans of zero length.
            if (step <= 1e-7 && i != steps) continue;
            if (step <= 1e-7) {
                _vertices.back() = v;
                continue;
            }
            total += step;
            _vertices.push_back(v);
            _distances.push_back(static_cast<float>(total));
        }
        if (!closed || s + 1 < segments) _anchorDistances.push_back(static_cast<float>(total));
    }
    _length = static_cast<float>(total);
}

float VertexPath::MapDistance(float distance, EndOfPathInstruction end) const {
    if (_length <= 0.0f || !std::isfinite(distance)) return 0.0f;
    switch (end) {
    case EndOfPathInstruction::Loop: {
        float d = std::fmod(distance, _length);
        if (d < 0.0f) d += _length;
        // fmod of a value just below a multiple of the length can round up to the length itself.
        return d >= _length ? 0.0f : d;
    }
    case EndOfPathInstruction::Reverse: {
        float period = 2.0f * _length;
        float d = std::fmod(distance, period);
        if (d < 0.0f) d += period;
        return d > _length ? std::max(0.0f, period - d) : d;
    }
    case EndOfPathInstruction::Stop: return std::clamp(distance, 0.0f, _length);
    }
    return 0.0f;
}

void VertexPath::Locate(float mapped, size_t& index, float& fraction) const {
    // The first vertex beyond the distance ends the span that holds it.
    auto it = std::upper_bound(_distances.begin(), _distances.end(), mapped);
    size_t next = static_cast<size_t>(it - _distances.begin());
    next = std::clamp<size_t>(next, 1, _distances.size() - 1);
    index = next - 1;
    float span = _distances[next] - _distances[index];
    fraction = span > 0.0f ? std::clamp((mapped - _distances[index]) / span, 0.0f, 1.0f) : 0.0f;
}

Vector3 VertexPath::GetPointAtDistance(float distance, EndOfPathInstruction end) const {
    if (_vertices.empty()) return Vector3(0.0f);
    if (_vertices.size() == 1) return _vertices.front();
    size_t i = 0;
    float f = 0.0f;
    Locate(MapDistance(distance, end), i, f);
    return glm::mix(_vertices[i], _vertices[i + 1], f);
}

Vector3 VertexPath::GetDirectionAtDistance(float distance, EndOfPathInstruction end) const {
    if (_vertices.size() < 2) return Vector3(0.0f);
    size_t i = 0;
    float f = 0.0f;
    Locate(MapDistance(distance, end), i, f);
    return Math::Normalize(_vertices[i + 1] - _vertices[i]);
}

} // namespace engine
