/*
 * Drives the rewrite that puts a level catalogue's weapon statistics over the stored ones and then
 * checks that the weapon in use still exists. Each test gets a new catalogue in an engine world,
 * prepares the store through the player records, calls the rewrite by hand and compares the raw
 * keys. Game settings have to be in place before the first record is touched, and the rewrite is
 * given its catalogue before it runs. The cases cover a weapon of another page, a vanished
 * selection and a catalogue with gaps.
 */
#include "game/level/rewrite_weapon_save.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/level/data_game.h"
#include "game/store/store_page_settings.h"
#include "game/store/store_weapon_prefs.h"
#include "prefs_fixture.h"
#include "weapon_json.h"

namespace {

using Modules::Saves::Saves;
using Modules::Store::StorePage;
using Modules::Store::StorePageSettings;
using Modules::Store::StoreWeaponSettings;
using platform::PreferenceSnapshot;
using zentrik_test::Weapon;
using zentrik_test::WeaponJson;

std::shared_ptr<const Modules::Store::IItemSettings> Shared(const nlohmann::json& json) {
    return std::make_shared<const StoreWeaponSettings>(Weapon(json));
}

// Takes the JSON by value, so the caller's object stays as it was. A weapon built without this
// override has the helper's damage, which the tests expect to find stored as 7.5.
nlohmann::json WithDamage(nlohmann::json json, float damage) {
    json["_damage"] = damage;
    return json;
}

// A level catalogue of "Default" (0) and "Rifle" (1), and a second page whose weapon "Saber" the level flow never
// reads; "Saber" shares "Rifle"'s number to show the lookups stay on page 0.
class ReWriteWeaponSaveTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        // Comes before any use of the player records, because a record asked for without game
        // settings throws.
        UseSettings(_settings);
        auto* data = world.CreateGameObject("DataGame")->AddComponent<Ostrevan::DataGame>();
        data->SetCatalogue(
            StorePageSettings({StorePage("Weapons", {Shared(WithDamage(WeaponJson("Default", 0), 10.0f)),
                                                     Shared(WeaponJson("Rifle", 1))}),
                               StorePage("Skins", {Shared(WithDamage(WeaponJson("Saber", 1), 40.0f))})}));
        catalogue = data;
        rewrite = world.CreateGameObject("Initialize")->AddComponent<Modules::Store::ReWriteWeaponSave>();
        rewrite->SetDataGame(data);
    }

    PreferenceSnapshot KeysOf(const std::string& id) const {
        PreferenceSnapshot keys;
        // With a start position of 0, rfind can match only at the front, so this is a prefix test:
        // for "Default" it accepts "DefaultDamage" and rejects "SelectedStoreItem".
        for (const auto& [key, value] : store.Snapshot())
            if (key.rfind(id, 0) == 0) keys.emplace(key, value);
        return keys;
    }

    Ostrevan::GameSettings _settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
    engine::World world;
    Ostrevan::DataGame* catalogue = nullptr;
    Modules::Store::ReWriteWeaponSave* rewrite = nullptr;
};

