#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "anim_fixture.h"

namespace anim_test {
namespace {

using Log = std::vector<std::string>;

class AnimationEventTest : public AnimFixture {
protected:
    // One state playing the clip, or A -> B on the trigger "Go" with the given crossfade.
    Animator* PlayClip(const std::string& clip) {
        return MakeAnimator(R"({"layers": [{"states": [{"name": "S", "clip": ")" + clip + R"(.clip.json"}]}]})");
    }
    Animator* TwoStates(const std::string& a, const std::string& b, float crossfadeSeconds) {
        return MakeAnimator(R"({"parameters": [{"name": "Go", "type": "trigger"}], "layers": [{"states": [
            {"name": "A", "clip": ")" + a + R"(.clip.json", "transitions": [{"to": "B", "duration": )" +
                            std::to_string(crossfadeSeconds) + R"(, "conditions": [{"parameter": "Go", "mode": "if"}]}]},
            {"name": "B", "clip": ")" + b + R"(.clip.json"}]}]})");
    }
    void Listen(std::initializer_list<const char*> names) {
        for (const char* name : names) recorder->Listen(animator, name);
    }
};

TEST_F(AnimationEventTest, EachEventFiresOncePerPassInTheFrameThatCrossesIt) {
    WriteClip("events", 1.0f, true, 0, 0, R"([{"time": 0.9, "functionName": "D"}, {"time": 0, "functionName": "A"},
        {"time": 0.25, "functionName": "B"}, {"time": 0.3, "functionName": "C"}])");
    PlayClip("events");
    Listen({"A", "B", "C", "D"});
    // Frame 1 enters at 0; frame n is at (n - 1) / 8 s. B lies exactly on frame 3, C between frames 3 and 4,
    // D between 8 and 9, and the second pass starts on frame 9.
    Frames(11);
    EXPECT_EQ(recorder->Log(), (Log{"A@1", "B@3", "C@4", "D@9", "A@9", "B@11"}));
}

TEST_F(AnimationEventTest, AFrameThatSkipsSeveralEventsAndLoopsRaisesEachInOrder) {
    WriteClip("quick", 0.1f, true, 0, 0, R"([{"time": 0.02, "functionName": "P"}, {"time": 0.07, "functionName": "Q"}])");
    PlayClip("quick");
    Listen({"P", "Q"});
    Frame(0.01f);
    EXPECT_TRUE(recorder->entries.empty());
    Frame(0.25f);  // two and a half passes in one frame
    EXPECT_EQ(recorder->Log(), (Log{"P@2", "Q@2", "P@2", "Q@2", "P@2"}));
    Frame(0.05f);  // to 0.30: Q of the third pass
    EXPECT_EQ(recorder->Log().back(), "Q@3");
    EXPECT_EQ(recorder->entries.size(), 6u);
}

TEST_F(AnimationEventTest, AClipThatDoesNotLoopRaisesItsEventsOnce) {
    WriteClip("once", 0.5f, false, 0, 0,
              R"([{"time": 0.5, "functionName": "End"}, {"time": 0.25, "functionName": "Mid"}])");
    PlayClip("once");
    Listen({"Mid", "End"});
    Frame();
    Frame(0.3f);
    Frame(0.3f);  // past the end, which is raised although the frame overshoots it
    Frames(10);
    EXPECT_EQ(recorder->Log(), (Log{"Mid@2", "End@3"}));
}

TEST_F(AnimationEventTest, TheStateFadingOutRaisesItsEventsUntilTheCrossfadeEnds) {
    WriteClip("tick", 0.25f, true, 0, 0, R"([{"time": 0.125, "functionName": "Tick"}])");
    WriteClip("b", 1.0f, true, 0, 0, R"([{"time": 0, "functionName": "BStart"}])");
    TwoStates("tick", "b", 0.5f);
    Listen({"Tick", "BStart"});
    Frames(2);
    animator->SetTrigger("Go");
    // Frame 3 starts the crossfade (B enters at 0); A ticks at 0.375 and 0.625 (frames 4 and 6); the crossfade
    // is over in frame 7, so A's tick at 0.875 never comes, while B goes on to its second pass in frame 11.
    Frames(10);
    EXPECT_EQ(recorder->Log(), (Log{"Tick@2", "BStart@3", "Tick@4", "Tick@6", "BStart@11"}));
}

