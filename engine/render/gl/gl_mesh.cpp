/*
 * Builds the primitive shapes in CPU memory as interleaved vertices and 16-bit indices. A small
 * builder appends to the mesh, and one routine per shape feeds it vertices with outward normals;
 * the sphere, the capsule and the cylinder's wall are profiles of rings swept about Y. Winding is
 * settled in one place from those normals, so a shape may list its corners in either direction
 * round a face. Vertices must be added before the triangles that name them.
 */
#include "engine/render/gl/gl_mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 12; // around the Y axis of the round primitives; a multiple of 4 reaches across X and Z

class MeshBuilder {
public:
    explicit MeshBuilder(PrimitiveMesh& mesh) : _mesh(mesh) {}

    // Returns the new vertex's index, which is the vertex count after the append less one. Indices
    // have 16 bits, so a mesh can hold at most 65536 vertices. The radius only grows, to the
    // farthest vertex so far.
    std::uint16_t Vertex(const Vector3& p, const Vector3& n, float u, float v) {
        for (float f : {p.x, p.y, p.z, n.x, n.y, n.z, u, v}) _mesh.vertices.push_back(f);
        _mesh.radius = std::max(_mesh.radius, glm::length(p));
        return static_cast<std::uint16_t>(_mesh.vertices.size() / PrimitiveMesh::kFloatsPerVertex - 1);
    }

    // One triangle, turned so that its face points the way its vertices' normals do.
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        Vector3 pa = At(a), pb = At(b), pc = At(c);
        // On curved surfaces the three normals differ, so their sum stands for the outward side.
        Vector3 n = NormalAt(a) + NormalAt(b) + NormalAt(c);
        if (glm::dot(glm::cross(pb - pa, pc - pa), n) < 0.0f) std::swap(b, c);
        for (std::uint16_t i : {a, b, c}) _mesh.indices.push_back(i);
    }

    // The corners must go round the quad in order, since both triangles share the diagonal from a
    // to c.
    void QuadFace(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

private:
    Vector3 At(std::uint16_t i) const {
        const float* v = &_mesh.vertices[static_cast<size_t>(i) * PrimitiveMesh::kFloatsPerVertex];
        return {v[0], v[1], v[2]};
    }
    Vector3 NormalAt(std::uint16_t i) const {
        const float* v = &_mesh.vertices[static_cast<size_t>(i) * PrimitiveMesh::kFloatsPerVertex];
        return {v[3], v[4], v[5]};
    }

    PrimitiveMesh& _mesh;
};

void BuildCube(MeshBuilder& b) {
    // Each face: its normal and two axes spanning it.
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        const Vector3 n = f[0], s = f[1], t = f[2];
        // For the +X face, corner(0, 0) lies at (0.5, -0.5, -0.5), and u then runs along Z and v
        // along Y.
        auto corner = [&](float u, float v) { return b.Vertex(n * 0.5f + s * (u - 0.5f) + t * (v - 0.5f), n, u, v); };
        // C++ leaves open which argument is evaluated first, so the four vertices may be stored in
        // any order; each index still reaches its own parameter.
        b.QuadFace(corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1));
    }
}

// A surface of revolution about Y through the rings of a profile: radius, height, normal (radial, up) and v.
struct Ring {
    float radius, y, normalRadial, normalUp, v;
};

// Lays out each ring as a row of vertices and joins it to the row before. Neighbouring rings share
// vertices, so shading runs smoothly along the profile.
void Lathe(MeshBuilder& b, const std::vector<Ring>& rings) {
    std::vector<std::uint16_t> previous, current;
    for (size_t r = 0; r < rings.size(); ++r) {
        const Ring& ring = rings[r];
        current.clear();
        // The loop includes kSegments itself: the last vertex lies where the first does but
        // carries u = 1 instead of 0. Without it the closing strip would squeeze the whole texture
        // backwards into one segment.
        for (int s = 0; s <= kSegments; ++s) {
            float angle = 2.0f * kPi * static_cast<float>(s) / kSegments;
            float c = std::cos(angle), si = std::sin(angle);
            Vector3 n(c * ring.normalRadial, ring.normalUp, si * ring.normalRadial);
            current.push_back(b.Vertex({c * ring.radius, ring.y, si * ring.radius}, glm::normalize(n),
                                       static_cast<float>(s) / kSegments, ring.v));
        }
        if (r > 0) {
            // A ring at a pole shrinks to a point, and a triangle with two corners there has no
            // area, so it is left out. The tolerance is needed because the cosine of a rounded
            // quarter turn is not exactly zero.
            const bool poleBelow = rings[r - 1].radius < 1e-5f, poleAbove = ring.radius < 1e-5f;
            for (int s = 0; s < kSegments; ++s) {
                auto i = static_cast<size_t>(s);
                if (!poleBelow) b.Triangle(previous[i], previous[i + 1], current[i + 1]);
                if (!poleAbove) b.Triangle(previous[i], current[i + 1], current[i]);
            }
        }
        std::swap(previous, current);
    }
}

