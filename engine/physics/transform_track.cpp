/*
 * Copies the parent and local pose of a chain of Transforms and later compares the copy with the
 * live values, walking from the nearest one upwards. An empty track reports no change.
 */
#include "engine/physics/transform_track.h"

#include "engine/runtime/game_object.h"

namespace engine::physics_detail {

void TransformTrack::Snapshot(const Transform* from, const Transform* stop) {
    _levels.clear();
    for (const Transform* t = from; t && t != stop; t = t->parent())
        _levels.push_back(Level{t, t->parent(), t->localPosition(), t->localRotation(), t->localScale()});
}

// Each level's parent is compared first, so a moved object ends the walk before the recorded
// ancestors above it are touched.
bool TransformTrack::Changed() const {
    for (const Level& l : _levels) {
        const Transform* t = l.transform;
        if (t->parent() != l.parent || t->localPosition() != l.position || t->localRotation() != l.rotation ||
            t->localScale() != l.scale)
            return true;
    }
    return false;
}

bool TransformTrack::Reparented() const {
    for (const Level& l : _levels)
        if (l.transform->parent() != l.parent) return true;
    return false;
}

bool TransformTrack::Rescaled() const {
    // Stops at a changed parent: the recorded ancestors above it may be gone.
    for (const Level& l : _levels)
        if (l.transform->parent() != l.parent || l.transform->localScale() != l.scale) return true;
    return false;
}

} // namespace engine::physics_detail
