// The weapon catalogue file (assets/catalogue/weapons.json): the weapon records of the level flow's weapon page.
//
// Format: {"weapons": [ {StoreWeaponSettings members}, ... ]}, in display order. The loader accepts a catalogue
// only when every record reads, ids are unique, the weapon numbers are exactly 0 .. count-1, a weapon "Default"
// exists (the fallback selection after an update), and no stored key of any weapon (its id alone or followed by
// an item or weapon suffix) equals a player-value key, a direct preference key or a key of another weapon:
// such a clash would silently overwrite player values. Errors name the file, the entry and the member.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/store/store_weapon_settings.h"

namespace Modules::Store {

// Reads a parsed catalogue; source names it in errors.
std::optional<std::vector<StoreWeaponSettings>> LoadWeaponCatalogue(const nlohmann::json& json,
                                                                    const std::string& source,
                                                                    std::string* error = nullptr);
// Reads and parses a catalogue file.
std::optional<std::vector<StoreWeaponSettings>> LoadWeaponCatalogueFile(const std::string& path,
                                                                        std::string* error = nullptr);

// The first clash between the stored keys of these item ids (bare id, item and weapon suffixes) and the
// player-value keys, the direct keys or each other's keys, described; nothing when there is none.
std::optional<std::string> FindItemKeyCollision(const std::vector<std::string>& itemIds);

} // namespace Modules::Store
