/*
 * Checks the registry of player values against a hand-written table of keys, accessors and
 * fresh-installation values. The first use of a record or question builds the registry, which
 * writes its defaults in table order and flushes after each write; the tests then compare the
 * store's image, log and counters. Game settings must be set before that first use, since some
 * defaults come from them. ResetForTests makes the next use build the registry again over the same
 * store, as a new run of the game would. Other tests cover item views, unflushed writes and
 * creation without settings.
 */
#include "game/core/saves.h"

#include <iterator>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/log.h"
#include "game/core/item_settings.h"
#include "game/core/pref_keys.h"
#include "prefs_fixture.h"

namespace {

using Modules::Saves::PrefsBool;
using Modules::Saves::PrefsFloat;
using Modules::Saves::PrefsInt;
using Modules::Saves::PrefsString;
using Modules::Saves::Saves;
using platform::PreferenceSnapshot;
using platform::PreferenceValue;

// Names the settings getter instead of holding a number, so the same table serves tests that use
// different settings.
enum class FromSettings { GiftTimeClose, BasedBuyDamage, BasedBuySpeed, BasedBuyIncome };
// What a fresh installation holds under a record's key: nothing, a fixed value, or a tuning-asset value.
using Fresh = std::variant<std::monostate, PreferenceValue, FromSettings>;
// For a record whose default is zero or false: the registry writes nothing, and the key stays
// missing until the record is changed.
Fresh Absent() { return std::monostate{}; }
// The argument's type decides the stored type, so a float record needs 1.0f and an int record 1;
// mixing them up would make the snapshot comparison fail.
template <class T>
Fresh Written(T value) {
    return PreferenceValue(value);
}

using Accessor = std::variant<PrefsInt& (*)(), PrefsFloat& (*)(), PrefsString& (*)(), PrefsBool& (*)()>;
// One line of the expectation table. A record added to the registry needs a row at the same
// position, because both the order of writes and the order of RecordKeys are compared with the
// table.
struct Row {
    // The literal key in the store, which can differ from the accessor's name: LevelComplete is
    // kept under "Level". Changing a key here to match a renamed accessor would hide the loss of
    // values that players have already stored.
    const char* key;
    // Holds the accessor's address rather than a record, because calling it while the table is
    // being initialised would create the registry before a test has supplied its settings. The
    // alternative it selects also fixes the record's type.
    Accessor record;
    Fresh fresh;
};

// The player values in creation order, with their exact keys, types and fresh-installation values.
const Row kRows[] = {
    {"ATTView", &Saves::ATTView, Absent()},
    {"PrivacyPolicyApplovin", &Saves::PrivacyPolicyApplovin, Absent()},
    {"CountPeriodPoolKey", &Saves::CountPeriodPool, Written(1)},
    {"FirstSceneLoadedKey", &Saves::FirstSceneLoaded, Absent()},
    {"GameFirstStart", &Saves::GameFirstStart, Absent()},
    {"LevelCount", &Saves::LevelCount, Absent()},
    {"LocationBuildComplete", &Saves::LocationBuildComplete, Absent()},
    {"LocationBuildOpen", &Saves::LocationBuildOpen, Absent()},
    {"DidBuildInCurrentLevel", &Saves::DidBuildInCurrentLeve, Absent()},
    {"LevelCompleteOther", &Saves::LevelCompleteOther, Absent()},
    {"SelectedTruGUnItem", &Saves::SelectedTryGunItem, Written(std::string())},
    {"Location", &Saves::Location, Written(std::string())},
    {"AdsFree", &Saves::AdsFree, Absent()},
    {"Hammer", &Saves::Hammer, Absent()},
    {"RateUs", &Saves::RateUs, Absent()},
    {"TryGunStart", &Saves::TryGunStart, Absent()},
    {"LevelTryGun", &Saves::LevelTryGun, Absent()},
    {"TryGunOpenPanel", &Saves::TryGunOpenPanel, Absent()},
    {"StoreCurrencyLast", &Saves::StoreCurrencyLast, Absent()},
    {"LastAdvertising", &Saves::LastAdvertisingUpdate, Absent()},
    {"BoxCollected", &Saves::BoxCollected, Absent()},
    {"GiftProgress", &Saves::GiftProgress, Absent()},
    {"GiftOneComplete", &Saves::GiftOneComplete, Absent()},
    {"GiftSkinId", &Saves::GiftSkinId, Written(std::string())},
    {"GiftLastId", &Saves::GiftLastId, Written(std::string())},
    {"SkinsFromGift", &Saves::SkinsFromGift, Absent()},
    {"GiftTimeClose", &Saves::GiftTimeClose, FromSettings::GiftTimeClose},
    {"CachedConfig", &Saves::CachedConfig, Written(std::string())},
    {"PlayerConfigId", &Saves::PlayerConfigId, Absent()},
    {"ForceRewardedAds", &Saves::ForceRewardedAds, Absent()},
    {"DebugConsole", &Saves::DebugConsole, Absent()},
    {"GiftItem", &Saves::GiftItemOpened, Absent()},
    {"LevelDamage", &Saves::LevelUpgradeDamage, Absent()},
    {"LevelSpeed", &Saves::LevelUpgradeSpeed, Absent()},
    {"LevelIncome", &Saves::LevelUpgradeIncome, Absent()},
    {"GoldDamage", &Saves::GoldUpgradeDamage, FromSettings::BasedBuyDamage},
    {"GoldSpeed", &Saves::GoldUpgradeSpeed, FromSettings::BasedBuySpeed},
    {"GoldIncome", &Saves::GoldUpgradeIncome, FromSettings::BasedBuyIncome},
    {"ShowedTryGunKey", &Saves::ShowedTryGun, Absent()},
    {"PurchaseNoAds", &Saves::PurchaseNoAds, Absent()},
    {"PurchaseNoAdsRestore", &Saves::PurchaseNoAdsRestore, Absent()},
    {"NeedShowPopupPurchaseFailed", &Saves::NeedShowPopupPurchaseFailed, Absent()},
    {"PrivacyPolicy", &Saves::PrivacyPolicy, Absent()},
    {"AdvertiserIDCollection", &Saves::AdvertiserIDCollectionEnabled, Absent()},
    {"AdvertiserTrackingEnabled", &Saves::AdvertiserTrackingEnabled, Absent()},
    {"SoundSetting", &Saves::SoundSetting, Written(1)},
    {"VibrationSettingEnabled", &Saves::VibrationSetting, Written(1)},
    {"SoftCurrency", &Saves::SoftCurrency, Absent()},
    {"HardCurrency", &Saves::HardCurrency, Absent()},
    {"Level", &Saves::LevelComplete, Absent()},
    {"ChestKeys", &Saves::ChestKeys, Absent()},
    {"ChestPremiumItemOpenedKeys", &Saves::ChestPremiumItemOpened, Absent()},
    {"CurrentApplicationVersion", &Saves::ApplicationVersion, Written(std::string())},
    {"SelectedStoreItem", &Saves::SelectedStoreItem, Written(std::string())},
    {"SPEED_BULLET_FLY", &Saves::SpeedBulletFly, Written(1650.0f)},
    {"FORCE_BULLET", &Saves::ForceBullet, Written(10000.0f)},
    {"MOUSE_SENSE", &Saves::MouseSense, Written(1.5f)},
    {"LOOK_SENSE", &Saves::LookSense, Written(0.06f)},
    {"DURATION_SPAWN", &Saves::DurationSpawn, Written(1.0f)},
    {"DURATION_DEFENCE", &Saves::DurationDefence, Written(3.5f)},
    {"DURATION_SPAWN_START", &Saves::DurationSpawnStart, Written(1.0f)},
    {"DURATION_DEFENCE_KILL", &Saves::DurationDefenceKill, Written(0.5f)},
    {"DURATION_DEFENCE_ATTACK", &Saves::DurationDefenceAttack, Written(2.5f)},
    {"SPEED_ENEMY_SPAWN", &Saves::SpeedEnemySpawn, Written(4.0f)},
    {"TIME_AFTER_SHOOT", &Saves::TimeAfterShoot, Written(1.5f)},
    {"TIME_BEFORE_SHOOT", &Saves::TimeBeforeShoot, Written(1.3f)},
    {"TIME_IS_SIT", &Saves::TimeIsSit, Written(1.8f)},
    {"TIME_HIDE_HIT", &Saves::TimeHideHit, Written(0.3f)},
    {"TYPE_CONTROLLER", &Saves::MainControllPlayer, Absent()},
    {"INIFINITY_BULLET_SLOWMO", &Saves::InifinityBulletForSlowMo, Written(1)},
    {"TYPE_WEAPON", &Saves::TypeWeapon, Written(10)},
    {"TYPE_ENVIRONMENT", &Saves::TypeEnvironment, Absent()},
    {"ENABLE_AIM", &Saves::EnableAim, Written(5)},
    {"AIM_ROCKET_ONLY_TOUCH", &Saves::AimRocketOnlyTouch, Absent()},
    {"FIRST_MANUAL_IS_SHOW", &Saves::FirstManualIsShow, Absent()},
    {"SIZE_AIM", &Saves::SizeAim, Written(0.008f)},
    {"FLOOR_STRIPES", &Saves::FloorStripes, Written(1)},
    {"ENEMY_COLLISION", &Saves::EnemyCollision, Written(1)},
    {"ENEMY_MOVE_TOWARD_PLAYER", &Saves::EnemyMoveTowardPlayer, Written(1)},
    {"IS_COMPLETELY_BUILD", &Saves::IsCompletelyBuild, Absent()},
    {"GUNS_RECEIVED", &Saves::GunsReceived, Absent()},
    {"STACK_USUAL_LEVEL_COMPLETED", &Saves::StackUsualLevelCompleted, Absent()},
    {"LEVEL_BOSS_COMPLETED", &Saves::LevelBossComplete, Absent()},
    {"WAS_FULL_LEVEL_CICLE", &Saves::WasFullLevelCicle, Absent()},
    {"TUTORIAL_START_GAME", &Saves::TutorialStartGame, Absent()},
};

class SavesTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        // Has to come before the first use of Saves, which throws when no settings are present.
        UseSettings(_settings);
    }

    // The settings value a row's default comes from; 0 leaves the key absent.
    PreferenceValue SettingsValue(const Ostrevan::GameSettings& s, FromSettings from) const {
        switch (from) {
        case FromSettings::GiftTimeClose: return s.GiftTimeClose();
        case FromSettings::BasedBuyDamage: return s.BasedBuyDamage();
        case FromSettings::BasedBuySpeed: return s.BasedBuySpeed();
        // The default branch is the one for BasedBuyIncome, so a new enumerator without a case of
        // its own would silently be given the income price.
        default: return s.BasedBuyIncome();
        }
    }

    // The keys a fresh installation writes, in creation order, with their values.
    std::vector<std::pair<std::string, PreferenceValue>> FreshWrites(const Ostrevan::GameSettings& s) const {
        std::vector<std::pair<std::string, PreferenceValue>> writes;
        for (const Row& row : kRows) {
            // Rows made by Absent match neither this test nor the next, and so add nothing to the
            // list.
            if (auto* value = std::get_if<PreferenceValue>(&row.fresh)) writes.emplace_back(row.key, *value);
            if (auto* from = std::get_if<FromSettings>(&row.fresh)) {
                PreferenceValue value = SettingsValue(s, *from);
                // Compares with both an int and a float zero, because GiftTimeClose is a float and
                // the prices are ints. With prices 100, 0 and 150, GoldSpeed is skipped and the
                // other two are kept.
                if (value != PreferenceValue(0) && value != PreferenceValue(0.0f)) writes.emplace_back(row.key, value);
            }
        }
        return writes;
    }

    // The keys of the Set calls in the store's log, in order.
    std::vector<std::string> WrittenKeys() const {
        std::vector<std::string> keys;
        for (const std::string& line : store.Log()) {
            // Skips the other entries, such as those for flushes, so that only writes remain.
            if (line.rfind("Set", 0) != 0) continue;
            const auto first = line.find(' ');
            // Takes the text between the first and second space. In a line such as "SetInt Hammer
            // 1" the spaces are at 6 and 13, so 13 - 6 - 1 = 6 characters are copied from position
            // 7, giving "Hammer".
            keys.push_back(line.substr(first + 1, line.find(' ', first + 1) - first - 1));
        }
        return keys;
    }

    // GoldSpeed's default is 0 here, so that key stays absent on a fresh installation.
    Ostrevan::GameSettings _settings = zentrik_test::MakeGameSettings(5.0f, 100, 0, 150);
};

