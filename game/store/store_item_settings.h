// StoreItemSettings: a configured plain store item, filled from one JSON object of the store catalogue.
//
// Members carry the field names, underscore included: _id, _price, _isLocked, _canBeSell and _videoAdsCount
// are required, the picture _sprite is optional. A missing or ill-typed member is an error naming it; an empty
// id is refused. Values never change after loading. The weapon records build on it (StoreWeaponSettings).
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/core/item_settings.h"

namespace Modules::Store {

// The least any catalogue entry shows: its id and its picture.
class IItem {
public:
    virtual ~IItem() = default;
    // Unique item id.
    virtual const std::string& Id() const = 0;
    // Asset path of the item's picture; empty for none.
    virtual const std::string& Sprite() const = 0;
};

class StoreItemSettings : public IItem, public virtual IItemSettings {
public:
    // Reads one item; on failure returns nothing and, when error is given, a message naming the member.
    static std::optional<StoreItemSettings> FromJson(const nlohmann::json& json, std::string* error = nullptr);

    const std::string& Id() const override { return _id; }
    const std::string& Sprite() const override { return _sprite; }
    int Price() const override { return _price; }
    bool IsLocked() const override { return _isLocked; }
    int VideoAdsCount() const override { return _videoAdsCount; }
    bool CanBeSell() const override { return _canBeSell; }

protected:
    // Reads the item members into this record; false with the error set when one does not read.
    bool ReadItemFields(const nlohmann::json& json, std::string* error);

private:
    std::string _id;
    std::string _sprite;
    int _price = 0;
    bool _isLocked = false;
    bool _canBeSell = false;
    int _videoAdsCount = 0;
};

} // namespace Modules::Store
