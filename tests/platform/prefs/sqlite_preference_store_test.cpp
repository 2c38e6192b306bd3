/*
 * Tests the SQLite-backed preference store through its file: what a Save leaves on disk, what a
 * later open makes of it, and what happens when the file is damaged, locked or out of reach. Most
 * tests work in blocks, where one store writes and is destroyed, and a second store opened on the
 * same path shows what was really kept. Raw bytes and a separate SQLite connection prepare files
 * that the store itself would not write. Log captures check how often trouble is reported as well
 * as that it is. The last group forks a writer process and kills it to check that a Save that
 * returned survives.
 */
#include "platform/prefs/sqlite_preference_store.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/runtime/log.h"
#include "temp_folder.h"

namespace platform {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on the file through a connection of the test's own, as a hand edit or another program would.
void RunSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates the file if it is missing, which MakeForeignSchema relies on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and must be released by it; freeing null is harmless when
    // there was no error.
    sqlite3_free(error);
    sqlite3_close(db);
}

class SqlitePreferenceStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<SqlitePreferenceStore> Open() { return SqlitePreferenceStore::Open(path); }

    testing::TempFolder folder;
    // Built from folder, which must therefore stay declared above it: members are initialised in
    // the order of declaration.
    std::string path = folder.File("prefs.db");
};

// The key is a std::string and not a C string, so a case can use a key with a NUL inside.
struct StoredCase {
    std::string key;
    PreferenceValue value;
};

// Keys and values that break naive storage: float specials a REAL column loses, quotes that break built SQL,
// bytes a C string or a text encoding would cut.
std::vector<StoredCase> OddCases() {
    // Strings with a NUL or invalid text are given with their length, such as 4 for "a\0b\0",
    // because a constructor taking only the literal would stop at the first NUL. The empty key is
    // a valid key as well.
    return {
        {"IntZero", 0},
        {"IntMin", std::numeric_limits<int>::min()},
        {"IntMax", std::numeric_limits<int>::max()},
        {"NegativeZero", -0.0f},
        {"QuietNanWithPayload", std::bit_cast<float>(uint32_t{0x7fc12345})},
        {"NegativeNan", std::bit_cast<float>(uint32_t{0xffc00001})},
        {"Infinity", std::numeric_limits<float>::infinity()},
        {"Denormal", std::numeric_limits<float>::denorm_min()},
        {"Tenth", 0.1f},
        {"FloatMax", std::numeric_limits<float>::max()},
        {"Empty", std::string()},
        {"Utf8", std::string("Привет, мир ✓ 日本")},
        {"Quotes", std::string("it's \"quoted\"'); DROP TABLE prefs;--")},
        {"EmbeddedNul", std::string("a\0b\0", 4)},
        {"NotUtf8", std::string("\xff\xfe\x80", 3)},
        {"Long", std::string(200000, 'x') + "end"},
        {"", 5},
        {"key with 'quote' and ✓", 6},
        {std::string("nul\0key", 7), 7},
    };
}

