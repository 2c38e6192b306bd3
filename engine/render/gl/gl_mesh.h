// The built-in primitive meshes, built on the CPU (no OpenGL here): positions, normals and texture coordinates
// of Cube (1 x 1 x 1), Sphere (1 across), Capsule and Cylinder (1 across, 2 tall, along Y), Plane (10 x 10, facing
// +Y) and Quad (1 x 1, facing -Z), each centred on its origin.
// Triangles wind so that the cross product of (b - a) and (c - a) points out of the surface; in the left-handed
// world seen through Camera's projection that is clockwise on the screen for a face turned to the eye.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

struct PrimitiveMesh {
    static constexpr int kFloatsPerVertex = 8; // position xyz, normal xyz, uv
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;
    float radius = 0.0f; // of the sphere round the origin that holds every vertex
};

PrimitiveMesh BuildPrimitiveMesh(PrimitiveType type);

} // namespace engine
