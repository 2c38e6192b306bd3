// A weapon record as the catalogue writes it, for tests of the store records and of the weapons' stored state.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/store/store_weapon_settings.h"

namespace zentrik_test {

// Every required member of a weapon, with distinct values; "type" is the catalogue's record class.
inline nlohmann::json WeaponJson(const std::string& id, int idInt) {
    return {
        {"type", "StoreWeaponSettings"},
        {"_id", id},
        {"_price", 500},
        {"_isLocked", true},
        {"_canBeSell", true},
        {"_videoAdsCount", 0},
        {"_idInt", idInt},
        {"_priceWin", 300},
        {"_damage", 7.5},
        {"_firstDelayShot", 0.25},
        {"_fireRate", 0.08},
        {"_fireRateBetweenRound", 0.3},
        {"_countBulletInRound", 5},
        {"_timeReload", 1.75},
        {"_ammoCapacity", 30},
        {"_typeAmmo", "Auto"},
        {"_templateBullet", "templates/projectiles/bullet.json"},
        {"_impulseBullet", 0.8},
    };
}

inline Modules::Store::StoreWeaponSettings Weapon(const nlohmann::json& json) {
    std::string error;
    auto weapon = Modules::Store::StoreWeaponSettings::FromJson(json, &error);
    EXPECT_TRUE(weapon.has_value()) << error;
    return weapon.value_or(Modules::Store::StoreWeaponSettings{});
}

} // namespace zentrik_test
