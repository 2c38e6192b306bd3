/*
 * Maps piece kinds to the material lists and enemy meshes of a palette, and loads a palette from a
 * JSON file. PalitraReflection holds both the switch from a TypeMaterial to its member and the
 * table of field names, and the getters and setters for lists go through that switch. LoadPalitra
 * fills a record by means of the registered table, so RegisterPalitraTypes must have run on the
 * same registry first. It returns either a complete palette or null with a reason.
 */
#include "game/level/palitra.h"

#include <nlohmann/json.hpp>

#include "engine/assets/asset_file.h"
#include "engine/assets/registry.h"
#include "engine/runtime/application.h"

namespace Zentrik {

// The switch and the field table are kept in step by hand. A new piece kind with a list needs a
// member, a case in List, and a Value and a Field in Register; if the case is forgotten the code
// still compiles, but GetMaterials returns null for that kind.
struct PalitraReflection {
    // The list member of a piece kind; null for the others.
    template <class P>
    static auto* List(P& p, TypeMaterial type) {
        // P is deduced as Palitra or const Palitra, so this one switch gives SetMaterials a
        // writable list and GetMaterials a read-only one.
        switch (type) {
            case TypeMaterial::FLOOR:
                return &p._materialsFloor;
            case TypeMaterial::STAIRS:
                return &p._materialsStairs;
            case TypeMaterial::WALL:
                return &p._materialsWall;
            case TypeMaterial::BOX:
                return &p._materialsBox;
            case TypeMaterial::BOX_DESTROY:
                return &p._materialsBoxDestroy;
            case TypeMaterial::TOWER:
                return &p._materialsTower;
            case TypeMaterial::CONUS:
                return &p._materialsConus;
            case TypeMaterial::WATER:
                return &p._materialsWater;
            case TypeMaterial::FENCE:
                return &p._materialsFence;
            case TypeMaterial::BOARD:
                return &p._materialsBoard;
            case TypeMaterial::VENTILATION_0:
                return &p._materialsVentialtion_0;
            case TypeMaterial::VENTILATION_1:
                return &p._materialsVentialtion_1;
            case TypeMaterial::LIFT:
                return &p._materialsLift;
            case TypeMaterial::BRICK:
                return &p._materialsBrick;
            case TypeMaterial::WINDOW:
                return &p._materialsWindow;
            case TypeMaterial::HELICOPTER_PLACE:
                return &p._materialHelicopterPlace;
            case TypeMaterial::BEACON:
                return &p._materiaBeacon;
            case TypeMaterial::BEACONGLASS:
                return &p._materiaBeaconGlass;
            case TypeMaterial::LIGHT_HELICOPTER:
                return &p._materialLichtHelicoter;
            default:
                // The deduced return type must be the same in every return statement, and a bare
                // nullptr would have a type of its own, hence the cast. NONE and the three ENEMY
                // kinds end up here; enemies have meshes instead, which GetMesh returns.
                return static_cast<decltype(&p._materialsFloor)>(nullptr);
        }
    }

