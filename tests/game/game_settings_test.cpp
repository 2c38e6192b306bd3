/*
 * Checks that game settings come out of JSON complete and correctly typed, or not at all, and that
 * the game system hands out the settings it was given. CompleteJson supplies a valid object, and
 * the failure tests spoil one thing in a fresh copy and compare the error text exactly or by its
 * opening words. The file-loading test writes a temporary file and expects its path in front of
 * the same messages. The last test works on a process-wide instance, so it resets it at both ends.
 */
#include "game/core/game_settings.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/services/game_system.h"

namespace {

using Ostrevan::GameSettings;

// The fourteen values all differ, so a reader that takes one field from another field's key fails
// the first test.
nlohmann::json CompleteJson() {
    return {
        {"_giftTimeClose", 3.5},    {"_openCountWeapon", 2},         {"_openCountChestRoom", 3},
        {"_tryGunVisible", 4},      {"_tryGunVisibleStart", 5},      {"_interstitialLevelcomplete", 6},
        {"_maxLevelUpgrade", 30},   {"_basedBuyDamage", 100},        {"_basedBuySpeed", 110},
        {"_basedBuyIncome", 120},   {"_ratioUpgrade", 1.25},         {"_coeffMinDamage", 0.5},
        {"_coeffUpgradeFireSpeed", 0.02}, {"_coeffUpgradeIncam", 0.1},
    };
}

TEST(GameSettingsTest, ReadsEveryFieldUnderItsOwnName) {
    std::string error;
    auto s = GameSettings::FromJson(CompleteJson(), &error);
    ASSERT_TRUE(s.has_value()) << error;
    EXPECT_FLOAT_EQ(s->GiftTimeClose(), 3.5f);
    EXPECT_EQ(s->OpenCountWeapon(), 2);
    EXPECT_EQ(s->OpenCountChestRoom(), 3);
    EXPECT_EQ(s->TryGunVisible(), 4);
    EXPECT_EQ(s->TryGunVisibleStart(), 5);
    EXPECT_EQ(s->InterstitialLevelcomplete(), 6);
    EXPECT_EQ(s->MaxLevelUpgrade(), 30);
    EXPECT_EQ(s->BasedBuyDamage(), 100);
    EXPECT_EQ(s->BasedBuySpeed(), 110);
    EXPECT_EQ(s->BasedBuyIncome(), 120);
    EXPECT_FLOAT_EQ(s->RatioUpgrade(), 1.25f);
    EXPECT_FLOAT_EQ(s->CoeffMinDamage(), 0.5f);
    EXPECT_FLOAT_EQ(s->CoeffUpgradeFireSpeed(), 0.02f);
    EXPECT_FLOAT_EQ(s->CoeffUpgradeIncam(), 0.1f);
}

TEST(GameSettingsTest, EveryFieldIsRequiredAndTyped) {
    const nlohmann::json complete = CompleteJson();
    // Walking the object's own keys gives a field added to CompleteJson both checks without
    // further code.
    for (const auto& [field, value] : complete.items()) {
        nlohmann::json missing = CompleteJson();
        missing.erase(field);
        std::string error;
        EXPECT_FALSE(GameSettings::FromJson(missing, &error).has_value()) << field;
        EXPECT_EQ(error, "\"" + field + "\" is missing");

        nlohmann::json wrong = CompleteJson();
        // Text that looks like a number is still refused; nothing converts "12" to 12.
        wrong[field] = "12";
        EXPECT_FALSE(GameSettings::FromJson(wrong, &error).has_value()) << field;
        EXPECT_NE(error.find("\"" + field + "\" must be"), std::string::npos) << error;
    }

    nlohmann::json fractional = CompleteJson();
    // An integer field must not be cut down silently: 30.5 is an error, not 30.
    fractional["_maxLevelUpgrade"] = 30.5;
    std::string error;
    EXPECT_FALSE(GameSettings::FromJson(fractional, &error).has_value());
    EXPECT_EQ(error, "\"_maxLevelUpgrade\" must be a whole number");

    nlohmann::json wholeFloat = CompleteJson();
    wholeFloat["_giftTimeClose"] = 3;  // a whole number is a fine float
    EXPECT_TRUE(GameSettings::FromJson(wholeFloat).has_value());

    EXPECT_FALSE(GameSettings::FromJson(nlohmann::json::array(), &error).has_value());
    EXPECT_EQ(error, "game settings must be a JSON object");
}

TEST(GameSettingsTest, ShippedAssetLoadsAndFileErrorsNameTheFile) {
    std::string error;
    auto shipped = GameSettings::LoadFromFile(ZENTRIK_ASSETS_DIR "/settings/game_settings.json", &error);
    ASSERT_TRUE(shipped.has_value()) << error;
    // Only ranges are checked here, so the asset's values can be tuned without touching the test.
    EXPECT_GT(shipped->GiftTimeClose(), 0.0f);
    EXPECT_GT(shipped->BasedBuyDamage(), 0);
    EXPECT_GT(shipped->MaxLevelUpgrade(), 0);
    EXPECT_GT(shipped->RatioUpgrade(), 1.0f);

    const std::string path = ::testing::TempDir() + "game_settings_broken.json";
    {
        nlohmann::json json = CompleteJson();
        json.erase("_ratioUpgrade");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // LoadFromFile opens the path.
        std::ofstream(path) << json.dump();
    }
    EXPECT_FALSE(GameSettings::LoadFromFile(path, &error).has_value());
    EXPECT_EQ(error, path + ": \"_ratioUpgrade\" is missing");
    std::ofstream(path) << "{ not json";
    EXPECT_FALSE(GameSettings::LoadFromFile(path, &error).has_value());
    EXPECT_EQ(error, path + ": not valid JSON");
    std::remove(path.c_str());
}

TEST(GameSystemTest, HoldsTheSettingsUntilReset) {
    Ostrevan::GameSystem::ResetForTests();
    EXPECT_EQ(Ostrevan::GameSystem::Instance().GameSettings(), nullptr);
    auto settings = GameSettings::FromJson(CompleteJson());
    // The system keeps this address, as the pointer comparison below shows, so the final reset
    // must come before the local settings go out of scope.
    Ostrevan::GameSystem::Instance().Init(&*settings);
    EXPECT_EQ(&Ostrevan::GameSystem::Instance(), &Ostrevan::GameSystem::Instance());
    EXPECT_EQ(Ostrevan::GameSystem::Instance().GameSettings(), &*settings);
    Ostrevan::GameSystem::ResetForTests();
    EXPECT_EQ(Ostrevan::GameSystem::Instance().GameSettings(), nullptr);
}

} // namespace