// Equal by type and, for floats, by bit pattern.
::testing::AssertionResult SameStored(const PreferenceValue& expected, const SqlitePreferenceStore& store,
                                      const std::string& key) {
    // Presence is checked first, so a missing key is reported as such and not as a wrong value.
    if (!store.HasKey(key)) return ::testing::AssertionFailure() << "missing key \"" << key << "\"";
    if (const auto* number = std::get_if<int>(&expected)) {
        // ~n differs from n for every int (0 gives -1), so a returned fallback can never pass for
        // the stored number.
        if (store.GetInt(key, ~*number) == *number) return ::testing::AssertionSuccess();
    } else if (const auto* real = std::get_if<float>(&expected)) {
        uint32_t want = std::bit_cast<uint32_t>(*real);
        // Every bit of the fallback differs from the wanted pattern, and the comparison is on
        // bits. This tells NaNs with different payloads apart, and -0.0f from 0.0f, where == on
        // floats would fail or mislead.
        uint32_t got = std::bit_cast<uint32_t>(store.GetFloat(key, std::bit_cast<float>(~want)));
        if (got == want) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "key \"" << key << "\": bits " << std::hex << got << " != " << want;
    } else if (store.GetString(key, "\x01wrong") == std::get<std::string>(expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "key \"" << key << "\" holds another value or type";
}

TEST_F(SqlitePreferenceStoreTest, EveryValueSurvivesReopenExactly) {
    // The capture covers both the writing and the reopening, so the last check also shows that
    // sound odd values cause no warning.
    LogCapture log;
    {
        auto store = Open();
        for (const auto& c : OddCases()) {
            if (const auto* number = std::get_if<int>(&c.value))
                store->SetInt(c.key, *number);
            else if (const auto* real = std::get_if<float>(&c.value))
                store->SetFloat(c.key, *real);
            else
                store->SetString(c.key, std::get<std::string>(c.value));
        }
        ASSERT_TRUE(store->Save());
        // One Save writes the whole batch of staged changes and counts once.
        EXPECT_EQ(store->SaveCount(), 1);
    }
    auto reopened = Open();
    for (const auto& c : OddCases()) EXPECT_TRUE(SameStored(c.value, *reopened, c.key));
    // Equal sizes rule out extra or merged rows; for example, the key "nul\0key" must not be cut
    // to "nul".
    EXPECT_EQ(reopened->Snapshot().size(), OddCases().size());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SqlitePreferenceStoreTest, KeysDifferingOnlyInCaseSurviveReopen) {
    {
        auto store = Open();
        store->SetInt("Level", 12);
        store->SetInt("LEVEL", 3);
        store->SetString("level", "low");
        ASSERT_TRUE(store->Save());
    }
    {
        auto store = Open();
        EXPECT_EQ(store->Snapshot(), (PreferenceSnapshot{{"LEVEL", 3}, {"Level", 12}, {"level", "low"}}));
        // The second session removes one spelling and changes another. The third, which it never
        // touches, must come through the Save unchanged.
        store->DeleteKey("LEVEL");
        store->SetInt("Level", 13);
        ASSERT_TRUE(store->Save());
    }
    EXPECT_EQ(Open()->Snapshot(), (PreferenceSnapshot{{"Level", 13}, {"level", "low"}}));
}

TEST_F(SqlitePreferenceStoreTest, TypeReplacementSurvivesReopen) {
    {
        auto store = Open();
        store->SetInt("Key", 3);
        ASSERT_TRUE(store->Save());
        // The int is already on disk here, so this Save must replace a stored row and its type,
        // not just a staged value.
        store->SetString("Key", "three");
        ASSERT_TRUE(store->Save());
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("Key", -1), -1);
    EXPECT_EQ(store->Snapshot(), (PreferenceSnapshot{{"Key", "three"}}));
}

TEST_F(SqlitePreferenceStoreTest, DeleteAllThenSaveLeavesOnlyLaterWrites) {
    {
        auto store = Open();
        store->SetInt("A", 1);
        store->SetString("B", "b");
        store->SetFloat("C", 2.0f);
        ASSERT_TRUE(store->Save());
        // DeleteAll and the set after it go into the same Save. "B" was on disk as a string and
        // must come back as the int 7, while "A" and "C" must be gone.
        store->DeleteAll();
        store->SetInt("B", 7);
        ASSERT_TRUE(store->Save());
    }
    EXPECT_EQ(Open()->Snapshot(), (PreferenceSnapshot{{"B", 7}}));
}

// Each change is made on a saved image and the store is dropped without Save: the file must not see it.
struct UnsavedCase {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*change)(PreferenceStore&);
};

class UnsavedChangeTest : public SqlitePreferenceStoreTest, public ::testing::WithParamInterface<UnsavedCase> {};

TEST_P(UnsavedChangeTest, IsLostOnReopen) {
    const PreferenceSnapshot saved = {{"Coins", 10}, {"Name", "Ann"}, {"Speed", 1.5f}};
    {
        auto store = Open();
        store->SetInt("Coins", 10);
        store->SetString("Name", "Ann");
        store->SetFloat("Speed", 1.5f);
        ASSERT_TRUE(store->Save());
    }
    {
        auto store = Open();
        GetParam().change(*store);
        // Makes sure the change had an effect in memory; a change that did nothing would let the
        // final check pass without proving anything.
        EXPECT_NE(store->Snapshot(), saved);
    }
    // The changing store was destroyed at the end of its block, so this also shows that
    // destruction does not save.
    EXPECT_EQ(Open()->Snapshot(), saved);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UnsavedChangeTest,
    ::testing::Values(UnsavedCase{"Overwrite", [](PreferenceStore& s) { s.SetInt("Coins", 99); }},
                      UnsavedCase{"NewKey", [](PreferenceStore& s) { s.SetInt("Gems", 1); }},
                      UnsavedCase{"TypeChange", [](PreferenceStore& s) { s.SetString("Coins", "ten"); }},
                      UnsavedCase{"DeleteKey", [](PreferenceStore& s) { s.DeleteKey("Name"); }},
                      UnsavedCase{"DeleteAll", [](PreferenceStore& s) { s.DeleteAll(); }},
                      UnsavedCase{"SeveralChanges",
                                  [](PreferenceStore& s) {
                                      // A set, a clear and another set mix the kinds of staged
                                      // change; none of them may reach the file.
                                      s.SetInt("Coins", 11);
                                      s.DeleteAll();
                                      s.SetFloat("Speed", 2.0f);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePreferenceStoreTest, UnreadableRowsAreSkippedWithOneWarning) {
    // Opening and dropping a store creates the file with its prefs table, which the raw inserts
    // below need.
    Open().reset();
    // The second column gives the type of the row: 1 goes with an int, 2 with a float and 3 with a
    // string. The rows break this in different ways: a type of 9, a number beyond the int range (2
    // to the power 40), a float given as the real 1.5, and a string row without data.
    RunSql(path, "INSERT INTO prefs VALUES ('Good', 1, 5, NULL);"
                 "INSERT INTO prefs VALUES ('UnknownType', 9, 1, NULL);"
                 "INSERT INTO prefs VALUES ('IntTooBig', 1, 1099511627776, NULL);"
                 "INSERT INTO prefs VALUES ('FloatAsReal', 2, 1.5, NULL);"
                 "INSERT INTO prefs VALUES ('StringMissing', 3, NULL, NULL);"
                 "INSERT INTO prefs VALUES ('BlobString', 3, NULL, X'FF00FE');");
    LogCapture log;
    auto store = Open();
    // "Good" and "BlobString" remain. A string stored as a blob is accepted with its bytes
    // untouched, including the NUL in the middle.
    EXPECT_EQ(store->Snapshot(), (PreferenceSnapshot{{"BlobString", std::string("\xff\0\xfe", 3)}, {"Good", 5}}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    // Six rows went in and two were readable, so the single warning must speak of 4.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "4 unreadable"));
}

// Pairs a test name with a function that prepares the file, so that one test body covers both
// damaged files and a sound empty one.
struct DamagedCase {
    const char* name;
    // Makes the file at path; returns false when the file is sound and must be kept.
    bool (*make)(const std::string& path);
};

bool MakeText(const std::string& path) {
    WriteBytes(path, "Level=3\nCoins=10\n");
    return true;
}

bool MakeHeaderThenGarbage(const std::string& path) {
    // These 16 bytes, with the NUL as the last, are the start of a real SQLite file, so looking at
    // the header alone would not expose this one.
    std::string bytes("SQLite format 3\0", 16);
    // The filler comes from a fixed formula, so each run gets the same file: the first bytes are
    // 11, 48 and 85.
    for (int i = 0; i < 8000; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) & 0xff));
    WriteBytes(path, bytes);
    return true;
}

bool MakeBrokenPage(const std::string& path) {
    {
        auto store = SqlitePreferenceStore::Open(path);
        // 200 values of 100 bytes are 20000 bytes of text, enough to pass the size check of three
        // 4096 byte pages below.
        for (int i = 0; i < 200; ++i) store->SetString("Key" + std::to_string(i), std::string(100, 'v'));
        if (!store->Save()) return false;
    }
    std::string bytes = ReadBytes(path);
    if (bytes.size() < 3 * 4096) return false;
    // Overwrites bytes 4096 to 8191, the second page when pages are 4096 bytes. The first page
    // with the header stays whole, so the damage lies deeper than in the cases above.
    for (size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(0xab);
    WriteBytes(path, bytes);
    return true;
}

// This is a sound database, but its prefs table has other columns. The store must treat it like a
// damaged file and keep it aside, not write into it.
bool MakeForeignSchema(const std::string& path) {
    RunSql(path, "CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('Level', 'x');");
    return true;
}

// SQLite takes a file of zero length as a new, empty database, so there is nothing to move aside
// and the result is false.
bool MakeEmptyFile(const std::string& path) {
    WriteBytes(path, "");
    return false;
}

class DamagedFileTest : public SqlitePreferenceStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, IsMovedAsideAndTheStoreStartsEmpty) {
    const bool damaged = GetParam().make(path);
    // Read before the store opens the path, since afterwards another file may stand there.
    const std::string original = ReadBytes(path);
    const std::string aside = path + ".corrupt";
    {
        LogCapture log;
        auto store = Open();
        EXPECT_TRUE(store->Snapshot().empty());
        // A damaged file gives exactly one error and an empty one gives none.
        EXPECT_EQ(log.Count(LogLevel::Error), damaged ? 1u : 0u);
        if (damaged) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, aside));
            EXPECT_TRUE(ReadBytes(aside) == original) << "the file moved aside was changed";
        } else {
            EXPECT_FALSE(std::filesystem::exists(aside));
        }
        // The store must be usable right after the move: this Save goes to a new file at the old
        // path, which the second open below reads without logging anything.
        store->SetInt("Level", 4);
        ASSERT_TRUE(store->Save());
    }
    LogCapture log;
    auto store = Open();
    EXPECT_EQ(store->Snapshot(), (PreferenceSnapshot{{"Level", 4}}));
    EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest,
                         ::testing::Values(DamagedCase{"Text", MakeText},
                                           DamagedCase{"HeaderThenGarbage", MakeHeaderThenGarbage},
                                           DamagedCase{"BrokenPage", MakeBrokenPage},
                                           DamagedCase{"ForeignSchema", MakeForeignSchema},
                                           DamagedCase{"EmptyFile", MakeEmptyFile}),
                         [](const auto& info) { return std::string(info.param.name); });

// One error and one warning at open, naming the file; the saves after it fail quietly.
TEST_F(SqlitePreferenceStoreTest, UnopenablePathGivesAMemoryStoreWhoseSavesFailQuietly) {
    // SQLite can create a file but not its folder, so this open cannot succeed.
    const std::string missing = folder.File("no_such_folder/prefs.db");
    LogCapture log;
    auto store = SqlitePreferenceStore::Open(missing);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, missing));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "progress is not being saved"));

    // The store goes on in memory: each value reads back although its Save returns false.
    for (int level = 2; level <= 4; ++level) {
        store->SetInt("Level", level);
        EXPECT_EQ(store->GetInt("Level"), level);
        EXPECT_FALSE(store->Save());
    }
    // The two lines logged at open are still the only ones after three failed saves. SaveCount is
    // 0 because this store counts only saves that worked.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(store->SaveCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// Each damaged file gets a name of its own: a player's earlier damaged copy is never written over.