// A hemisphere's rings from its equator (y = centre) to its pole, as a profile.
void HemisphereRings(std::vector<Ring>& rings, float centre, float sign, float vFrom, float vTo, bool withEquator) {
    // The four rings stand at 0, 30, 60 and 90 degrees, with radii 0.5, 0.433, 0.25 and about 0.
    constexpr int kRings = 3;
    for (int i = withEquator ? 0 : 1; i <= kRings; ++i) {
        float a = 0.5f * kPi * static_cast<float>(i) / kRings;
        float t = static_cast<float>(i) / kRings;
        rings.push_back({0.5f * std::cos(a), centre + sign * 0.5f * std::sin(a), std::cos(a), sign * std::sin(a),
                         vFrom + (vTo - vFrom) * t});
    }
}

void Reverse(std::vector<Ring>& rings) { std::reverse(rings.begin(), rings.end()); }

void BuildSphere(MeshBuilder& b) {
    std::vector<Ring> rings;
    // The lower half is produced equator first and then reversed, so that the profile climbs from
    // pole to pole. The upper half skips the equator already present, which makes seven rings in
    // all.
    HemisphereRings(rings, 0.0f, -1.0f, 0.5f, 0.0f, true);
    Reverse(rings);
    HemisphereRings(rings, 0.0f, 1.0f, 0.5f, 1.0f, false);
    Lathe(b, rings);
}

void BuildCapsule(MeshBuilder& b) {
    std::vector<Ring> rings;
    // Both halves keep their equators, at y = -0.5 and 0.5; the sweep joins these two rings into
    // the straight wall, which takes v from 0.25 to 0.75.
    HemisphereRings(rings, -0.5f, -1.0f, 0.25f, 0.0f, true);
    Reverse(rings);
    HemisphereRings(rings, 0.5f, 1.0f, 0.75f, 1.0f, true);
    Lathe(b, rings);
}

// A fan round a centre vertex. It has its own rim vertices because the cap's normals point along Y
// while the wall's point sideways, which keeps the edge sharp.
void Cap(MeshBuilder& b, float y, float up) {
    std::uint16_t centre = b.Vertex({0, y, 0}, {0, up, 0}, 0.5f, 0.5f);
    std::uint16_t last = 0;
    for (int s = 0; s <= kSegments; ++s) {
        float angle = 2.0f * kPi * static_cast<float>(s) / kSegments;
        float c = std::cos(angle), si = std::sin(angle);
        std::uint16_t v = b.Vertex({0.5f * c, y, 0.5f * si}, {0, up, 0}, 0.5f + 0.5f * c, 0.5f + 0.5f * si);
        if (s > 0) b.Triangle(centre, last, v);
        last = v;
    }
}

void BuildCylinder(MeshBuilder& b) {
    Lathe(b, {{0.5f, -1.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 1.0f, 0.0f, 1.0f}});
    Cap(b, 1.0f, 1.0f);
    Cap(b, -1.0f, -1.0f);
}

void BuildPlane(MeshBuilder& b) {
    const Vector3 up(0, 1, 0);
    b.QuadFace(b.Vertex({-5, 0, -5}, up, 0, 0), b.Vertex({5, 0, -5}, up, 1, 0), b.Vertex({5, 0, 5}, up, 1, 1),
               b.Vertex({-5, 0, 5}, up, 0, 1));
}

void BuildQuad(MeshBuilder& b) {
    const Vector3 back(0, 0, -1);
    b.QuadFace(b.Vertex({-0.5f, -0.5f, 0}, back, 0, 0), b.Vertex({0.5f, -0.5f, 0}, back, 1, 0),
               b.Vertex({0.5f, 0.5f, 0}, back, 1, 1), b.Vertex({-0.5f, 0.5f, 0}, back, 0, 1));
}

} // namespace

// A value that matches no case returns an empty mesh with radius 0.
PrimitiveMesh BuildPrimitiveMesh(PrimitiveType type) {
    PrimitiveMesh mesh;
    MeshBuilder b(mesh);
    switch (type) {
        case PrimitiveType::Cube:
            BuildCube(b);
            break;
        case PrimitiveType::Sphere:
            BuildSphere(b);
            break;
        case PrimitiveType::Capsule:
            BuildCapsule(b);
            break;
        case PrimitiveType::Cylinder:
            BuildCylinder(b);
            break;
        case PrimitiveType::Plane:
            BuildPlane(b);
            break;
        case PrimitiveType::Quad:
            BuildQuad(b);
            break;
    }
    return mesh;
}

} // namespace engine
