// The named physics layers, the layer collision matrix and the tag names, process-wide.
//
// They come from assets/project/layers.json (read by the first physics world, or by Load); until then layer 0
// is "Default", 2 is "Ignore Raycast" and every pair of layers collides. IgnoreLayerCollision changes the
// matrix for every physics world, from its next step on. Main thread only. Tests call ResetForTests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class PhysicsLayers {
public:
    static constexpr int kCount = 32;

    // Reads the layers file: {"layers": [{"index": 8, "name": "ENEMY"}, ...], "ignoredCollisions": [["ENEMY",
    // "ENEMY"], ...] (pairs of named layers that do not collide; every other pair does), "tags": [...]}.
    // Throws std::runtime_error naming the file and the JSON field on any fault; nothing changes then.
    static void Load(const std::string& path);
    // Loads <Application::assetsPath()>/project/layers.json once, unless Load already ran; a missing or bad
    // file is logged and the defaults stay.
    static void EnsureLoaded();
    static bool loaded();

    static int NameToLayer(const std::string& name);
    static const std::string& LayerToName(int layer);
    // Whether colliders on the two layers collide (false for layers out of range).
    static bool Collides(int layer1, int layer2) {
        if (static_cast<unsigned>(layer1) >= kCount || static_cast<unsigned>(layer2) >= kCount) return false;
        return (_matrix[static_cast<size_t>(layer1)] >> layer2) & 1u;
    }
    static void SetCollides(int layer1, int layer2, bool collide);
    // Row of the matrix: bit n set when layer collides with layer n.
    static uint32_t CollisionMask(int layer);
    static const std::vector<std::string>& tags();
    static bool IsTag(const std::string& tag);
    // A counter that changes whenever the matrix does.
    static unsigned revision() { return _revision; }

    static void ResetForTests();

private:
    static std::array<uint32_t, kCount> _matrix;
    static unsigned _revision;
};

} // namespace engine
