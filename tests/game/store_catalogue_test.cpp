/*
 * Checks how store records, pages and whole catalogues are read from JSON, and which message each
 * kind of bad input gives. Readers return an empty result on failure and put the reason into the
 * error string the caller passes. Most bad cases start from a valid record or catalogue and break
 * one thing, so the message can have one cause, and they look for a fragment of the message
 * instead of the full text. Record errors name the member, and the page and list readers add the
 * position, such as StorePages[0].Items[1]. The last test loads the shipped catalogue through the
 * same path.
 */
#include "game/store/store_page_settings.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/store/entity_settings.h"
#include "game/store/store_item_settings.h"
#include "game/store/store_weapon_settings.h"
#include "weapon_json.h"

namespace {

using Modules::Store::BodyPart;
using Modules::Store::IEntitySettings;
using Modules::Store::IWeaponSettings;
using Modules::Store::StorePageSettings;
using Modules::Store::StoreWeaponSettings;
using zentrik_test::Weapon;
using zentrik_test::WeaponJson;

// Each case changes one member of a valid weapon record and expects a message that names that
// member.
TEST(WeaponSettingsTest, ErrorsNameTheMember) {
    struct Case {
        const char* member;
        nlohmann::json value; // null removes the member
        const char* expected;
    };
    // 4294967296 is 2 to the power of 32 and would become 0 if cut to 32 bits, so the range has to
    // be checked before narrowing. Numbers are not rounded and 1 is not taken for true: 30.5 fails
    // as a whole number and 1 as a flag.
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
        // Null is the mark for removal, so this table cannot hold a case where the member is
        // present with the value null.
        if (c.value.is_null())
            json.erase(c.member);
        else
            json[c.member] = c.value;
        std::string error;
        EXPECT_FALSE(StoreWeaponSettings::FromJson(json, &error).has_value()) << c.member;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.member << ": " << error;
    }

    // The ammo type is also accepted as a number, here 1 for Auto.
    nlohmann::json numeric = WeaponJson("Rifle", 1);
    numeric["_typeAmmo"] = 1;
    // These three values are exact as floats, so the comparison below needs no tolerance.
    numeric["_positionPanel"] = {1.0, 2.5, -3.0};
    const StoreWeaponSettings w = Weapon(numeric);
    EXPECT_EQ(w.TypeAmmo(), Modules::Store::TypeAmmo::Auto);
    EXPECT_EQ(w.PositionPanel(), (Modules::Store::PanelPosition{1.0f, 2.5f, -3.0f}));
    EXPECT_EQ(w.SpriteSky(), "");
    EXPECT_FALSE(w.IsEquip());
}

