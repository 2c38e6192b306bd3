#include "game/store/store_weapon_settings.h"

#include <nlohmann/json.hpp>

#include "game/core/json_fields.h"

namespace Modules::Store {
namespace {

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
        out[i] = (*it)[i].get<float>();
    }
    return true;
}

} // namespace

std::optional<StoreWeaponSettings> StoreWeaponSettings::FromJson(const nlohmann::json& json, std::string* error) {
    if (!json.is_object()) {
        if (error) *error = "a weapon must be a JSON object";
        return std::nullopt;
    }
    using namespace MyUtilites;
    StoreWeaponSettings w;
    const bool ok = ReadJsonString(json, "_id", w._id, error) &&
                    ReadOptionalJsonString(json, "_sprite", w._sprite, error) &&
                    ReadJsonInt(json, "_price", w._price, error) &&
                    ReadJsonBool(json, "_isLocked", w._isLocked, error) &&
                    ReadJsonBool(json, "_canBeSell", w._canBeSell, error) &&
                    ReadJsonInt(json, "_videoAdsCount", w._videoAdsCount, error) &&
                    ReadJsonInt(json, "_idInt", w._idInt, error) &&
                    ReadOptionalJsonBool(json, "_isEquip", w._isEquip, error) &&
                    ReadOptionalJsonBool(json, "_isGift", w._isGift, error) &&
                    ReadJsonInt(json, "_priceWin", w._priceWin, error) &&
                    ReadJsonFloat(json, "_damage", w._damage, error) &&
                    ReadJsonFloat(json, "_firstDelayShot", w._firstDelayShot, error) &&
                    ReadJsonFloat(json, "_fireRate", w._fireRate, error) &&
                    ReadJsonFloat(json, "_fireRateBetweenRound", w._fireRateBetweenRound, error) &&
                    ReadJsonInt(json, "_countBulletInRound", w._countBulletInRound, error) &&
                    ReadJsonFloat(json, "_timeReload", w._timeReload, error) &&
                    ReadJsonInt(json, "_ammoCapacity", w._ammoCapacity, error) &&
                    ReadTypeAmmo(json, w._typeAmmo, error) &&
                    ReadJsonString(json, "_templateBullet", w._templateBullet, error) &&
                    ReadJsonFloat(json, "_impulseBullet", w._impulseBullet, error) &&
                    ReadOptionalJsonString(json, "_spriteOutline", w._spriteOutline, error) &&
                    ReadOptionalJsonString(json, "_spriteCompleteOutline", w._spriteCompleteOutline, error) &&
                    ReadOptionalJsonString(json, "_spriteFade", w._spriteFade, error) &&
                    ReadOptionalJsonString(json, "_spriteSky", w._spriteSky, error) &&
                    ReadPositionPanel(json, w._positionPanel, error) &&
                    ReadOptionalJsonString(json, "_vibrationConfig", w._vibrationConfig, error);
    if (!ok) return std::nullopt;
    if (w._id.empty()) {
        if (error) *error = "\"_id\" must not be empty";
        return std::nullopt;
    }
    return w;
}

} // namespace Modules::Store
