// Materials: the colour, textures and named float properties a renderer draws with.
//
// A material loaded from a file is shared: every renderer and field that names the same file holds the
// same object, so a change to it shows everywhere and two renderers "have the same material" when they hold
// the same pointer. Renderer::material() gives a renderer its own copy (Clone) for per-object changes such
// as a hit flash. Properties are named as shaders name them: "_Color" is the main colour, "_MainTex" the
// main texture (path, offset, scale); any other name holds a float ("_Hit"), a colour or a texture.
// Reading a property that was never set gives 0, white or an empty texture, never an error.
// Material file (JSON, under the assets root):
//   {"name": "EnemyDead", "color": [r, g, b, a], "texture": "textures/skin.png",
//    "textureOffset": [x, y], "textureScale": [x, y], "floats": {"_Hit": 0}}   every key optional
// In a field a material is written {"asset": "materials/enemy_dead.json"} or null.
// Lifetime: shared_ptr; the cache of loaded files holds them weakly, so a material nobody holds is freed
// and the next load reads the file again. Loading is main-thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/registry.h"
#include "engine/math/math.h"
#include "engine/ui/ui.h"

namespace engine {

// One texture property: the picture and how it is laid on the surface.
struct TextureSlot {
    std::string path;  // asset path, "" for none
    Vector2 offset{0.0f};
    Vector2 scale{1.0f};
};

class Material {
public:
    static constexpr const char* kColor = "_Color";
    static constexpr const char* kMainTexture = "_MainTex";

    explicit Material(std::string name = "Material") : _name(std::move(name)) {}

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // The file it was loaded from; "" for materials made in code and for copies.
    const std::string& path() const { return _path; }

    // The main colour ("_Color"; white when unset).
    Color color() const { return GetColor(kColor); }
    void SetColor(const Color& color) { SetColor(kColor, color); }
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const Color& color);

    // The main texture ("_MainTex").
    const std::string& mainTexture() const { return GetTextureSlot(kMainTexture).path; }
    void SetMainTexture(std::string path) { SetTexture(kMainTexture, std::move(path)); }
    Vector2 mainTextureOffset() const { return GetTextureOffset(kMainTexture); }
    void SetMainTextureOffset(const Vector2& offset) { SetTextureOffset(kMainTexture, offset); }
    Vector2 mainTextureScale() const { return GetTextureScale(kMainTexture); }
    void SetMainTextureScale(const Vector2& scale) { SetTextureScale(kMainTexture, scale); }
    const std::string& GetTexture(std::string_view property) const { return GetTextureSlot(property).path; }
    void SetTexture(std::string_view property, std::string path);
    Vector2 GetTextureOffset(std::string_view property) const { return GetTextureSlot(property).offset; }
    void SetTextureOffset(std::string_view property, const Vector2& offset);
    Vector2 GetTextureScale(std::string_view property) const { return GetTextureSlot(property).scale; }
    void SetTextureScale(std::string_view property, const Vector2& scale);

    // A named float; 0 when unset.
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    // Whether a float, colour or texture of that name was set (by the file or in code).
    bool HasProperty(std::string_view property) const;

    // An unshared copy with every property, named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

    // The shared material of a file under the assets root (Application::assetsPath() when root is ""). A
    // file that cannot be read or is malformed logs one error naming it and gives a plain material.
    static std::shared_ptr<Material> Load(const std::string& path, const std::string& root = {});
    // Fills out from a material file's JSON; false with a message naming the key on a malformed file.
    static bool FromJson(const nlohmann::json& json, Material& out, std::string& error);

private:
    const TextureSlot& GetTextureSlot(std::string_view property) const;
    TextureSlot& TextureSlotFor(std::string_view property);

    std::string _name;
    std::string _path;
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, Color, std::less<>> _colors;
    std::map<std::string, TextureSlot, std::less<>> _textures;
};

// A material field: {"asset": "materials/x.json"} (the shared material of that file) or null. The checking
// pass reads the file too, so a malformed material fails the template that names it.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static bool Read(const nlohmann::json& value, std::shared_ptr<Material>& out, ReadContext& ctx);
};

} // namespace engine
