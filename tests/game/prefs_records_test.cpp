/*
 * Checks the preference-backed records against an in-memory store that logs writes and flushes, so
 * tests can assert the exact traffic as well as the values. A record reads its key on creation and
 * later changes run through one sequence: compare with the held value, cache, write, flush, then
 * notify listeners. The item record works differently: its setters write without flushing, and a
 * marker key decides whether defaults are laid down. Tests call ResetRecord after their
 * preparation whenever creation or seeding would otherwise be counted, and the stored values
 * survive that call.
 */
#include "game/core/prefs_records.h"

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/log.h"
#include "game/core/item_settings.h"
#include "platform/prefs/memory_preference_store.h"

namespace {

using Modules::Saves::PrefsBool;
using Modules::Saves::PrefsFloat;
using Modules::Saves::PrefsInt;
using Modules::Saves::PrefsString;
using Modules::Saves::StoreItemPrefs;
using platform::PreferenceValue;

// Records find their store through the global set here, so it has to be installed before a test
// creates one. GoogleTest builds a new fixture for each test, which gives each an empty store and
// log.
class PrefsRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetPrefs(&store); }
    // Uninstalls the store while it still exists; the member is destroyed after this, and the
    // global would be left pointing at it.
    void TearDown() override { platform::SetPrefs(nullptr); }

    // The value under key, or nothing when absent.
    std::optional<PreferenceValue> Stored(const std::string& key) const {
        // The iterator is compared with the end of a second Snapshot call, so this relies on
        // Snapshot returning a reference to one map.
        auto it = store.Snapshot().find(key);
        if (it == store.Snapshot().end()) return std::nullopt;
        return it->second;
    }

    platform::MemoryPreferenceStore store;
};

