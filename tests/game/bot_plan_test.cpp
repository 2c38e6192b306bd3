// The test bot's plan as the runner writes it: each run's steps read into one entry, and every malformed plan
// refused with the run and the step named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/debug/bot_plan.h"

namespace {

using Zentrik::BotRunPlan;
using Zentrik::BotVideo;
using Zentrik::ParseBotPlan;
using Lose = BotRunPlan::Lose;
using Win = BotRunPlan::Win;

// A new argument here must follow the member order of BotRunPlan, because the entry is filled by
// position. The interstitial defaults to true, matching a run that has no inter:none step.
BotRunPlan Entry(Lose lose, BotVideo loseVideo, Win win, BotVideo winVideo, bool interstitial = true) {
    return BotRunPlan{lose, loseVideo, win, winVideo, interstitial};
}

TEST(BotPlanTest, EachRunReadsIntoOneEntry) {
    constexpr BotVideo Paid = BotVideo::Paid;
    std::string error;
    // The adjacent literals join into one string, so the comma closing each piece is what
    // separates its last run from the next. Within a run, + joins steps and their order is free:
    // inter:none may come before or after the other step.
    const auto plan = ParseBotPlan(
        "win:continue,win:coins=unavailable,win:hammers=closed+inter:none,win:build,"
        "lose:revive=paid+win:coins=paid,lose:revive=closed,lose:skip=paid,"
        "inter:none+lose:give-up,lose:timeout",
        error);
    ASSERT_TRUE(plan) << error;
    // A part the run leaves out takes its default: lose:timeout alone reads as Timeout, Paid,
    // Continue, Paid, true.
    const std::vector<BotRunPlan> expected{
        Entry(Lose::Never, Paid, Win::Continue, Paid),
        Entry(Lose::Never, Paid, Win::Coins, BotVideo::Unavailable),
        Entry(Lose::Never, Paid, Win::Hammers, BotVideo::Closed, false),
        Entry(Lose::Never, Paid, Win::Build, Paid),
        Entry(Lose::Revive, Paid, Win::Coins, Paid),
        Entry(Lose::Revive, BotVideo::Closed, Win::Continue, Paid),
        Entry(Lose::Skip, Paid, Win::Continue, Paid),
        Entry(Lose::GiveUp, Paid, Win::Continue, Paid, false),
        Entry(Lose::Timeout, Paid, Win::Continue, Paid),
    };
    EXPECT_EQ(*plan, expected);
}

TEST(BotPlanTest, AMalformedPlanIsRefusedNamingItsRunAndStep) {
    struct Case {
        const char* plan;
        const char* says;
    };
    // An empty plan still counts as one empty run, and a doubled comma makes an empty run 2, so
    // both are refused.
    for (const Case c : {
             Case{"", "run 1 (''): unknown step ''"},
             Case{"win:continue,,win:continue", "run 2 (''): unknown step ''"},
             Case{"win:coinz=paid", "unknown step 'win:coinz=paid'; a step is win:continue"},
             Case{"win:coins", "unknown step 'win:coins'"},
             Case{"win:coins=free", "unknown step 'win:coins=free'"},
             Case{"lose:revive=paid+win:continue+win:build", "'win:build' repeats a kind of step"},
             Case{"inter:none", "run 1 ('inter:none'): a run needs a win: or a lose: step"},
             Case{"lose:give-up+win:continue", "a win: step after a lose: step needs lose:revive=paid"},
             Case{"lose:revive=closed+win:coins=paid", "needs lose:revive=paid"},
             Case{"WIN:continue", "unknown step 'WIN:continue'"},
         }) {
        SCOPED_TRACE(c.plan);
        std::string error;
        EXPECT_FALSE(ParseBotPlan(c.plan, error));
        // The search accepts a fragment, so a case may leave out the run prefix when only the
        // reason matters.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

} // namespace
