// The folders a run depends on: a content folder that cannot start a run stops the runner with one message
// naming it, and a data folder the preference store cannot write to is reported once while play goes on from
// memory, whether the store could never open or its saves start failing in the middle of play.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "game/core/saves.h"
#include "game/debug/test_bot.h"
#include "game/game_host.h"
#include "platform/prefs/sqlite_preference_store.h"

namespace {

using zentrik_e2e::ReadFile;
using zentrik_e2e::RunGame;
using zentrik_e2e::TempDir;

// The lines of the output that start with the prefix.
std::vector<std::string> LinesStartingWith(const std::string& output, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

TEST(RunFolders, AContentFolderThatCannotStartARunIsNamedAndNothingStarts) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        const char* problem;
    };
    const Case cases[] = {
        {"missing", [](const std::string&) {}, "no such folder"},
        {"a file", [](const std::string& path) { std::ofstream(path) << "{}"; }, "not a folder"},
        {"an empty folder", [](const std::string& path) { std::filesystem::create_directories(path); },
         "project/build.json"},
        {"a folder with scenes but no build list",
         [](const std::string& path) {
             std::filesystem::create_directories(path + "/project");
             std::filesystem::copy(std::string(ZENTRIK_ASSETS_DIR) + "/scenes", path + "/scenes");
         },
         "project/build.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string assets = dir.File("content");
        c.make(assets);
        const int code = RunGame({"--headless", "--frames", "10", "--data-dir", dir.File("data"), "--assets", assets},
                                 dir.File("output.txt"));
        const std::string output = ReadFile(dir.File("output.txt"));
        EXPECT_EQ(code, 2) << output;
        const auto lines = LinesStartingWith(output, "zentrik: content folder");
        ASSERT_EQ(lines.size(), 1u) << output;
        EXPECT_NE(lines[0].find(assets), std::string::npos) << "names the folder: " << lines[0];
        EXPECT_NE(lines[0].find(c.problem), std::string::npos) << "says what is wrong: " << lines[0];
        EXPECT_FALSE(std::filesystem::exists(dir.File("data"))) << "no run was started";
    }
}

// The store's file cannot be created (its name is taken by a folder, as an unwritable data folder would stop
// it): the bot still plays a level through, with one error and one warning for the whole run, not one a flush.
TEST(RunFolders, AStoreThatCannotBeWrittenIsReportedOnceAndPlayGoesOn) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("data/prefs.sqlite"));
    const int code =
        RunGame({"--headless", "--data-dir", dir.File("data"), "--bot", "--levels", "1"}, dir.File("output.txt"));
    const std::string output = ReadFile(dir.File("output.txt"));
    EXPECT_EQ(code, 3) << "the run logged an error\n" << output;

    const auto errors = LinesStartingWith(output, "error: ");
    ASSERT_EQ(errors.size(), 1u) << output;
    EXPECT_NE(errors[0].find("prefs.sqlite"), std::string::npos) << errors[0];
    const auto warnings = LinesStartingWith(output, "warning: ");
    ASSERT_EQ(warnings.size(), 1u) << output;
    EXPECT_NE(warnings[0].find("progress is not being saved"), std::string::npos) << warnings[0];
    EXPECT_NE(output.find("1 wins"), std::string::npos) << output;
}

// The disk fills up (here: another writer holds the file's lock) after start-up: the saves of the level played
// meanwhile fail with one report, the progress stays in memory, and the save at quit writes it once the file
// can be written again.
TEST(RunFolders, SavesFailingInMidPlayAreReportedOnceAndTheProgressIsSavedWhenTheyWorkAgain) {
    engine::Application::ResetForTests();
    TempDir data;
    const std::string prefs = data.File("prefs.sqlite");
    constexpr float kDt = 1.0f / 60.0f;
    int levelWon = -1;
    {
        Zentrik::GameHost host({.dataDir = data.Path(), .assetsDir = ZENTRIK_ASSETS_DIR, .seed = 1});
        ASSERT_TRUE(host.Boot());
        for (int i = 0; i < 120; ++i) host.Step(kDt);
        const int levelBefore = Modules::Saves::Saves::LevelComplete().Value();

        sqlite3* locker = nullptr;
        ASSERT_EQ(sqlite3_open(prefs.c_str(), &locker), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        {
            engine::LogCapture log;
            Zentrik::TestBot bot(host.world(), Zentrik::TestBotOptions::Levels(1));
            for (int frame = 0; frame < 60 * 120 && !bot.Done(); ++frame) {
                host.Step(kDt);
                bot.Update();
            }
            EXPECT_TRUE(bot.Done());
            EXPECT_EQ(bot.Wins(), 1);
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, prefs));
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "progress is not being saved"));
        }
        levelWon = Modules::Saves::Saves::LevelComplete().Value();
        EXPECT_EQ(levelWon, levelBefore + 1) << "the win is kept in memory";
        sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(locker);
        host.Shutdown();
    }
    engine::Application::ResetForTests();
    EXPECT_EQ(platform::SqlitePreferenceStore::Open(prefs)->GetInt("Level", -1), levelWon);
}

} // namespace
