/*
 * Tests the component that plays lists of win steps, without any panel or canvas. Recording steps
 * are put into its lists, an operation starts a list, and the world is stepped while the steps
 * write name, phase and frame number into one shared log. Comparing that log as a whole checks
 * order and timing together, and also that nothing else ran. The tests cover the pairing of
 * operations with lists, lists running at the same time, stopping, and steps that fail or are
 * empty.
 */
#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/meta/win_sequence.h"

using Ostrevan::BaseWinSequence;
using Ostrevan::ISequence;
using Strings = std::vector<std::string>;

namespace {

// A step that records "<name> init|do|end @<frame>", waits its frames in Do, and may throw after them.
class Recording final : public ISequence {
public:
    Recording(engine::World* world, Strings* log, std::string name, int frames, bool throws = false)
        : _world(world), _log(log), _name(std::move(name)), _frames(frames), _throws(throws) {}
    void Init() override { Note("init"); }
    // With 0 frames the routine ends in the frame it began. A throwing step waits first and then
    // leaves without an "end" note, so its failure happens in the middle of a running list.
    engine::Routine Do(engine::Behaviour&) override {
        Note("do");
        for (int i = 0; i < _frames; ++i) co_await engine::NextFrame();
        if (_throws) throw std::runtime_error("broken step");
        Note("end");
    }
    const char* Kind() const override { return "Recording"; }

private:
    void Note(const char* what) {
        _log->push_back(_name + " " + what + " @" + std::to_string(_world->time().frameCount));
    }
    engine::World* _world;
    Strings* _log;
    std::string _name;
    int _frames;
    bool _throws;
};

class WinSequenceTest : public ::testing::Test {
protected:
    // The object's name matters: the error messages checked below begin with it.
    void SetUp() override { player = world.CreateGameObject("win panel")->AddComponent<BaseWinSequence>(); }

    // Appends one step per entry of frames, named by prefix and index: "u" with {1, 0} gives u0,
    // which waits one frame, and u1, which waits none. throwsAt is the index of the step that
    // throws; -1 matches none.
    void Fill(BaseWinSequence::Steps& steps, const std::string& prefix, std::vector<int> frames, int throwsAt = -1) {
        for (size_t i = 0; i < frames.size(); ++i)
            steps.push_back(std::make_unique<Recording>(&world, &log, prefix + std::to_string(i), frames[i],
                                                        static_cast<int>(i) == throwsAt));
    }
    // The log counts frames and not seconds, so the step length has no bearing on the results.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Step(0.02f);
    }

    engine::World world;
    BaseWinSequence* player = nullptr;
    Strings log;
};

TEST_F(WinSequenceTest, EachOperationPlaysItsOwnListStepByStep) {
    struct Case {
        const char* name;
        std::function<BaseWinSequence::Steps&(BaseWinSequence&)> list;
        std::function<void(BaseWinSequence&)> start;
    };
    const std::vector<Case> cases = {
        {"usual", [](BaseWinSequence& p) -> auto& { return p.Usual(); }, [](BaseWinSequence& p) { p.ToInitUsual(); }},
        {"gift", [](BaseWinSequence& p) -> auto& { return p.Gift(); }, [](BaseWinSequence& p) { p.ToInitGift(); }},
        {"disable", [](BaseWinSequence& p) -> auto& { return p.Disable(); },
         [](BaseWinSequence& p) { p.ToDisableWinPanel(); }},
        {"reward", [](BaseWinSequence& p) -> auto& { return p.Reward(); },
         [](BaseWinSequence& p) { p.ToInitBossReward(); }},
        {"build", [](BaseWinSequence& p) -> auto& { return p.Build(); },
         [](BaseWinSequence& p) { p.ToInitBossBuild(); }},
        {"complete", [](BaseWinSequence& p) -> auto& { return p.RewardComplete(); },
         [](BaseWinSequence& p) { p.ToCompleteRewardBoss(); }},
    };
    // All lists are filled before the first start, so an operation that played a wrong or an
    // additional list would leave foreign names in the log.
    for (const Case& c : cases) Fill(c.list(*player), c.name, {1, 0});
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Taken before the start, because the first step's init and do already run inside the call
        // and carry this frame number.
        const long long f = world.time().frameCount;
        c.start(*player);
        Frames(3);
        const std::string n = c.name;
        // The second step is prepared only once the first one's routine has ended; the other lists stay still.
        EXPECT_EQ(log, (Strings{n + "0 init @" + std::to_string(f), n + "0 do @" + std::to_string(f),
                                n + "0 end @" + std::to_string(f + 1), n + "1 init @" + std::to_string(f + 1),
                                n + "1 do @" + std::to_string(f + 1), n + "1 end @" + std::to_string(f + 1)}));
    }
}