// Creation: absent or present key, with or without a default, per record type.
struct CreationCase {
    const char* name;
    std::optional<PreferenceValue> stored;  // what the store holds before creation
    // Must hold the alternative the record type reads, int for 'i' and 'b' and float for 'f', or
    // std::get throws. String rows leave it empty, as their branch ignores it.
    std::optional<PreferenceValue> valueIfNone;  // the default given to the constructor, if any
    char type;  // 'i', 'f', 'b', 's'
    PreferenceValue expectedValue;  // the record's value after creation (bools as 0/1)
    std::optional<PreferenceValue> expectedStored;  // the store after creation
    int expectedSaves;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures in place
// of the raw bytes.
void PrintTo(const CreationCase& c, std::ostream* os) { *os << c.name; }

class PrefsCreationTest : public PrefsRecordsTest, public ::testing::WithParamInterface<CreationCase> {};

// Seeds the key, creates one record of the requested type, then compares the value, the stored
// entry and the number of flushes.
TEST_P(PrefsCreationTest, AppliesStoredOrDefaultThroughTheChange) {
    const CreationCase& c = GetParam();
    if (c.stored) {
        std::visit([&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Seeds with the setter that matches the held alternative. Bool rows hold ints, so
            // they can seed values such as 7 that a bool record would not write itself.
            if constexpr (std::is_same_v<T, int>) store.SetInt("K", v);
            else if constexpr (std::is_same_v<T, float>) store.SetFloat("K", v);
            else store.SetString("K", v);
        }, *c.stored);
    }
    // Drops the seeding from the log while keeping the seeded value, so the flush count below
    // belongs to the constructor alone.
    store.ResetRecord();

    PreferenceValue value;
    switch (c.type) {
    case 'i': {
        PrefsInt r = c.valueIfNone ? PrefsInt("K", std::get<int>(*c.valueIfNone)) : PrefsInt("K");
        value = r.Value();
        break;
    }
    case 'f': {
        PrefsFloat r = c.valueIfNone ? PrefsFloat("K", std::get<float>(*c.valueIfNone)) : PrefsFloat("K");
        value = r.Value();
        break;
    }
    case 'b': {
        PrefsBool r = c.valueIfNone ? PrefsBool("K", std::get<int>(*c.valueIfNone) != 0) : PrefsBool("K");
        value = r.Value() ? 1 : 0;
        break;
    }
    default: {
        PrefsString r("K");
        value = r.Value();
        break;
    }
    }
    // Variants are equal only when they hold the same alternative, so this checks the type as
    // well: int 0 does not equal float 0.
    EXPECT_EQ(value, c.expectedValue);
    EXPECT_EQ(Stored("K"), c.expectedStored);
    EXPECT_EQ(store.SaveCount(), c.expectedSaves);
}

// The flush counts follow from numeric and bool records starting at zero or false and applying the
// stored or default value as a change. A stored 4 differs from 0, so it is written back and
// flushed once; a stored 0 is no change and costs nothing, even with a default of 5. A stored 7
// read as a bool becomes true and is rewritten as 1. String records write and flush on creation in
// both rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsCreationTest,
    ::testing::Values(
        CreationCase{"IntAbsentNoDefault", std::nullopt, std::nullopt, 'i', 0, std::nullopt, 0},
        CreationCase{"IntAbsentZeroDefault", std::nullopt, 0, 'i', 0, std::nullopt, 0},
        CreationCase{"IntAbsentDefaultOne", std::nullopt, 1, 'i', 1, 1, 1},
        CreationCase{"IntStoredWinsOverDefault", 7, 1, 'i', 7, 7, 1},
        CreationCase{"IntStoredZeroWinsOverDefault", 0, 5, 'i', 0, 0, 0},
        CreationCase{"IntStoredNonZeroRewritten", 4, std::nullopt, 'i', 4, 4, 1},
        CreationCase{"IntOverStringReadsZero", std::string("x"), std::nullopt, 'i', 0, std::string("x"), 0},
        CreationCase{"FloatAbsentZeroDefault", std::nullopt, 0.0f, 'f', 0.0f, std::nullopt, 0},
        CreationCase{"FloatAbsentDefault", std::nullopt, 1.5f, 'f', 1.5f, 1.5f, 1},
        CreationCase{"FloatStoredWins", 2.25f, 1.5f, 'f', 2.25f, 2.25f, 1},
        CreationCase{"BoolAbsentFalse", std::nullopt, 0, 'b', 0, std::nullopt, 0},
        CreationCase{"BoolAbsentTrue", std::nullopt, 1, 'b', 1, 1, 1},
        CreationCase{"BoolStoredSevenIsTrueAndBecomesOne", 7, std::nullopt, 'b', 1, 1, 1},
        CreationCase{"BoolStoredZeroWinsOverTrue", 0, 1, 'b', 0, 0, 0},
        CreationCase{"StringAbsentCreatedEmpty", std::nullopt, std::nullopt, 's', std::string(), std::string(), 1},
        CreationCase{"StringStoredRewritten", std::string("abc"), std::nullopt, 's', std::string("abc"),
                     std::string("abc"), 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsRecordsTest, ChangeWritesFlushesThenNotifiesWithTheNewValue) {
    PrefsInt coins("Coins");
    std::vector<std::string> seen;
    coins.OnChanged.AddAnonymous([&](int v) {
        // By the time a listener runs, the value is cached, written and already flushed.
        EXPECT_EQ(coins.Value(), v);
        // SavedSnapshot holds what has been flushed, so this fails if listeners ran between the
        // write and the flush.
        EXPECT_EQ(store.SavedSnapshot().at("Coins"), PreferenceValue(v));
        seen.push_back("first " + std::to_string(v));
    });
    coins.OnChanged.AddAnonymous([&](int v) { seen.push_back("second " + std::to_string(v)); });

    coins.SetValue(5);
    // No ResetRecord is needed before this: creating an int record on an absent key with no
    // default logs nothing.
    EXPECT_EQ(store.Log(), (std::vector<std::string>{"SetInt Coins 5", "Save"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"first 5", "second 5"}));
}

TEST_F(PrefsRecordsTest, SettingTheHeldValueDoesNothing) {
    PrefsInt i("I", 3);
    PrefsFloat f("F", 0.0f);
    PrefsString s("S");
    PrefsBool b("B", true);
    int notified = 0;
    i.OnChanged.AddAnonymous([&](int) { ++notified; });
    f.OnChanged.AddAnonymous([&](float) { ++notified; });
    s.OnChanged.AddAnonymous([&](const std::string&) { ++notified; });
    b.OnChanged.AddAnonymous([&](bool) { ++notified; });
    // Creating the records with non-zero defaults and the string record has already written and
    // flushed, so that is cleared first.
    store.ResetRecord();

    i.SetValue(3);
    i.Add(0);
    f.SetValue(-0.0f);  // numerically equal to 0.0
    f.Add(0.0f);
    s.SetValue("");
    b.SetValue(true);

    EXPECT_TRUE(store.Log().empty());
    EXPECT_EQ(notified, 0);
}

// NaN compares unequal to itself, so the check for an unchanged value never matches and the second
// identical call goes through the full change too.
TEST_F(PrefsRecordsTest, NaNIsWrittenFlushedAndAnnouncedEveryTime) {
    PrefsFloat f("F");
    int notified = 0;
    f.OnChanged.AddAnonymous([&](float v) {
        EXPECT_TRUE(std::isnan(v));
        ++notified;
    });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    f.SetValue(nan);
    f.SetValue(nan);
    EXPECT_EQ(store.SetCount("F"), 2);
    EXPECT_EQ(store.SaveCount(), 2);
    EXPECT_EQ(notified, 2);
}

TEST_F(PrefsRecordsTest, AddGoesThroughTheChangeAndSaturates) {
    struct Case {
        int start;
        int delta;
        int expected;
    };
    // Sums outside the int range stop at the nearest limit: max - 1 plus 5 gives max, and min + 1
    // minus 5 gives min. The last row adds the two extremes, which fits and must come out as
    // exactly -1.
    const Case cases[] = {
        {3, -5, -2},  // no lower bound at zero
        {10, 15, 25},
        {std::numeric_limits<int>::max() - 1, 5, std::numeric_limits<int>::max()},
        {std::numeric_limits<int>::min() + 1, -5, std::numeric_limits<int>::min()},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), -1},
    };
    for (const Case& c : cases) {
        // Without this the value left by the previous row would win over c.start, since a stored
        // value beats the default.
        store.DeleteAll();
        PrefsInt r("Coins", c.start);
        store.ResetRecord();
        r.Add(c.delta);
        EXPECT_EQ(r.Value(), c.expected) << c.start << " + " << c.delta;
        EXPECT_EQ(store.GetInt("Coins"), c.expected);
        EXPECT_EQ(store.SaveCount(), 1);
    }