TEST_F(AnimationEventTest, HandlersOfDestroyedOwnersAreSkippedAndAThrowDoesNotStopTheOthers) {
    WriteClip("tick", 0.25f, true, 0, 0, R"([{"time": 0.125, "functionName": "Tick"}])");
    PlayClip("tick");
    // A receiver elsewhere in the figure registers on the animator, as a part under it would.
    GameObject* part = world.CreateGameObject("part", figure->transform());
    auto* other = part->AddComponent<EventRecorder>();
    Log calls;
    const int thrower = animator->RegisterEvent(nullptr, "Tick", [&](const AnimationEvent&) {
        calls.push_back("thrower");
        throw std::runtime_error("handler failed");
    });
    animator->RegisterEvent(recorder, "Tick", [&](const AnimationEvent&) { calls.push_back("recorder"); });
    animator->RegisterEvent(other, "Tick", [&](const AnimationEvent&) { calls.push_back("other"); });

    LogCapture log;
    Frames(2);
    EXPECT_EQ(calls, (Log{"thrower", "recorder", "other"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "handler failed"));

    calls.clear();
    world.Destroy(other);
    animator->UnregisterEvent(thrower);
    Frames(2);
    EXPECT_EQ(calls, (Log{"recorder"}));

    calls.clear();
    animator->UnregisterEvents(recorder);
    Frames(2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(AnimationEventTest, AHandlerThatPlaysAnotherStateDropsTheRestOfTheUpdate) {
    WriteClip("quick", 0.1f, true, 0, 0, R"([{"time": 0.02, "functionName": "P"}, {"time": 0.07, "functionName": "Q"}])");
    WriteClip("b", 1.0f, true, 0, 0, R"([{"time": 0, "functionName": "BStart"}])");
    TwoStates("quick", "b", 0.0f);
    Listen({"P", "Q", "BStart"});
    animator->RegisterEvent(recorder, "P", [this](const AnimationEvent&) { animator->Play("B"); });
    Frame(0.01f);
    Frame(0.25f);
    EXPECT_EQ(recorder->Log(), (Log{"P@2"}));
    Frame();
    EXPECT_EQ(recorder->Log(), (Log{"P@2", "BStart@3"}));
    EXPECT_EQ(animator->CurrentStateName(), "B");

    // Switched off by a handler: nothing more this update, and no pose written.
    animator->RegisterEvent(recorder, "BStart", [this](const AnimationEvent&) { animator->SetEnabled(false); });
    bone->transform()->SetLocalPosition({4, 4, 4});
    animator->Play("B");
    animator->SetEnabled(true);
    Frame();
    EXPECT_FALSE(animator->enabled());
    EXPECT_FLOAT_EQ(BoneX(), 4.0f);
}

TEST_F(AnimationEventTest, EventsCarryTheirParametersAndUnhandledOnesAreReportedOnce) {
    assets.Write("params.clip.json", R"({"duration": 0.25, "loop": true, "events": [
        {"time": 0, "functionName": "Shoot", "stringParameter": "gun", "floatParameter": 1.5, "intParameter": 3},
        {"time": 0.125, "functionName": "Nobody"}]})");
    PlayClip("params");
    Listen({"Shoot"});
    LogCapture log;
    Frames(9);
    ASSERT_EQ(recorder->entries.size(), 5u);
    EXPECT_EQ(recorder->entries[0].stringParameter, "gun");
    EXPECT_FLOAT_EQ(recorder->entries[0].floatParameter, 1.5f);
    EXPECT_EQ(recorder->entries[0].intParameter, 3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Nobody\""));
}

} // namespace
} // namespace anim_test
