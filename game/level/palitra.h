// Palettes: the look a level is drawn in. A palette (Palitra) is a configured file with one material list per kind of
// level piece (TypeMaterial FLOOR to LIGHT_HELICOPTER), two enemy skin meshes, the fog colour and the sky picture.
//
// Palette file (JSON, under the assets root; every key optional):
//   {"_materialsFloor": [{"asset": "palettes/materials/x.json"}], ..., "_materialsEnemy_1": {"asset": "palettes/meshes/
//    x.json"}, "_materialsEnemy_2": ..., "_fog": [r, g, b, a], "_spriteSkyBox": "palettes/sky/x.png"}
// The list of a kind is applied only to renderers with exactly as many material slots, so a kind the file leaves
// out (an empty list) leaves its renderers' own colours. A fog of exactly black, [0, 0, 0, 1] and the default, asks
// to leave the fog, sky and background as they are. LoadPalitra reads a file whole and checks everything it names
// (materials, meshes, the picture), so a bad palette is one error naming its file and field and is never used half.
// Palettes are shared, read-only once loaded. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/skinned_mesh.h"
#include "engine/ui/ui.h"

namespace engine {
class Registry;
}

namespace Zentrik {

// What a renderer is, for the palette's lists: the enemies' skins (0..2) and the level pieces (3..21).
enum class TypeMaterial {
    NONE = -1,
    ENEMY_0 = 0,
    ENEMY_1 = 1,
    ENEMY_2 = 2,
    FLOOR = 3,
    STAIRS = 4,
    WALL = 5,
    BOX = 6,
    BOX_DESTROY = 7,
    TOWER = 8,
    CONUS = 9,
    WATER = 10,
    FENCE = 11,
    BOARD = 12,
    VENTILATION_0 = 13,
    VENTILATION_1 = 14,
    LIFT = 15,
    BRICK = 16,
    WINDOW = 17,
    HELICOPTER_PLACE = 18,
    BEACON = 19,
    BEACONGLASS = 20,
    LIGHT_HELICOPTER = 21,
};

using MaterialList = std::vector<std::shared_ptr<engine::Material>>;

class Palitra {
public:
    // The list of a piece kind (FLOOR..LIGHT_HELICOPTER; empty when the file leaves it out); null for NONE, the
    // enemies' kinds and values outside the enumeration.
    const MaterialList* GetMaterials(TypeMaterial type) const;
    // The skin of an enemy kind: _materialsEnemy_1 for ENEMY_0 and ENEMY_1, _materialsEnemy_2 for ENEMY_2; null
    // for the others and when the palette has none.
    std::shared_ptr<const engine::SkinnedMesh> GetMesh(TypeMaterial type) const;
    const engine::Color& FogColor() const { return _fog; }
    // Asset path of the sky picture; "" for none.
    const std::string& SpriteSkyBox() const { return _spriteSkyBox; }
    // Whether the fog colour is the "leave the fog alone" black.
    bool FogIsBlack() const { return _fog == engine::Color{0.0f, 0.0f, 0.0f, 1.0f}; }

    // Sets a piece kind's list (tests, tools); no effect for the other kinds.
    void SetMaterials(TypeMaterial type, MaterialList list);
    void SetMeshes(std::shared_ptr<const engine::SkinnedMesh> enemy1,
                   std::shared_ptr<const engine::SkinnedMesh> enemy2);
    void SetFog(const engine::Color& fog) { _fog = fog; }
    void SetSpriteSkyBox(std::string path) { _spriteSkyBox = std::move(path); }

private:
    friend struct PalitraReflection;

    std::shared_ptr<const engine::SkinnedMesh> _materialsEnemy_1;
    std::shared_ptr<const engine::SkinnedMesh> _materialsEnemy_2;
    MaterialList _materialsFloor;
    MaterialList _materialsStairs;
    MaterialList _materialsWall;
    MaterialList _materialsBox;
    MaterialList _materialsBoxDestroy;
    MaterialList _materialsTower;
    MaterialList _materialsConus;
    MaterialList _materialsWater;
    MaterialList _materialsFence;
    MaterialList _materialsBoard;
    MaterialList _materialsVentialtion_0;
    MaterialList _materialsVentialtion_1;
    MaterialList _materialsLift;
    MaterialList _materialsBrick;
    MaterialList _materialsWindow;
    MaterialList _materialHelicopterPlace;
    MaterialList _materiaBeacon;
    MaterialList _materiaBeaconGlass;
    MaterialList _materialLichtHelicoter;
    engine::Color _fog{0.0f, 0.0f, 0.0f, 1.0f};
    std::string _spriteSkyBox;
};

// Registers TypeMaterial and the palette record with the registry (level_types.cpp calls it).
void RegisterPalitraTypes(engine::Registry& registry);

// Reads the palette file at path (under the assets folder, or root when given). Null with *error
// "<file>: <JSON path>: <reason>" when the file, or anything it names, cannot be used.
std::shared_ptr<const Palitra> LoadPalitra(const engine::Registry& registry, const std::string& path,
                                           std::string* error, const std::string& root = {});

} // namespace Zentrik
