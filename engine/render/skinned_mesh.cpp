/*
 * Turns mesh files into read-only SkinnedMesh objects that all users of a file share while at
 * least one of them holds it. Load tries a weak cache first; on a miss it checks the path, reads
 * the JSON and passes it to FromJson, which has ReadPart validate each part. A failure travels up
 * as text, gaining the part index and the file name on the way. Only a mesh that passed all of
 * this enters the cache, and mesh fields are read through the same Load.
 */
#include "engine/render/skinned_mesh.h"

#include <cmath>
#include <unordered_map>

#include "engine/assets/asset_file.h"
#include "engine/math/math.h"
#include "engine/render/detail/shared_asset_field.h"
#include "engine/runtime/application.h"

namespace engine {
namespace {

// Loaded meshes by file name, held weakly.
std::unordered_map<std::string, std::weak_ptr<const SkinnedMesh>>& Cache() {
    static std::unordered_map<std::string, std::weak_ptr<const SkinnedMesh>> cache;
    return cache;
}

// The caller's out must have room for maxCount floats. Entries beyond the array's length keep
// their earlier values, which lets the caller preset defaults; after a failure out may be partly
// written.
bool ReadNumbers(const nlohmann::json& value, size_t minCount, size_t maxCount, float* out) {
    if (!value.is_array() || value.size() < minCount || value.size() > maxCount) return false;
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number() || !std::isfinite(value[i].get<double>())) return false;
        out[i] = value[i].get<float>();
    }
    return true;
}

bool ReadPart(const nlohmann::json& json, MeshPart& out, std::string& error) {
    if (!json.is_object()) return (error = "a part is a JSON object", false);
    // Checked up front because the loop below sees only the keys that are present and could not
    // notice a missing one.
    if (!json.contains("bone")) return (error = "\"bone\" is missing", false);
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const auto& v = it.value();
        // Filled anew for each key. The ones matter for a colour of three numbers: [1, 0, 0]
        // leaves n[3] alone, so alpha is 1.
        float n[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (key == "mesh") {
            if (!v.is_string()) return (error = "\"mesh\" must be a string", false);
            out.mesh = v.get<std::string>();
        } else if (key == "bone") {
            // Both ends are inclusive, so 1000 passes and 1001 fails. The wearing renderer's bone
            // count is unknown here; GetBone handles an index beyond it.
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1000)
                return (error = "\"bone\" must be a bone index from 0", false);
            out.bone = v.get<int>();
        } else if (key == "position" || key == "rotation" || key == "scale") {
            if (!ReadNumbers(v, 3, 3, n)) return (error = "\"" + key + "\" must be [x, y, z]", false);
            const Vector3 xyz(n[0], n[1], n[2]);
            if (key == "position")
                out.position = xyz;
            else if (key == "rotation")
                out.rotation = Math::Euler(xyz);
            else
                out.scale = xyz;
        } else if (key == "color") {
            if (!ReadNumbers(v, 3, 4, n)) return (error = "\"color\" must be [r, g, b] or [r, g, b, a]", false);
            out.color = Color{n[0], n[1], n[2], n[3]};
        } else {
            return (error = "unknown key \"" + key + "\"", false);
        }
    }
    return true;
}

} // namespace

// Writes into out as it goes, so a failure can leave it half filled; Load then discards the mesh.
// Both keys may be absent: {} gives a mesh with the default name and no parts.
bool SkinnedMesh::FromJson(const nlohmann::json& json, SkinnedMesh& out, std::string& error) {
    if (!json.is_object()) return (error = "a mesh is a JSON object", false);
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const auto& v = it.value();
        if (key == "name") {
            if (!v.is_string()) return (error = "\"name\" must be a string", false);
            out.name = v.get<std::string>();
        } else if (key == "parts") {
            if (!v.is_array()) return (error = "\"parts\" must be an array of parts", false);
            out.parts.clear();
            for (size_t i = 0; i < v.size(); ++i) {
                MeshPart part;
                // The old error text is read before it is overwritten, so the reason ends up
                // behind its place, as in /parts/2: "bone" is missing.
                if (!ReadPart(v[i], part, error)) return (error = "/parts/" + std::to_string(i) + ": " + error, false);
                out.parts.push_back(part);
            }
        } else {
            return (error = "unknown key \"" + key + "\"", false);
        }
    }
    return true;
}

std::shared_ptr<const SkinnedMesh> SkinnedMesh::Load(const std::string& path, const std::string& root,
                                                     std::string* error) {
    const std::string& base = root.empty() ? Application::assetsPath() : root;
    const std::string fileName = AssetFileName(base, path);
    auto& cache = Cache();
    // A mesh still in use is returned without touching the disk, so an edited file shows only
    // after every holder has let go of the old mesh.
    if (auto it = cache.find(fileName); it != cache.end())
        if (auto live = it->second.lock()) return live;
    std::string why;
    nlohmann::json json;
    auto mesh = std::make_shared<SkinnedMesh>();
    if (std::string bad = CheckAssetPath(path); !bad.empty()) {
        why = "mesh \"" + path + "\": " + bad;
    } else if (!ReadAssetJson(base, path, json, why)) {
    } else if (!FromJson(json, *mesh, why)) {
        why = fileName + ": " + why;
    }
    // The text in why is the only sign of failure, so the empty branch above counts on
    // ReadAssetJson to fill it.
    if (!why.empty()) {
        if (error) *error = why;
        return nullptr;
    }
    mesh->_path = path;
    // Dropping dead entries before adding one keeps the map from growing with the names of meshes
    // nobody holds.
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    cache[fileName] = mesh;
    return mesh;
}

bool FieldCodec<std::shared_ptr<const SkinnedMesh>>::Read(const nlohmann::json& value,
                                                          std::shared_ptr<const SkinnedMesh>& out, ReadContext& ctx) {
    return render_detail::ReadSharedAssetField<SkinnedMesh>(
        value, out, ctx, "mesh", [](const std::string& path, const std::string& root, std::string& error) {
            return SkinnedMesh::Load(path, root, &error);
        });
}

} // namespace engine
