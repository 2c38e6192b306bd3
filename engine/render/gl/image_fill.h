// The shape of an image on the screen: its whole rectangle, or the part a Filled image's amount shows.
//
// Horizontal fills from the left (origin 0) or the right (1), Vertical from the bottom (0) or the top (1).
// Radial360 sweeps clockwise from the middle of an edge (origin 0 bottom, 1 right, 2 top, 3 left), its angles
// measured on the rectangle as on a square, so a quarter of the fill reaches a corner. The picture is cut, not
// squeezed: each point's uv is where it lies in the rectangle. No OpenGL here.
#pragma once

#include <vector>

#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/ui/ui.h"

namespace engine {

struct ImageVertex {
    Vector2 position; // pixels
    Vector2 uv;       // 0..1 over the rectangle
};

// Appends the triangles (three vertices each) that draw the image in rect; nothing for a fill of 0 or less.
void AppendImageTriangles(const Image& image, const ScreenRect& rect, std::vector<ImageVertex>& out);

} // namespace engine
