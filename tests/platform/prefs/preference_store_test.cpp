// The PreferenceStore contract, run against both stores: the test store must behave as the real one does, or
// the game tests written against it prove nothing.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

#include <sqlite3.h>

#include "engine/runtime/log.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/sqlite_preference_store.h"
#include "temp_folder.h"

namespace platform {
namespace {

// Holds one fresh store of the type under test for each test. The folder is declared before the
// store, so the store is destroyed first and has let go of its file when the folder goes.
template <class Store>
class PreferenceStoreContract : public ::testing::Test {
protected:
    std::unique_ptr<Store> MakeStore() {
        // Chosen at compile time because the stores are made differently: one opens a file in this
        // test's own folder, the other needs no argument.
        if constexpr (std::is_same_v<Store, SqlitePreferenceStore>)
            return SqlitePreferenceStore::Open(_folder.File("prefs.db"));
        else
            return std::make_unique<Store>();
    }

    void SetUp() override { store = MakeStore(); }
    // Releases the lock even when a test stops halfway on a failed ASSERT; the call does nothing
    // if no lock is held.
    void TearDown() override { SetSavesFail(false); }

    // Makes every Save fail until called with false: the test store is told to; the SQLite file is write-locked
    // by another connection, which stops a commit as a full disk or a read-only folder would.
    void SetSavesFail(bool fail) {
        if constexpr (std::is_same_v<Store, SqlitePreferenceStore>) {
            // _locker is non-null just while the lock is held, so repeating a call with the same
            // value neither opens a second connection nor rolls back twice.
            if (fail && !_locker) {
                ASSERT_EQ(sqlite3_open(store->Path().c_str(), &_locker), SQLITE_OK);
                // BEGIN IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the
                // first write, and the store could still commit.
                ASSERT_EQ(sqlite3_exec(_locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            } else if (!fail && _locker) {
                sqlite3_exec(_locker, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close(_locker);
                _locker = nullptr;
            }
        } else {
            store->SetSaveFails(fail);
        }
    }

    testing::TempFolder _folder;
    std::unique_ptr<Store> store;
    sqlite3* _locker = nullptr;
};

using StoreTypes = ::testing::Types<MemoryPreferenceStore, SqlitePreferenceStore>;
// Each TYPED_TEST below is run once for each type in StoreTypes, so a rule added there binds both
// stores.
TYPED_TEST_SUITE(PreferenceStoreContract, StoreTypes);

TYPED_TEST(PreferenceStoreContract, AbsentKeyReadsAsFallback) {
    // The test body is a template, so the fixture's members are visible only through this->.
    auto& store = *this->store;
    EXPECT_FALSE(store.HasKey("Coins"));
    // Without a fallback argument, an absent key reads as 0, 0.0 or the empty string.
    EXPECT_EQ(store.GetInt("Coins"), 0);
    EXPECT_EQ(store.GetFloat("Coins"), 0.0f);
    EXPECT_EQ(store.GetString("Coins"), "");
    EXPECT_EQ(store.GetInt("Coins", 42), 42);
    EXPECT_EQ(store.GetFloat("Coins", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("Coins", "none"), "none");
}

TYPED_TEST(PreferenceStoreContract, ValueOfAnotherTypeReadsAsFallback) {
    auto& store = *this->store;
    store.SetInt("AnInt", 7);
    store.SetFloat("AFloat", 1.25f);
    store.SetString("AString", "12");

    // Nothing is converted between types: the int 7 does not read as 7.0, and the string "12" does
    // not read as 12. The fallbacks differ from the stored values, so a conversion would show.
    EXPECT_EQ(store.GetFloat("AnInt", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("AnInt", "fb"), "fb");
    EXPECT_EQ(store.GetInt("AFloat", -1), -1);
    EXPECT_EQ(store.GetString("AFloat", "fb"), "fb");
    EXPECT_EQ(store.GetInt("AString", -1), -1);
    EXPECT_EQ(store.GetFloat("AString", -1.0f), -1.0f);

    // HasKey ignores the type, and a read with the wrong type leaves the stored value as it was.
    EXPECT_TRUE(store.HasKey("AnInt"));
    EXPECT_TRUE(store.HasKey("AFloat"));
    EXPECT_TRUE(store.HasKey("AString"));
    EXPECT_EQ(store.GetInt("AnInt"), 7);
    EXPECT_EQ(store.GetFloat("AFloat"), 1.25f);
    EXPECT_EQ(store.GetString("AString"), "12");
}

TYPED_TEST(PreferenceStoreContract, SetReplacesValueOfAnyType) {
    auto& store = *this->store;
    store.SetInt("Key", 3);
    store.SetString("Key", "three");
    // The fallback -1 differs from the old 3, so getting it back proves that the int is gone and
    // not merely hidden behind the string.
    EXPECT_EQ(store.GetInt("Key", -1), -1);
    EXPECT_EQ(store.GetString("Key"), "three");
    store.SetFloat("Key", 3.0f);
    EXPECT_EQ(store.GetString("Key", "gone"), "gone");
    EXPECT_EQ(store.GetFloat("Key"), 3.0f);
    // One key holds one value of one type: after an int, a string and a float, a single entry is
    // left.
    EXPECT_EQ(store.Snapshot(), (PreferenceSnapshot{{"Key", 3.0f}}));
}

TYPED_TEST(PreferenceStoreContract, KeysDifferingOnlyInCaseAreDistinct) {
    auto& store = *this->store;
    store.SetInt("Level", 12);
    store.SetInt("LEVEL", 3);
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_EQ(store.GetInt("Level"), 12);
    EXPECT_EQ(store.GetInt("LEVEL"), 3);
    EXPECT_EQ(store.Snapshot().size(), 2u);
}

TYPED_TEST(PreferenceStoreContract, DeleteKeyAndDeleteAll) {
    auto& store = *this->store;
    store.SetInt("A", 1);
    store.SetString("B", "b");
    store.SetFloat("C", 0.5f);

    store.DeleteKey("A");
    // Deleting a key that was never set is allowed and must not disturb the others.
    store.DeleteKey("NeverSet");
    EXPECT_FALSE(store.HasKey("A"));
    EXPECT_EQ(store.GetInt("A", -1), -1);
    EXPECT_TRUE(store.HasKey("B"));

    store.DeleteAll();
    EXPECT_TRUE(store.Snapshot().empty());
    // DeleteAll clears what came before it and does not block later writes, even to a key it
    // removed.
    store.SetInt("A", 2);
    EXPECT_EQ(store.Snapshot(), (PreferenceSnapshot{{"A", 2}}));
}

TYPED_TEST(PreferenceStoreContract, FloatsKeepTheirBits) {
    auto& store = *this->store;
    // A NaN never equals itself, and -0.0f equals 0.0f, so == could not show a loss here. The test
    // therefore compares the NaN's bits, including its low payload bits, and the zero's sign.
    const float nan = std::bit_cast<float>(uint32_t{0x7fc12345});
    store.SetFloat("Nan", nan);
    store.SetFloat("NegativeZero", -0.0f);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat("Nan")), 0x7fc12345u);
    EXPECT_TRUE(std::signbit(store.GetFloat("NegativeZero")));
}

// The player values flush after every change: a store that cannot write must say so once, not once per flush.
TYPED_TEST(PreferenceStoreContract, FailingSavesAreReportedOnceUntilASaveWorksAgain) {
    auto& store = *this->store;
    using engine::LogLevel;
    store.SetInt("Coins", 1);
    ASSERT_TRUE(store.Save());

    engine::LogCapture log;
    this->SetSavesFail(true);
    // Four failing saves in a row must yield one error and one warning between them, while the
    // value in memory moves on to 5.
    for (int coins = 2; coins <= 5; ++coins) {
        store.SetInt("Coins", coins);
        EXPECT_FALSE(store.Save());
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "progress is not being saved"));
    EXPECT_EQ(store.GetInt("Coins"), 5) << "play goes on from memory";

    this->SetSavesFail(false);
    // The working save is announced at Info level and arms the error report again; the error count
    // itself must stay at 1.
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "again"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);

    // A failure after saves worked again is a new fault, reported anew.
    this->SetSavesFail(true);
    store.SetInt("Coins", 6);
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.Save());
    // The capture spans the whole test, so the counts add up: one from the first run of failures
    // and one from this pair.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

} // namespace
} // namespace platform