TEST_F(SavesTest, FreshInstallationWritesExactlyTheNonZeroDefaultsInTableOrder) {
    // Guards the table itself: a dropped or added row stops the test here, before the comparisons
    // below turn hard to read.
    ASSERT_EQ(std::size(kRows), 85u);
    ASSERT_TRUE(store.Snapshot().empty());

    // Any accessor would do, as the first use creates every record. This one has a zero default,
    // so its own key must still be missing at the end.
    Saves::SoftCurrency();

    const auto writes = FreshWrites(_settings);
    PreferenceSnapshot expected;
    std::vector<std::string> expectedOrder;
    for (const auto& [key, value] : writes) {
        expected.emplace(key, value);
        expectedOrder.push_back(key);
    }
    // 7 strings, 3 ones, 2 gold prices, 2 tuning ints, GiftTimeClose, 15 tuning floats and 4 true bools.
    ASSERT_EQ(writes.size(), 34u);
    EXPECT_EQ(store.Snapshot(), expected);
    // A snapshot says nothing about sequence, so the order of the writes is checked separately
    // from the log.
    EXPECT_EQ(WrittenKeys(), expectedOrder);
    EXPECT_EQ(store.SaveCount(), 34);
    // 34 writes and 34 flushes make 68 log entries.
    EXPECT_EQ(store.Log().size(), 68u);  // each write flushed on its own
    EXPECT_FALSE(store.HasKey("GoldSpeed"));
    EXPECT_FALSE(store.HasKey("SoftCurrency"));
}

