#include "game/store/store_weapon_prefs.h"

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/runtime/log.h"
#include "game/store/store_weapon_settings.h"
#include "game/store/weapon_catalogue.h"
#include "prefs_fixture.h"

namespace {

using Modules::Saves::Saves;
using Modules::Store::StoreWeaponPrefs;
using Modules::Store::StoreWeaponSettings;
using platform::PreferenceSnapshot;
using platform::PreferenceValue;

nlohmann::json WeaponJson(const std::string& id, int idInt) {
    return {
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

StoreWeaponSettings Weapon(const nlohmann::json& json) {
    std::string error;
    auto weapon = StoreWeaponSettings::FromJson(json, &error);
    EXPECT_TRUE(weapon.has_value()) << error;
    return weapon.value();
}

class WeaponPrefsTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        UseSettings(_settings);
        Saves::Hammer();  // creates the registry up front, so that the store record below is the weapon's alone
        store.ResetRecord();
    }

    // Every key of the weapon "Rifle" with the first-sight values of WeaponJson.
    static PreferenceSnapshot RifleFirstSight() {
        return {
            {"Rifle", 1},
            {"RifleLocked", 1},
            {"RifleVideoAdsCount", 0},
            {"RifleIsEquip", 0},
            {"RifleIsGift", 0},
            {"RifleIdInt", 1},
            {"RiflePriceWin", 300},
            {"RiflePrice", 500},
            {"RifleDamage", 7.5f},
            {"RifleFirstDelayShot", 0.25f},
            {"RifleFireRate", 0.08f},
            {"RifleFireRateBetweenRound", 0.3f},
            {"RifleCountBulletInRound", 5},
            {"RifleTimeReload", 1.75f},
            {"RifleAmmoCapacity", 30},
        };
    }

    // The weapon's keys as the store holds them now.
    PreferenceSnapshot RifleKeys() const {
        PreferenceSnapshot keys;
        for (const auto& [key, value] : store.Snapshot())
            if (key.rfind("Rifle", 0) == 0) keys.emplace(key, value);
        return keys;
    }

    Ostrevan::GameSettings _settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
};

TEST_F(WeaponPrefsTest, FirstSightWritesEveryKeyFromTheRecordThenFlushes) {
    StoreWeaponPrefs prefs = Saves::StoreWeapon(Weapon(WeaponJson("Rifle", 1)));

    EXPECT_EQ(RifleKeys(), RifleFirstSight());
    EXPECT_EQ(store.Log(),
              (std::vector<std::string>{
                  "SetInt Rifle 1", "SetInt RifleLocked 1", "SetInt RifleVideoAdsCount 0", "Save",
                  "SetInt RifleIsEquip 0", "SetInt RifleIsGift 0", "SetInt RifleIdInt 1", "SetInt RiflePriceWin 300",
                  "SetInt RiflePrice 500", "SetFloat RifleDamage 7.5", "SetFloat RifleFirstDelayShot 0.25",
                  "SetFloat RifleFireRate 0.08", "SetFloat RifleFireRateBetweenRound 0.3",
                  "SetInt RifleCountBulletInRound 5", "SetFloat RifleTimeReload 1.75", "SetInt RifleAmmoCapacity 30",
                  "Save"}));
    EXPECT_EQ(prefs.GetKey(), "Rifle");
    EXPECT_EQ(prefs.GetIdInt(), 1);
    EXPECT_EQ(prefs.GetPriceWinCount(), 300);
    EXPECT_FLOAT_EQ(prefs.Damage(), 7.5f);
    EXPECT_EQ(prefs.CountBulletInRound(), 5);
    EXPECT_TRUE(prefs.IsLocked());
}

TEST_F(WeaponPrefsTest, AWeaponSeenBeforeKeepsEveryStoredValue) {
    Saves::StoreWeapon(Weapon(WeaponJson("Rifle", 1)));
    store.ResetRecord();

    nlohmann::json changed = WeaponJson("Rifle", 1);
    changed["_damage"] = 99.0;
    changed["_priceWin"] = 1;
    changed["_price"] = 2;
    changed["_isLocked"] = false;
    StoreWeaponPrefs again = Saves::StoreWeapon(Weapon(changed));

    EXPECT_TRUE(store.Log().empty());
    EXPECT_EQ(RifleKeys(), RifleFirstSight());
    EXPECT_FLOAT_EQ(again.Damage(), 7.5f);
}

TEST_F(WeaponPrefsTest, AnItemSeenOnlyAsAStoreItemStillGetsItsWeaponKeys) {
    const StoreWeaponSettings rifle = Weapon(WeaponJson("Rifle", 1));
    Saves::StoreItem(rifle).SetIsLocked(false);  // the store saw it first and unlocked it
    store.ResetRecord();

    StoreWeaponPrefs prefs = Saves::StoreWeapon(rifle);

    PreferenceSnapshot expected = RifleFirstSight();
    expected["RifleLocked"] = 0;  // the item keys keep their state
    EXPECT_EQ(RifleKeys(), expected);
    EXPECT_EQ(store.SaveCount(), 1);
}

TEST_F(WeaponPrefsTest, SettersWriteWithoutFlushAndAbsentKeysReadZero) {
    StoreWeaponPrefs prefs = Saves::StoreWeapon(Weapon(WeaponJson("Rifle", 1)));
    store.ResetRecord();

    prefs.SetIsEquip(true);
    prefs.SetIsGift(true);
    prefs.SetDamage(12.5f);
    prefs.SetFirstDelayShot(0.5f);
    prefs.SetFireRate(0.1f);
    prefs.SetFireRateBetweenRound(0.6f);
    prefs.SetCountBulletInRound(3);
    prefs.SetTimeReload(2.0f);
    prefs.SetAmmoCapacity(40);
    prefs.SetPriceCount(800);
    EXPECT_EQ(store.SaveCount(), 0);
    EXPECT_TRUE(prefs.IsEquip());
    EXPECT_TRUE(prefs.IsGift());
    EXPECT_FLOAT_EQ(prefs.Damage(), 12.5f);
    EXPECT_FLOAT_EQ(prefs.FirstDelayShot(), 0.5f);
    EXPECT_FLOAT_EQ(prefs.FireRate(), 0.1f);
    EXPECT_FLOAT_EQ(prefs.FireRateBetweenRound(), 0.6f);
    EXPECT_EQ(prefs.CountBulletInRound(), 3);
    EXPECT_FLOAT_EQ(prefs.TimeReload(), 2.0f);
    EXPECT_EQ(prefs.AmmoCapacity(), 40);
    EXPECT_EQ(prefs.PriceCount(), 800);
    EXPECT_EQ(store.GetInt("RifleIsEquip"), 1);
    EXPECT_EQ(store.GetInt("RiflePrice"), 800);

    store.SetInt("RifleIsGift", 2);  // only exactly 1 is a mark
    EXPECT_FALSE(prefs.IsGift());
    store.DeleteKey("RifleDamage");
    store.DeleteKey("RifleAmmoCapacity");
    EXPECT_EQ(prefs.Damage(), 0.0f);
    EXPECT_EQ(prefs.AmmoCapacity(), 0);
}

TEST_F(WeaponPrefsTest, VersionRewriteRefreshesOnlyTheStatistics) {
    StoreWeaponPrefs prefs = Saves::StoreWeapon(Weapon(WeaponJson("Rifle", 1)));
    prefs.SetDamage(20.0f);  // upgrades and decay since
    prefs.SetIsGift(true);
    prefs.SetPriceCount(900);
    prefs.SetIsLocked(false);
    store.ResetRecord();

    nlohmann::json update = WeaponJson("Rifle", 4);
    update["_damage"] = 9.0;
    update["_fireRate"] = 0.05;
    update["_countBulletInRound"] = 6;
    update["_ammoCapacity"] = 35;
    update["_priceWin"] = 10;
    update["_price"] = 20;
    prefs.ReWriteWeaponPrefs(Weapon(update));

    EXPECT_EQ(store.Log(), (std::vector<std::string>{
                               "SetFloat RifleDamage 9", "SetFloat RifleFirstDelayShot 0.25",
                               "SetFloat RifleFireRate 0.05", "SetFloat RifleFireRateBetweenRound 0.3",
                               "SetInt RifleCountBulletInRound 6", "SetFloat RifleTimeReload 1.75",
                               "SetInt RifleAmmoCapacity 35", "Save"}));
    EXPECT_TRUE(prefs.IsGift());
    EXPECT_EQ(prefs.PriceCount(), 900);
    EXPECT_EQ(prefs.GetPriceWinCount(), 300);
    EXPECT_EQ(prefs.GetIdInt(), 1);
    EXPECT_FALSE(prefs.IsLocked());
}

struct PlainItem final : Modules::Store::IItemSettings {
    std::string id = "Crate";
    const std::string& Id() const override { return id; }
    const std::string& Sprite() const override { return id; }
    int Price() const override { return 1; }
    bool IsLocked() const override { return false; }
    int VideoAdsCount() const override { return 0; }
    bool CanBeSell() const override { return true; }
};

TEST_F(WeaponPrefsTest, APlainItemCannotBackAWeaponRecord) {
    engine::LogCapture log;
    PlainItem crate;
    EXPECT_THROW(Saves::StoreWeapon(crate), std::invalid_argument);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"Crate\" is not a weapon record"));
    EXPECT_TRUE(store.Log().empty());

    const StoreWeaponSettings rifle = Weapon(WeaponJson("Rifle", 1));
    const Modules::Store::IItemSettings& asItem = rifle;
    EXPECT_EQ(Saves::StoreWeapon(asItem).GetIdInt(), 1);
}