TEST_F(SqlitePreferenceStoreTest, EachDamagedFileIsMovedAsideWithoutOverwritingAnEarlierCopy) {
    // The journal of some earlier copy already holds the fourth name's place, so the fourth file skips it.
    WriteBytes(path + ".corrupt.4-wal", "journal of an earlier copy");
    const std::vector<std::string> expected{path + ".corrupt", path + ".corrupt.2", path + ".corrupt.3",
                                            path + ".corrupt.5"};
    for (size_t round = 0; round < expected.size(); ++round) {
        SCOPED_TRACE(expected[round]);
        // Replaces the sound file that the previous round saved at this path, so each round starts
        // with damage whose text names its round.
        WriteBytes(path, "damaged file number " + std::to_string(round) + "\n");
        LogCapture log;
        auto store = Open();
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        // The space after the name matters: without it, the search for ".corrupt" would also be
        // satisfied by ".corrupt.2".
        EXPECT_TRUE(log.Contains(LogLevel::Error, "moved to " + expected[round] + " "));
        store->SetInt("Level", static_cast<int>(round));
        ASSERT_TRUE(store->Save());
    }
    // Checked after the last round, so a later move that overwrote an earlier copy would be seen
    // here.
    for (size_t round = 0; round < expected.size(); ++round)
        EXPECT_EQ(ReadBytes(expected[round]), "damaged file number " + std::to_string(round) + "\n");
    EXPECT_EQ(ReadBytes(path + ".corrupt.4-wal"), "journal of an earlier copy");
    // The name with the foreign journal stays unused; a database put beside it could be read
    // together with a journal that is not its own.
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt.4"));
}