// The member "type" picks the record class, and callers learn what they got by casting to an
// interface. A plain item is therefore told from a weapon by a null cast, not by a flag.
TEST(StoreRecordsTest, EachRecordClassReadsAsItsType) {
    nlohmann::json plain = {{"type", "StoreItemSettings"},
                            {"_id", "Crate"},
                            {"_price", 40},
                            {"_isLocked", false},
                            {"_canBeSell", true},
                            {"_videoAdsCount", 3},
                            {"_sprite", "sprites/crate.png"}};
    std::string error;
    auto item = Modules::Store::ReadStoreItem(plain, &error);
    ASSERT_TRUE(item) << error;
    EXPECT_EQ(item->Id(), "Crate");
    EXPECT_EQ(item->Sprite(), "sprites/crate.png");
    EXPECT_EQ(item->Price(), 40);
    EXPECT_FALSE(item->IsLocked());
    EXPECT_EQ(item->VideoAdsCount(), 3);
    EXPECT_TRUE(item->CanBeSell());
    EXPECT_EQ(dynamic_cast<const IWeaponSettings*>(item.get()), nullptr) << "a plain item is no weapon";
    EXPECT_NE(dynamic_cast<const Modules::Store::IItem*>(item.get()), nullptr);

    auto weapon = Modules::Store::ReadStoreItem(WeaponJson("Rifle", 1), &error);
    ASSERT_TRUE(weapon) << error;
    // Must hold before the next line, where a failed cast to a reference would throw.
    ASSERT_NE(dynamic_cast<const IWeaponSettings*>(weapon.get()), nullptr);
    EXPECT_FLOAT_EQ(dynamic_cast<const IWeaponSettings&>(*weapon).Damage(), 7.5f);
    EXPECT_EQ(dynamic_cast<const IEntitySettings*>(weapon.get()), nullptr);

    // Both type names give the same kind of record: a weapon that also has props.
    for (const char* type : {"WeaponData", "EntitySettings"}) {
        SCOPED_TRACE(type);
        nlohmann::json json = WeaponJson("Ninja", 2);
        json["type"] = type;
        json["_props"] = {{"RightHand", "props/glove.json"}, {"Head", "props/mask.json"}};
        auto entity = Modules::Store::ReadStoreItem(json, &error);
        ASSERT_TRUE(entity) << error;
        const auto* props = dynamic_cast<const IEntitySettings*>(entity.get());
        ASSERT_NE(props, nullptr);
        // The text keys of the JSON object have become BodyPart values.
        EXPECT_EQ(props->Props(), (Modules::Store::PropMap{{BodyPart::Head, "props/mask.json"},
                                                           {BodyPart::RightHand, "props/glove.json"}}));
        ASSERT_NE(dynamic_cast<const IWeaponSettings*>(entity.get()), nullptr);
        EXPECT_EQ(dynamic_cast<const IWeaponSettings&>(*entity).IdInt(), 2);
        json.erase("_props");
        // Assigning to entity releases the first record, so props must not be used from here on;
        // the last check casts again.
        entity = Modules::Store::ReadStoreItem(json, &error);
        ASSERT_TRUE(entity) << error;
        EXPECT_TRUE(dynamic_cast<const IEntitySettings&>(*entity).Props().empty()) << "props are optional";
    }

    nlohmann::json all = {{"Settings", {WeaponJson("A", 0), WeaponJson("B", 1)}}};
    auto list = Modules::Store::AllEntitySettings::FromJson(all, &error);
    ASSERT_TRUE(list) << error;
    ASSERT_EQ(list->Settings().size(), 2u);
    EXPECT_EQ(list->Settings()[1].Id(), "B");
    // Breaks the second entry, so the message must carry index 1. One bad entry fails the whole
    // list, and the good first entry is not returned.
    all["Settings"][1].erase("_damage");
    EXPECT_FALSE(Modules::Store::AllEntitySettings::FromJson(all, &error));
    EXPECT_NE(error.find("Settings[1]: \"_damage\" is missing"), std::string::npos) << error;
}

