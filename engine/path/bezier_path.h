// A Bezier path on a scene object: its control points, and the sampled path the rails and movers read.
//
// The points are anchor, control, control, anchor, ... (point 3i is anchor i; see vertex_path.h for open
// and closed layouts). In Local space (the default) they are relative to the object's transform, so a
// level placed anywhere carries its path with it; in World space they are used as they are. The sampled
// path is in world space: it is rebuilt on the first query after the points, the closed flag, the space or
// (in Local space) the transform changed. Queries are const and cheap; a rebuild costs the path's length
// over the vertex spacing. A point count that makes no whole segments is reported once at Awake (naming the
// object) and its extra points are left out.
// Do not keep the VertexPath reference from path() across a change of the points or the transform.
#pragma once

#include <vector>

#include "engine/math/math.h"
#include "engine/path/vertex_path.h"
#include "engine/runtime/game_object.h"

namespace engine {

class Registry;

enum class PathSpace { Local, World };

class BezierPath : public Component {
public:
    void Awake() override;

    // The control points as configured, in the path's space.
    const std::vector<Vector3>& points() const { return _points; }
    void SetPoints(std::vector<Vector3> points);
    bool isClosed() const { return _isClosed; }
    void SetClosed(bool closed);
    PathSpace space() const { return _space; }
    void SetSpace(PathSpace space);

    int NumPoints() const { return static_cast<int>(_points.size()); }
    // Whole cubic segments.
    int NumSegments() const;
    int NumAnchorPoints() const;
    // Control point index in world space; out of range logs an error and gives the object's position.
    Vector3 GetPoint(int index) const;

    // The sampled path in world space, up to date.
    const VertexPath& path() const;
    float length() const { return path().length(); }
    Vector3 GetPointAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const {
        return path().GetPointAtDistance(distance, end);
    }
    Vector3 GetDirectionAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const {
        return path().GetDirectionAtDistance(distance, end);
    }

private:
    friend void RegisterPathTypes(Registry& registry);
    Matrix4x4 PlacementMatrix() const;

    std::vector<Vector3> _points;
    bool _isClosed = false;
    PathSpace _space = PathSpace::Local;

    mutable VertexPath _path;
    mutable bool _dirty = true;
    mutable Matrix4x4 _builtPlacement{1.0f};
};

// BezierPath and PathSpace under the names files use.
void RegisterPathTypes(Registry& registry);

} // namespace engine