TEST_F(WinSequenceTest, ListsStartedTogetherRunSideBySide) {
    Fill(player->Gift(), "g", {2});
    Fill(player->Usual(), "u", {1});
    Frames(1);
    player->ToInitGift();
    // A second start does not replace the first: both runs of g0 wait their own two frames from
    // frame 1 and end at frame 3, while u0 ends at frame 2 between them.
    player->ToInitGift();
    player->ToInitUsual();
    Frames(3);
    EXPECT_EQ(log, (Strings{"g0 init @1", "g0 do @1", "g0 init @1", "g0 do @1", "u0 init @1", "u0 do @1", "u0 end @2",
                            "g0 end @3", "g0 end @3"}));
}

TEST_F(WinSequenceTest, StoppingEndsEveryListForGood) {
    Fill(player->Reward(), "r", {3, 0});
    Fill(player->Build(), "b", {5, 0});
    Frames(1);
    player->ToInitBossReward();
    player->ToInitBossBuild();
    Frames(1);
    player->ToStopRoutines();
    // Ten frames are more than either first step needs, so a surviving routine would have added an
    // "end" and its second step.
    Frames(10);
    EXPECT_EQ(log, (Strings{"r0 init @1", "r0 do @1", "b0 init @1", "b0 do @1"}));

    // Deactivating the panel stops them as well; a later start plays from the first step.
    log.clear();
    player->ToInitBossReward();
    player->gameObject()->SetActive(false);
    // Started at frame 12, r0 would end at frame 15 if it ran on; the new start at 17 ends at 20,
    // so no waiting time is carried over from the stopped run.
    Frames(5);
    player->gameObject()->SetActive(true);
    player->ToInitBossReward();
    Frames(5);
    EXPECT_EQ(log, (Strings{"r0 init @12", "r0 do @12", "r0 init @17", "r0 do @17", "r0 end @20", "r1 init @20",
                            "r1 do @20", "r1 end @20"}));
}

TEST_F(WinSequenceTest, AFailingStepEndsOnlyItsOwnList) {
    Fill(player->Usual(), "u", {1, 0}, 0);
    // Stands behind the step that throws; the log has no u1 either, so the list ends at the
    // failure.
    player->Usual().push_back(nullptr);
    Fill(player->Disable(), "d", {2, 0});
    Fill(player->Gift(), "g", {0});
    // Put before g0, so the empty step is number 0; it ends the list at once and g0 never appears
    // in the log.
    player->Gift().insert(player->Gift().begin(), nullptr);
    // Has to exist before the lists start, since it is what the error checks read.
    engine::LogCapture capture;
    Frames(1);
    player->ToInitUsual();
    player->ToDisableWinPanel();
    player->ToInitGift();
    Frames(4);
    EXPECT_EQ(log, (Strings{"u0 init @1", "u0 do @1", "d0 init @1", "d0 do @1", "d0 end @3", "d1 init @3", "d1 do @3",
                            "d1 end @3"}));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "'win panel': step 0 (Recording) failed"));
    // An empty step has no Kind to report, so the message says "none" where the failed step gives
    // "Recording".
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "'win panel': step 0 (none) is empty"));
}

} // namespace
