// A buildable location as its file configures it: the diorama template and the ordered build levels, each with its
// spots; a spot's pieces appear when it is paid in full. assets/locations/README.md describes the file.
//
// The rules of the base rely on what ReadLocationFile checks, so a location that fails is never shown: levels are
// numbered 0, 1, 2... in list order, spot ids are distinct within a level and not negative, every built-group key
// (the level's digits followed by the spot id's, read as a 32-bit integer) fits and is distinct within the
// location (level 0 spot 12 and level 1 spot 2 both give 12), the first level is one spot when it costs nothing,
// every later level costs at least one hammer (a free spot of a later level could never be tapped), and every
// hide group is the key of one of the location's spots. Locations are owned by the LocationManager; hold them
// across frames only as a Ref. Main thread only (reading a file instantiates nothing but reads piece templates).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/math.h"
#include "engine/runtime/ref.h"
#include "game/combat/prefab.h"

namespace engine {
class Registry;
}

namespace Zentrik {

// Pieces of the scene that a new piece hides: those whose name contains the template's root name; when
// _objectHideName is set, only their descendants of exactly that name.
struct EntityHideObject {
    Prefab _entityHide;
    std::string _objectHideName;
};

// One piece of a spot: a template whose root carries a BuildingComponent.
struct Entity {
    Prefab _entity;               // empty entries are skipped everywhere
    EntityHideObject _entityHide; // optional: nothing is hidden while its template is empty

    const Prefab& EntityObject() const { return _entity; }
    const EntityHideObject& EntityObjectHide() const { return _entityHide; }
};

// One build spot.
struct EntityData {
    int _id = 0;                     // distinct within its level
    engine::Vector3 _poistionScreen; // the spot button's place under the button group (canvas units)
    std::vector<Entity> _entities;
    bool _isPremium = false;  // not read by the rules
    bool _isTutorial = false; // the spot's button carries the tutorial hand from the start

    int Id() const { return _id; }
    const engine::Vector3& PoistionScreen() const { return _poistionScreen; }
    const std::vector<Entity>& Entities() const { return _entities; }
    bool IsTutorial() const { return _isTutorial; }
};

// A built-group key whose pieces switch off when a spot of the level holding it is built.
struct HideEntityData {
    int _level = 0;
    int Level() const { return _level; }
};

struct LocationLevel {
    int _level = 0; // equals its position in the list
    int _cost = 0;  // hammers for each spot of the level
    std::vector<EntityData> _entityData;
    std::vector<HideEntityData> _hideEntityData;

    int Level() const { return _level; }
    int Cost() const { return _cost; }
    const std::vector<EntityData>& GetEntityData() const { return _entityData; }
    const std::vector<HideEntityData>& GetHideEntityData() const { return _hideEntityData; }
};

// The key of a built spot: the decimal digits of level then of spotId, read back as an int32; none when the ids
// are negative or the digits do not fit.
std::optional<std::int32_t> BuiltGroupKey(int level, int spotId);

class Location : public engine::Object {
public:
    const std::string& Id() const { return _id; } // also the name of the location's file
    const std::string& Name() const { return _name; }
    // The diorama template; its root carries a LocationComponent.
    const Prefab& LocationComponent() const { return _locationComponent; }
    const std::vector<LocationLevel>& Levels() const { return _levels; }

    // The first level numbered `number`, or null.
    const LocationLevel* LevelNumbered(int number) const;
    // The position of the first level numbered `number`, or -1.
    int PositionOfLevel(int number) const;
    // Number of spots over all levels.
    int CountSpots() const;

private:
    friend struct LocationReflection;
    friend std::unique_ptr<Location> ReadLocationFile(const nlohmann::json&, const engine::Registry&,
                                                      const std::string&, std::string&);
    std::string _id;
    std::string _name;
    Prefab _locationComponent;
    std::vector<LocationLevel> _levels;
};

// Reads and checks one location file's JSON (the piece and diorama templates are read from assetsRoot); null with
// error "<JSON path>: <reason>" when a field is bad or a rule above is broken.
std::unique_ptr<Location> ReadLocationFile(const nlohmann::json& document, const engine::Registry& registry,
                                           const std::string& assetsRoot, std::string& error);

// The location file's records under the names files use.
void RegisterLocationTypes(engine::Registry& registry);

} // namespace Zentrik
