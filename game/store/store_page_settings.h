// The store catalogue (assets/catalogue/weapons.json): store items page by page. Page 0 is the weapon page, the
// only one the level flow's weapon catalogue (DataGame) and the surprise box read.
//
// Format: {"StorePages": [{"PageType": "Weapons", "Page": "<page template>", "Items": [{"type": "...", ..}]}]},
// pages in page order and items in display order. Each item names its record class in "type":
// "StoreItemSettings" (a plain item), or one of the weapon records "StoreWeaponSettings", "WeaponData",
// "EntitySettings"; the other members are the record's own. "Page" (the template of the page's rectangle) is
// optional. A catalogue loads only when every page and item reads, there is at least one page, page 0 holds
// weapon records only, at least one, numbered exactly 0 .. count-1 and with a weapon "Default" among them (the
// fallback selection after an update), ids are unique over all pages, and no stored key of any item (its id
// alone or followed by an item or weapon suffix) equals a player-value key, a direct preference key or a key of
// another item: such a clash would silently overwrite player values. Errors name the file, the entry and the
// member. Records are shared and never change; a copy of the catalogue shares them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/core/item_settings.h"

namespace Modules::Store {

class StorePage {
public:
    StorePage() = default;
    StorePage(std::string pageType, std::vector<std::shared_ptr<const IItemSettings>> items, std::string page = {});

    // Matched against the store's per-page view elements.
    const std::string& PageType() const { return _pageType; }
    // The page's records in display order.
    const std::vector<std::shared_ptr<const IItemSettings>>& Items() const { return _items; }
    // Asset path of the template of the page's rectangle; empty for none.
    const std::string& Page() const { return _page; }

private:
    std::string _pageType;
    std::vector<std::shared_ptr<const IItemSettings>> _items;
    std::string _page;
};

class StorePageSettings {
public:
    StorePageSettings() = default;
    explicit StorePageSettings(std::vector<StorePage> pages) : _storePages(std::move(pages)) {}

    // Reads a parsed catalogue under the rules above; source names it in errors.
    static std::optional<StorePageSettings> FromJson(const nlohmann::json& json, const std::string& source,
                                                     std::string* error = nullptr);
    // Reads and parses a catalogue file.
    static std::optional<StorePageSettings> LoadFile(const std::string& path, std::string* error = nullptr);

    // The pages in page order; page 0 is the weapon page.
    const std::vector<StorePage>& StorePages() const { return _storePages; }

private:
    std::vector<StorePage> _storePages;
};

// Reads one catalogue entry by its "type"; null with the error set when it does not read.
std::shared_ptr<const IItemSettings> ReadStoreItem(const nlohmann::json& json, std::string* error = nullptr);

// The first clash between the stored keys of these item ids (bare id, item and weapon suffixes) and the
// player-value keys, the direct keys or each other's keys, described; nothing when there is none.
std::optional<std::string> FindItemKeyCollision(const std::vector<std::string>& itemIds);

} // namespace Modules::Store
