// The palette's receivers: Coloring (a renderer of a level piece), ColoringMesh (an enemy's skin), and the two
// switches of the level's look that the debug options drive, Environment and FloorPalitra.
//
// Coloring tells the bus it exists while enabled ("COLORING_OBJ_ONENABLE" / "COLORING_OBJ_DISABLE" with itself), so
// the palette manager can reach it; SetColoring replaces its renderer's materials only when the list has exactly as
// many entries as the renderer has slots. ColoringMesh swaps the skinned renderer's shared mesh. Both find their
// renderer on the same object on first use.
// Environment shows one of its variant objects and sets the scene's linear fog distances for it, chosen by the player
// value "TYPE_ENVIRONMENT"; a value with no variant hides them all, keeps the fog and warns once. Its fog lists must
// be as long as its variants: otherwise it reports that once when it wakes and changes nothing. FloorPalitra shows
// its first child (the floor stripes) exactly when "FLOOR_STRIPES" is true. Both apply at start and on every
// "UPDATE_CONSTANTS" while enabled. They live with their level. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "game/level/palitra.h"

namespace Zentrik {

class Coloring : public engine::Behaviour {
public:
    TypeMaterial TypeMaterialOf() const { return _typeMaterial; }
    void SetTypeMaterial(TypeMaterial type) { _typeMaterial = type; }
    // Puts the list in the renderer's slots, in order, when the counts match; otherwise nothing.
    void SetColoring(const MaterialList& materials);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct LevelReflection;

    TypeMaterial _typeMaterial = TypeMaterial::NONE;
    engine::Ref<engine::Renderer> _renderer;
};

class ColoringMesh : public engine::Behaviour {
public:
    TypeMaterial TypeMaterialOf() const { return _typeMaterial; }
    void SetTypeMaterial(TypeMaterial type) { _typeMaterial = type; }
    // The skinned renderer wears mesh; nothing when either is missing.
    void SetColoringMesh(std::shared_ptr<const engine::SkinnedMesh> mesh);

private:
    friend struct LevelReflection;

    TypeMaterial _typeMaterial = TypeMaterial::NONE;
    engine::Ref<engine::SkinnedMeshRenderer> _skinnedMesh;
};

class Environment : public engine::Behaviour {
public:
    // Shows the variant of "TYPE_ENVIRONMENT" and sets its fog distances.
    void Apply();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct LevelReflection;

    std::vector<engine::Ref<engine::GameObject>> _environment;
    std::vector<float> _fogStart;
    std::vector<float> _fogEnd;
    bool _broken = false;
    std::optional<int> _warnedFor; // the out-of-range value already reported
};

class FloorPalitra : public engine::Behaviour {
public:
    // Shows or hides the first child by "FLOOR_STRIPES".
    void Apply();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Zentrik
