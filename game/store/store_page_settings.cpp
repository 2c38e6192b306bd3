/*
 * Builds the store catalogue from JSON and refuses it as a whole on the first fault. LoadFile
 * parses the file and passes it to FromJson, which reads each entry through ReadStoreItem and the
 * reader its "type" selects. Once all pages are read, CheckWeaponPage tests page 0, and
 * FindItemKeyCollision tests the ids of all pages against each other and the player's keys.
 * Helpers describe a fault relative to the entry; FromJson puts the source and position in front.
 */
#include "game/store/store_page_settings.h"

#include <fstream>
#include <functional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "game/core/json_fields.h"
#include "game/core/pref_keys.h"
#include "game/core/saves.h"
#include "game/store/entity_settings.h"
#include "game/store/store_item_settings.h"
#include "game/store/store_weapon_prefs.h"

namespace Modules::Store {
namespace {

// The empty suffix stands for the bare id. Every suffix under which an item's value is stored has
// to be listed, or FindItemKeyCollision cannot see a clash on it.
std::vector<std::string> ItemSuffixes() {
    std::vector<std::string> suffixes = {"", Saves::PrefKeys::ItemLockedSuffix,
                                         Saves::PrefKeys::ItemVideoAdsCountSuffix};
    for (const char* suffix : WeaponKeys::All) suffixes.emplace_back(suffix);
    return suffixes;
}

std::optional<StorePageSettings> Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

// Passes an empty result on as null, with error already filled by the record's FromJson. Making
// the object const keeps shared records unchangeable for all holders.
template <class T>
std::shared_ptr<const IItemSettings> Shared(std::optional<T> record) {
    if (!record) return nullptr;
    return std::make_shared<const T>(std::move(*record));
}

using ItemReader = std::function<std::shared_ptr<const IItemSettings>(const nlohmann::json&, std::string*)>;

// Maps "type" to the class that reads the entry. A new record class needs a line here, and its
// name in the message of ReadStoreItem.
const std::map<std::string, ItemReader, std::less<>>& ItemReaders() {
    static const std::map<std::string, ItemReader, std::less<>> readers = {
        {"StoreItemSettings", [](const auto& j, auto* e) { return Shared(StoreItemSettings::FromJson(j, e)); }},
        {"StoreWeaponSettings", [](const auto& j, auto* e) { return Shared(StoreWeaponSettings::FromJson(j, e)); }},
        {"WeaponData", [](const auto& j, auto* e) { return Shared(WeaponData::FromJson(j, e)); }},
        {"EntitySettings", [](const auto& j, auto* e) { return Shared(EntitySettings::FromJson(j, e)); }},
    };
    return readers;
}

// Page 0: weapon records only, numbered exactly 0 .. count-1, one of them "Default".
std::optional<std::string> CheckWeaponPage(const StorePage& page, const std::string& where) {
    const auto& items = page.Items();
    if (items.empty()) return where + ": the weapon page is empty";
    // One slot per number. As many distinct numbers as slots, all in range, must fill every slot,
    // so gaps need no check of their own. Of three weapons, 0, 1, 3 fails on the range and 0, 2, 2
    // on the slot already taken.
    std::vector<const IWeaponSettings*> byNumber(items.size(), nullptr);
    bool hasDefault = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string entry = where + ".Items[" + std::to_string(i) + "] \"" + items[i]->Id() + "\": ";
        // Tests the record's real class at run time; a plain StoreItemSettings gives null here.
        const auto* weapon = dynamic_cast<const IWeaponSettings*>(items[i].get());
        if (!weapon) return entry + "the weapon page holds weapon records only";
        const int n = weapon->IdInt();
        // Must come before byNumber is indexed, as the number comes straight from the file.
        if (n < 0 || static_cast<std::size_t>(n) >= items.size())
            return entry + "\"_idInt\" " + std::to_string(n) + " is outside 0.." + std::to_string(items.size() - 1);
        if (byNumber[n])
            return entry + "\"_idInt\" " + std::to_string(n) + " is also the number of \"" + byNumber[n]->Id() + "\"";
        byNumber[n] = weapon;
        hasDefault = hasDefault || weapon->Id() == "Default";
    }
    if (!hasDefault) return where + ": no weapon has the id \"Default\"";
    return std::nullopt;
}

} // namespace

StorePage::StorePage(std::string pageType, std::vector<std::shared_ptr<const IItemSettings>> items, std::string page)
    : _pageType(std::move(pageType)), _items(std::move(items)), _page(std::move(page)) {}

