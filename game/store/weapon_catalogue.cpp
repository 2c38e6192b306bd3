/*
 * Loads the weapon catalogue and rejects it whole on the first problem found. The file loader
 * parses the text and passes it to LoadWeaponCatalogue, which reads the records, then checks ids
 * and numbers, and last checks the preference keys the weapons would use. Results keep the order
 * of the JSON array.
 */
#include "game/store/weapon_catalogue.h"

#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "game/core/pref_keys.h"
#include "game/core/saves.h"
#include "game/store/store_weapon_prefs.h"

namespace Modules::Store {
namespace {

// The empty suffix stands for the bare id, which is a key too. Weapon suffixes come from
// WeaponKeys::All, so one added to that list joins the collision check without a change here.
std::vector<std::string> ItemSuffixes() {
    std::vector<std::string> suffixes = {"", Saves::PrefKeys::ItemLockedSuffix,
                                         Saves::PrefKeys::ItemVideoAdsCountSuffix};
    for (const char* suffix : WeaponKeys::All) suffixes.emplace_back(suffix);
    return suffixes;
}

std::optional<std::vector<StoreWeaponSettings>> Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

} // namespace

// Ids are joined to suffixes with no separator, so different ids can form the same key: "A" with
// "Price" gives "APrice", which is also the bare key of an item called "APrice". Passing the same
// id twice is reported as a clash as well.
std::optional<std::string> FindItemKeyCollision(const std::vector<std::string>& itemIds) {
    std::set<std::string> reserved;
    for (const std::string& key : Saves::Saves::RecordKeys()) reserved.insert(key);
    for (const char* key : Saves::PrefKeys::DirectKeys) reserved.insert(key);

    const std::vector<std::string> suffixes = ItemSuffixes();
    std::map<std::string, std::string> owners;
    for (const std::string& id : itemIds) {
        for (const std::string& suffix : suffixes) {
            const std::string key = id + suffix;
            if (reserved.contains(key))
                return "item \"" + id + "\": its key \"" + key + "\" is a player-value key";
            // Remembers which id claimed the key first; a failed insert leaves that owner in place
            // for the message.
            auto [it, inserted] = owners.emplace(key, id);
            if (!inserted)
                return "item \"" + id + "\": its key \"" + key + "\" is also a key of item \"" + it->second + "\"";
        }
    }
    return std::nullopt;
}

std::optional<std::vector<StoreWeaponSettings>> LoadWeaponCatalogue(const nlohmann::json& json,
                                                                    const std::string& source, std::string* error) {
    if (!json.is_object() || !json.contains("weapons") || !json["weapons"].is_array())
        return Fail(error, source + ": \"weapons\" must be an array");
    const nlohmann::json& entries = json["weapons"];
    if (entries.empty()) return Fail(error, source + ": \"weapons\" is empty");

    std::vector<StoreWeaponSettings> weapons;
    weapons.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Collects the record's own message apart, so the source and the entry index can be put in
        // front of it.
        std::string entryError;
        std::optional<StoreWeaponSettings> weapon = StoreWeaponSettings::FromJson(entries[i], &entryError);
        if (!weapon) return Fail(error, source + ": weapons[" + std::to_string(i) + "]: " + entryError);
        weapons.push_back(std::move(*weapon));
    }

    std::set<std::string> ids;
    // Holds pointers into weapons, which is valid because that vector no longer grows from here
    // on.
    std::vector<const StoreWeaponSettings*> byNumber(weapons.size(), nullptr);
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        const StoreWeaponSettings& w = weapons[i];
        const std::string where = source + ": weapons[" + std::to_string(i) + "] \"" + w.Id() + "\": ";
        if (!ids.insert(w.Id()).second) return Fail(error, where + "\"_id\" is used twice");
        // This test must precede the byNumber lookups, which use the number as an index. Together
        // with the duplicate test it forces the numbers to be exactly 0 to count-1: with three
        // weapons, 2, 0, 1 passes, 0, 1, 3 fails here and 0, 1, 1 fails below.
        if (w.IdInt() < 0 || static_cast<std::size_t>(w.IdInt()) >= weapons.size())
            return Fail(error, where + "\"_idInt\" " + std::to_string(w.IdInt()) + " is outside 0.." +
                                   std::to_string(weapons.size() - 1));
        if (byNumber[w.IdInt()])
            return Fail(error, where + "\"_idInt\" " + std::to_string(w.IdInt()) + " is also the number of \"" +
                                   byNumber[w.IdInt()]->Id() + "\"");
        byNumber[w.IdInt()] = &w;
    }
    if (!ids.contains("Default")) return Fail(error, source + ": no weapon has the id \"Default\"");

    std::vector<std::string> idsInOrder;
    for (const StoreWeaponSettings& w : weapons) idsInOrder.push_back(w.Id());
    if (std::optional<std::string> clash = FindItemKeyCollision(idsInOrder))
        return Fail(error, source + ": " + *clash);
    return weapons;
}

std::optional<std::vector<StoreWeaponSettings>> LoadWeaponCatalogueFile(const std::string& path, std::string* error) {
    std::ifstream file(path);
    if (!file) return Fail(error, path + ": cannot be opened");
    // The false argument turns exceptions off, so malformed text comes back as a discarded value,
    // tested next.
    nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    if (json.is_discarded()) return Fail(error, path + ": not valid JSON");
    return LoadWeaponCatalogue(json, path, error);
}

} // namespace Modules::Store
