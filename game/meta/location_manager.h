// LocationManager: the base's locations in unlock order and the current one (the stored "Location" id, or the
// first location while it is empty). One in the game scene; others find it with Find().
//
// Its location files are read and checked when it wakes (game/meta/location.h gives the rules); a file that fails
// is logged once with its name and field and left out, and the rest keep their order. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_file.h"
#include "engine/runtime/game_object.h"
#include "game/meta/location.h"

namespace Zentrik {

class LocationManager : public engine::Behaviour {
public:
    // The manager of the current world, or null.
    static LocationManager* Find();

    void Awake() override;

    const std::vector<std::unique_ptr<Location>>& Locations() const { return _loaded; }
    std::string GetCurrentLocationId() const;
    // The current location; null (logged) when the current id names none.
    Location* GetCurrentLocation() const;
    // The location after the one with `locationID` (the first when no location has it); null (logged) after the
    // last.
    Location* GetNextLocation(const std::string& locationID) const;
    Location* GetNextLocation() const { return GetNextLocation(GetCurrentLocationId()); }
    // Whether a location follows the one with `locationID`.
    bool IsNextLocationAvailable(const std::string& locationID) const;
    // Makes the location after the current one current; nothing after the last.
    void GetNextLocationSave();
    // The location with the id, or null.
    Location* FindLocation(const std::string& locationID) const;

    // Reads the files now (tests set them before the object wakes).
    void SetLocationFiles(std::vector<engine::AssetRef> files) { _locations = std::move(files); }

private:
    friend struct MetaLocationReflection;
    int PositionOf(const std::string& locationID) const;

    std::vector<engine::AssetRef> _locations;
    std::vector<std::unique_ptr<Location>> _loaded;
};

} // namespace Zentrik
