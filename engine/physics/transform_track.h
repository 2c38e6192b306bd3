// Change tracking of Transform chains for the physics world; used by the physics components only.
//
// A track records the local poses and parents of the Transforms from one Transform up to (not including) a
// stop Transform or the root; comparing it with the live chain tells whether the world pose of the first one
// (relative to the stop) may have changed, with plain comparisons and no matrix work.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class Transform;

namespace physics_detail {

// A rigid pose (no scale).
struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation = Math::Identity();
    Pose operator*(const Pose& local) const {
        return Pose{position + rotation * local.position, rotation * local.rotation};
    }
    Pose Inverse() const {
        Quaternion inv = glm::conjugate(rotation);
        return Pose{inv * -position, inv};
    }
};

class TransformTrack {
public:
    // Records the chain as it is now.
    void Snapshot(const Transform* from, const Transform* stop);
    // Whether anything along the recorded chain changed (pose, scale or parent).
    bool Changed() const;
    // Whether a parent along the chain changed (the object was moved in the hierarchy).
    bool Reparented() const;
    // Whether a scale along the chain changed.
    bool Rescaled() const;
    size_t depth() const { return _levels.size(); }
    void Clear() { _levels.clear(); }

private:
    struct Level {
        const Transform* transform;
        const Transform* parent;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    std::vector<Level> _levels;
};

} // namespace physics_detail
} // namespace engine
