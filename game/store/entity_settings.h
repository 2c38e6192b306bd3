// Weapon records that also dress a figure: props (hats, bags, masks) per body part.
//
// WeaponData and EntitySettings are weapon records (StoreWeaponSettings) with the member _props, a JSON object
// from a body-part name ("Head", "Hip", "RightHand", "LeftHand") to the path of a prop template:
// {"_props": {"Head": "templates/props/cap.json"}}. _props is optional (none); a part name that is not one of the
// four, or a path that is not a non-empty string, is an error naming it. The two classes read and behave alike;
// which one an entry uses is configured data. BodyPartComponent places the props. AllEntitySettings is a
// configured list of EntitySettings ({"Settings": [..]}) that nothing reads.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/store/store_weapon_settings.h"

namespace Modules::Store {

enum class BodyPart { Head = 0, Hip = 1, RightHand = 2, LeftHand = 3 };

// Prop template path per body part, in body-part order.
using PropMap = std::map<BodyPart, std::string>;

class IEntitySettings {
public:
    virtual ~IEntitySettings() = default;
    // The props to place, by body part.
    virtual const PropMap& Props() const = 0;
};

class WeaponData final : public StoreWeaponSettings, public IEntitySettings {
public:
    // Reads one record; on failure returns nothing and, when error is given, a message naming the member.
    static std::optional<WeaponData> FromJson(const nlohmann::json& json, std::string* error = nullptr);

    const PropMap& Props() const override { return _props; }
    // Nothing to clear: the record's values are configured and never change.
    void CleareDataWeapon() {}

private:
    template <class T>
    friend std::optional<T> ReadEntityRecord(const nlohmann::json& json, std::string* error);
    PropMap _props;
};

class EntitySettings final : public StoreWeaponSettings, public IEntitySettings {
public:
    // Reads one record; on failure returns nothing and, when error is given, a message naming the member.
    static std::optional<EntitySettings> FromJson(const nlohmann::json& json, std::string* error = nullptr);

    const PropMap& Props() const override { return _props; }

private:
    template <class T>
    friend std::optional<T> ReadEntityRecord(const nlohmann::json& json, std::string* error);
    PropMap _props;
};

class AllEntitySettings {
public:
    // Reads {"Settings": [EntitySettings, ..]}; errors name the entry ("Settings[2]: ...").
    static std::optional<AllEntitySettings> FromJson(const nlohmann::json& json, std::string* error = nullptr);

    const std::vector<EntitySettings>& Settings() const { return _settings; }

private:
    std::vector<EntitySettings> _settings;
};

// The body-part name a file writes ("Head"...).
const char* BodyPartName(BodyPart part);

} // namespace Modules::Store
