/*
 * Fills a plain store item from JSON and refuses it at the first member that does not read.
 * FromJson works on a local record, so a half-filled one never reaches the caller.
 */
#include "game/store/store_item_settings.h"

#include <nlohmann/json.hpp>

#include "game/core/json_fields.h"

namespace Modules::Store {

std::optional<StoreItemSettings> StoreItemSettings::FromJson(const nlohmann::json& json, std::string* error) {
    StoreItemSettings item;
    if (!item.ReadItemFields(json, error)) return std::nullopt;
    return item;
}

bool StoreItemSettings::ReadItemFields(const nlohmann::json& json, std::string* error) {
    if (!json.is_object()) {
        if (error) *error = "an item must be a JSON object";
        return false;
    }
    using namespace MyUtilites;
    // The chain stops at the first failure, whose message stays in error. Members read before it
    // keep their new values.
    const bool ok = ReadJsonString(json, "_id", _id, error) &&
                    ReadOptionalJsonString(json, "_sprite", _sprite, error) &&
                    ReadJsonInt(json, "_price", _price, error) && ReadJsonBool(json, "_isLocked", _isLocked, error) &&
                    ReadJsonBool(json, "_canBeSell", _canBeSell, error) &&
                    ReadJsonInt(json, "_videoAdsCount", _videoAdsCount, error);
    if (!ok) return false;
    // Stored keys start with the id, so an empty one would leave bare suffixes as keys.
    if (_id.empty()) {
        if (error) *error = "\"_id\" must not be empty";
        return false;
    }
    return true;
}

} // namespace Modules::Store
