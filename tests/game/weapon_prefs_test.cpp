/*
 * Checks how a weapon's state is kept in the preferences, under keys made of the weapon's id and a
 * suffix. Saves::StoreWeapon fills in the keys from the catalogue record the first time it sees a
 * weapon and afterwards leaves the stored values alone; the StoreWeaponPrefs it returns reads and
 * writes those keys. The tests look at two things: the resulting keys, and the store's log of
 * writes and flushes, which also fixes their order. ResetRecord separates the preparation from the
 * writes under test.
 */
#include "game/store/store_weapon_prefs.h"

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/runtime/log.h"
#include "game/store/store_weapon_settings.h"
#include "prefs_fixture.h"
#include "weapon_json.h"

namespace {

using Modules::Saves::Saves;
using Modules::Store::StoreWeaponPrefs;
using Modules::Store::StoreWeaponSettings;
using platform::PreferenceSnapshot;
using platform::PreferenceValue;
using zentrik_test::Weapon;
using zentrik_test::WeaponJson;

class WeaponPrefsTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        // The settings have to be in place before the first use of Saves on the next line.
        UseSettings(_settings);
        Saves::Hammer(); // creates the registry up front, so that the store record below is the weapon's alone
        store.ResetRecord();
    }

    // Every key of the weapon "Rifle" with the first-sight values of WeaponJson.
    static PreferenceSnapshot RifleFirstSight() {
        // The bare id is a key too, with the value 1. IsEquip and IsGift have no member in the
        // record and start at 0. Integers and floats are kept apart, matching the SetInt and
        // SetFloat calls in the log.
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
        // The store also holds keys that are not the weapon's, so only those starting with the id
        // are taken; rfind with position 0 matches at the start of the key alone. A second weapon
        // whose id begins with "Rifle" would be mixed in.
        for (const auto& [key, value] : store.Snapshot())
            if (key.rfind("Rifle", 0) == 0) keys.emplace(key, value);
        return keys;
    }

    Ostrevan::GameSettings _settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
};

TEST_F(WeaponPrefsTest, FirstSightWritesEveryKeyFromTheRecordThenFlushes) {
    StoreWeaponPrefs prefs = Saves::StoreWeapon(Weapon(WeaponJson("Rifle", 1)));

    EXPECT_EQ(RifleKeys(), RifleFirstSight());
    // Two stages, each with its own flush: first the three keys that a store item has, then the
    // twelve that only a weapon has. Moving a write across the first Save changes what is on disk
    // if the program stops in between.
    EXPECT_EQ(store.Log(),
              (std::vector<std::string>{"SetInt Rifle 1", "SetInt RifleLocked 1", "SetInt RifleVideoAdsCount 0", "Save",
                                        "SetInt RifleIsEquip 0", "SetInt RifleIsGift 0", "SetInt RifleIdInt 1",
                                        "SetInt RiflePriceWin 300", "SetInt RiflePrice 500", "SetFloat RifleDamage 7.5",
                                        "SetFloat RifleFirstDelayShot 0.25", "SetFloat RifleFireRate 0.08",
                                        "SetFloat RifleFireRateBetweenRound 0.3", "SetInt RifleCountBulletInRound 5",
                                        "SetFloat RifleTimeReload 1.75", "SetInt RifleAmmoCapacity 30", "Save"}));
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
    // Each changed member differs from the first record, so a single value copied again would show
    // up in the keys.
    changed["_damage"] = 99.0;
    changed["_priceWin"] = 1;
    changed["_price"] = 2;
    changed["_isLocked"] = false;
    StoreWeaponPrefs again = Saves::StoreWeapon(Weapon(changed));

    // Not even a flush happens for a weapon already known.
    EXPECT_TRUE(store.Log().empty());
    EXPECT_EQ(RifleKeys(), RifleFirstSight());
    EXPECT_FLOAT_EQ(again.Damage(), 7.5f);
}