TEST_F(ReWriteWeaponSaveTest, OnlyTheWeaponPageIsReadAndRewritten) {
    EXPECT_EQ(catalogue->Count(), 2);
    EXPECT_EQ(catalogue->GetWeaponByIdInt(1)->Id(), "Rifle");
    EXPECT_EQ(catalogue->GetWeaponById("Saber"), nullptr);
    EXPECT_EQ(catalogue->Catalogue().StorePages().size(), 2u);

    Saves::SelectedStoreItem().SetValue("Rifle");
    Saves::StoreWeapon(*catalogue->GetWeaponById("Rifle")).SetDamage(2.0f); // upgrades and decay since
    // Reached through its page because the lookup by id does not find it. Storing 1.0 for it,
    // while its catalogue entry says 40, makes an unwanted rewrite visible.
    const auto& saber = *catalogue->Catalogue().StorePages()[1].Items()[0];
    Saves::StoreWeapon(saber).SetDamage(1.0f);
    // Clears the write counts but keeps the stored values, so the counts below belong to the
    // rewrite alone. Without it, the SetDamage call on "Saber" would already have been counted.
    store.ResetRecord();

    ASSERT_TRUE(rewrite->ReWriteWeaponSaves());
    EXPECT_EQ(store.GetFloat("RifleDamage"), 7.5f);
    EXPECT_EQ(store.GetFloat("SaberDamage"), 1.0f) << "a weapon of another page keeps its stored statistics";
    EXPECT_EQ(store.SetCount("SaberDamage"), 0);
    // A weapon the store had never seen is first seen by the rewrite: every key, then the rewrite.
    EXPECT_EQ(KeysOf("Default"), (PreferenceSnapshot{
                                     {"Default", 1},
                                     {"DefaultLocked", 1},
                                     {"DefaultVideoAdsCount", 0},
                                     {"DefaultIsEquip", 0},
                                     {"DefaultIsGift", 0},
                                     {"DefaultIdInt", 0},
                                     {"DefaultPriceWin", 300},
                                     {"DefaultPrice", 500},
                                     {"DefaultDamage", 10.0f},
                                     {"DefaultFirstDelayShot", 0.25f},
                                     {"DefaultFireRate", 0.08f},
                                     {"DefaultFireRateBetweenRound", 0.3f},
                                     {"DefaultCountBulletInRound", 5},
                                     {"DefaultTimeReload", 1.75f},
                                     {"DefaultAmmoCapacity", 30},
                                 }));
    EXPECT_EQ(store.SetCount("DefaultDamage"), 2) << "first sight, then the rewrite";
    EXPECT_EQ(store.GetString("SelectedStoreItem"), "Rifle");
}

TEST_F(ReWriteWeaponSaveTest, AWeaponInUseThatIsNoLongerInTheCatalogueFallsBackToDefault) {
    struct Case {
        const char* selected;
        const char* trial;
        const char* expected;
    };
    const Case cases[] = {
        {"Laser", "", "Default"},      // removed by the update
        {"", "", "Default"},           // never set
        {"Saber", "", "Default"},      // a weapon of another page is not in the level catalogue
        {"Rifle", "", "Rifle"},        // still there
        {"Laser", "Rifle", "Laser"},   // the weapon in use is the trial weapon, which is there
        {"Rifle", "Laser", "Default"}, // the trial weapon is gone: the weapon in use is lost
    };
    // One store serves all the rows, so both values are set again on each pass. With "Laser"
    // selected and "Rifle" on trial, the lookup is for "Rifle" and succeeds, so "Laser" stays;
    // with the two swapped it fails, and the selection becomes "Default" although "Rifle" exists.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selected) + " / " + c.trial);
        Saves::SelectedStoreItem().SetValue(c.selected);
        Saves::SelectedTryGunItem().SetValue(c.trial);
        ASSERT_TRUE(rewrite->ReWriteWeaponSaves());
        EXPECT_EQ(Saves::SelectedStoreItem().Value(), c.expected);
        // Reads the raw key as well as the record, so a fallback that changed one and not the
        // other would be caught.
        EXPECT_EQ(store.GetString("SelectedStoreItem"), c.expected);
        EXPECT_EQ(Saves::SelectedTryGunItem().Value(), c.trial) << "the trial weapon is not the rewrite's";
    }
}

// The loader refuses such catalogues; one handed over by code is reported line by line and never crashes.
TEST_F(ReWriteWeaponSaveTest, AGapInTheNumbersOrAMissingDefaultIsReported) {
    // Two weapons mean that numbers 0 and 1 are asked for: 0 is missing and gets logged, 1 is
    // "Rifle" and is rewritten, and 3 lies outside the range.
    catalogue->SetWeapons({Weapon(WeaponJson("Rifle", 1)), Weapon(WeaponJson("Laser", 3))});
    // "Pistol" is not in this catalogue, so the fallback is tried. As there is no "Default"
    // either, the selection is left as it was.
    Saves::SelectedStoreItem().SetValue("Pistol");
    engine::LogCapture log;
    // Still true with both errors logged: a gap does not make the rewrite report failure.
    EXPECT_TRUE(rewrite->ReWriteWeaponSaves());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the catalogue has no weapon number 0"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the catalogue has no weapon \"Default\" to select"));
    EXPECT_EQ(store.GetFloat("RifleDamage"), 7.5f) << "the numbers that exist are rewritten";
    // The first sight of a weapon writes all its keys, so one absent key is enough to show that
    // "Laser" was not touched.
    EXPECT_FALSE(store.HasKey("LaserPrice")) << "numbers past the count are not reached";
    EXPECT_EQ(Saves::SelectedStoreItem().Value(), "Pistol");
}

} // namespace
