/*
 * Checks the saving of location records by running Serializer against real files in a temporary
 * folder. The fixture points the process-wide persistent data path at that folder, so a record
 * built by Record goes out through Save and comes back through Load, while WriteRaw puts down
 * bytes that did not come from Save. Refusals and failures are judged by the returned value
 * together with the number of error lines a LogCapture gathers. The last test forks a child
 * process and kills it while it saves, to see what is left on disk.
 */
#include "game/core/serializer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "platform/saves/nrbf.h"
#include "tests/platform/prefs/temp_folder.h"
#include "tests/platform/saves/location_files.h"

namespace Modules::Saves {
namespace {

using Zentrik::EntitySaveData;
using Zentrik::LocationSaveData;

LocationSaveData Record(const std::string& id, int entries, int cost = 0) {
    LocationSaveData record{id, platform::EntityList{}, cost};
    // The entries depend only on the index, so two calls with the same arguments build equal
    // records. Index 4 gives {1, 2, 0} and index 5 gives {1, 3, 1}; the first two numbers together
    // never repeat within a record.
    for (int i = 0; i < entries; ++i) record.Data->Add(EntitySaveData{i / 3, i % 3 + 1, i % 2});
    return record;
}

class SerializerTest : public ::testing::Test {
protected:
    // The data path is shared by the whole process, so the old value is kept for TearDown to put
    // back.
    void SetUp() override {
        _previous = engine::Application::persistentDataPath();
        engine::Application::SetPersistentDataPath(_folder.Path().string());
    }
    void TearDown() override { engine::Application::SetPersistentDataPath(_previous); }

    void WriteRaw(const std::string& name, const std::string& bytes) {
        // The stream is a temporary that closes at the end of this statement, so a Load on the
        // next line sees all the bytes. Binary mode keeps them unchanged.
        std::ofstream(_folder.File(name + ".dat"), std::ios::binary) << bytes;
    }

    platform::testing::TempFolder _folder;
    std::string _previous;
};

TEST_F(SerializerTest, ASmallerRecordOverABiggerOneLoadsAsTheSmaller) {
    ASSERT_TRUE(Serializer::Save("loc_a", Record("loc_a", 40, 7)));
    // Going from 40 entries to 2 makes the new file shorter, so bytes left over from the first
    // save would show up here.
    ASSERT_TRUE(Serializer::Save("loc_a", Record("loc_a", 2, 1)));
    EXPECT_EQ(Serializer::Load("loc_a"), Record("loc_a", 2, 1));
    // The file is the file format's, in the data folder, under the name.
    EXPECT_EQ(Serializer::PathOf("loc_a"), _folder.File("loc_a.dat"));
    EXPECT_FALSE(std::filesystem::exists(_folder.File("loc_a.dat.tmp")));
}

TEST_F(SerializerTest, AnOldInPlaceSaveWithAStaleTailLoads) {
    const platform::testing::ReferenceFile file{"ZentrikGame", "overwrite-long-then-short"};
    WriteRaw("loc_s", platform::testing::ReadBytes(platform::testing::ReferencePath(file, ".dat")));
    const auto loaded = Serializer::Load("loc_s");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Id, "loc_s");
    EXPECT_EQ(loaded->Data->items.size(), 1u);
}

TEST_F(SerializerTest, ExistsAfterSaveAndNotAfterDelete) {
    engine::LogCapture log;
    EXPECT_FALSE(Serializer::IsFileExist("loc_b"));
    EXPECT_FALSE(Serializer::Load("loc_b"));
    ASSERT_TRUE(Serializer::Save("loc_b", Record("loc_b", 1)));
    EXPECT_TRUE(Serializer::IsFileExist("loc_b"));
    Serializer::Delete("loc_b");
    EXPECT_FALSE(Serializer::IsFileExist("loc_b"));
    Serializer::Delete("loc_b");
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(log.Lines().empty()) << "a missing file is no failure: " << log.Lines().front().text;
}

TEST_F(SerializerTest, DamagedCutAndForeignFilesLoadAsNoneWithOneLine) {
    const std::string good =
        platform::nrbf::WriteLocationRecord(Record("loc_c", 3), platform::nrbf::kGameLibrary).value();
    std::string foreign = good;
    const std::string rootClass = "Zentrik.LocationSaveData";
    // The replacement has the same length as the original name, so the length prefix stored before
    // the string stays right and only the name is foreign.
    foreign.replace(foreign.find(rootClass), rootClass.size(), "Zentrik.LocationSaveDato");
    const std::pair<const char*, std::string> cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"foreign root", foreign},
        {"not the format", "{\"Id\":\"loc_c\"}"},
    };
    for (const auto& [what, bytes] : cases) {
        WriteRaw("loc_c", bytes);
        engine::LogCapture log;
        EXPECT_FALSE(Serializer::Load("loc_c")) << what;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << what;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "loc_c.dat")) << what;
    }
}

