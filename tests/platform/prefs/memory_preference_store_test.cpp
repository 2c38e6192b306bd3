/*
 * Checks what the in-memory preference store offers beyond plain reading and writing: a log of
 * calls, counters of sets and saves, a separate image of what was last saved, and a switch that
 * makes saves fail. Each test drives a fresh store through a short sequence of calls and then
 * compares these records with the values the store holds.
 */
#include "platform/prefs/memory_preference_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/log.h"

namespace platform {
namespace {

TEST(MemoryPreferenceStore, LogsEveryWriteAndFlushInOrder) {
    MemoryPreferenceStore store;
    store.SetInt("Level", 3);
    store.SetFloat("Speed", 1.5f);
    store.SetFloat("Zero", -0.0f);
    store.SetFloat("Odd", std::bit_cast<float>(uint32_t{0x7fc00000}));
    store.SetString("Name", "Ann Lee");
    store.Save();
    store.DeleteKey("Level");
    store.DeleteAll();
    store.Save();

    // Each call leaves one entry in call order, and DeleteAll is a single entry however many keys
    // it removes. The sign of negative zero stays visible in the text.
    const std::vector<std::string> expected = {
        "SetInt Level 3", "SetFloat Speed 1.5", "SetFloat Zero -0", "SetFloat Odd nan", "SetString Name Ann Lee",
        "Save",           "DeleteKey Level",    "DeleteAll",        "Save"};
    EXPECT_EQ(store.Log(), expected);
    EXPECT_EQ(store.SaveCount(), 2);
}

TEST(MemoryPreferenceStore, CountsSetsPerKeyAcrossTypesUntilReset) {
    MemoryPreferenceStore store;
    store.SetInt("Level", 1);
    store.SetString("Level", "one");
    store.SetInt("LEVEL", 1);
    store.DeleteKey("Level");
    store.Save();
    // The counter follows calls, not values: setting "Level" as an int and then as a string makes
    // 2, and the later DeleteKey does not lower it. "LEVEL" is a key of its own.
    EXPECT_EQ(store.SetCount("Level"), 2);
    EXPECT_EQ(store.SetCount("LEVEL"), 1);
    EXPECT_EQ(store.SetCount("Other"), 0);

    store.ResetRecord();
    EXPECT_EQ(store.SetCount("LEVEL"), 0);
    EXPECT_EQ(store.SaveCount(), 0);
    EXPECT_TRUE(store.Log().empty());
    // ResetRecord forgets the bookkeeping only; stored values stay, so a test can set up its
    // state, reset, and then count.
    EXPECT_EQ(store.GetInt("LEVEL"), 1);
}

TEST(MemoryPreferenceStore, SavedSnapshotHoldsOnlyWhatASaveCommitted) {
    MemoryPreferenceStore store;
    store.SetInt("Coins", 10);
    EXPECT_TRUE(store.SavedSnapshot().empty());
    ASSERT_TRUE(store.Save());

    store.SetInt("Coins", 20);
    store.SetInt("Unflushed", 1);
    // The saved image keeps the 10 of the last Save, while the live snapshot already shows 20 and
    // the new key.
    EXPECT_EQ(store.SavedSnapshot(), (PreferenceSnapshot{{"Coins", 10}}));
    EXPECT_EQ(store.Snapshot(), (PreferenceSnapshot{{"Coins", 20}, {"Unflushed", 1}}));
}

TEST(MemoryPreferenceStore, FailingSaveLogsAndKeepsTheSavedImage) {
    MemoryPreferenceStore store;
    store.SetInt("Coins", 10);
    ASSERT_TRUE(store.Save());
    store.SetInt("Coins", 20);

    store.SetSaveFails(true);
    {
        engine::LogCapture log;
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    }
    EXPECT_EQ(store.SavedSnapshot(), (PreferenceSnapshot{{"Coins", 10}}));
    EXPECT_EQ(store.GetInt("Coins"), 20);

    store.SetSaveFails(false);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.SavedSnapshot(), (PreferenceSnapshot{{"Coins", 20}}));
    // Three calls, one of them failed, give 3: this store counts attempts.
    EXPECT_EQ(store.SaveCount(), 3);
}

} // namespace
} // namespace platform
