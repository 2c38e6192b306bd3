/*
 * Turns the plan text into run records with one splitter used twice: commas cut the text into
 * runs, then '+' cuts a run into steps. Each step changes a record that starts from the defaults,
 * while three flags note which kinds of step the run already has. Rules about the run as a whole
 * are checked after its last step. The first problem ends the parse with a message in error, and
 * the runs parsed before it are dropped.
 */
#include "game/debug/bot_plan.h"

#include <string_view>

namespace Zentrik {
namespace {

constexpr const char* kSteps =
    "win:continue, win:build, win:coins=AD, win:hammers=AD, lose:give-up, lose:timeout, "
    "lose:revive=AD, lose:skip=AD or inter:none (AD: paid, unavailable or closed)";

// Empty pieces are kept: an empty text gives one empty piece, and "win:build," gives a second,
// empty run, which is then refused as an unknown step. The pieces are views into the text and must
// not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::optional<BotVideo> ParseVideo(std::string_view text) {
    if (text == "paid") return BotVideo::Paid;
    if (text == "unavailable") return BotVideo::Unavailable;
    if (text == "closed") return BotVideo::Closed;
    return std::nullopt;
}

// "coins=paid" into ("coins", Paid); nothing when the step has no '=' or an unknown outcome.
std::optional<std::pair<std::string_view, BotVideo>> VideoStep(std::string_view action) {
    // Only the first '=' splits, so "coins=paid=x" asks for the outcome "paid=x" and is refused.
    const size_t eq = action.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::optional<BotVideo> video = ParseVideo(action.substr(eq + 1));
    if (!video) return std::nullopt;
    return std::pair{action.substr(0, eq), *video};
}

} // namespace

std::optional<std::vector<BotRunPlan>> ParseBotPlan(const std::string& text, std::string& error) {
    std::vector<BotRunPlan> plan;
    const std::vector<std::string_view> runs = Split(text, ',');
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string where = "run " + std::to_string(r + 1) + " ('" + std::string(runs[r]) + "')";
        BotRunPlan run;
        bool hasWin = false;
        bool hasLose = false;
        bool hasInter = false;
        for (std::string_view step : Split(runs[r], '+')) {
            const std::string quoted = "'" + std::string(step) + "'";
            bool known = true;
            bool* seen = nullptr;
            if (step.starts_with("win:")) {
                seen = &hasWin;
                const std::string_view action = step.substr(4);
                // Empty for a plain action such as "build" and also for "coins=free", so the
                // latter matches no branch below and ends as unknown. "build=paid" fails too,
                // since its whole text is compared with "build".
                const auto video = VideoStep(action);
                if (action == "continue")
                    run.win = BotRunPlan::Win::Continue;
                else if (action == "build")
                    run.win = BotRunPlan::Win::Build;
                else if (video && video->first == "coins")
                    run.win = BotRunPlan::Win::Coins;
                else if (video && video->first == "hammers")
                    run.win = BotRunPlan::Win::Hammers;
                else
                    known = false;
                if (video) run.winVideo = video->second;
            } else if (step.starts_with("lose:")) {
                seen = &hasLose;
                const std::string_view action = step.substr(5);
                const auto video = VideoStep(action);
                if (action == "give-up")
                    run.lose = BotRunPlan::Lose::GiveUp;
                else if (action == "timeout")
                    run.lose = BotRunPlan::Lose::Timeout;
                else if (video && video->first == "revive")
                    run.lose = BotRunPlan::Lose::Revive;
                else if (video && video->first == "skip")
                    run.lose = BotRunPlan::Lose::Skip;
                else
                    known = false;
                if (video) run.loseVideo = video->second;
            } else if (step == "inter:none") {
                seen = &hasInter;
                run.interstitial = false;
            } else {
                known = false;
            }
            // Has to come before the flag is read: seen is still null when the step matched none
            // of the three kinds.
            if (!known) {
                error = where + ": unknown step " + quoted + "; a step is " + kSteps;
                return std::nullopt;
            }
            if (*seen) {
                error = where + ": " + quoted + " repeats a kind of step the run already has";
                return std::nullopt;
            }
            *seen = true;
        }
        // "inter:none" alone is refused here.
        if (!hasWin && !hasLose) {
            error = where + ": a run needs a win: or a lose: step";
            return std::nullopt;
        }
        // The lose kind is tested along with the outcome because loseVideo starts as Paid: after
        // "lose:give-up" it still says Paid. The flags ignore the order of steps, so
        // "win:build+lose:give-up" is refused as well.
        const bool revives = run.lose == BotRunPlan::Lose::Revive && run.loseVideo == BotVideo::Paid;
        if (hasWin && hasLose && !revives) {
            error = where + ": a win: step after a lose: step needs lose:revive=paid (the run ends there otherwise)";
            return std::nullopt;
        }
        plan.push_back(run);
    }
    return plan;
}

} // namespace Zentrik
