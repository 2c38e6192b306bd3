/*
 * Owns the Location objects and answers which one is current and which one follows. Awake fills
 * the list from the files in their given order, and the position in that list is the unlock order.
 * The lookups go through PositionOf, whose -1 for an unknown id makes the first location the next
 * one. The current location is kept only as an id in the saves, so it may name a location that did
 * not load.
 */
#include "game/meta/location_manager.h"

#include <set>

#include "engine/assets/registry.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/saves.h"

namespace Zentrik {

using Modules::Saves::Saves;

LocationManager* LocationManager::Find() {
    engine::World* world = engine::World::Current();
    return world ? world->FindObjectOfType<LocationManager>(true) : nullptr;
}

void LocationManager::Awake() {
    // Destroys the locations of an earlier call, and with them whatever the pointers handed out
    // before referred to.
    _loaded.clear();
    const engine::Registry* registry = engine::Registry::Current();
    const std::string root = engine::Application::assetsPath();
    std::set<std::string> ids;
    for (const engine::AssetRef& file : _locations) {
        std::string error;
        nlohmann::json document;
        std::unique_ptr<Location> location;
        if (!registry) {
            error = engine::AssetFileName(root, file.path) + ": there is no type registry";
        } else if (engine::ReadAssetJson(root, file.path, document, error)) {
            location = ReadLocationFile(document, *registry, root, error);
            if (!location) error = engine::AssetFileName(root, file.path) + ": " + error;
        }
        // An id is entered only for a location that was read, so a failed file does not block its
        // id. With ids a, b, a the third file is dropped and the list holds a and b.
        if (location && !ids.insert(location->Id()).second) {
            error = engine::AssetFileName(root, file.path) + ": /_id: '" + location->Id() +
                    "' is the id of an earlier location";
            location.reset();
        }
        if (!location) {
            engine::Debug::LogError("LocationManager: " + error + "; the location is left out");
            continue;
        }
        _loaded.push_back(std::move(location));
    }
}

std::string LocationManager::GetCurrentLocationId() const {
    const std::string& stored = Saves::Location().Value();
    // The stored id is returned without a check against the list; GetCurrentLocation logs it and
    // returns null if nothing matches.
    if (!stored.empty()) return stored;
    return _loaded.empty() ? std::string() : _loaded.front()->Id();
}

int LocationManager::PositionOf(const std::string& locationID) const {
    for (size_t i = 0; i < _loaded.size(); ++i)
        if (_loaded[i]->Id() == locationID) return static_cast<int>(i);
    return -1;
}

Location* LocationManager::FindLocation(const std::string& locationID) const {
    const int position = PositionOf(locationID);
    return position < 0 ? nullptr : _loaded[static_cast<size_t>(position)].get();
}

Location* LocationManager::GetCurrentLocation() const {
    const std::string id = GetCurrentLocationId();
    Location* location = FindLocation(id);
    if (!location) engine::Debug::LogError("Location " + id + " doesn't exist");
    return location;
}

Location* LocationManager::GetNextLocation(const std::string& locationID) const {
    const int position = PositionOf(locationID);
    // With three locations, position 2 gives 3 >= 3 and there is no next one. An empty list gives
    // -1 + 1 = 0 >= 0 and ends here too.
    if (position + 1 >= static_cast<int>(_loaded.size())) {
        engine::Debug::LogError("Next location doesn't exist");
        return nullptr;
    }
    return _loaded[static_cast<size_t>(position + 1)].get();
}

bool LocationManager::IsNextLocationAvailable(const std::string& locationID) const {
    // The size is cast before the subtraction so that the comparison stays signed: an unknown id
    // in an empty list gives -1 < -1, which is false.
    return PositionOf(locationID) < static_cast<int>(_loaded.size()) - 1;
}

// After the last location the stored id stays as it is, though GetNextLocation still logs the
// error.
void LocationManager::GetNextLocationSave() {
    if (Location* next = GetNextLocation()) Saves::Location().SetValue(next->Id());
}

} // namespace Zentrik
