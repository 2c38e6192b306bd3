// A Bezier path sampled into a polyline with a cumulative arc-length table: the point and direction at any
// distance along it.
//
// The points are laid out anchor, control, control, anchor, ...: point 3i is anchor i and each cubic
// segment runs from one anchor through two controls to the next. An open path of k segments has 3k+1
// points; a closed path of k segments has 3k, its last segment running from the last anchor through the
// last two points back to point 0. Every anchor is an exact vertex of the polyline and the vertices between
// lie on the curve, spaced at most about kVertexSpacing apart (coarser only on segments so long that the
// per-segment cap is reached), so a scan in steps of a few hundredths passes within a fraction of that of
// every anchor. Building is O(path length / spacing); queries are O(log vertices). The path is a value:
// build a new one when the points change.
#pragma once

#include <vector>

#include "engine/math/math.h"

namespace engine {

// What a distance beyond either end means.
enum class EndOfPathInstruction {
    Loop,     // wraps around: length + 1 is 1
    Reverse,  // goes back and forth: length + 1 is length - 1
    Stop,     // clamps to the ends
};

namespace Bezier {
// The cubic through p0, p1, p2, p3 at t in [0, 1] (Bernstein form).
Vector3 EvaluateCubic(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t);
// Segments that a list of this many points makes (the extra points of a bad count are left out).
int SegmentCount(int pointCount, bool closed);
} // namespace Bezier

class VertexPath {
public:
    // Target distance between neighbouring vertices, in path units.
    static constexpr float kVertexSpacing = 0.01f;
    // Most vertices one segment is cut into.
    static constexpr int kMaxVerticesPerSegment = 8192;

    VertexPath() = default;
    // Samples the segments of points (see the layout above); points that form no whole segment are left out.
    // Fewer than one segment gives a path of the first point alone (or an empty one), length 0.
    VertexPath(const std::vector<Vector3>& points, bool closed);

    float length() const { return _length; }
    bool isClosedLoop() const { return _closed; }
    int NumVertices() const { return static_cast<int>(_vertices.size()); }
    const Vector3& GetVertex(int index) const { return _vertices.at(static_cast<size_t>(index)); }
    // Arc length from the start to the vertex.
    float GetVertexDistance(int index) const { return _distances.at(static_cast<size_t>(index)); }
    // Arc length from the start to anchor i (0..anchor count - 1); the closing anchor of a loop is the length.
    float GetAnchorDistance(int anchor) const { return _anchorDistances.at(static_cast<size_t>(anchor)); }
    int NumAnchors() const { return static_cast<int>(_anchorDistances.size()); }

    // The point at a distance along the path; an empty path gives zero.
    Vector3 GetPointAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    // The unit tangent at a distance, pointing from the start towards the end; zero for a path of length 0.
    Vector3 GetDirectionAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    // The distance a query for this distance reads, in [0, length].
    float MapDistance(float distance, EndOfPathInstruction end) const;

private:
    // Index i of the vertex span [i, i+1] that holds the mapped distance, and the fraction along it.
    void Locate(float mapped, size_t& index, float& fraction) const;

    std::vector<Vector3> _vertices;
    std::vector<float> _distances;
    std::vector<float> _anchorDistances;
    float _length = 0.0f;
    bool _closed = false;
};

} // namespace engine
