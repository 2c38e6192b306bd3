// A player's first start on a fresh data folder, played by the bot: it accepts the consent popup on the loading
// screen, buys no-ads on the start panel and plays five level runs, losing two. From the purchase on no
// advertisement is asked for: a revive follows the tap at once (a video would hold it for seconds), no ad event is
// journaled and no banner shows.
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

int CountSteps(const std::vector<json>& journal, const std::string& step) {
    int count = 0;
    for (const json& line : journal)
        if (line.value("name", "") == "technical" && line["params"].value("step_name", "") == step) ++count;
    return count;
}

TEST(NoAdsRunTest, TheBotAcceptsConsentBuysNoAdsAndPlaysFiveLevelsWithoutAnAdvertisement) {
    TempDir dir;
    // A video takes 2.5 s of game time (150 frames): an instant revive is far below that.
    const int exitCode = RunGame({"--headless", "--assets", ZENTRIK_ASSETS_DIR, "--data-dir", dir.Path(), "--event-log",
                                  dir.File("events.jsonl"), "--consent", "applies", "--bot", "--bot-buy-no-ads",
                                  "--levels", "5", "--bot-lose", "2", "--video-seconds", "2.5", "--seed", "3",
                                  "--frames", "60000"},
                                 dir.File("output.txt"));
    const std::string output = ReadFile(dir.File("output.txt"));
    ASSERT_EQ(exitCode, 0) << output;
    EXPECT_NE(output.find("5 level runs"), std::string::npos) << output;

    const std::vector<json> journal = ReadJsonLines(dir.File("analytics.jsonl"));
    EXPECT_EQ(CountSteps(journal, "02_1_GDPR"), 1);
    EXPECT_EQ(CountSteps(journal, "02_2_GDPR_accept"), 1);
    int purchases = 0;
    int purchaseFrame = -1;
    int firstLevelFrame = -1;
    for (const json& line : journal) {
        if (line.value("attribution", "") == "af_purchase") {
            ++purchases;
            purchaseFrame = line["frame"].get<int>();
        }
        if (line.value("name", "") == "level_start" && firstLevelFrame < 0) firstLevelFrame = line["frame"].get<int>();
        // Rewarded, interstitial and banner alike are "video_ads_*" events.
        EXPECT_NE(line.value("name", "").rfind("video_ads", 0), 0u) << line.dump();
    }
    EXPECT_EQ(purchases, 1);
    EXPECT_GE(purchaseFrame, 0);
    EXPECT_LT(purchaseFrame, firstLevelFrame) << "bought on the start panel before the first level";

    // Each lost run revives once (at once) and then gives up.
    int revives = 0;
    int gameOverFrame = -1;
    for (const json& line : ReadJsonLines(dir.File("events.jsonl"))) {
        const std::string hub = line.value("hub", "");
        if (hub == "OnGameOver") gameOverFrame = line["frame"].get<int>();
        if (hub == "OnRestoreGame") {
            ++revives;
            ASSERT_GE(gameOverFrame, 0);
            // The bot taps 0.3 s after the button is clickable; no video between the tap and the revive.
            EXPECT_LT(line["frame"].get<int>() - gameOverFrame, 60) << "revive at frame " << line["frame"];
        }
    }
    EXPECT_EQ(revives, 2);
}

} // namespace
