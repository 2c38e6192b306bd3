/*
 * Fills a weapon record from one JSON object. FromJson starts with a default record and hands it
 * to ReadWeaponFields, which reads the item members first and then the weapon members, stopping at
 * the first failure. Two local readers handle the members with their own formats, the ammo type
 * and the panel position. A half-filled record never leaves FromJson.
 */
#include "game/store/store_weapon_settings.h"

#include <nlohmann/json.hpp>

#include "game/core/json_fields.h"

namespace Modules::Store {
namespace {

// Accepts the exact names or their numbers: "Auto" and 1 both give Auto, while "auto" and 2 reach
// the shared error at the end. On failure out keeps its old value.
bool ReadTypeAmmo(const nlohmann::json& json, Store::TypeAmmo& out, std::string* error) {
    const char* member = "_typeAmmo";
    auto it = json.find(member);
    if (it != json.end() && it->is_string()) {
        const std::string name = it->get<std::string>();
        if (name == "Default" || name == "Auto") {
            out = name == "Auto" ? Store::TypeAmmo::Auto : Store::TypeAmmo::Default;
            return true;
        }
    } else {
        // A missing member also lands here, so ReadJsonInt decides how absence and wrong types are
        // reported.
        int value = 0;
        if (!MyUtilites::ReadJsonInt(json, member, value, error)) return false;
        if (value == 0 || value == 1) {
            out = static_cast<Store::TypeAmmo>(value);
            return true;
        }
    }
    if (error) *error = "\"_typeAmmo\" must be 0 (\"Default\") or 1 (\"Auto\")";
    return false;
}

// A missing or null member counts as success and leaves out untouched, which for a new record
// means 0, 0, 0.
bool ReadPositionPanel(const nlohmann::json& json, Store::PanelPosition& out, std::string* error) {
    auto it = json.find("_positionPanel");
    if (it == json.end() || it->is_null()) return true;
    if (!it->is_array() || it->size() != 3) {
        if (error) *error = "\"_positionPanel\" must be an array of three numbers";
        return false;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number()) {
            if (error) *error = "\"_positionPanel\" must be an array of three numbers";
            return false;
        }
        // Elements are stored as they are checked, so a bad third element fails after the first
        // two were written. The caller must drop the record on false, as FromJson does.
        out[i] = (*it)[i].get<float>();
    }
    return true;
}

} // namespace

std::optional<StoreWeaponSettings> StoreWeaponSettings::FromJson(const nlohmann::json& json, std::string* error) {
    StoreWeaponSettings weapon;
    if (!weapon.ReadWeaponFields(json, error)) return std::nullopt;
    return weapon;
}

bool StoreWeaponSettings::ReadWeaponFields(const nlohmann::json& json, std::string* error) {
    if (!ReadItemFields(json, error)) return false;
    using namespace MyUtilites;
    // The && chain stops at the first member that does not read, so error describes that one and
    // is not overwritten by later members. The order of the calls therefore decides which of
    // several mistakes is reported.
    return ReadJsonInt(json, "_idInt", _idInt, error) && ReadOptionalJsonBool(json, "_isEquip", _isEquip, error) &&
           ReadOptionalJsonBool(json, "_isGift", _isGift, error) && ReadJsonInt(json, "_priceWin", _priceWin, error) &&
           ReadJsonFloat(json, "_damage", _damage, error) &&
           ReadJsonFloat(json, "_firstDelayShot", _firstDelayShot, error) &&
           ReadJsonFloat(json, "_fireRate", _fireRate, error) &&
           ReadJsonFloat(json, "_fireRateBetweenRound", _fireRateBetweenRound, error) &&
           ReadJsonInt(json, "_countBulletInRound", _countBulletInRound, error) &&
           ReadJsonFloat(json, "_timeReload", _timeReload, error) &&
           ReadJsonInt(json, "_ammoCapacity", _ammoCapacity, error) && ReadTypeAmmo(json, _typeAmmo, error) &&
           ReadJsonString(json, "_templateBullet", _templateBullet, error) &&
           ReadJsonFloat(json, "_impulseBullet", _impulseBullet, error) &&
           ReadOptionalJsonString(json, "_spriteOutline", _spriteOutline, error) &&
           ReadOptionalJsonString(json, "_spriteCompleteOutline", _spriteCompleteOutline, error) &&
           ReadOptionalJsonString(json, "_spriteFade", _spriteFade, error) &&
           ReadOptionalJsonString(json, "_spriteSky", _spriteSky, error) &&
           ReadPositionPanel(json, _positionPanel, error) &&
           ReadOptionalJsonString(json, "_vibrationConfig", _vibrationConfig, error);
}

} // namespace Modules::Store