    static void Register(engine::Registry& r) {
        // Holds the kinds without a material list as well, so a file can name NONE or an enemy
        // kind wherever a TypeMaterial is read.
        r.Enum<TypeMaterial>("TypeMaterial")
            .Value("NONE", TypeMaterial::NONE)
            .Value("ENEMY_0", TypeMaterial::ENEMY_0)
            .Value("ENEMY_1", TypeMaterial::ENEMY_1)
            .Value("ENEMY_2", TypeMaterial::ENEMY_2)
            .Value("FLOOR", TypeMaterial::FLOOR)
            .Value("STAIRS", TypeMaterial::STAIRS)
            .Value("WALL", TypeMaterial::WALL)
            .Value("BOX", TypeMaterial::BOX)
            .Value("BOX_DESTROY", TypeMaterial::BOX_DESTROY)
            .Value("TOWER", TypeMaterial::TOWER)
            .Value("CONUS", TypeMaterial::CONUS)
            .Value("WATER", TypeMaterial::WATER)
            .Value("FENCE", TypeMaterial::FENCE)
            .Value("BOARD", TypeMaterial::BOARD)
            .Value("VENTILATION_0", TypeMaterial::VENTILATION_0)
            .Value("VENTILATION_1", TypeMaterial::VENTILATION_1)
            .Value("LIFT", TypeMaterial::LIFT)
            .Value("BRICK", TypeMaterial::BRICK)
            .Value("WINDOW", TypeMaterial::WINDOW)
            .Value("HELICOPTER_PLACE", TypeMaterial::HELICOPTER_PLACE)
            .Value("BEACON", TypeMaterial::BEACON)
            .Value("BEACONGLASS", TypeMaterial::BEACONGLASS)
            .Value("LIGHT_HELICOPTER", TypeMaterial::LIGHT_HELICOPTER);
        // The two _materialsEnemy fields hold skinned meshes, not material lists, whatever their
        // names suggest. The strings repeat the member spellings letter by letter and have to
        // match the keys in the palette files.
        r.Struct<Palitra>("Palitra")
            .Field("_materialsEnemy_1", &Palitra::_materialsEnemy_1)
            .Field("_materialsEnemy_2", &Palitra::_materialsEnemy_2)
            .Field("_materialsFloor", &Palitra::_materialsFloor)
            .Field("_materialsStairs", &Palitra::_materialsStairs)
            .Field("_materialsWall", &Palitra::_materialsWall)
            .Field("_materialsBox", &Palitra::_materialsBox)
            .Field("_materialsBoxDestroy", &Palitra::_materialsBoxDestroy)
            .Field("_materialsTower", &Palitra::_materialsTower)
            .Field("_materialsConus", &Palitra::_materialsConus)
            .Field("_materialsWater", &Palitra::_materialsWater)
            .Field("_materialsFence", &Palitra::_materialsFence)
            .Field("_materialsBoard", &Palitra::_materialsBoard)
            .Field("_materialsVentialtion_0", &Palitra::_materialsVentialtion_0)
            .Field("_materialsVentialtion_1", &Palitra::_materialsVentialtion_1)
            .Field("_materialsLift", &Palitra::_materialsLift)
            .Field("_materialsBrick", &Palitra::_materialsBrick)
            .Field("_materialsWindow", &Palitra::_materialsWindow)
            .Field("_materialHelicopterPlace", &Palitra::_materialHelicopterPlace)
            .Field("_materiaBeacon", &Palitra::_materiaBeacon)
            .Field("_materiaBeaconGlass", &Palitra::_materiaBeaconGlass)
            .Field("_materialLichtHelicoter", &Palitra::_materialLichtHelicoter)
            .Field("_fog", &Palitra::_fog)
            .Field("_spriteSkyBox", &Palitra::_spriteSkyBox);
    }
};

// The pointer leads into this palette and is valid only as long as the palette lives. Callers must
// expect null for a kind that has no list.
const MaterialList* Palitra::GetMaterials(TypeMaterial type) const { return PalitraReflection::List(*this, type); }

// ENEMY_0 and ENEMY_1 share one mesh, and ENEMY_2 has its own. The result is a shared pointer, so
// a caller that keeps it also keeps the mesh alive after the palette is gone; other kinds give
// null.
std::shared_ptr<const engine::SkinnedMesh> Palitra::GetMesh(TypeMaterial type) const {
    switch (type) {
        case TypeMaterial::ENEMY_0:
        case TypeMaterial::ENEMY_1:
            return _materialsEnemy_1;
        case TypeMaterial::ENEMY_2:
            return _materialsEnemy_2;
        default:
            return nullptr;
    }
}

void Palitra::SetMaterials(TypeMaterial type, MaterialList list) {
    // A kind without a list is passed over silently: SetMaterials with ENEMY_1 changes nothing.
    if (MaterialList* slot = PalitraReflection::List(*this, type)) *slot = std::move(list);
}

void Palitra::SetMeshes(std::shared_ptr<const engine::SkinnedMesh> enemy1,
                        std::shared_ptr<const engine::SkinnedMesh> enemy2) {
    // Both meshes are replaced together, so passing null for one of them clears it instead of
    // keeping the old mesh.
    _materialsEnemy_1 = std::move(enemy1);
    _materialsEnemy_2 = std::move(enemy2);
}

void RegisterPalitraTypes(engine::Registry& registry) { PalitraReflection::Register(registry); }

// Returns null on failure and writes the reason to error if the caller gave one. The checks run
// from the path, through the JSON and its shape, to the fields and the sky picture, and the first
// failure ends the load. An empty root means the assets folder.
std::shared_ptr<const Palitra> LoadPalitra(const engine::Registry& registry, const std::string& path,
                                           std::string* error, const std::string& root) {
    const std::string base = root.empty() ? engine::Application::assetsPath() : root;
    const std::string fileName = engine::AssetFileName(base, path);
    // The lambda returns nullptr, which converts to an empty shared pointer, so each check can
    // record its reason and leave in a single return statement.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return nullptr;
    };
    if (std::string why = engine::CheckAssetPath(path); !why.empty()) return fail("palette \"" + path + "\": " + why);
    nlohmann::json json;
    std::string why;
    if (!engine::ReadAssetJson(base, path, json, why)) return fail(why);
    if (!json.is_object()) return fail(fileName + ": expected an object of palette fields");
    // The field table is found by C++ type, not by name. It is missing if the palette types were
    // never registered here.
    const engine::TypeInfo* info = registry.FindType(typeid(Palitra));
    if (!info) return fail(fileName + ": the palette record is not registered");
    // The checking pass reads every material and mesh file the palette names, so nothing is half applied later.
    {
        // This pass has no target object and its apply flag is false, the reverse of the second
        // context below.
        engine::ReadContext check(registry, nullptr, false, base);
        if (!engine::ReadFields(*info, nullptr, json, check)) return fail(fileName + ": " + check.error());
    }
    // The record is created only after the check has passed and is handed out only at the very
    // end, so a caller never sees a partly filled palette, even if the second read fails.
    auto palitra = std::make_shared<Palitra>();
    engine::ReadContext apply(registry, nullptr, true, base);
    if (!engine::ReadFields(*info, palitra.get(), json, apply)) return fail(fileName + ": " + apply.error());
    // The sky picture is kept as a path, so its file is tested separately here: first the form of
    // the path, then whether the file opens. An empty path is accepted and skips both tests.
    const std::string& sky = palitra->SpriteSkyBox();
    if (!sky.empty()) {
        if (std::string bad = engine::CheckAssetPath(sky); !bad.empty())
            return fail(fileName + ": /_spriteSkyBox: \"" + sky + "\": " + bad);
        if (!engine::AssetFileOpens(base, sky))
            return fail(fileName + ": /_spriteSkyBox: the picture \"" + sky + "\" cannot be read");
    }
    // The pointer becomes one to a const palette on return, so those who share it can read it but
    // not change it through this pointer.
    return palitra;
}

} // namespace Zentrik