TEST_F(SqlitePreferenceStoreTest, FailedSaveKeepsChangesAndTheNextSaveWritesThem) {
    auto store = Open();
    store->SetInt("Coins", 10);
    ASSERT_TRUE(store->Save());

    // Another writer holds the file's write lock, as a stuck process or a full disk would stop the commit.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // These changes are staged while the lock is held. The failed Save must keep them, including
    // the DeleteAll, or the old Coins would be back after the next one.
    store->SetInt("Coins", 20);
    store->DeleteAll();
    store->SetString("Name", "Ann");
    {
        LogCapture log;
        EXPECT_FALSE(store->Save());
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, path));
    }
    // Still 1 from the first Save: the failed one is not counted, and the values in memory stay as
    // they were staged.
    EXPECT_EQ(store->SaveCount(), 1);
    EXPECT_EQ(store->Snapshot(), (PreferenceSnapshot{{"Name", "Ann"}}));

    // Gives the lock back without having written anything, so the file still holds only the first
    // Save.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(store->SaveCount(), 2);
    // The store is dropped first, so the snapshot below comes from the file.
    store.reset();
    EXPECT_EQ(Open()->Snapshot(), (PreferenceSnapshot{{"Name", "Ann"}}));
}

// A writer process that is killed without warning: the file must open cleanly and hold every value whose
// Save() had returned, each Save whole or not at all, and nothing that was only staged.
constexpr int kSaves = 30;

