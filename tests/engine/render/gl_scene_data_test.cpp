// The OpenGL backend's CPU side, without a context: the primitive meshes it draws and how it batches.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl/gl_batch.h"
#include "engine/render/gl/gl_mesh.h"

namespace engine {
namespace {

// Vertices lie in one flat float array, kFloatsPerVertex apart, with the position in the first
// three floats and the normal in the next three. The index is not checked, so callers keep i below
// the vertex count.
Vector3 Position(const PrimitiveMesh& m, size_t i) {
    const float* v = &m.vertices[i * PrimitiveMesh::kFloatsPerVertex];
    return {v[0], v[1], v[2]};
}
Vector3 Normal(const PrimitiveMesh& m, size_t i) {
    const float* v = &m.vertices[i * PrimitiveMesh::kFloatsPerVertex];
    return {v[3], v[4], v[5]};
}

// Each primitive's size as the level format and the figures assume it, and every face turned outward.
TEST(GlPrimitiveMeshTest, EveryPrimitiveHasItsSizeAndFacesOutward) {
    const struct {
        PrimitiveType type;
        Vector3 min, max;
    } cases[] = {
        {PrimitiveType::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {PrimitiveType::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {PrimitiveType::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
        {PrimitiveType::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(PrimitiveTypeName(c.type));
        const PrimitiveMesh m = BuildPrimitiveMesh(c.type);
        const size_t count = m.vertices.size() / PrimitiveMesh::kFloatsPerVertex;
        ASSERT_GT(m.indices.size(), 0u);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // The bounds start inside out, so the first vertex replaces both of them.
        Vector3 lo(1e9f), hi(-1e9f);
        for (size_t i = 0; i < count; ++i) {
            lo = glm::min(lo, Position(m, i));
            hi = glm::max(hi, Position(m, i));
            EXPECT_NEAR(glm::length(Normal(m, i)), 1.0f, 1e-4f);
            // m.radius has to enclose the mesh as seen from its origin; the small margin is for
            // rounding.
            EXPECT_LE(glm::length(Position(m, i)), m.radius + 1e-5f);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], c.min[axis], 1e-4f) << "axis " << axis;
            EXPECT_NEAR(hi[axis], c.max[axis], 1e-4f) << "axis " << axis;
        }
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const size_t a = m.indices[t], b = m.indices[t + 1], d = m.indices[t + 2];
            // Checked before the indices are used to read vertices. A failed ASSERT leaves the
            // whole test, so the primitives after this one are not tried.
            ASSERT_LT(std::max({a, b, d}), count);
            // The cross product points to the side from which the corner order a, b, d counts as
            // the front, and its length is twice the triangle's area. Swapping two corners would
            // flip it and fail the checks below.
            const Vector3 face = glm::cross(Position(m, b) - Position(m, a), Position(m, d) - Position(m, a));
            if (glm::length(face) < 1e-7f) continue; // a sliver at a pole
            EXPECT_GT(glm::dot(face, Normal(m, a) + Normal(m, b) + Normal(m, d)), 0.0f) << "triangle " << t / 3;
            // The round and boxy ones are convex round their origin: outward is away from it.
            if (c.type != PrimitiveType::Plane && c.type != PrimitiveType::Quad) {
                // The sum of the corners points from the origin to the triangle's middle. Plane
                // and Quad pass through the origin, so for them this product would be 0 and the
                // check would fail; hence they are left out.
                EXPECT_GT(glm::dot(face, Position(m, a) + Position(m, b) + Position(m, d)), 0.0f)
                    << "triangle " << t / 3;
            }
        }
    }
}

// A face turned to the eye must come out clockwise on the screen through the camera's own projection, or the
// backend's culling would throw away the sides that are seen.
TEST(GlPrimitiveMeshTest, AFaceTurnedToTheEyeIsClockwiseOnTheScreen) {
    const PrimitiveMesh quad = BuildPrimitiveMesh(PrimitiveType::Quad); // faces -Z, toward an eye looking +Z
    // Left-handed, so +Z is ahead, with depth running from -1 to 1 after the divide. The quad sits
    // at z = 5, between the near plane at 0.3 and the far one at 100.
    const Matrix4x4 projection = glm::perspectiveLH_NO(glm::radians(60.0f), 0.5625f, 0.3f, 100.0f);
    const Matrix4x4 model = glm::translate(Matrix4x4(1.0f), Vector3(0.0f, 0.0f, 5.0f));
    auto screen = [&](size_t i) {
        Vector4 clip = projection * model * Vector4(Position(quad, i), 1.0f);
        return Vector2(clip.x / clip.w, clip.y / clip.w);
    };
    for (size_t t = 0; t < quad.indices.size(); t += 3) {
        Vector2 a = screen(quad.indices[t]), b = screen(quad.indices[t + 1]), c = screen(quad.indices[t + 2]);
        // Twice the signed area, with y up: negative means clockwise. For (0, 0), (0, 1), (1, 0)
        // it gives 0 * 0 - 1 * 1 = -1.
        float signedArea = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_LT(signedArea, 0.0f) << "triangle " << t / 3 << " is counter-clockwise";
    }
}

TEST(GlBatchTest, EqualKeysFormOneRunOpaqueFirstInTheirOrder) {
    auto key = [](DrawQueue queue, std::uint8_t mesh, unsigned int texture) {
        BatchKey k;
        k.queue = queue;
        k.mesh = mesh;
        k.texture = texture;
        return k.Packed();
    };
    // The keys differ in one field at a time from cube: glass in its queue, textured in its
    // texture, sphere in its mesh. Each difference must be enough to keep items apart.
    const std::uint64_t glass = key(DrawQueue::Transparent, 3, 0), cube = key(DrawQueue::Opaque, 3, 0),
                        textured = key(DrawQueue::Opaque, 3, 7), sphere = key(DrawQueue::Opaque, 0, 0);
    std::vector<DrawItem> items;
    const std::uint64_t order[] = {glass, cube, sphere, cube, textured, glass, cube};
    for (std::uint64_t k : order) {
        DrawItem item{k, static_cast<std::uint32_t>(items.size()), {}};
        item.instance.params[1] = static_cast<float>(items.size()); // where it came from
        items.push_back(item);
    }
    std::vector<BatchRun> runs;
    // Reorders items in place and fills runs with ranges that index the new order. Seven items
    // with four different keys give four runs.
    SortIntoRuns(items, runs);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs.back().key, glass) << "transparent things come last";
    for (const BatchRun& run : runs) {
        // A run is half open: end is one past its last item.
        for (std::uint32_t i = run.begin; i < run.end; ++i) {
            EXPECT_EQ(items[i].key, run.key);
            if (i > run.begin) {
                // Items with equal keys must keep the order they were added in, so the sort has to
                // be stable. The cubes, added as 1, 3 and 6, must come out in that order.
                EXPECT_LT(items[i - 1].instance.params[1], items[i].instance.params[1]);
            }
        }
    }
    const auto cubes = std::find_if(runs.begin(), runs.end(), [&](const BatchRun& r) { return r.key == cube; });
    ASSERT_NE(cubes, runs.end());
    EXPECT_EQ(cubes->end - cubes->begin, 3u);
}

TEST(GlBatchTest, TheFrustumDropsOnlySpheresWhollyOutside) {
    const Matrix4x4 viewProjection = glm::perspectiveLH_NO(glm::radians(60.0f), 0.5625f, 0.3f, 100.0f);
    // Built from the projection alone, so the eye is at the origin looking along +Z. At z = 10 the
    // view reaches 10 * tan(30) = 5.8 up and 5.8 * 0.5625 = 3.2 sideways, which leaves x = 50 far
    // outside. The sphere at z = -0.5 with radius 1 reaches z = 0.5, past the near plane at 0.3,
    // so it must be kept although its centre is behind the eye.
    const Frustum frustum(viewProjection);
    const struct {
        const char* name;
        Vector3 centre;
        float radius;
        bool visible;
    } cases[] = {
        {"ahead", {0, 0, 10}, 0.5f, true},
        {"behind the eye", {0, 0, -5}, 1.0f, false},
        {"behind, reaching past the near plane", {0, 0, -0.5f}, 1.0f, true},
        {"far to the side", {50, 0, 10}, 1.0f, false},
        {"beyond the far plane", {0, 0, 150}, 1.0f, false},
    };
    for (const auto& c : cases) EXPECT_EQ(frustum.SphereVisible(c.centre, c.radius), c.visible) << c.name;
}

} // namespace
} // namespace engine
