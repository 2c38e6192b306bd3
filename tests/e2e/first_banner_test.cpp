// The first banner of an installation, played headless by the bot on one data folder: the first run measures the
// frame rate for 4 s of game time after the first tap to play and only then shows the banner (at 60 frames per
// second: 241 frames after the tap); the next run reads the stored rate and shows it at the tap. One banner a run.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e_support.h"

namespace {

using nlohmann::json;
using zentrik_e2e::ReadJsonLines;
using zentrik_e2e::RunGame;
using zentrik_e2e::TempDir;

struct BannerRun {
    long long tapFrame = -1;
    std::vector<long long> bannerFrames;
};

BannerRun Play(const TempDir& dir, const std::string& name) {
    BannerRun run;
    const std::string events = dir.File(name + "-events.jsonl");
    // The level is still being played when the frames run out; only the start of the run matters here.
    RunGame({"--headless", "--assets", ZENTRIK_ASSETS_DIR, "--data-dir", dir.Path(), "--event-log", events, "--bot",
             "--levels", "1", "--seed", "11", "--frames", "400"},
            dir.File(name + "-output.txt"));
    for (const json& line : ReadJsonLines(events))
        if (line.value("event", "") == "TAP_TO_PLAY" && run.tapFrame < 0) run.tapFrame = line.value("frame", -1LL);
    for (const json& line : ReadJsonLines(dir.File("analytics.jsonl")))
        if (line.value("name", "") == "video_ads_watch" && line["params"].value("ad_type", "") == "banner")
            run.bannerFrames.push_back(line.value("frame", -1LL));
    return run;
}

TEST(FirstBannerTest, TheFirstRunMeasuresBeforeItsBannerAndTheNextShowsItAtTheTap) {
    TempDir dir;
    const BannerRun first = Play(dir, "first");
    ASSERT_GE(first.tapFrame, 0) << "the bot tapped to play";
    ASSERT_EQ(first.bannerFrames.size(), 1u);
    EXPECT_EQ(first.bannerFrames[0], first.tapFrame + 241);

    const BannerRun second = Play(dir, "second");
    ASSERT_GE(second.tapFrame, 0);
    // The journal holds both runs: the first run's banner, then the second's at its tap.
    ASSERT_EQ(second.bannerFrames.size(), 2u);
    EXPECT_EQ(second.bannerFrames[1], second.tapFrame);
}

} // namespace
