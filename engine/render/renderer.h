// Renderers: what an object looks like, as state a backend draws.
//
// Every renderer holds material slots. The shared materials are the ones configured or assigned; material()
// and materials() give the renderer its own copies (cloned on first use), so a per-object change such as a
// hit flash touches no other renderer. Assigning shared materials drops those copies. A renderer shows only
// while it is enabled and its object active.
// Meshes are named: a built-in primitive ("Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad") or the
// asset path of a mesh file. A skinned mesh is built rigidly: each part (a mesh posed relative to one bone)
// moves with that bone alone, so every vertex is bound to exactly one bone. A skinned renderer draws its own parts,
// or, when it wears a shared SkinnedMesh (skinned_mesh.h), that mesh's parts instead.
// Do not hold the vector from sharedMaterials() across an assignment to the renderer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/ui/ui.h"

namespace engine {

class Material;
class Registry;
class SkinnedMesh;

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

// The primitive a mesh name stands for ("Cube"...), none for a file path or an unknown name.
std::optional<PrimitiveType> PrimitiveTypeFromName(std::string_view name);
const char* PrimitiveTypeName(PrimitiveType type);

class Renderer : public Behaviour {
public:
    int materialCount() const { return static_cast<int>(_materials.size()); }
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // Slot 0, or null when the renderer has no slot.
    std::shared_ptr<Material> sharedMaterial() const;
    // Puts the material in slot 0 (making the slot when there is none).
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own copy of slot 0, cloned on first use (a plain material when the slot is empty).
    std::shared_ptr<Material> material();
    // This renderer's own copies of every slot.
    std::vector<std::shared_ptr<Material>> materials();

    // Draw order among renderers that sort (sprites, text, effects): higher draws over lower.
    int sortingOrder = 0;

protected:
    friend void RegisterRenderTypes(Registry& registry);
    std::shared_ptr<Material> OwnCopy(size_t slot);

    std::vector<std::shared_ptr<Material>> _materials;
    std::vector<bool> _ownCopy;  // slot i holds this renderer's own copy
};

// The mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
public:
    std::string mesh = "Cube";  // primitive name or mesh file path

    std::optional<PrimitiveType> primitive() const { return PrimitiveTypeFromName(mesh); }
    void SetPrimitive(PrimitiveType type) { mesh = PrimitiveTypeName(type); }
};

// Draws its object's MeshFilter with its materials.
class MeshRenderer : public Renderer {};

// One rigid piece of a skinned mesh: a mesh posed relative to one bone.
struct MeshPart {
    std::string mesh = "Cube";  // primitive name or mesh file path
    int bone = 0;               // index in the renderer's bones
    Vector3 position{0.0f};     // relative to the bone
    Quaternion rotation = Math::Identity();
    Vector3 scale{1.0f};
    Color color; // vertex colour: multiplies the renderer's material colour (white by default)
};

class SkinnedMeshRenderer : public Renderer {
public:
    std::string mesh;              // the mesh's name or file path ("" when only parts describe it)
    std::vector<MeshPart> parts;   // rigid skin: each part follows one bone
    // The shared mesh worn in place of parts; none by default.
    std::shared_ptr<const SkinnedMesh> sharedMesh;
    std::vector<Ref<GameObject>> bones;
    Ref<GameObject> rootBone;

    // What is drawn: the shared mesh's parts when one is worn, else parts.
    const std::vector<MeshPart>& drawnParts() const;

    // Bone index's transform; null when out of range or destroyed.
    Transform* GetBone(int index) const;
    // Where drawn part index is drawn: its bone's world matrix times the part's pose. A part whose bone is
    // missing follows the renderer's own object. Out of range gives the identity.
    Matrix4x4 GetPartMatrix(int index) const;
};

class SpriteRenderer : public Renderer {
public:
    std::string sprite;  // asset path of the picture, "" for none
    Color color;
    bool flipX = false;
    bool flipY = false;
};

} // namespace engine
