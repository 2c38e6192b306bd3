/*
 * Keeps a renderer's material slots beside a parallel list of flags that mark the slots already
 * holding a private clone, and works out where the parts of a rigid skin are drawn. Assigning
 * shared materials clears flags and asking for an own material sets them, so a slot is cloned once
 * and then reused until the next assignment. Bone and part lookups check their index and fall back
 * instead of failing.
 */
#include "engine/render/renderer.h"

#include <array>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/material.h"
#include "engine/render/skinned_mesh.h"

namespace engine {
namespace {

// The order must match the enumerators of PrimitiveType, because both conversions use the array
// index as the enum value: "Cube" is at index 3 and PrimitiveType::Cube is 3.
constexpr std::array<const char*, 6> kPrimitiveNames = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};

} // namespace

std::optional<PrimitiveType> PrimitiveTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kPrimitiveNames.size(); ++i)
        if (name == kPrimitiveNames[i]) return static_cast<PrimitiveType>(i);
    return std::nullopt;
}

const char* PrimitiveTypeName(PrimitiveType type) {
    auto index = static_cast<size_t>(type);
    return index < kPrimitiveNames.size() ? kPrimitiveNames[index] : "Cube";
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials = std::move(materials);
    _ownCopy.assign(_materials.size(), false);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return _materials.empty() ? nullptr : _materials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (_materials.empty()) _materials.resize(1);
    _ownCopy.resize(_materials.size(), false);
    _materials[0] = std::move(material);
    // With the flag left set, material() would hand out the shared material itself and a change to
    // it would reach other renderers.
    _ownCopy[0] = false;
}

// The slot must exist: material() makes slot 0 first and materials() loops over existing slots.
std::shared_ptr<Material> Renderer::OwnCopy(size_t slot) {
    // Files write the slots straight into the member, so the flags may be shorter.
    _ownCopy.resize(_materials.size(), false);
    if (!_ownCopy[slot]) {
        auto& m = _materials[slot];
        // The copy replaces the shared material in the slot, so sharedMaterial() returns the copy
        // from here on.
        m = m ? m->Clone() : std::make_shared<Material>("Default (Instance)");
        _ownCopy[slot] = true;
    }
    return _materials[slot];
}

std::shared_ptr<Material> Renderer::material() {
    if (_materials.empty()) _materials.resize(1);
    return OwnCopy(0);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    std::vector<std::shared_ptr<Material>> out;
    out.reserve(_materials.size());
    for (size_t i = 0; i < _materials.size(); ++i) out.push_back(OwnCopy(i));
    return out;
}

Transform* SkinnedMeshRenderer::GetBone(int index) const {
    if (index < 0 || index >= static_cast<int>(bones.size())) return nullptr;
    GameObject* bone = bones[static_cast<size_t>(index)].Get();
    return bone ? bone->transform() : nullptr;
}

const std::vector<MeshPart>& SkinnedMeshRenderer::drawnParts() const { return sharedMesh ? sharedMesh->parts : parts; }

Matrix4x4 SkinnedMeshRenderer::GetPartMatrix(int index) const {
    const std::vector<MeshPart>& drawn = drawnParts();
    if (index < 0 || index >= static_cast<int>(drawn.size())) return Matrix4x4(1.0f);
    const MeshPart& part = drawn[static_cast<size_t>(index)];
    Transform* bone = GetBone(part.bone);
    Matrix4x4 base = (bone ? bone : transform())->localToWorldMatrix();
    // Scale acts first, then rotation, then translation. With scale 2, no rotation and position
    // (0, 1, 0), the vertex (0.5, 0, 0) lands at (1, 1, 0) relative to the bone.
    Matrix4x4 pose = glm::translate(Matrix4x4(1.0f), part.position) * glm::mat4_cast(part.rotation) *
                     glm::scale(Matrix4x4(1.0f), part.scale);
    return base * pose;
}

} // namespace engine