TEST_F(SavesTest, ANewRunRewritesTheSameImageAndKeepsStoredPrices) {
    Saves::Hammer();
    const PreferenceSnapshot firstImage = store.Snapshot();

    // Drops the registry but leaves the store alone, so the next accessor starts up over existing
    // data.
    Saves::ResetForTests();
    store.ResetRecord();
    Saves::Hammer();
    EXPECT_EQ(store.Snapshot(), firstImage);
    // Again 34, although no value changed: creation writes back the values it finds as well as new
    // defaults.
    EXPECT_EQ(store.SaveCount(), 34);

    // An asset with new prices changes no stored price, but an absent one now takes its new default.
    const Ostrevan::GameSettings changed = zentrik_test::MakeGameSettings(9.0f, 999, 50, 777);
    // The stored 100, 150 and 5.0 must win over the new 999, 777 and 9.0. GoldSpeed was never
    // stored because its price was 0, so it takes the new 50, and that one extra write raises the
    // flush count from 34 to 35.
    UseSettings(changed);
    Saves::ResetForTests();
    store.ResetRecord();
    EXPECT_EQ(Saves::GoldUpgradeDamage().Value(), 100);
    EXPECT_EQ(Saves::GoldUpgradeIncome().Value(), 150);
    EXPECT_FLOAT_EQ(Saves::GiftTimeClose().Value(), 5.0f);
    EXPECT_EQ(Saves::GoldUpgradeSpeed().Value(), 50);
    EXPECT_EQ(store.GetInt("GoldSpeed"), 50);
    EXPECT_EQ(store.SaveCount(), 35);
}