TEST_F(WeaponPrefsTest, AnItemSeenOnlyAsAStoreItemStillGetsItsWeaponKeys) {
    const StoreWeaponSettings rifle = Weapon(WeaponJson("Rifle", 1));
    // This creates the three item keys only and then sets RifleLocked to 0.
    Saves::StoreItem(rifle).SetIsLocked(false); // the store saw it first and unlocked it
    store.ResetRecord();

    StoreWeaponPrefs prefs = Saves::StoreWeapon(rifle);

    PreferenceSnapshot expected = RifleFirstSight();
    expected["RifleLocked"] = 0; // the item keys keep their state
    EXPECT_EQ(RifleKeys(), expected);
    // One flush, not two: the item stage is skipped and only the weapon keys are added. Whether
    // those exist must therefore be decided apart from the bare "Rifle" key, or the weapon would
    // be left without its statistics.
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
    // The setters leave flushing to the caller, so several changes can share one Save.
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
    // SetPriceCount writes "RiflePrice"; the win price has a key of its own, "RiflePriceWin".
    EXPECT_EQ(store.GetInt("RiflePrice"), 800);

    store.SetInt("RifleIsGift", 2); // only exactly 1 is a mark
    EXPECT_FALSE(prefs.IsGift());
    store.DeleteKey("RifleDamage");
    store.DeleteKey("RifleAmmoCapacity");
    // The getters read the store on each call. With the key gone they give 0, not the record's 7.5
    // or an earlier value.
    EXPECT_EQ(prefs.Damage(), 0.0f);
    EXPECT_EQ(prefs.AmmoCapacity(), 0);
}

TEST_F(WeaponPrefsTest, VersionRewriteRefreshesOnlyTheStatistics) {
    StoreWeaponPrefs prefs = Saves::StoreWeapon(Weapon(WeaponJson("Rifle", 1)));
    // These changes fall in two groups: damage and fire rate are statistics and will be
    // overwritten, while the marks, the price and the lock belong to the player's progress and
    // must survive.
    prefs.SetDamage(20.0f); // upgrades and decay since
    prefs.SetFireRate(0.5f);
    prefs.SetIsEquip(true); // both reservation marks set
    prefs.SetIsGift(true);
    prefs.SetPriceCount(900); // the gift bar's price
    prefs.SetIsLocked(false);
    store.ResetRecord();

    // The number, the win price and the price differ from the stored ones as well, so copying them
    // by mistake would be noticed.
    nlohmann::json update = WeaponJson("Rifle", 4);
    update["_damage"] = 9.0;
    update["_firstDelayShot"] = 0.5;
    update["_fireRate"] = 0.05;
    update["_fireRateBetweenRound"] = 0.4;
    update["_countBulletInRound"] = 6;
    update["_timeReload"] = 2.25;
    update["_ammoCapacity"] = 35;
    update["_priceWin"] = 10;
    update["_price"] = 20;
    prefs.ReWriteWeaponPrefs(Weapon(update));

    // Seven statistics and one flush. All seven are written whatever the store held: the damage of
    // 20 becomes 9.
    EXPECT_EQ(store.Log(),
              (std::vector<std::string>{"SetFloat RifleDamage 9", "SetFloat RifleFirstDelayShot 0.5",
                                        "SetFloat RifleFireRate 0.05", "SetFloat RifleFireRateBetweenRound 0.4",
                                        "SetInt RifleCountBulletInRound 6", "SetFloat RifleTimeReload 2.25",
                                        "SetInt RifleAmmoCapacity 35", "Save"}));
    PreferenceSnapshot expected = RifleFirstSight();
    // The unlocking is kept although the update still says locked; the number likewise stays 1 and
    // does not become 4.
    expected["RifleLocked"] = 0;
    expected["RifleIsEquip"] = 1;
    expected["RifleIsGift"] = 1;
    expected["RiflePrice"] = 900;
    expected["RifleDamage"] = 9.0f;
    expected["RifleFirstDelayShot"] = 0.5f;
    expected["RifleFireRate"] = 0.05f;
    expected["RifleFireRateBetweenRound"] = 0.4f;
    expected["RifleCountBulletInRound"] = 6;
    expected["RifleTimeReload"] = 2.25f;
    expected["RifleAmmoCapacity"] = 35;
    EXPECT_EQ(RifleKeys(), expected) << "the number, PriceWin, Price, the marks and the item keys are kept";
}

// The smallest item that satisfies the interface without being a weapon record. Sprite returns the
// id because it must give a reference to a string that outlives the call.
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
    // The item is refused before the first write, so not even its three item keys are left behind.
    EXPECT_TRUE(store.Log().empty());

    const StoreWeaponSettings rifle = Weapon(WeaponJson("Rifle", 1));
    // Seen through the interface the rifle is still accepted: what counts is the object's actual
    // type, not the type of the reference.
    const Modules::Store::IItemSettings& asItem = rifle;
    EXPECT_EQ(Saves::StoreWeapon(asItem).GetIdInt(), 1);
}

} // namespace
