/*
 * Checks the triangles that AppendImageTriangles makes for an Image component, on the CPU alone
 * and without a GL context. One table drives the test: each case sets the image's type, fill
 * method, origin and amount, then checks the covered area, the box the points lie in and the
 * texture coordinates. Area and box are both needed, since the area shows how much is filled and
 * the box shows on which side. Positions have y pointing up, so the bottom of the rectangle is its
 * smallest y.
 */
#include "engine/render/gl/image_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/runtime/world.h"

namespace engine {
namespace {

// Half the cross product of two edges, made positive so that winding does not matter. The corners
// (100, 200), (160, 200), (160, 300) give 60 * 100 / 2 = 3000. Overlapping triangles count twice,
// so an overlap shows as too much area.
float Area(const std::vector<ImageVertex>& triangles) {
    float area = 0;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vector2 a = triangles[i].position, b = triangles[i + 1].position, c = triangles[i + 2].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

TEST(ImageFill, AFilledImageShowsItsAmountFromItsOriginAndCutsThePicture) {
    World world;
    Image& image = *world.CreateGameObject("fill")->AddComponent<Image>();
    const ScreenRect rect{100, 200, 200, 100}; // not square: radial angles still go by the rectangle
    struct Case {
        const char* name;
        ImageType type;
        FillMethod method;
        int origin;
        float amount;
        // For the empty case the box is the single point (0, 0), outside the rectangle, so even a
        // degenerate triangle would fail it.
        Vector2 min, max; // the box every point must lie in
        // Any negative value means that the amount itself is the share.
        float shown = -1; // the share of the rectangle covered, when it is not the amount
    } cases[] = {
        {"simple ignores the amount", ImageType::Simple, FillMethod::Horizontal, 0, 0.3f, {100, 200}, {300, 300}, 1},
        {"empty", ImageType::Filled, FillMethod::Horizontal, 0, 0.0f, {0, 0}, {0, 0}},
        {"full", ImageType::Filled, FillMethod::Radial360, 0, 1.0f, {100, 200}, {300, 300}},
        {"from the left", ImageType::Filled, FillMethod::Horizontal, 0, 0.3f, {100, 200}, {160, 300}},
        {"from the right", ImageType::Filled, FillMethod::Horizontal, 1, 0.3f, {240, 200}, {300, 300}},
        {"from the bottom", ImageType::Filled, FillMethod::Vertical, 0, 0.3f, {100, 200}, {300, 230}},
        {"from the top", ImageType::Filled, FillMethod::Vertical, 1, 0.3f, {100, 270}, {300, 300}},
        // Clockwise from the bottom's middle: the lower left quarter first.
        {"radial from the bottom", ImageType::Filled, FillMethod::Radial360, 0, 0.25f, {100, 200}, {200, 250}},
        {"radial from the right", ImageType::Filled, FillMethod::Radial360, 1, 0.25f, {200, 200}, {300, 250}},
        {"radial from the top", ImageType::Filled, FillMethod::Radial360, 2, 0.25f, {200, 250}, {300, 300}},
        {"radial from the left", ImageType::Filled, FillMethod::Radial360, 3, 0.25f, {100, 250}, {200, 300}},
        {"radial half from the bottom", ImageType::Filled, FillMethod::Radial360, 0, 0.5f, {100, 200}, {200, 300}},
        // The amount is an angle (108 degrees), not an area: two eighths and a sliver of 18 degrees past the left.
        {"radial 0.3 crosses a corner",
         ImageType::Filled,
         FillMethod::Radial360,
         0,
         0.3f,
         {100, 200},
         {200, 267},
         (1.0f + std::tan(0.1f * 3.14159265f) / 2) / 4},
    };
    for (const Case& c : cases) {
        image.type = c.type;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillAmount = c.amount;
        std::vector<ImageVertex> triangles;
        AppendImageTriangles(image, rect, triangles);
        // In the corner case, tan(18 degrees) / 2 is about 0.162, so the share is 1.162 / 4 =
        // 0.291, or 5812 square pixels where a fill by area would give 6000.
        const float shown = c.shown >= 0 ? c.shown : c.amount;
        EXPECT_NEAR(Area(triangles), shown * rect.width * rect.height, 1.0f) << c.name;
        EXPECT_EQ(triangles.size() % 3, 0u) << c.name;
        for (const ImageVertex& v : triangles) {
            EXPECT_GE(v.position.x, c.min.x - 1e-3f) << c.name;
            EXPECT_LE(v.position.x, c.max.x + 1e-3f) << c.name;
            EXPECT_GE(v.position.y, c.min.y - 1e-3f) << c.name;
            EXPECT_LE(v.position.y, c.max.y + 1e-3f) << c.name;
            // The picture is cut and not squeezed: a fill from the left that ends at x = 160 must
            // have u = (160 - 100) / 200 = 0.3 there, not 1.
            EXPECT_NEAR(v.uv.x, (v.position.x - rect.x) / rect.width, 1e-5f) << c.name;
            EXPECT_NEAR(v.uv.y, (v.position.y - rect.y) / rect.height, 1e-5f) << c.name;
        }
    }
}

} // namespace
} // namespace engine
