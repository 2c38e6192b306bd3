// The test bot's plan: one entry per level run, saying what the bot does at the result panels and what the ad
// stand-in answers to the videos it asks for there.
//
// Written as runs separated by commas, each run its steps joined by '+':
//   win:continue | win:build | win:coins=AD | win:hammers=AD            (on the win panel)
//   lose:give-up | lose:timeout | lose:revive=AD | lose:skip=AD          (the run is lost at its first fight)
//   inter:none                                                           (no interstitial is ready at its result)
//   AD: paid | unavailable | closed
// e.g. "win:coins=paid,lose:revive=paid+win:hammers=closed,lose:skip=unavailable". A run takes at most one step of
// each kind; a win step after a lose step needs a paid revive (every other lose step ends the run without a win).
// A run with only a lose step and a paid revive takes the win panel's continue. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Zentrik {

// What the ad stand-in does with a video the bot asks for: pays it, has none ready, or closes it unpaid.
enum class BotVideo { Paid, Unavailable, Closed };

struct BotRunPlan {
    // Without a lose step the run is played to its win.
    enum class Lose { Never, Revive, Skip, GiveUp, Timeout };
    enum class Win { Continue, Build, Coins, Hammers };

    Lose lose = Lose::Never;
    BotVideo loseVideo = BotVideo::Paid; // of a revive or a skip
    Win win = Win::Continue;
    BotVideo winVideo = BotVideo::Paid; // of the coin or the hammer video
    bool interstitial = true;           // false: none is ready when the run's result panels close

    bool operator==(const BotRunPlan&) const = default;
};

// The runs of the text, or nothing with the reason in error (naming the run and the step).
std::optional<std::vector<BotRunPlan>> ParseBotPlan(const std::string& text, std::string& error);

} // namespace Zentrik
