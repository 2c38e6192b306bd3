/*
 * Turns a location's JSON into a checked Location and answers lookups on its levels.
 * RegisterLocationTypes must have run on the registry first, because ReadLocationFile looks up the
 * record type there. The fields are read into a plain LocationFile, Check tests the rules between
 * them, and only then are they moved into a new Location. A failure at any step gives null and an
 * error text that starts with the JSON path of the bad value.
 */
#include "game/meta/location.h"

#include <charconv>
#include <limits>
#include <map>
#include <set>

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "game/core/serializer.h"

namespace Zentrik {

namespace {

// The file's root record, read by the registry and then handed to a Location.
struct LocationFile {
    std::string _id;
    std::string _name;
    Prefab _locationComponent;
    std::vector<LocationLevel> _levels;
};

// Paths use list positions, not level numbers or spot ids: Where(2, 1) gives
// "/_levels/2/_entityData/1", the second spot of the third level.
std::string Where(size_t level) { return "/_levels/" + std::to_string(level); }
std::string Where(size_t level, size_t spot) { return Where(level) + "/_entityData/" + std::to_string(spot); }

// Stops at the first broken rule, so a file with several mistakes reports them one per attempt.
// The order matters: later tests build on what earlier ones have established.
bool Check(const LocationFile& file, std::string& error) {
    auto fail = [&error](const std::string& where, const std::string& why) {
        error = where + ": " + why;
        return false;
    };
    std::string reason;
    if (!Modules::Saves::Serializer::IsValidName(file._id, &reason))
        return fail("/_id", "'" + file._id + "' cannot name the location's file: " + reason);
    if (file._locationComponent.empty()) return fail("/_locationComponent", "the diorama template is not set");
    if (file._levels.empty()) return fail("/_levels", "a location needs at least one level");
    std::map<std::int32_t, std::string> keys; // built-group key -> where its spot is
    for (size_t i = 0; i < file._levels.size(); ++i) {
        const LocationLevel& level = file._levels[i];
        // From here on a level's number and its list position are the same value, so the checks
        // below use either.
        if (level._level != static_cast<int>(i))
            return fail(Where(i) + "/_level", "levels are numbered from 0 in list order; expected " +
                                                  std::to_string(i) + ", found " + std::to_string(level._level));
        if (level._cost < 0) return fail(Where(i) + "/_cost", "a cost cannot be negative");
        if (i > 0 && level._cost == 0)
            return fail(Where(i) + "/_cost", "only the first level may cost nothing: a free spot cannot be tapped");
        if (level._entityData.empty()) return fail(Where(i) + "/_entityData", "a level needs at least one spot");
        if (i == 0 && level._cost == 0 && level._entityData.size() != 1)
            return fail(Where(i) + "/_entityData",
                        "a first level that costs nothing is the starting spot alone; its other spots could never "
                        "be built");
        // Made anew for each level: two levels may both have a spot 0, but one level may not have
        // it twice.
        std::set<int> ids;
        for (size_t s = 0; s < level._entityData.size(); ++s) {
            const EntityData& spot = level._entityData[s];
            if (spot._id < 0) return fail(Where(i, s) + "/_id", "a spot id cannot be negative");
            if (!ids.insert(spot._id).second)
                return fail(Where(i, s) + "/_id",
                            "spot id " + std::to_string(spot._id) + " is used twice in level " + std::to_string(i));
            const auto key = BuiltGroupKey(level._level, spot._id);
            if (!key)
                return fail(Where(i, s) + "/_id", "level " + std::to_string(i) + " spot " + std::to_string(spot._id) +
                                                      " gives a built-group key beyond a 32-bit integer");
            // Joined digits can coincide across levels: level 1 spot 11 and level 11 spot 1 both
            // give 111. On a clash emplace keeps the first entry, so it->second names the earlier
            // spot in the message.
            auto [it, added] = keys.emplace(*key, Where(i, s));
            if (!added)
                return fail(Where(i, s) + "/_id", "its built-group key " + std::to_string(*key) +
                                                      " is also the key of the spot at " + it->second);
        }
    }
    // A second pass, because a level may hide a spot of a later level and the key table is
    // complete only now. Despite its name, _level in a hide entry holds a built-group key: 23
    // means level 2 spot 3, not level 23.
    for (size_t i = 0; i < file._levels.size(); ++i) {
        const auto& hides = file._levels[i]._hideEntityData;
        for (size_t h = 0; h < hides.size(); ++h)
            if (!keys.count(hides[h]._level))
                return fail(Where(i) + "/_hideEntityData/" + std::to_string(h) + "/_level",
                            std::to_string(hides[h]._level) + " is the built-group key of no spot of this location");
    }
    return true;
}

} // namespace

std::optional<std::int32_t> BuiltGroupKey(int level, int spotId) {
    // A minus sign must not reach the digits: level -1 with spot 2 would read as -12, a key that
    // looks valid.
    if (level < 0 || spotId < 0) return std::nullopt;
    const std::string digits = std::to_string(level) + std::to_string(spotId);
    std::int32_t key = 0;
    // A leading zero disappears, so level 0 spot 12 gives 12. Too large a number sets ec: level 2
    // with spot 147483648 forms 2147483648, one past the largest 32-bit value, and gives no key.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), key);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return key;
}

const LocationLevel* Location::LevelNumbered(int number) const {
    const int position = PositionOfLevel(number);
    // Points into this Location's own list, so the result must not outlive the Location.
    return position < 0 ? nullptr : &_levels[static_cast<size_t>(position)];
}

int Location::PositionOfLevel(int number) const {
    for (size_t i = 0; i < _levels.size(); ++i)
        if (_levels[i].Level() == number) return static_cast<int>(i);
    return -1;
}

// Counts spots, not pieces or levels: three levels with 1, 2 and 3 spots give 6, even where a spot
// has no pieces.
int Location::CountSpots() const {
    int count = 0;
    for (const LocationLevel& level : _levels) count += static_cast<int>(level.GetEntityData().size());
    return count;
}

// The quoted names are the keys used in location files, odd spellings such as _poistionScreen
// included. Changing one changes the file format, while a C++ member can be renamed freely as long
// as its string stays.
struct LocationReflection {
    static void Register(engine::Registry& r) {
        r.Struct<EntityHideObject>("EntityHideObject")
            .Field("_entityHide", &EntityHideObject::_entityHide)
            .Field("_objectHideName", &EntityHideObject::_objectHideName);
        r.Struct<Entity>("Entity").Field("_entity", &Entity::_entity).Field("_entityHide", &Entity::_entityHide);
        r.Struct<EntityData>("EntityData")
            .Field("_id", &EntityData::_id)
            .Field("_poistionScreen", &EntityData::_poistionScreen)
            .Field("_entities", &EntityData::_entities)
            .Field("_isPremium", &EntityData::_isPremium)
            .Field("_isTutorial", &EntityData::_isTutorial);
        r.Struct<HideEntityData>("HideEntityData").Field("_level", &HideEntityData::_level);
        r.Struct<LocationLevel>("LocationLevel")
            .Field("_level", &LocationLevel::_level)
            .Field("_cost", &LocationLevel::_cost)
            .Field("_entityData", &LocationLevel::_entityData)
            .Field("_hideEntityData", &LocationLevel::_hideEntityData);
        // Files know this record as "Location", but the C++ type behind it is LocationFile, and
        // that is the type ReadLocationFile asks the registry for.
        r.Struct<LocationFile>("Location")
            .Field("_id", &LocationFile::_id)
            .Field("_name", &LocationFile::_name)
            .Field("_locationComponent", &LocationFile::_locationComponent)
            .Field("_levels", &LocationFile::_levels);
    }
};

std::unique_ptr<Location> ReadLocationFile(const nlohmann::json& document, const engine::Registry& registry,
                                           const std::string& assetsRoot, std::string& error) {
    const engine::TypeInfo* info = registry.FindType(typeid(LocationFile));
    if (!info) {
        // The path before the colon is empty because the error concerns the whole document, not
        // one field.
        error = ": the location records are not registered";
        return nullptr;
    }
    if (!document.is_object()) {
        error = ": a location file is a JSON object";
        return nullptr;
    }
    LocationFile file;
    engine::ReadContext ctx(registry, nullptr, true, assetsRoot);
    if (!engine::ReadFields(*info, &file, document, ctx)) {
        error = ctx.error();
        return nullptr;
    }
    // Asked of the JSON itself, since an absent key and an empty value look alike in the record.
    // It runs before Check so that a file without _levels is told the key is missing, not that it
    // needs a level. _name is not required here.
    for (const char* required : {"_id", "_locationComponent", "_levels"})
        if (!document.contains(required)) {
            error = std::string("/") + required + ": missing";
            return nullptr;
        }
    if (!Check(file, error)) return nullptr;
    // Created only after every check has passed, so a caller never receives a half-filled
    // Location. The record is moved from, not copied, and must not be read after this.
    auto location = std::make_unique<Location>();
    location->_id = std::move(file._id);
    location->_name = std::move(file._name);
    location->_locationComponent = std::move(file._locationComponent);
    location->_levels = std::move(file._levels);
    return location;
}

void RegisterLocationTypes(engine::Registry& registry) { LocationReflection::Register(registry); }

} // namespace Zentrik
