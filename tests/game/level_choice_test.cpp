// Level choice over a long scripted session, against a trace written by hand from the rules.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"
#include "level_fixture.h"

namespace {

using Modules::Saves::Saves;
using MyUtilites::EventManager;
namespace EventNames = MyUtilites::EventNames;

// One step of the session and what must hold once its level is ready.
struct TraceStep {
    char event;           // 'S' first start, 'W' win, 'L' loss (given up), 'R' app restart
    const char* level;    // the level in play
    int stack;            // StackUsualLevelCompleted, which describes the pre-drawn level (0: boss)
    const char* preDrawn; // the pre-drawn level, "" while the first list runs
    const char* ordinary; // the ordinary bag, in bag order (A..D are entries 0..3)
    const char* boss;     // the boss bag (X, Y are entries 0, 1)
};

// First list F0 F1 F2, ordinary A B C D, boss X Y, seed 7. The draws engine::Random gives for seed 7 and the
// bag sizes below, in order: 3 2 0 0 0 0 2 1 0 2 2 | 1 1 0 1 0 3 0 2 0 0 1 0 0 0 0 1 0 1 0 0 0 0 1 0 1 2 0 0,
// each a position in the bag of that moment (| is the app restart, which does not reseed).
const TraceStep kTrace[] = {
    {'S', "F0", 0, "", "ABCD", "XY"}, // first list, entry 0; F1 preloaded
    {'L', "F0", 0, "", "ABCD", "XY"}, // a loss replays the same entry
    {'W', "F1", 0, "", "ABCD", "XY"},
    {'L', "F1", 0, "", "ABCD", "XY"},
    {'W', "F2", 1, "D", "ABCD", "XY"}, // last entry: the flag is set and an ordinary level is pre-drawn (3 of 4)
    {'W', "D", 2, "C", "ABC", "XY"},   // D leaves its bag when placed; draw 2 of [A B C]
    {'L', "C", 3, "A", "AB", "XY"},    // a loss plays the pre-drawn level, not the lost one
    {'W', "A", 4, "B", "B", "XY"},
    {'W', "B", 5, "A", "ABCD", "XY"}, // the draw found the bag empty: refilled, then 0
    {'W', "A", 0, "X", "BCD", "XY"},  // sixth draw: boss bag, counter back to 0
    {'W', "X", 1, "D", "BCD", "Y"},
    {'L', "D", 2, "C", "BC", "Y"},
    {'W', "C", 3, "B", "B", "Y"},
    {'W', "B", 4, "C", "ABCD", "Y"},
    {'W', "C", 5, "D", "ABD", "Y"},
    {'R', "Y", 1, "B", "ABCD", "X"}, // new run: full bags, no pre-draw; the stored counter 5 makes a boss draw
    {'W', "B", 2, "A", "ACD", "X"},
    {'L', "A", 3, "D", "CD", "X"},
    {'W', "D", 4, "C", "C", "X"},
    {'W', "C", 5, "D", "ABCD", "X"},
    {'W', "D", 0, "X", "ABC", "X"}, // a boss bag of one yields its level
    {'L', "X", 1, "C", "ABC", ""},  // the lost ordinary level is not replayed: the boss comes
    {'W', "C", 2, "A", "AB", ""},
    {'W', "A", 3, "B", "B", ""},
    {'W', "B", 4, "B", "ABCD", ""}, // refill: the level in play is drawn again
    {'L', "B", 5, "A", "ACD", ""},  // and played twice in a row
    {'W', "A", 0, "X", "CD", "XY"}, // empty boss bag refilled by the draw
    {'W', "X", 1, "C", "CD", "Y"},
    {'W', "C", 2, "D", "D", "Y"},
    {'W', "D", 3, "B", "ABCD", "Y"},
    {'L', "B", 4, "A", "ACD", "Y"},
    {'W', "A", 5, "D", "CD", "Y"},
    {'W', "D", 0, "Y", "C", "Y"},
    {'W', "Y", 1, "C", "C", ""},
    {'W', "C", 2, "A", "ABCD", ""},
    {'W', "A", 3, "B", "BCD", ""},
    {'L', "B", 4, "D", "CD", ""},
    {'W', "D", 5, "C", "C", ""},
    {'W', "C", 0, "Y", "", "XY"}, // the ordinary bag stays empty until an ordinary draw needs it
    {'W', "Y", 1, "C", "ABCD", "X"},
    {'W', "C", 2, "A", "ABD", "X"},
    {'L', "A", 3, "B", "BD", "X"},
};

std::string BagLetters(const std::vector<int>& bag, const char* letters) {
    std::string out;
    for (int index : bag) out += letters[index];
    return out;
}

class LevelChoiceTest : public zentrik_test::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        for (const char* name : {"F0", "F1", "A", "B", "C", "D"}) assets.AddLevel(name);
        // Still being built when the level pre-drawn after it has loaded.
        assets.AddLevel("F2", "Normal", 40);
        assets.AddLevel("X", "Boss");
        assets.AddLevel("Y", "Boss");
        assets.AddList("first", {"F0", "F1", "F2"});
        assets.AddList("ordinary", {"A", "B", "C", "D"});
        assets.AddList("boss", {"X", "Y"});
    }

    std::string PreDrawnLetter() const {
        if (!manager->PreDrawn()) return "";
        const bool boss = Saves::StackUsualLevelCompleted().Value() == 0;
        const std::vector<int>& bag = boss ? manager->PoolLevelsBoss() : manager->PoolLevels();
        const std::string letters = boss ? "XY" : "ABCD";
        return letters.substr(static_cast<size_t>(bag.at(static_cast<size_t>(*manager->PreDrawn()))), 1);
    }

    // Raises the counters the way the hub does before it emits "WIN".
    void Win() {
        if (manager->LevelType() == Ostrevan::LevelType::Normal)
            Saves::LevelComplete().Add(1);
        else
            Saves::LevelCompleteOther().Add(1);
        EventManager::EmitEvent(EventNames::WIN);
    }

    const std::vector<std::string> kNames = {"F0", "F1", "F2", "A", "B", "C", "D", "X", "Y"};
};