    PrefsFloat f("Progress", 0.25f);
    f.Add(0.5f);
    EXPECT_FLOAT_EQ(f.Value(), 0.75f);
    EXPECT_FLOAT_EQ(store.GetFloat("Progress"), 0.75f);
}

TEST_F(PrefsRecordsTest, BoolIsStoredAsOneOrZero) {
    PrefsBool b("B");
    b.SetValue(true);
    EXPECT_EQ(store.Snapshot().at("B"), PreferenceValue(1));
    b.SetValue(false);
    EXPECT_EQ(store.Snapshot().at("B"), PreferenceValue(0));
    // One flush per SetValue; creating a false record on an absent key added none.
    EXPECT_EQ(store.SaveCount(), 2);
}

TEST_F(PrefsRecordsTest, NestedChangeFromAListenerRunsItsOwnWriteFlushAndEvent) {
    PrefsInt level("Level");
    PrefsInt best("Best");
    std::vector<int> laterListenerSaw;
    level.OnChanged.AddAnonymous([&](int v) {
        best.SetValue(v * 10);
        // The v == 1 guard ends the recursion: the nested call arrives with 2 and changes only
        // best.
        if (v == 1) level.SetValue(2);  // changes the same record again, inside its own change
    });
    level.OnChanged.AddAnonymous([&](int v) { laterListenerSaw.push_back(v); });

    level.SetValue(1);

    // The nested change of level completes its write, flush and listeners, including Best 20,
    // before the outer change moves on to its second listener.
    EXPECT_EQ(store.Log(), (std::vector<std::string>{"SetInt Level 1", "Save", "SetInt Best 10", "Save",
                                                     "SetInt Level 2", "Save", "SetInt Best 20", "Save"}));
    EXPECT_EQ(level.Value(), 2);
    // The outer change keeps announcing its own value to the listeners after the nested one.
    EXPECT_EQ(laterListenerSaw, (std::vector<int>{2, 1}));
}

TEST_F(PrefsRecordsTest, StringListenersGetTheirOwnValueWhenAListenerChangesItAgain) {
    PrefsString name("Name");
    std::vector<std::string> seen;
    // The value arrives by reference, so the outer change must announce a string of its own. A
    // reference to the held value would show the later listener "b" twice.
    name.OnChanged.AddAnonymous([&](const std::string& v) {
        if (v == "a") name.SetValue("b");
    });
    name.OnChanged.AddAnonymous([&](const std::string& v) { seen.push_back(v); });
    name.SetValue("a");
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(name.Value(), "b");
}