TEST_F(SerializerTest, NamesThatLeaveTheFolderAreRefused) {
    ASSERT_TRUE(Serializer::Save("inside", Record("inside", 1)));
    // The folder has to exist, or saving "sub/inside" would fail for want of it and prove nothing
    // about the name check.
    std::filesystem::create_directory(_folder.File("sub"));
    // The explicit length 3 keeps the embedded zero byte; built from the bare literal, the string
    // would end at "a".
    const std::string refused[] = {"",     "../inside", "sub/inside",           "..",
                                   "a..b", "sub\\x",    std::string("a\0b", 3), "a\nb"};
    for (const std::string& name : refused) {
        engine::LogCapture log;
        EXPECT_FALSE(Serializer::Save(name, Record("x", 1))) << name;
        EXPECT_FALSE(Serializer::Load(name)) << name;
        EXPECT_FALSE(Serializer::IsFileExist(name)) << name;
        Serializer::Delete(name);
        // Four calls but three error lines, so at least one of the calls turns the name down
        // silently.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u) << name;
    }
    EXPECT_TRUE(Serializer::IsFileExist("inside"));
    EXPECT_FALSE(std::filesystem::exists(_folder.Path().parent_path() / "inside.dat"));
    // Non-ASCII names are names like any other.
    ASSERT_TRUE(Serializer::Save("Город_1", Record("Город_1", 1)));
    EXPECT_EQ(Serializer::Load("Город_1"), Record("Город_1", 1));
}

TEST_F(SerializerTest, AFailedSaveKeepsTheOldFile) {
    ASSERT_TRUE(Serializer::Save("loc_d", Record("loc_d", 2)));
    // A folder where the temporary file should go makes the write fail.
    std::filesystem::create_directory(_folder.File("loc_d.dat.tmp"));
    engine::LogCapture log;
    EXPECT_FALSE(Serializer::Save("loc_d", Record("loc_d", 9)));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_EQ(Serializer::Load("loc_d"), Record("loc_d", 2));
}

// A child saves two records in turn as fast as it can and is killed at a random moment; whatever moment, the
// file holds one of the two whole.
TEST_F(SerializerTest, AKilledSaveLeavesOneOfTheRecords) {
    // The records differ in cost as well as in entry count, so a mixture of the two equals
    // neither.
    const LocationSaveData small = Record("loc_k", 1, 1);
    const LocationSaveData big = Record("loc_k", 300, 2);
    // Gives the first run a whole file to find even if its child dies before finishing a save.
    ASSERT_TRUE(Serializer::Save("loc_k", small));
    std::mt19937 random(12345);
    constexpr int kRuns = 150;
    int loadedBig = 0;
    for (int run = 0; run < kRuns; ++run) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit, so the child never returns into the test framework and ends
            // only by the signal.
            for (int i = 0;; ++i) Serializer::Save("loc_k", i % 2 == 0 ? big : small);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 3000));
        ::kill(child, SIGKILL);
        // Waiting for the child to be gone comes before Load, so nothing is still writing while
        // the file is read.
        int status = 0;
        ::waitpid(child, &status, 0);
        const auto loaded = Serializer::Load("loc_k");
        ASSERT_TRUE(loaded) << "run " << run;
        ASSERT_TRUE(*loaded == small || *loaded == big) << "run " << run;
        if (*loaded == big) ++loadedBig;
    }
    // Both records were caught, so the kills fell at many moments of the saving.
    EXPECT_GT(loadedBig, 0);
    EXPECT_LT(loadedBig, kRuns);
}

} // namespace
} // namespace Modules::Saves