// The parameter is the number of reported saves after which the parent kills the writer.
class KilledWriterTest : public SqlitePreferenceStoreTest, public ::testing::WithParamInterface<int> {
protected:
    // Runs in the child; never returns. Reports each returned Save as its number on the pipe.
    [[noreturn]] static void RunWriter(const std::string& path, int report) {
        // Has the kernel kill the child if the parent dies, so a crashed test run leaves no writer
        // waiting forever.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        auto store = SqlitePreferenceStore::Open(path);
        for (int i = 1; i <= kSaves; ++i) {
            // Counter, Half and Tag all carry the same i, for example 9, 9.5 and "save 9", so a
            // Save that was only partly written shows up as a mismatch.
            store->SetInt("Counter", i);
            store->SetFloat("Half", static_cast<float>(i) + 0.5f);
            store->SetString("Tag", "save " + std::to_string(i));
            // Rows spread over several pages, so a kill can land between page writes of one commit.
            store->SetString("Pad" + std::to_string(i % 4), std::string(6000, static_cast<char>('a' + i % 26)));
            // _exit skips the exit handlers and output buffers copied from the parent by fork. The
            // codes 2 and 3 tell a failed Save from a failed report in the parent's message.
            if (!store->Save()) _exit(2);
            // Staged after the last Save and before its report, so when the parent reads that
            // report these changes exist in the child's memory and must not be found in the file.
            if (i == kSaves) {
                store->SetInt("Counter", -1);
                store->SetInt("Unsaved", 1);
            }
            // Sent only after Save returned: a number on the pipe is the child's word that this
            // Save is done.
            if (write(report, &i, sizeof i) != sizeof i) _exit(3);
        }
        // The child waits to be killed; returning would let it run the rest of the test as a
        // second copy of the parent.
        for (;;) pause();
    }
};

TEST_P(KilledWriterTest, ReopenHoldsEverySavedValue) {
    const int killAfter = GetParam();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        RunWriter(path, fds[1]);
    }
    // With the parent's write end closed, a child that dies early makes read return end of file;
    // otherwise the parent would wait for the full time limit.
    close(fds[1]);

    int reported = 0;
    while (reported < killAfter) {
        pollfd waiting{fds[0], POLLIN, 0};
        // Only a guard against a hung child; a healthy one reports far sooner.
        if (poll(&waiting, 1, 20000) <= 0) break;
        int number = 0;
        if (read(fds[0], &number, sizeof number) != sizeof number) break;
        // Reports come in the order 1, 2, 3 and so on, so the loop ends on the one equal to
        // killAfter. The child does not pause for it and may already be inside a later Save.
        reported = number;
    }
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so that it no longer writes or holds a lock when the
    // file is reopened.
    waitpid(child, &status, 0);
    close(fds[0]);
    // Rules out a writer that ended through an exit code, in which case the test would not have
    // covered a kill at all.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended on its own, status " << status;
    ASSERT_EQ(reported, killAfter);

    LogCapture log;
    auto store = Open();
    // Reopening after the kill must not report damage or unreadable rows.
    EXPECT_TRUE(log.Lines().empty());
    const int counter = store->GetInt("Counter");
    // Saves go on between the report and the kill, so with killAfter 9 any counter from 9 to 30 is
    // right. Half and Tag must then match that counter, not killAfter.
    EXPECT_GE(counter, killAfter);
    EXPECT_LE(counter, kSaves);
    EXPECT_EQ(store->GetFloat("Half"), static_cast<float>(counter) + 0.5f);
    EXPECT_EQ(store->GetString("Tag"), "save " + std::to_string(counter));
    EXPECT_FALSE(store->HasKey("Unsaved"));
    // After the last Save the child only waits, so here the value is exact; a staged -1 that
    // leaked into the file would fail.
    if (killAfter == kSaves) {
        EXPECT_EQ(counter, kSaves);
    }
}

// Kills after the first save, in the middle of the run, and after the last one, where only unsaved
// changes are pending.
INSTANTIATE_TEST_SUITE_P(KillPoints, KilledWriterTest, ::testing::Values(1, 9, kSaves),
                         [](const auto& info) { return "AfterSave" + std::to_string(info.param); });

} // namespace
} // namespace platform