// Uses plain TEST because the fixture would install a store. The capture is opened before the
// record is created so that it sees the error logged on the way to the exception.
TEST(PrefsRecordsWithoutStore, CreationFailsClearly) {
    platform::SetPrefs(nullptr);
    engine::LogCapture log;
    EXPECT_THROW(PrefsInt("K"), std::logic_error);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "preference store"));
}

// A minimal item whose lock and video count the tests choose; the price and the sellable flag are
// fixed fillers.
struct FakeItem final : Modules::Store::IItemSettings {
    std::string id;
    bool locked = false;
    int videos = 0;
    std::string sprite;
    FakeItem(std::string i, bool l, int v) : id(std::move(i)), locked(l), videos(v) {}
    const std::string& Id() const override { return id; }
    const std::string& Sprite() const override { return sprite; }
    int Price() const override { return 100; }
    bool IsLocked() const override { return locked; }
    int VideoAdsCount() const override { return videos; }
    bool CanBeSell() const override { return true; }
};

TEST_F(PrefsRecordsTest, ItemFirstSightStoresMarkerLockAndNoVideos) {
    struct Case {
        bool locked;
        int videos;
        int storedLocked;
    };
    // An item bought with rewarded videos always starts locked.
    const Case cases[] = {{false, 0, 0}, {true, 0, 1}, {false, 3, 1}, {true, 3, 1}, {false, 1, 1}};
    for (const Case& c : cases) {
        store.DeleteAll();
        store.ResetRecord();
        // The item settings are a temporary that dies at the end of this statement, so the record
        // must keep its own copy of the id for the calls below.
        StoreItemPrefs item(FakeItem("Gun", c.locked, c.videos));
        // Compares the whole store, so an unexpected extra key fails too. The three keys are the
        // id itself and the id with a suffix.
        EXPECT_EQ(store.Snapshot(), (platform::PreferenceSnapshot{
                                        {"Gun", 1}, {"GunLocked", c.storedLocked}, {"GunVideoAdsCount", 0}}))
            << c.locked << " " << c.videos;
        // The three first-sight writes share a single flush.
        EXPECT_EQ(store.SaveCount(), 1);
        EXPECT_EQ(item.IsLocked(), c.storedLocked == 1);
        EXPECT_EQ(item.GetVideoCount(), 0);
    }
}

TEST_F(PrefsRecordsTest, ItemSeenBeforeIsLeftUntouched) {
    FakeItem gun("Gun", true, 0);
    StoreItemPrefs first(gun);
    // Moves both stored values away from what first sight wrote, lock 1 and videos 0, so a second
    // initialisation would show.
    first.SetIsLocked(false);
    first.SetVideoCount(2);
    store.ResetRecord();

    gun.locked = true;  // a changed configuration does not reach an item already seen
    StoreItemPrefs second(gun);
    EXPECT_TRUE(store.Log().empty());
    EXPECT_FALSE(second.IsLocked());
    EXPECT_EQ(second.GetVideoCount(), 2);
}

TEST_F(PrefsRecordsTest, ItemSettersNeitherFlushNorNeedTheirKeys) {
    store.SetInt("Gun", 1);  // the marker alone: the item was seen, its other keys are gone
    StoreItemPrefs item(FakeItem("Gun", true, 0));
    // The marker suppresses the defaults, so the settings' lock is not applied, and the missing
    // keys read as 0: unlocked, with no videos.
    EXPECT_FALSE(item.IsLocked());
    EXPECT_EQ(item.GetVideoCount(), 0);
    store.ResetRecord();

    item.SetIsLocked(true);
    item.SetVideoCount(3);
    // Unlike the other records, these setters leave flushing to the caller.
    EXPECT_EQ(store.SaveCount(), 0);
    EXPECT_EQ(store.GetInt("GunLocked"), 1);
    EXPECT_EQ(store.GetInt("GunVideoAdsCount"), 3);

    store.SetInt("GunLocked", 2);  // only exactly 1 means locked
    // The store was changed behind the record's back, and the answer follows it: the lock is read
    // from the store on each call, not cached.
    EXPECT_FALSE(item.IsLocked());
}

} // namespace