TEST_F(SavesTest, EveryRecordIsBoundToItsExactKeyAndType) {
    std::vector<std::string> keys;
    int n = 0;
    for (const Row& row : kRows) {
        // Gives each row its own number, so two records bound to one key, or a key swapped with a
        // neighbour's, cannot pass by holding equal values.
        ++n;
        keys.push_back(row.key);
        std::visit(
            [&](auto accessor) {
                auto& record = accessor();
                EXPECT_EQ(record.Key(), row.key);
                // Both calls must give the same object; separate records for one key could drift
                // apart.
                EXPECT_EQ(&accessor(), &record) << row.key << ": a new record per call";
                using Record = std::decay_t<decltype(record)>;
                // Read after the accessor has run, since the first call creates the registry and
                // writes the defaults, which must not count as this record's write.
                const int writesBefore = store.SetCount(row.key);
                if constexpr (std::is_same_v<Record, PrefsInt>) {
                    record.SetValue(1000 + n);
                    EXPECT_EQ(store.Snapshot().at(row.key), PreferenceValue(1000 + n)) << row.key;
                } else if constexpr (std::is_same_v<Record, PrefsFloat>) {
                    // Halves of this size are exact in a float, so the stored value can be
                    // compared with ==. The first row would give 1001.5 if it were a float record.
                    record.SetValue(1000.5f + static_cast<float>(n));
                    EXPECT_EQ(store.Snapshot().at(row.key), PreferenceValue(1000.5f + static_cast<float>(n)))
                        << row.key;
                } else if constexpr (std::is_same_v<Record, PrefsString>) {
                    record.SetValue("value " + std::to_string(n));
                    EXPECT_EQ(store.Snapshot().at(row.key), PreferenceValue("value " + std::to_string(n)))
                        << row.key;
                } else {
                    // A bool has no room for a number of its own, so the value is inverted to be
                    // sure it differs from the one held before. It is stored as the int 1 or 0.
                    const bool flipped = !record.Value();
                    record.SetValue(flipped);
                    EXPECT_EQ(store.Snapshot().at(row.key), PreferenceValue(flipped ? 1 : 0)) << row.key;
                }
                EXPECT_EQ(store.SetCount(row.key), writesBefore + 1) << row.key;
            },
            row.record);
    }
    // Compares order as well as content, which ties the registry's creation order to the table.
    EXPECT_EQ(Saves::RecordKeys(), keys);
}