TEST(WeaponSettingsTest, ErrorsNameTheMember) {
    struct Case {
        const char* member;
        nlohmann::json value;  // null removes the member
        const char* expected;
    };
    const Case cases[] = {
        {"_damage", nullptr, "\"_damage\" is missing"},
        {"_id", nullptr, "\"_id\" is missing"},
        {"_templateBullet", nullptr, "\"_templateBullet\" is missing"},
        {"_price", "500", "\"_price\" must be a whole number"},
        {"_ammoCapacity", 30.5, "\"_ammoCapacity\" must be a whole number"},
        {"_idInt", 4294967296LL, "\"_idInt\" is out of the int32 range"},
        {"_isLocked", 1, "\"_isLocked\" must be true or false"},
        {"_fireRate", "fast", "\"_fireRate\" must be a number"},
        {"_typeAmmo", 2, "\"_typeAmmo\" must be 0"},
        {"_typeAmmo", "Burst", "\"_typeAmmo\" must be 0"},
        {"_spriteFade", 3, "\"_spriteFade\" must be a string"},
        {"_positionPanel", nlohmann::json::array({1, 2}), "\"_positionPanel\" must be an array of three numbers"},
        {"_id", "", "\"_id\" must not be empty"},
    };
    for (const Case& c : cases) {
        nlohmann::json json = WeaponJson("Rifle", 1);
        if (c.value.is_null()) json.erase(c.member);
        else json[c.member] = c.value;
        std::string error;
        EXPECT_FALSE(StoreWeaponSettings::FromJson(json, &error).has_value()) << c.member;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.member << ": " << error;
    }

    nlohmann::json numeric = WeaponJson("Rifle", 1);
    numeric["_typeAmmo"] = 1;
    numeric["_positionPanel"] = {1.0, 2.5, -3.0};
    const StoreWeaponSettings w = Weapon(numeric);
    EXPECT_EQ(w.TypeAmmo(), Modules::Store::TypeAmmo::Auto);
    EXPECT_EQ(w.PositionPanel(), (Modules::Store::PanelPosition{1.0f, 2.5f, -3.0f}));
    EXPECT_EQ(w.SpriteSky(), "");
    EXPECT_FALSE(w.IsEquip());
}