TEST_F(LevelChoiceTest, FortyWinsAndLossesFollowTheHandMadeTrace) {
    int wins = 0, losses = 0;
    for (size_t i = 0; i < std::size(kTrace); ++i) {
        const TraceStep& step = kTrace[i];
        SCOPED_TRACE("step " + std::to_string(i) + " '" + step.event + "' -> " + step.level);
        switch (step.event) {
            case 'S':
                Boot();
                break;
            case 'R':
                EndRun();
                Boot();
                break;
            case 'W':
                ++wins;
                Win();
                break;
            case 'L':
                ++losses;
                EventManager::EmitEvent(EventNames::LEVEL_RESTART);
                break;
        }
        int mostHeld = 0;
        ASSERT_TRUE(StepUntilLoaded([&] { mostHeld = std::max(mostHeld, LevelAssetsHeld(kNames)); }));
        StepFrames(3);

        EXPECT_EQ(LevelInPlay(), step.level);
        EXPECT_EQ(Saves::StackUsualLevelCompleted().Value(), step.stack);
        EXPECT_EQ(PreDrawnLetter(), step.preDrawn);
        EXPECT_EQ(BagLetters(manager->PoolLevels(), "ABCD"), step.ordinary);
        EXPECT_EQ(BagLetters(manager->PoolLevelsBoss(), "XY"), step.boss);
        EXPECT_EQ(Saves::WasFullLevelCicle().Value(), i >= 4 ? 1 : 0);
        EXPECT_EQ(levelLoads, 1) << "one ready instance per step, and nothing after it";
        EXPECT_EQ(LevelObjects(), 1) << "the level left is gone";
        EXPECT_LE(mostHeld, 2) << "only the level in play and the next one are held";
        levelLoads = 0;
    }
    EXPECT_EQ(wins + losses, 40);
    EXPECT_EQ(Saves::LevelComplete().Value() + Saves::LevelCompleteOther().Value(), wins);
}

} // namespace