std::shared_ptr<const IItemSettings> ReadStoreItem(const nlohmann::json& json, std::string* error) {
    std::string type;
    if (!MyUtilites::ReadJsonString(json, "type", type, error)) return nullptr;
    auto reader = ItemReaders().find(type);
    if (reader == ItemReaders().end()) {
        if (error)
            *error = "\"type\" \"" + type +
                     "\" is not a record class (StoreItemSettings, StoreWeaponSettings, WeaponData, EntitySettings)";
        return nullptr;
    }
    return reader->second(json, error);
}

// Tries every id with every suffix, because two different ids can still meet in one key. If "x"
// were a suffix, the ids "Hat" and "Hatx" would both own the key "Hatx". An id given twice is
// reported as clashing with itself.
std::optional<std::string> FindItemKeyCollision(const std::vector<std::string>& itemIds) {
    std::set<std::string> reserved;
    for (const std::string& key : Saves::Saves::RecordKeys()) reserved.insert(key);
    for (const char* key : Saves::PrefKeys::DirectKeys) reserved.insert(key);

    const std::vector<std::string> suffixes = ItemSuffixes();
    std::map<std::string, std::string> owners;
    for (const std::string& id : itemIds) {
        for (const std::string& suffix : suffixes) {
            const std::string key = id + suffix;
            if (reserved.contains(key)) return "item \"" + id + "\": its key \"" + key + "\" is a player-value key";
            // An emplace that fails leaves the earlier owner in place, so the message can name
            // both items.
            auto [it, inserted] = owners.emplace(key, id);
            if (!inserted)
                return "item \"" + id + "\": its key \"" + key + "\" is also a key of item \"" + it->second + "\"";
        }
    }
    return std::nullopt;
}

std::optional<StorePageSettings> StorePageSettings::FromJson(const nlohmann::json& json, const std::string& source,
                                                             std::string* error) {
    if (!json.is_object() || !json.contains("StorePages") || !json["StorePages"].is_array())
        return Fail(error, source + ": \"StorePages\" must be an array");
    const nlohmann::json& pagesJson = json["StorePages"];
    // The weapon page check below reads pages[0] and relies on this refusal.
    if (pagesJson.empty()) return Fail(error, source + ": \"StorePages\" is empty");

    std::vector<StorePage> pages;
    // Declared outside the page loop, so an id repeated on another page is found too. The vector
    // beside it keeps catalogue order, which makes the clash reported first the earliest in the
    // file.
    std::set<std::string> ids;
    std::vector<std::string> idsInOrder;
    for (std::size_t p = 0; p < pagesJson.size(); ++p) {
        const nlohmann::json& pageJson = pagesJson[p];
        const std::string where = "StorePages[" + std::to_string(p) + "]";
        std::string pageType, page, fieldError;
        if (!MyUtilites::ReadJsonString(pageJson, "PageType", pageType, &fieldError) ||
            !MyUtilites::ReadOptionalJsonString(pageJson, "Page", page, &fieldError))
            return Fail(error, source + ": " + where + ": " + fieldError);
        if (!pageJson.contains("Items") || !pageJson["Items"].is_array())
            return Fail(error, source + ": " + where + ": \"Items\" must be an array");

        std::vector<std::shared_ptr<const IItemSettings>> items;
        for (std::size_t i = 0; i < pageJson["Items"].size(); ++i) {
            const std::string entry = where + ".Items[" + std::to_string(i) + "]";
            std::string entryError;
            std::shared_ptr<const IItemSettings> item = ReadStoreItem(pageJson["Items"][i], &entryError);
            if (!item) return Fail(error, source + ": " + entry + ": " + entryError);
            // Catches a repeated id at its own entry, before the key check would report it less
            // directly.
            if (!ids.insert(item->Id()).second)
                return Fail(error, source + ": " + entry + " \"" + item->Id() + "\": \"_id\" is used twice");
            // The id is copied before the item is moved from on the next line.
            idsInOrder.push_back(item->Id());
            items.push_back(std::move(item));
        }
        pages.emplace_back(std::move(pageType), std::move(items), std::move(page));
    }

    // Runs after all pages are read, so an unreadable entry on a later page is reported ahead of a
    // numbering fault on page 0.
    if (std::optional<std::string> fault = CheckWeaponPage(pages[0], "StorePages[0]"))
        return Fail(error, source + ": " + *fault);
    if (std::optional<std::string> clash = FindItemKeyCollision(idsInOrder)) return Fail(error, source + ": " + *clash);
    return StorePageSettings(std::move(pages));
}

std::optional<StorePageSettings> StorePageSettings::LoadFile(const std::string& path, std::string* error) {
    std::ifstream file(path);
    if (!file) return Fail(error, path + ": cannot be opened");
    // The last argument turns parse exceptions off; bad text comes back as a discarded value,
    // tested next.
    nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    if (json.is_discarded()) return Fail(error, path + ": not valid JSON");
    return FromJson(json, path, error);
}

} // namespace Modules::Store