TEST_F(SavesTest, LevelRecordAndDirectLevelKeyAreDifferentValues) {
    // Written straight to the store under "LEVEL", while the record uses "Level". The two differ
    // only in case, so merging them would mix two separate values.
    store.SetInt(Modules::Saves::PrefKeys::Level, 3);
    EXPECT_EQ(Saves::LevelComplete().Value(), 0);
    EXPECT_FALSE(store.HasKey("Level"));

    Saves::LevelComplete().SetValue(7);
    EXPECT_EQ(store.GetInt("Level"), 7);
    EXPECT_EQ(store.GetInt("LEVEL"), 3);
}

TEST_F(SavesTest, FirstApplicationStartAnswersTrueOnceAndDoesNotFlush) {
    EXPECT_TRUE(Saves::IsFirstApplicationStart());
    // Taken after the first call because that call also creates the registry, whose defaults are
    // flushed one by one. The count therefore covers just the second call; the SavedSnapshot check
    // below shows that the first left its key unflushed.
    const int saves = store.SaveCount();
    EXPECT_FALSE(Saves::IsFirstApplicationStart());
    EXPECT_EQ(store.SaveCount(), saves);
    EXPECT_EQ(store.GetInt("FirstApplicationStart"), 1);
    // Still unflushed: only the next record change makes it permanent.
    EXPECT_FALSE(store.SavedSnapshot().contains("FirstApplicationStart"));
    // Changing any record flushes the whole store, which carries the pending key along with it.
    Saves::Hammer().Add(1);
    EXPECT_TRUE(store.SavedSnapshot().contains("FirstApplicationStart"));
}