TEST(StoreRecordsTest, BadEntriesAreErrorsNamingTheMember) {
    nlohmann::json untyped = WeaponJson("Rifle", 1);
    untyped.erase("type");
    nlohmann::json unknown = WeaponJson("Rifle", 1);
    unknown["type"] = "Weapon";
    // Has every member of a plain item except the price, so the error comes from the price and not
    // from another gap.
    nlohmann::json plainWithoutPrice = {{"type", "StoreItemSettings"},
                                        {"_id", "Crate"},
                                        {"_isLocked", false},
                                        {"_canBeSell", true},
                                        {"_videoAdsCount", 0}};
    // The type is changed along with the props, because the plain weapon type gives a record
    // without props.
    auto withProps = [](nlohmann::json props) {
        nlohmann::json json = WeaponJson("Ninja", 1);
        json["type"] = "WeaponData";
        json["_props"] = std::move(props);
        return json;
    };
    struct Case {
        const char* name;
        nlohmann::json json;
        const char* expected;
    };
    // An empty path and a path that is not a string share one message, while an unknown body part
    // is reported by its key.
    const Case cases[] = {
        {"no type", untyped, "\"type\" is missing"},
        {"unknown type", unknown, "\"type\" \"Weapon\" is not a record class"},
        {"plain item without price", plainWithoutPrice, "\"_price\" is missing"},
        {"props not a map", withProps(nlohmann::json::array()), "\"_props\" must be an object"},
        {"unknown body part", withProps({{"Tail", "props/tail.json"}}), "\"Tail\" is not a body part"},
        {"empty prop path", withProps({{"Hip", ""}}), "\"Hip\" must be the path of a prop template"},
        {"prop path not a string", withProps({{"Hip", 3}}), "\"Hip\" must be the path of a prop template"},
    };
    for (const Case& c : cases) {
        // A new string for each case, so that a message left from the case before cannot satisfy
        // the check.
        std::string error;
        EXPECT_FALSE(Modules::Store::ReadStoreItem(c.json, &error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
}

// The items come as a vector because an empty one turns into an empty JSON array, which the case
// of the empty weapon page needs.
nlohmann::json Page(const std::string& type, std::vector<nlohmann::json> items) {
    return {{"PageType", type}, {"Items", items}};
}
// An empty vector gives "StorePages" as an empty array, so the reader reports that it is empty and
// not that it is missing.
nlohmann::json Catalogue(std::vector<nlohmann::json> pages) { return {{"StorePages", pages}}; }
// A valid item in which only the id varies; it has no weapon members, so the weapon page must
// refuse it.
nlohmann::json PlainItem(const std::string& id) {
    return {{"type", "StoreItemSettings"}, {"_id", id},          {"_price", 10},
            {"_isLocked", true},           {"_canBeSell", true}, {"_videoAdsCount", 0}};
}

TEST(StorePageSettingsTest, PagesAndItemsKeepTheirOrder) {
    // Saber has the number 7 and still loads, because the run of numbers from 0 is required of the
    // weapon page and not of later pages.
    nlohmann::json skins = Page("Skins", {PlainItem("Hat"), WeaponJson("Saber", 7)});
    skins["Page"] = "templates/store/page_skins.json";
    // Rifle with number 1 stands before Default with number 0: the order comes from the file, and
    // a number need not match its position.
    nlohmann::json json = Catalogue({Page("Weapons", {WeaponJson("Rifle", 1), WeaponJson("Default", 0)}), skins});
    std::string error;
    auto catalogue = StorePageSettings::FromJson(json, "store.json", &error);
    ASSERT_TRUE(catalogue) << error;
    const auto& pages = catalogue->StorePages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].PageType(), "Weapons");
    EXPECT_EQ(pages[0].Page(), "");
    EXPECT_EQ(pages[1].PageType(), "Skins");
    EXPECT_EQ(pages[1].Page(), "templates/store/page_skins.json");
    std::vector<std::string> ids;
    for (const auto& page : pages)
        for (const auto& item : page.Items()) ids.push_back(item->Id());
    EXPECT_EQ(ids, (std::vector<std::string>{"Rifle", "Default", "Hat", "Saber"}));

    // Copies hold pointers to the same records, so copying a catalogue is cheap and the addresses
    // are equal.
    const StorePageSettings copy = *catalogue;
    EXPECT_EQ(copy.StorePages()[1].Items()[0].get(), pages[1].Items()[0].get()) << "a copy shares the records";
}

TEST(StorePageSettingsTest, RejectsCataloguesThatBreakStoredKeysOrNumbering) {
    // Numbers the weapons by position, 0 to n - 1, so a catalogue from here breaks no numbering
    // rule until a case changes it.
    auto withIds = [](std::vector<std::string> ids) {
        std::vector<nlohmann::json> weapons;
        for (std::size_t i = 0; i < ids.size(); ++i) weapons.push_back(WeaponJson(ids[i], static_cast<int>(i)));
        return Catalogue({Page("Weapons", weapons)});
    };
    nlohmann::json badEntry = withIds({"Default", "Rifle"});
    badEntry["StorePages"][0]["Items"][1].erase("_damage");
    nlohmann::json gap = withIds({"Default", "Rifle"});
    // Two weapons may use the numbers 0 and 1, so 2 leaves a gap and is outside the range.
    gap["StorePages"][0]["Items"][1]["_idInt"] = 2;
    nlohmann::json twice = withIds({"Default", "Rifle"});
    // Gives Rifle the number Default already has, which the reader must report with the name of
    // the first owner.
    twice["StorePages"][0]["Items"][1]["_idInt"] = 0;
    nlohmann::json noPageType = withIds({"Default"});
    noPageType["StorePages"][0].erase("PageType");
    nlohmann::json noItems = withIds({"Default"});
    noItems["StorePages"][0].erase("Items");
    // The first page stays valid, so an error can come only from the second page or from a clash
    // between the two.
    auto withSecondPage = [&](std::vector<nlohmann::json> items) {
        nlohmann::json json = withIds({"Default", "Rifle"});
        json["StorePages"].push_back(Page("Skins", std::move(items)));
        return json;
    };
    nlohmann::json badSecondPageEntry = withSecondPage({PlainItem("Hat")});
    badSecondPageEntry["StorePages"][1]["Items"][0]["_price"] = 1.5;

    struct Case {
        const char* name;
        nlohmann::json json;
        const char* expected;
    };
    // Each id yields stored keys: the id itself and the id with suffixes. None may equal a
    // player-value key or a key of another item. "Gold" fails because it gives "GoldDamage", and
    // "GunPrice" fails because "Gun" with "Price" gives the same key. The check spans pages, so
    // "RifleIdInt" on the second page clashes with "Rifle" on the first. The weapon "Default" must
    // be on the weapon page; one on a later page does not count.
    const Case cases[] = {
        {"not a catalogue", nlohmann::json::array(), "\"StorePages\" must be an array"},
        {"no pages", Catalogue({}), "\"StorePages\" is empty"},
        {"page without a type", noPageType, "StorePages[0]: \"PageType\" is missing"},
        {"page without items", noItems, "StorePages[0]: \"Items\" must be an array"},
        {"empty weapon page", Catalogue({Page("Weapons", {})}), "StorePages[0]: the weapon page is empty"},
        {"plain item on the weapon page", Catalogue({Page("Weapons", {WeaponJson("Default", 0), PlainItem("Hat")})}),
         "StorePages[0].Items[1] \"Hat\": the weapon page holds weapon records only"},
        {"bad entry", badEntry, "StorePages[0].Items[1]: \"_damage\" is missing"},
        {"bad entry on a later page", badSecondPageEntry, "StorePages[1].Items[0]: \"_price\" must be a whole number"},
        {"number gap", gap, "\"_idInt\" 2 is outside 0..1"},
        {"number twice", twice, "\"_idInt\" 0 is also the number of \"Default\""},
        {"duplicate id", withIds({"Default", "Default"}), "\"_id\" is used twice"},
        {"duplicate id across pages", withSecondPage({PlainItem("Rifle")}),
         "StorePages[1].Items[0] \"Rifle\": \"_id\" is used twice"},
        {"no Default", withIds({"Pistol", "Rifle"}), "no weapon has the id \"Default\""},
        {"Default only on a later page",
         Catalogue({Page("Weapons", {WeaponJson("Pistol", 0)}), Page("Skins", {WeaponJson("Default", 0)})}),
         "no weapon has the id \"Default\""},
        {"id is a record key", withIds({"Default", "Level"}), "its key \"Level\" is a player-value key"},
        {"id plus suffix is a record key", withIds({"Default", "Gold"}),
         "its key \"GoldDamage\" is a player-value key"},
        {"id is a direct key", withIds({"Default", "LEVEL"}), "its key \"LEVEL\" is a player-value key"},
        {"ids overlap", withIds({"Default", "Gun", "GunPrice"}), "is also a key of item \"Gun\""},
        {"ids overlap across pages", withSecondPage({PlainItem("RifleIdInt")}), "is also a key of item \"Rifle\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(StorePageSettings::FromJson(c.json, "weapons.json", &error).has_value()) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
        // Searching backwards from position 0 can match only at the start, so this checks that
        // each message begins with the name passed to FromJson.
        EXPECT_EQ(error.rfind("weapons.json: ", 0), 0u) << c.name << ": " << error;
    }
}

TEST(StorePageSettingsTest, ShippedCatalogueLoads) {
    std::string error;
    // The folder macro is a string literal, joined to the path by the compiler.
    auto catalogue = StorePageSettings::LoadFile(ZENTRIK_ASSETS_DIR "/catalogue/weapons.json", &error);
    ASSERT_TRUE(catalogue.has_value()) << error;
    const auto& weapons = catalogue->StorePages().at(0).Items();
    // Stops the test here if the page is too short, since the next lines read its first entry.
    ASSERT_GE(weapons.size(), 4u);
    EXPECT_EQ(weapons[0]->Id(), "Default");
    EXPECT_FALSE(weapons[0]->IsLocked());
    // A set keeps equal values once, so two weapons with the same damage make it smaller than the
    // page and fail the check after the loop.
    std::set<float> damages;
    for (const auto& item : weapons) {
        // A cast to a reference throws for a plain item, but the reader has already refused a
        // weapon page that holds one.
        const auto& w = dynamic_cast<const IWeaponSettings&>(*item);
        damages.insert(w.Damage());
        // These limits are tested on the shipped data, so a new weapon in the file must meet them,
        // and its damage must differ from that of the others.
        EXPECT_GT(w.FireRate(), 0.0f) << w.Id();
        EXPECT_GE(w.CountBulletInRound(), 1) << w.Id();
        EXPECT_GE(w.AmmoCapacity(), 1) << w.Id();
        EXPECT_FALSE(w.TemplateBullet().empty()) << w.Id();
    }
    EXPECT_EQ(dynamic_cast<const IWeaponSettings&>(*weapons[0]).IdInt(), 0);
    EXPECT_EQ(damages.size(), weapons.size()) << "each weapon should play differently";

    std::string missing;
    // A file that cannot be opened gives an empty result and a message with its path, just like
    // bad content, so callers have one way to handle failure.
    EXPECT_FALSE(StorePageSettings::LoadFile("/nonexistent/weapons.json", &missing).has_value());
    EXPECT_NE(missing.find("/nonexistent/weapons.json: cannot be opened"), std::string::npos);
}

} // namespace
