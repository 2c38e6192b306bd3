/*
 * Checks the location file reader and writer against each other, against stored files and against
 * files built by hand. A LocationRecord is the meeting point: ReadLocationRecord turns bytes into
 * one, WriteLocationRecord turns one into bytes, and the sidecar functions do the same for a line
 * of JSON. Stored files fix the exact bytes, while ShuffledFile and the damaged copies show how
 * much freedom the reader allows and where it stops. A refusal has to leave an error text, and a
 * separate flag marks a root of another class.
 */
#include "platform/saves/nrbf.h"

#include <gtest/gtest.h>

#include "platform/saves/location_sidecar.h"
#include "tests/platform/saves/location_files.h"

namespace platform {
namespace {

using testing::Bytes;
using testing::ReferenceFile;

class ReferenceFileTest : public ::testing::TestWithParam<ReferenceFile> {};

// Each direction starts from a stored file: .dat to record to JSON, then JSON to record to .dat.
// The writer gets the record parsed from the sidecar, not the one just read, so a mistake shared
// by reader and writer cannot cancel itself out.
TEST_P(ReferenceFileTest, ReadsToItsSidecarAndWritesItsBytes) {
    const std::string dat = testing::ReadBytes(testing::ReferencePath(GetParam(), ".dat"));
    const std::string json = testing::ReadBytes(testing::ReferencePath(GetParam(), ".json"));
    // ReadBytes returns an empty string for a file it cannot open, so a missing fixture stops
    // here.
    ASSERT_FALSE(dat.empty());
    const nrbf::ReadResult read = nrbf::ReadLocationRecord(dat);
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(FormatSidecarLine(*read.record), json);

    std::string error;
    const auto record = ParseSidecarLine(json, &error);
    ASSERT_TRUE(record) << error;
    // The library name is part of the bytes, so it has to come from the fixture's own set for the
    // comparison to hold.
    const auto written = nrbf::WriteLocationRecord(*record, testing::LibraryOf(GetParam()));
    ASSERT_TRUE(written);
    // The overwritten file keeps an older message's tail after its end record; the message is what we write.
    ASSERT_LE(written->size(), dat.size());
    EXPECT_EQ(*written, dat.substr(0, written->size()));
    if (std::string(GetParam().name) != "overwrite-long-then-short") {
        EXPECT_EQ(written->size(), dat.size());
    }
}

// Test names may hold only letters, digits and underscores, so "Assembly-CSharp" with "list5-cap8"
// becomes Assembly_CSharp_list5_cap8. The set stays in the name because list5-cap8 exists in both
// sets and names must be unique.
INSTANTIATE_TEST_SUITE_P(Fixtures, ReferenceFileTest, ::testing::ValuesIn(testing::ReferenceFiles()),
                         [](const auto& info) {
                             std::string name = std::string(info.param.set) + "_" + info.param.name;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

std::string MonoExtra(const char* name) {
    return testing::ReadBytes(std::string(ZENTRIK_FIXTURES_DIR) + "/location-files/mono-extra/" + name + ".dat");
}

TEST(NrbfWriter, NullIdAndNullEntriesGiveTheFormattersIdsAndRuns) {
    struct Case {
        const char* file;
        LocationRecord record;
    };
    // A null between two real entries. emplace_back goes past Add, so the version is raised by
    // hand.
    LocationRecord nullId{std::nullopt, EntityList{}, 3};
    nullId.Data->Add({1, 0, 0});
    nullId.Data->items.emplace_back(std::nullopt);
    nullId.Data->version++;
    nullId.Data->Add({2, 0, 0});
    // Here the null is the last entry and touches the unused slots behind it. The bytes hold one
    // run for both, and reading back must still count the null as an entry, which only the stored
    // size can tell.
    LocationRecord joined{"x", EntityList{}, 0};
    joined.Data->Add({1, 0, 0});
    joined.Data->items.emplace_back(std::nullopt);
    joined.Data->version++;
    for (const Case& c : {Case{"id-null-null-inside", nullId}, Case{"null-joins-tail", joined}}) {
        const std::string expected = MonoExtra(c.file);
        ASSERT_FALSE(expected.empty()) << c.file;
        // These two were written by a program whose library is "t".
        EXPECT_EQ(nrbf::WriteLocationRecord(c.record, "t, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"),
                  expected)
            << c.file;
        const auto read = nrbf::ReadLocationRecord(expected);
        ASSERT_TRUE(read.record) << c.file << ": " << read.error;
        EXPECT_EQ(*read.record, c.record) << c.file;
    }
}

TEST(NrbfWriter, RoundTripsListsOfEverySizeWithTheirCapacity) {
    for (int entries : {0, 1, 4, 5, 255, 600}) {
        LocationRecord record{"loc", EntityList{}, 2};
        // From i = 1 on the three values differ, so two swapped fields would break the equality
        // below.
        for (int i = 0; i < entries; ++i) record.Data->Add({i, i * 3, -i});
        const auto bytes = nrbf::WriteLocationRecord(record, nrbf::kGameLibrary);
        ASSERT_TRUE(bytes);
        const auto read = nrbf::ReadLocationRecord(*bytes);
        ASSERT_TRUE(read.record) << entries << ": " << read.error;
        EXPECT_EQ(*read.record, record) << entries;
    }
    // 600 entries have a capacity of 1024: the 424 empty slots are one long run.
    LocationRecord big{"loc", EntityList{}, 0};
    for (int i = 0; i < 600; ++i) big.Data->Add({0, i, 0});
    EXPECT_EQ(big.Data->capacity, 1024);
    const auto bytes = nrbf::WriteLocationRecord(big, nrbf::kGameLibrary);
    // 424 does not fit the one-byte count of a 0x0D run, so the run must be a 0x0E record with a
    // four-byte count: 0E A8 01 00 00.
    EXPECT_NE(bytes->find(Bytes{}.U8(0x0E).I32(424).data), std::string::npos);
}

TEST(NrbfWriter, RefusesAListLongerThanItsCapacity) {
    // One entry with a capacity of 0 and a version of 1.
    LocationRecord record{"loc", EntityList{{EntityRecord{}}, 0, 1}, 0};
    std::string error;
    EXPECT_FALSE(nrbf::WriteLocationRecord(record, nrbf::kGameLibrary, &error));
    EXPECT_FALSE(error.empty());
}

// A message another writer could give: another library name and id, bodies before the records that refer to
// them, the list inline in the root, ids nobody assumes.
std::string ShuffledFile(std::string_view rootClass = "Zentrik.LocationSaveData") {
    const std::string lib = "Other.Build, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";
    const std::string list = "System.Collections.Generic.List`1[[Zentrik.EntitySaveData, " + lib + "]]";
    Bytes b;
    // The header names 40 as the root before that object appears; its body comes almost last, so
    // the reader has to find the root by id and not by position.
    b.Header(40).U8(0x0C).I32(7).Str(lib);
    // Entries first: 31 with metadata, 30 by id.
    b.U8(0x05).I32(31).Str("Zentrik.EntitySaveData").I32(3).Str("Cost").Str("Level").Str("EntityId");
    // Three primitive members of type 8 (Int32) in library 7, then their values in the declared
    // order: Cost 9, Level 1, EntityId 2.
    b.U8(0).U8(0).U8(0).U8(8).U8(8).U8(8).I32(7).I32(9).I32(1).I32(2);
    // Entry 30 borrows the layout of 31, so only values follow: Cost 0, Level 4, EntityId 5.
    b.U8(0x01).I32(30).I32(31).I32(0).I32(4).I32(5);
    // The array, its slots: null, 30, 31, then 2 nulls.
    b.U8(0x07).I32(12).U8(0).I32(1).I32(5).U8(4).Str("Zentrik.EntitySaveData").I32(7);
    // The slots add up to the declared length: one null, two references and a run of two make 5.
    b.U8(0x0A).U8(0x09).I32(30).U8(0x09).I32(31).U8(0x0D).U8(2);
    // The root, members in another order, the list inline, the id string by a backward reference.
    b.U8(0x06).I32(50).Str("far");
    b.U8(0x05).I32(40).Str(rootClass).I32(3).Str("cost").Str("Data").Str("Id");
    // The type bytes of all three members come first, then the extra details in the same order: 8
    // for the int, the class name for the list, nothing for the string. Library 7 closes the
    // layout.
    b.U8(0).U8(3).U8(1).U8(8).Str(list).I32(7);
    b.I32(-6);
    // The list body stands where the value of Data belongs, between the values of cost and Id.
    b.U8(0x04).I32(41).Str(list).I32(3).Str("_version").Str("_items").Str("_size");
    b.U8(0).U8(4).U8(0).U8(8).Str("Zentrik.EntitySaveData[]").I32(7).U8(8);
    // Version 17, the array by its id 12, and a size of 3: the first three slots are entries and
    // the last two only capacity.
    b.I32(17).U8(0x09).I32(12).I32(3);
    b.U8(0x09).I32(50);
    b.U8(0x0B);
    return b.data;
}

TEST(NrbfReader, TakesAnyLibraryIdsAndOrder) {
    // The text added after the end record must not disturb the read, since the message is over by
    // then.
    const auto read = nrbf::ReadLocationRecord(ShuffledFile() + "stale tail");
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(FormatSidecarLine(*read.record),
              "{\"Id\":\"far\",\"cost\":-6,\"Data\":{\"count\":3,\"capacity\":5,\"version\":17,\"items\":[null,"
              "{\"Level\":4,\"EntityId\":5,\"Cost\":0},{\"Level\":1,\"EntityId\":2,\"Cost\":9}]}}\n");
}

// Only the root's class name differs from the file accepted above, so foreign can come from
// nothing else. The error is filled as well, so it alone does not tell a foreign file from a
// damaged one.
TEST(NrbfReader, AForeignRootIsNoRecord) {
    const auto read = nrbf::ReadLocationRecord(ShuffledFile("Zentrik.SomethingElse"));
    EXPECT_FALSE(read.record);
    EXPECT_TRUE(read.foreign);
    EXPECT_FALSE(read.error.empty());
}

TEST(NrbfReader, DamagedFilesAreNoRecordWithAReason) {
    const std::string good =
        nrbf::WriteLocationRecord(LocationRecord{"a", EntityList{{EntityRecord{1, 2, 3}}, 4, 1}, 0}, nrbf::kGameLibrary)
            .value();
    // Changes one piece in a fresh copy of the good file, so each case carries a single fault. The
    // first match is replaced, so the piece must include enough of its surroundings to hit the
    // right place; the replacement may have another length.
    auto with = [&](std::string_view find, std::string_view replace) {
        std::string bytes = good;
        const size_t at = bytes.find(find);
        EXPECT_NE(at, std::string::npos) << "the fixture lost what the case changes";
        return bytes.replace(at, find.size(), replace);
    };
    // The start of the items array: id 5, one dimension, length 4. One case below changes its
    // record byte and another its rank.
    const std::string arrayHead = Bytes{}.U8(0x07).I32(5).U8(0).I32(1).I32(4).data;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The good file has one entry in an array of 4, stored as a reference and a run of 3 nulls.
    // That sets the limits: a run of 4 would fill 5 slots, and a count of 5 exceeds the length.
    // The changed class name keeps its length, so only the name check can refuse it. The byte C3
    // opens a two-byte UTF-8 character that never ends.
    const Case cases[] = {
        {"empty", ""},
        {"no header", good.substr(1)},
        {"another format version", with(Bytes{}.I32(-1).I32(1).data, Bytes{}.I32(-1).I32(2).data)},
        {"no end record", good.substr(0, good.size() - 1)},
        {"unknown record", with(arrayHead, Bytes{}.U8(0x15).I32(5).U8(0).I32(1).I32(4).data)},
        {"count above the array",
         with(Bytes{}.U8(0x09).I32(5).I32(1).I32(1).data, Bytes{}.U8(0x09).I32(5).I32(5).I32(1).data)},
        {"negative count",
         with(Bytes{}.U8(0x09).I32(5).I32(1).I32(1).data, Bytes{}.U8(0x09).I32(5).I32(-1).I32(1).data)},
        {"dangling reference", with(Bytes{}.U8(0x09).I32(6).data, Bytes{}.U8(0x09).I32(66).data)},
        {"id used twice", with(Bytes{}.U8(0x05).I32(6).data, Bytes{}.U8(0x05).I32(5).data)},
        {"null run past the end", with(Bytes{}.U8(0x0D).U8(3).data, Bytes{}.U8(0x0D).U8(4).data)},
        {"empty null run", with(Bytes{}.U8(0x0D).U8(3).data, Bytes{}.U8(0x0D).U8(0).data)},
        {"member renamed", with("EntityId", "EntityID")},
        {"cost not an int", with(Bytes{}.U8(0x08).I32(2).U8(0x06).data, Bytes{}.U8(0x09).I32(2).U8(0x06).data)},
        {"entry of another class",
         with(Bytes{}.Str("Zentrik.EntitySaveData").I32(3).data, Bytes{}.Str("Zentrik.EntitySaveDatb").I32(3).data)},
        {"not UTF-8", with(Bytes{}.U8(0x06).I32(3).Str("a").data, Bytes{}.U8(0x06).I32(3).Str("\xC3").data)},
        {"string length of 6 bytes",
         with(Bytes{}.U8(0x06).I32(3).Str("a").data,
              Bytes{}.U8(0x06).I32(3).U8(0x81).U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(0).data)},
        {"unknown library", with(Bytes{}.Str("Zentrik.EntitySaveData[]").I32(2).data,
                                 Bytes{}.Str("Zentrik.EntitySaveData[]").I32(9).data)},
        {"array of two ranks", with(arrayHead, Bytes{}.U8(0x07).I32(5).U8(0).I32(2).I32(4).data)},
    };
    for (const Case& c : cases) {
        const auto read = nrbf::ReadLocationRecord(c.bytes);
        EXPECT_FALSE(read.record) << c.what;
        EXPECT_FALSE(read.error.empty()) << c.what;
        // Damage must not be reported as a file of another class.
        EXPECT_FALSE(read.foreign) << c.what;
    }
}

// The parser converts and fills in nothing: 1.5 and "1" are not ints, and a missing or extra
// member is refused. The two large costs lie one step outside the 32-bit range on either side. The
// last four lines break the list itself: a count that differs from the items, a capacity below the
// count, an entry without all its members, and an entry that is no object.
TEST(LocationSidecar, RefusesJsonOfAnotherShape) {
    const char* bad[] = {
        "",
        "[]",
        "{\"Id\":\"a\",\"cost\":1}",
        "{\"Id\":\"a\",\"cost\":1,\"Data\":null,\"more\":1}",
        "{\"Id\":5,\"cost\":1,\"Data\":null}",
        "{\"Id\":\"a\",\"cost\":1.5,\"Data\":null}",
        "{\"Id\":\"a\",\"cost\":\"1\",\"Data\":null}",
        "{\"Id\":\"a\",\"cost\":2147483648,\"Data\":null}",
        "{\"Id\":\"a\",\"cost\":-2147483649,\"Data\":null}",
        "{\"Id\":\"a\",\"cost\":1,\"Data\":{\"count\":1,\"capacity\":4,\"version\":1,\"items\":[]}}",
        "{\"Id\":\"a\",\"cost\":1,\"Data\":{\"count\":1,\"capacity\":0,\"version\":1,\"items\":[null]}}",
        "{\"Id\":\"a\",\"cost\":1,\"Data\":{\"count\":1,\"capacity\":4,\"version\":1,\"items\":[{\"Level\":1}]}}",
        "{\"Id\":\"a\",\"cost\":1,\"Data\":{\"count\":1,\"capacity\":4,\"version\":1,\"items\":[7]}}",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(ParseSidecarLine(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(LocationSidecar, EscapesQuotesBackslashesAndControlCharacters) {
    const LocationRecord record{std::string("q\"b\\n\n\x01\x1f\x7f\xD0\x93", 11), std::nullopt, -1};
    const std::string line = FormatSidecarLine(record);
    EXPECT_EQ(line, "{\"Id\":\"q\\\"b\\\\n\\u000a\\u0001\\u001f\x7f\xD0\x93\",\"cost\":-1,\"Data\":null}\n");
    EXPECT_EQ(ParseSidecarLine(line), record);
}

} // namespace
} // namespace platform
