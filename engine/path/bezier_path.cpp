/*
 * Holds a path's control points and samples them into a world-space VertexPath on demand. Awake
 * and the setters only raise the dirty flag; path() does the rebuild when it is raised or the
 * placement matrix has changed. Length, point and direction queries go through path(), so they
 * share that cache.
 */
#include "engine/path/bezier_path.h"

#include <string>
#include <utility>

#include "engine/assets/registry.h"
#include "engine/runtime/log.h"

namespace engine {

void BezierPath::Awake() {
    // Files write the fields straight into the members, before Awake.
    _dirty = true;
    int n = NumPoints();
    // Points that whole segments use: 6 open points make one segment of 4 and leave 2 out, while 7
    // closed points make two segments of 6 and leave 1 out.
    int used = NumSegments() == 0 ? (n > 0 ? 1 : 0) : 3 * NumSegments() + (_isClosed ? 0 : 1);
    if (n != used && n > 1) {
        Debug::LogWarning("BezierPath on \"" + gameObject()->name() + "\": " + std::to_string(n) +
                          " points make no whole " + (_isClosed ? "closed" : "open") + " path; " +
                          std::to_string(n - used) + " left out");
    }
}

void BezierPath::SetPoints(std::vector<Vector3> points) {
    _points = std::move(points);
    _dirty = true;
}

void BezierPath::SetClosed(bool closed) {
    _isClosed = closed;
    _dirty = true;
}

void BezierPath::SetSpace(PathSpace space) {
    _space = space;
    _dirty = true;
}

int BezierPath::NumSegments() const { return Bezier::SegmentCount(NumPoints(), _isClosed); }

int BezierPath::NumAnchorPoints() const {
    int segments = NumSegments();
    if (segments == 0) return NumPoints() > 0 ? 1 : 0;
    // A loop ends on its first anchor, which is not counted twice: 6 closed points have 2 anchors,
    // as do 4 open ones.
    return _isClosed ? segments : segments + 1;
}

Matrix4x4 BezierPath::PlacementMatrix() const {
    // The identity in World space means that moving the object causes no rebuild there.
    return _space == PathSpace::Local ? transform()->localToWorldMatrix() : Matrix4x4(1.0f);
}

Vector3 BezierPath::GetPoint(int index) const {
    if (index < 0 || index >= NumPoints()) {
        Debug::LogError("BezierPath on \"" + gameObject()->name() + "\": no point " + std::to_string(index) + " of " +
                        std::to_string(NumPoints()));
        return transform()->position();
    }
    const Vector3& p = _points[static_cast<size_t>(index)];
    return _space == PathSpace::Local ? transform()->TransformPoint(p) : p;
}

const VertexPath& BezierPath::path() const {
    Matrix4x4 placement = PlacementMatrix();
    // The exact comparison notices a moved transform, which raises no flag here.
    if (!_dirty && placement == _builtPlacement) return _path;
    std::vector<Vector3> world;
    world.reserve(_points.size());
    for (const Vector3& p : _points) world.push_back(Vector3(placement * Vector4(p, 1.0f)));
    // Assigned in place, so a reference returned earlier sees the new contents.
    _path = VertexPath(world, _isClosed);
    _builtPlacement = placement;
    _dirty = false;
    return _path;
}

void RegisterPathTypes(Registry& registry) {
    registry.Enum<PathSpace>("PathSpace").Value("Local", PathSpace::Local).Value("World", PathSpace::World);
    // The strings are what files refer to, so renaming a member must leave its string alone.
    registry.Component<BezierPath>("BezierPath")
        .Field("_points", &BezierPath::_points)
        .Field("_isClosed", &BezierPath::_isClosed)
        .Field("_space", &BezierPath::_space);
}

} // namespace engine
