// How the backend groups what it draws: one instanced draw per batch key (queue, shading, mesh, texture), each
// instance carrying its model matrix, colour, texture placement and hit flash. Plain CPU data, no OpenGL.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/math.h"
#include "engine/ui/ui.h"

namespace engine {

enum class DrawQueue : std::uint8_t { Opaque = 0, Transparent = 1 };

struct BatchKey {
    DrawQueue queue = DrawQueue::Opaque;
    bool unlit = false;    // sprites and particles: no light, no fog, seen from both sides
    bool mirrored = false; // a model matrix with a negative determinant turns the faces inside out
    std::uint8_t mesh = 0; // primitive index
    unsigned int texture = 0;

    // Opaque before transparent; within a queue grouped by state, so equal keys are neighbours once sorted.
    std::uint64_t Packed() const {
        return (static_cast<std::uint64_t>(queue) << 56) | (static_cast<std::uint64_t>(unlit) << 50) |
               (static_cast<std::uint64_t>(mirrored) << 49) | (static_cast<std::uint64_t>(mesh) << 40) | texture;
    }
};

struct InstanceData {
    float model[16];
    float color[4];
    float uvTransform[4]; // scale xy, offset zw
    float params[4];      // x: hit flash 0..1
};

struct DrawItem {
    std::uint64_t key;
    std::uint32_t sequence; // keeps the order of equal keys (transparent things in scene order)
    InstanceData instance;
};

// Fills an instance; the flash is clamped to 0..1.
InstanceData MakeInstance(const Matrix4x4& model, const Color& color, const Vector4& uvTransform, float flash);

// Sorts the items by key (stable by sequence) and returns the runs of equal keys as [begin, end) pairs.
struct BatchRun {
    std::uint64_t key;
    std::uint32_t begin, end;
};
void SortIntoRuns(std::vector<DrawItem>& items, std::vector<BatchRun>& runs);

// The six planes of a view-projection matrix; a sphere wholly outside one of them is not seen.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& viewProjection);
    bool SphereVisible(const Vector3& centre, float radius) const;
};

} // namespace engine
