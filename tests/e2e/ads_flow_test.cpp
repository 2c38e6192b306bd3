// The game played headless by the test bot with the ad stand-in filling or not: with videos every revive watches
// one and the level resumes; without, the revive button waits, the bot gives up and the run ends.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e_support.h"

namespace {

using nlohmann::json;
using zentrik_e2e::ReadFile;
using zentrik_e2e::ReadJsonLines;
using zentrik_e2e::RunGame;
using zentrik_e2e::TempDir;

struct AdsRun {
    // Stays -1 until the result of RunGame replaces it.
    int exitCode = -1;
    std::string output;
    std::vector<json> log;
    std::vector<json> journal;
};

// Plays one whole game, with fill passed on as the value of --ads. Seed, levels and losses are
// fixed, so the two tests differ in that argument alone.
AdsRun Play(const char* fill) {
    TempDir dir;
    AdsRun run;
    run.exitCode = RunGame({"--headless",
                            "--assets",
                            ZENTRIK_ASSETS_DIR,
                            "--data-dir",
                            dir.Path(),
                            "--event-log",
                            dir.File("events.jsonl"),
                            "--bot",
                            "--levels",
                            "4",
                            "--bot-lose",
                            "2",
                            "--video-seconds",
                            "2.5",
                            "--seed",
                            "3",
                            "--frames",
                            "40000",
                            "--probe-url",
                            "",
                            "--ads",
                            fill},
                           dir.File("output.txt"));
    // The files are read while dir is still in scope; the returned AdsRun holds their contents,
    // not paths.
    run.output = ReadFile(dir.File("output.txt"));
    run.log = ReadJsonLines(dir.File("events.jsonl"));
    // No option names this file: the game writes its journal into the folder given as --data-dir.
    run.journal = ReadJsonLines(dir.File("analytics.jsonl"));
    return run;
}

// The hub callbacks and bus events of the run, in order: "OnGameOver", "OnRestoreGame", "LEVEL_RECOVER", ...
std::vector<std::string> Flow(const AdsRun& run) {
    std::vector<std::string> flow;
    for (const json& line : run.log) {
        // A line with both keys goes by its hub name; a line with neither matches no name below
        // and is dropped.
        const std::string name = line.contains("hub")     ? line["hub"].get<std::string>()
                                 : line.contains("event") ? line["event"].get<std::string>()
                                                          : "";
        // The tests compare the whole list for equality, so a name added here must also be added
        // to their expected flows.
        if (name == "OnGameOver" || name == "OnRestoreGame" || name == "LEVEL_RECOVER" || name == "OnLoseClosed")
            flow.push_back(name);
    }
    return flow;
}

int Watched(const AdsRun& run, const char* placement, const char* result) {
    return static_cast<int>(std::count_if(run.journal.begin(), run.journal.end(), [&](const json& line) {
        // The name is tested first because && stops there for other lines: a journal line such as
        // a flush has no params, and operator[] on a const json needs the key to exist.
        return line.value("name", "") == "video_ads_watch" && line["params"].value("placement", "") == placement &&
               line["params"].value("result", "") == result;
    }));
}

TEST(AdsFlowTest, WithVideosEachReviveWatchesOneAndTheLevelResumes) {
    const AdsRun run = Play("fill");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Two losing runs: lost, revived by a video, lost again and given up.
    EXPECT_EQ(Flow(run),
              (std::vector<std::string>{"OnGameOver", "OnRestoreGame", "LEVEL_RECOVER", "OnGameOver", "OnLoseClosed",
                                        "OnGameOver", "OnRestoreGame", "LEVEL_RECOVER", "OnGameOver", "OnLoseClosed"}));
    // One video for each losing run, 2 x 1 = 2: the second OnGameOver of a run is followed by
    // OnLoseClosed, not by another revive.
    EXPECT_EQ(Watched(run, "Fail_Restore", "watched"), 2);
    // Four levels with two lost leave 4 - 2 = 2 wins. The flow above has four OnGameOver, yet a
    // run that is revived and lost again counts as one loss.
    EXPECT_NE(run.output.find("2 wins, 2 losses"), std::string::npos) << run.output;
}

TEST(AdsFlowTest, WithoutVideosTheReviveWaitsAndTheBotGivesUp) {
    const AdsRun run = Play("no-fill");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Without a revive each losing run leaves just its loss and the closing of the lose panel, 2 x
    // 2 = 4 entries.
    EXPECT_EQ(Flow(run), (std::vector<std::string>{"OnGameOver", "OnLoseClosed", "OnGameOver", "OnLoseClosed"}));
    EXPECT_EQ(Watched(run, "Fail_Restore", "watched"), 0);
    // The flow alone would look the same if no ad had been requested; this message shows that a
    // load was tried and failed.
    EXPECT_NE(run.output.find("RV ad failed to load (retryAttempt) 1"), std::string::npos);
    EXPECT_NE(run.output.find("2 wins, 2 losses"), std::string::npos) << run.output;
}

} // namespace
