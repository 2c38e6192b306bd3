// SkinnedMesh: the shape of a rigid skin as a shared asset, so several renderers can wear the same one and a
// renderer can change its look by taking another (SkinnedMeshRenderer::sharedMesh).
//
// A skinned mesh is a list of MeshParts: a primitive (or mesh file) posed on one bone of the renderer, with a
// vertex colour that multiplies the renderer's material colour. The part's bone is an index into the wearing
// renderer's bones, so a mesh fits every renderer whose bones are laid out the same way.
// Mesh file (JSON, under the assets root):
//   {"name": "Skin", "parts": [{"mesh": "Cube", "bone": 0, "position": [x, y, z], "rotation": [x, y, z],
//                               "scale": [x, y, z], "color": [r, g, b, a]}]}   "name" and every part key but
//   "bone" optional
// In a field a mesh is written {"asset": "figures/skin.json"} or null.
// Lifetime: shared_ptr; the cache of loaded files holds them weakly, as materials do. Loading is main-thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/registry.h"
#include "engine/render/renderer.h"

namespace engine {

class SkinnedMesh {
public:
    std::string name = "Mesh";
    std::vector<MeshPart> parts;

    // The file it was loaded from; "" for meshes made in code.
    const std::string& path() const { return _path; }

    // The shared mesh of a file under the assets root (Application::assetsPath() when root is ""); null, with
    // *error set to "<file>: <reason>", when the file cannot be read or is malformed.
    static std::shared_ptr<const SkinnedMesh> Load(const std::string& path, const std::string& root = {},
                                                   std::string* error = nullptr);
    // Fills out from a mesh file's JSON; false with a message naming the key on a malformed file.
    static bool FromJson(const nlohmann::json& json, SkinnedMesh& out, std::string& error);

private:
    std::string _path;
};

// A mesh field: {"asset": "figures/x.json"} (the shared mesh of that file) or null. The checking pass reads the
// file, so a malformed mesh fails the template that names it.
template <>
struct FieldCodec<std::shared_ptr<const SkinnedMesh>> {
    static bool Read(const nlohmann::json& value, std::shared_ptr<const SkinnedMesh>& out, ReadContext& ctx);
};

} // namespace engine