TEST_F(SavesTest, ConfigQuestionsAskTheStoreAndTheCache) {
    EXPECT_FALSE(Saves::IsPlayerConfigIdExist());  // a zero default leaves the key absent
    EXPECT_FALSE(Saves::IsCachedConfigExist());    // "" counts as none
    // Goes round the record to store a zero, which a default would not write. The answer turns
    // true because the question is whether the key exists, not what it holds.
    store.SetInt("PlayerConfigId", 0);
    EXPECT_TRUE(Saves::IsPlayerConfigIdExist());
    Saves::CachedConfig().SetValue("{\"InterstitialCooldownA\":30}");
    EXPECT_TRUE(Saves::IsCachedConfigExist());
}

// The least an item needs to be viewed by the store. It is locked, so the unlocking below can be
// seen to come from stored state and not from the item.
struct Item final : Modules::Store::IItemSettings {
    std::string id = "Crate";
    std::string sprite;
    const std::string& Id() const override { return id; }
    const std::string& Sprite() const override { return sprite; }
    int Price() const override { return 10; }
    bool IsLocked() const override { return true; }
    int VideoAdsCount() const override { return 0; }
    bool CanBeSell() const override { return true; }
};

TEST_F(SavesTest, StoreItemViewsOfOneItemShareItsStoredState) {
    Item item;
    auto first = Saves::StoreItem(item);
    auto second = Saves::StoreItem(item);
    // Nothing has been changed yet, so the view gives the item's own locked state.
    EXPECT_TRUE(second.IsLocked());
    first.SetIsLocked(false);
    first.SetVideoCount(2);
    // The second view was made before the change, so it must read shared state and not a copy
    // taken at its construction. The item itself still says it is locked.
    EXPECT_FALSE(second.IsLocked());
    EXPECT_EQ(second.GetVideoCount(), 2);
}

TEST_F(SavesTest, AnyMemberCreatesTheRegistry) {
    EXPECT_FALSE(Saves::IsCreated());
    // The answer is not needed; the call shows that a question, and not just a record accessor,
    // builds the registry. IsCreated itself does not, or the check before it would fail.
    Saves::IsPlayerConfigIdExist();
    EXPECT_TRUE(Saves::IsCreated());
    EXPECT_EQ(store.GetInt("CountPeriodPoolKey"), 1);
}

// Supplies no game settings, unlike the fixture above, so that creation fails.
class SavesWithoutSettingsTest : public zentrik_test::PrefsFixture {};

TEST_F(SavesWithoutSettingsTest, UseBeforeGameSettingsFailsClearlyAndCanBeRetried) {
    engine::LogCapture log;
    // A hand-written try block is used because the message is checked too; FAIL ends the test if
    // nothing is thrown.
    try {
        Saves::SoftCurrency();
        FAIL() << "expected std::logic_error";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("Saves used before GameSettings was set"), std::string::npos);
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GameSettings"));
    EXPECT_FALSE(Saves::IsCreated());
    EXPECT_TRUE(store.Log().empty()) << "nothing may be written by a failed creation";
    // The throw must come before the key is written. Otherwise the first successful call after a
    // retry would answer false, and the first start would be lost.
    EXPECT_THROW(Saves::IsFirstApplicationStart(), std::logic_error);
    EXPECT_FALSE(store.HasKey("FirstApplicationStart"));

    const Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
    UseSettings(settings);
    // The failed attempts must leave nothing half-built, so that the same process can create the
    // registry once settings arrive.
    EXPECT_EQ(Saves::GoldUpgradeDamage().Value(), 100);
    EXPECT_TRUE(Saves::IsCreated());
}

} // namespace