nlohmann::json Catalogue(std::vector<nlohmann::json> weapons) { return {{"weapons", weapons}}; }

TEST(WeaponCatalogueTest, RejectsCataloguesThatBreakStoredKeysOrNumbering) {
    auto withIds = [](std::vector<std::string> ids) {
        std::vector<nlohmann::json> weapons;
        for (std::size_t i = 0; i < ids.size(); ++i) weapons.push_back(WeaponJson(ids[i], static_cast<int>(i)));
        return Catalogue(weapons);
    };
    nlohmann::json badEntry = withIds({"Default", "Rifle"});
    badEntry["weapons"][1].erase("_damage");
    nlohmann::json gap = withIds({"Default", "Rifle"});
    gap["weapons"][1]["_idInt"] = 2;
    nlohmann::json twice = withIds({"Default", "Rifle"});
    twice["weapons"][1]["_idInt"] = 0;

    struct Case {
        const char* name;
        nlohmann::json json;
        const char* expected;
    };
    const Case cases[] = {
        {"not a catalogue", nlohmann::json::array(), "\"weapons\" must be an array"},
        {"empty", Catalogue({}), "\"weapons\" is empty"},
        {"bad entry", badEntry, "weapons[1]: \"_damage\" is missing"},
        {"number gap", gap, "\"_idInt\" 2 is outside 0..1"},
        {"number twice", twice, "\"_idInt\" 0 is also the number of \"Default\""},
        {"duplicate id", withIds({"Default", "Default"}), "\"_id\" is used twice"},
        {"no Default", withIds({"Pistol", "Rifle"}), "no weapon has the id \"Default\""},
        {"id is a record key", withIds({"Default", "Level"}), "its key \"Level\" is a player-value key"},
        {"id plus suffix is a record key", withIds({"Default", "Gold"}),
         "its key \"GoldDamage\" is a player-value key"},
        {"id is a direct key", withIds({"Default", "LEVEL"}), "its key \"LEVEL\" is a player-value key"},
        {"ids overlap", withIds({"Default", "Gun", "GunPrice"}), "is also a key of item \"Gun\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Modules::Store::LoadWeaponCatalogue(c.json, "weapons.json", &error).has_value()) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.rfind("weapons.json: ", 0), 0u) << c.name << ": " << error;
    }
}

TEST(WeaponCatalogueTest, ShippedCatalogueLoads) {
    std::string error;
    auto weapons = Modules::Store::LoadWeaponCatalogueFile(ZENTRIK_ASSETS_DIR "/catalogue/weapons.json", &error);
    ASSERT_TRUE(weapons.has_value()) << error;
    ASSERT_GE(weapons->size(), 4u);
    EXPECT_EQ((*weapons)[0].Id(), "Default");
    EXPECT_EQ((*weapons)[0].IdInt(), 0);
    EXPECT_FALSE((*weapons)[0].IsLocked());
    std::set<float> damages;
    for (const StoreWeaponSettings& w : *weapons) {
        damages.insert(w.Damage());
        EXPECT_GT(w.FireRate(), 0.0f) << w.Id();
        EXPECT_GE(w.CountBulletInRound(), 1) << w.Id();
        EXPECT_GE(w.AmmoCapacity(), 1) << w.Id();
        EXPECT_FALSE(w.TemplateBullet().empty()) << w.Id();
    }
    EXPECT_EQ(damages.size(), weapons->size()) << "each weapon should play differently";

    std::string missing;
    EXPECT_FALSE(Modules::Store::LoadWeaponCatalogueFile("/nonexistent/weapons.json", &missing).has_value());
    EXPECT_NE(missing.find("/nonexistent/weapons.json: cannot be opened"), std::string::npos);
}

} // namespace
