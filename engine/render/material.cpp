/*
 * Keeps a material's values by property name and reads them from JSON files, sharing one live
 * object per file. Load tries the cache first, then has FromJson fill a scratch material, which
 * replaces the default one only if the whole file was accepted. A failure is logged and still
 * yields a usable material. The cache has no lock, so loads must not run on two threads at once.
 */
#include "engine/render/material.h"

#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/assets/asset_file.h"
#include "engine/render/detail/shared_asset_field.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"

namespace engine {
namespace {

// Loaded materials by file name, held weakly.
std::unordered_map<std::string, std::weak_ptr<Material>>& Cache() {
    // A local static is built on first use, so a load during another file's static initialisation
    // finds it ready.
    static std::unordered_map<std::string, std::weak_ptr<Material>> cache;
    return cache;
}

// The caller's array must hold maxCount floats. Elements the JSON leaves out keep their preset
// values, and a failure may leave the first ones already overwritten.
bool ReadNumbers(const nlohmann::json& value, size_t minCount, size_t maxCount, float* out) {
    if (!value.is_array() || value.size() < minCount || value.size() > maxCount) return false;
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) return false;
        double v = value[i].get<double>();
        if (!std::isfinite(v)) return false;
        out[i] = static_cast<float>(v);
    }
    return true;
}

const TextureSlot& EmptySlot() {
    // Static because GetTextureSlot returns a reference, which must outlive the call.
    static const TextureSlot empty;
    return empty;
}

} // namespace

Color Material::GetColor(std::string_view property) const {
    auto it = _colors.find(property);
    // An absent property reads as a default Color and is not added; HasProperty tells the two
    // cases apart.
    return it != _colors.end() ? it->second : Color{};
}

void Material::SetColor(std::string_view property, const Color& color) {
    _colors.insert_or_assign(std::string(property), color);
}

const TextureSlot& Material::GetTextureSlot(std::string_view property) const {
    auto it = _textures.find(property);
    return it != _textures.end() ? it->second : EmptySlot();
}

// Finds the slot or creates an empty one, so path, offset and scale can be set in any order
// without disturbing each other. Setting only an offset is enough to make HasProperty true.
TextureSlot& Material::TextureSlotFor(std::string_view property) {
    auto it = _textures.find(property);
    if (it == _textures.end()) it = _textures.emplace(std::string(property), TextureSlot{}).first;
    return it->second;
}

void Material::SetTexture(std::string_view property, std::string path) {
    TextureSlotFor(property).path = std::move(path);
}

void Material::SetTextureOffset(std::string_view property, const Vector2& offset) {
    TextureSlotFor(property).offset = offset;
}

void Material::SetTextureScale(std::string_view property, const Vector2& scale) {
    TextureSlotFor(property).scale = scale;
}

float Material::GetFloat(std::string_view property) const {
    auto it = _floats.find(property);
    return it != _floats.end() ? it->second : 0.0f;
}

void Material::SetFloat(std::string_view property, float value) {
    _floats.insert_or_assign(std::string(property), value);
}

bool Material::HasProperty(std::string_view property) const {
    return _floats.find(property) != _floats.end() || _colors.find(property) != _colors.end() ||
           _textures.find(property) != _textures.end();
}

// The copy is not entered in the cache and drops its path, so changing it leaves the shared
// material as it was. Cloning a clone adds the suffix again.
std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    copy->_name = _name + " (Instance)";
    copy->_path.clear();
    return copy;
}

// Keys not in the file leave out's values alone. On failure the keys read so far have already been
// applied, so pass an object that can be thrown away.
bool Material::FromJson(const nlohmann::json& json, Material& out, std::string& error) {
    auto fail = [&error](std::string message) {
        error = std::move(message);
        return false;
    };
    if (!json.is_object()) return fail("a material is a JSON object");
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const auto& v = it.value();
        if (key == "name") {
            if (!v.is_string()) return fail("\"name\" must be a string");
            out._name = v.get<std::string>();
        } else if (key == "color") {
            // Alpha is preset for the three-number form: [1, 0, 0] becomes (1, 0, 0, 1).
            float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            if (!ReadNumbers(v, 3, 4, c)) return fail("\"color\" must be [r, g, b] or [r, g, b, a]");
            out.SetColor(Color{c[0], c[1], c[2], c[3]});
        } else if (key == "texture") {
            if (!v.is_string()) return fail("\"texture\" must be a path string");
            std::string path = v.get<std::string>();
            if (std::string why = CheckAssetPath(path); !why.empty()) return fail("\"texture\": " + why);
            out.SetMainTexture(std::move(path));
        } else if (key == "textureOffset" || key == "textureScale") {
            float xy[2] = {};
            if (!ReadNumbers(v, 2, 2, xy)) return fail("\"" + key + "\" must be [x, y]");
            if (key == "textureOffset")
                out.SetMainTextureOffset({xy[0], xy[1]});
            else
                out.SetMainTextureScale({xy[0], xy[1]});
        } else if (key == "floats") {
            if (!v.is_object()) return fail("\"floats\" must be an object of numbers");
            for (auto f = v.begin(); f != v.end(); ++f) {
                if (!f.value().is_number() || !std::isfinite(f.value().get<double>()))
                    return fail("\"floats\"/\"" + f.key() + "\" must be a number");
                out.SetFloat(f.key(), f.value().get<float>());
            }
        } else {
            // Rejecting unknown keys makes a misspelt one show up as an error instead of being
            // ignored.
            return fail("unknown key \"" + key + "\"");
        }
    }
    return true;
}

std::shared_ptr<Material> Material::Load(const std::string& path, const std::string& root) {
    const std::string& base = root.empty() ? Application::assetsPath() : root;
    // The key includes the root, so the same path under two roots gives two materials.
    std::string fileName = AssetFileName(base, path);
    auto& cache = Cache();
    if (auto it = cache.find(fileName); it != cache.end()) {
        // An expired entry falls through to a fresh read and is replaced at the end.
        if (auto live = it->second.lock()) return live;
    }
    auto material = std::make_shared<Material>(path);
    nlohmann::json json;
    std::string error;
    if (std::string why = CheckAssetPath(path); !why.empty()) {
        Debug::LogError("material \"" + path + "\": " + why);
    } else if (!ReadAssetJson(base, path, json, error)) {
        Debug::LogError(error);
    } else {
        // Parsed apart from the result, so a file that fails halfway leaves none of its values
        // behind.
        Material parsed(path);
        if (FromJson(json, parsed, error))
            *material = std::move(parsed);
        else
            Debug::LogError(fileName + ": " + error);
    }
    // Set after the move, which overwrites the member, and on failure too, so a broken material
    // still knows its file.
    material->_path = path;
    // Forget materials nobody holds any more, so the cache does not grow with every file ever read.
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    // Failed loads are cached as well: while someone holds the default material, asking again
    // returns it without reading the file or logging again.
    cache[fileName] = material;
    return material;
}

bool FieldCodec<std::shared_ptr<Material>>::Read(const nlohmann::json& value, std::shared_ptr<Material>& out,
                                                 ReadContext& ctx) {
    // Load logs its own errors and does not return null, so the loader leaves its error argument
    // unused.
    return render_detail::ReadSharedAssetField<Material>(
        value, out, ctx, "material",
        [](const std::string& path, const std::string& root, std::string&) { return Material::Load(path, root); });
}

} // namespace engine
