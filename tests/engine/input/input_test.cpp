/*
 * Plays scripted fingers, mouse buttons and keys into a world and checks what game code reads back
 * through the static Input helpers. Events are queued on the world's ScriptedInput for numbered
 * frames, then the world is stepped, and a probe component copies the input state in its Update.
 * The tests compare those per-frame records with the expected ones, so an event has to be queued
 * before its frame is stepped. Frames count from 1 while the records count from 0: frame 3 is
 * entry 2.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

using namespace engine;

namespace {

// "<fingerId>:<phase>" for each touch, as Update saw them.
std::string Describe(const std::vector<Touch>& touches) {
    // Indexed by the numeric value of the touch phase, so the order here must match the enum, and
    // a value above 4 would read past the end.
    static const char* phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::string out;
    for (const Touch& t : touches) {
        if (!out.empty()) out += " ";
        out += std::to_string(t.fingerId) + ":" + phases[static_cast<int>(t.phase)];
    }
    return out;
}

// Records, during Update, what the static helpers report for this frame.
class InputProbe : public Behaviour {
public:
    // Adds one entry to every list on each frame, even with no touch down (an empty string in
    // frames), so the same index means the same frame in all of them.
    void Update() override {
        std::vector<Touch> touches;
        for (int i = 0; i < Input::touchCount(); ++i) touches.push_back(Input::GetTouch(i));
        frames.push_back(Describe(touches));
        seen.push_back(touches);
        mouseDown.push_back(Input::GetMouseButtonDown(0));
        mouseHeld.push_back(Input::GetMouseButton(0));
        mouseUp.push_back(Input::GetMouseButtonUp(0));
        mousePosition.push_back(Input::mousePosition());
    }
    std::vector<std::string> frames;
    std::vector<std::vector<Touch>> seen;
    std::vector<bool> mouseDown, mouseHeld, mouseUp;
    std::vector<Vector2> mousePosition;
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        probe = world.CreateGameObject("Probe")->AddComponent<InputProbe>();
    }
    // Runs frames 1..count.
    void Run(int count) {
        for (int i = 0; i < count; ++i) world.Step(1.0f / 60.0f);
    }

    // Declaration order matters: input is looked up from world and script from input, and members
    // are initialized top to bottom.
    World world;
    InputSystem& input = InputSystem::Of(world);
    ScriptedInput& script = input.scripted();
    InputProbe* probe = nullptr;
};

TEST_F(InputTest, OneFingerGoesThroughEachPhaseForExactlyOneFrame) {
    // Nothing is queued for frame 2, which is what makes the finger Stationary there.
    script.FingerDown(3, {100, 200}, 1);
    script.FingerMove(3, {110, 190}, 3);
    script.FingerUp(3, 4);
    Run(5);
    EXPECT_EQ(probe->frames, (std::vector<std::string>{"3:Began", "3:Stationary", "3:Moved", "3:Ended", ""}));
    EXPECT_EQ(probe->seen[0][0].position, Vector2(100, 200));
    EXPECT_EQ(probe->seen[0][0].deltaPosition, Vector2(0, 0));
    // The change since the frame before: (110, 190) - (100, 200) = (10, -10).
    EXPECT_EQ(probe->seen[2][0].deltaPosition, Vector2(10, -10));
    // The ending touch still reports where the finger last was, with no movement of its own.
    EXPECT_EQ(probe->seen[3][0].position, Vector2(110, 190));
    EXPECT_EQ(probe->seen[3][0].deltaPosition, Vector2(0, 0));
    // On a phone the first finger is the primary pointer too.
    EXPECT_EQ(probe->mouseDown, (std::vector<bool>{true, false, false, false, false}));
    // Held is already false in frame 4, the frame that reports the release.
    EXPECT_EQ(probe->mouseHeld, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(probe->mouseUp, (std::vector<bool>{false, false, false, true, false}));
    EXPECT_EQ(probe->mousePosition[2], Vector2(110, 190));
}

// Edges that arrive within one frame are spread over frames, so none is lost.
struct SameFrameCase {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters and digits.
    const char* name;
    std::vector<InputEvent::Kind> events;  // all of finger 0, all in frame 1
    // Its size also sets how many frames are run; a final empty entry checks that the touch is
    // gone afterwards.
    std::vector<std::string> frames;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const SameFrameCase& c, std::ostream* os) { *os << c.name; }

class InputSameFrameTest : public InputTest, public ::testing::WithParamInterface<SameFrameCase> {};

TEST_P(InputSameFrameTest, EdgesOfOneFingerNeverShareAFrame) {
    using K = InputEvent::Kind;
    // Queued in the listed order, which the expected phases depend on.
    for (K kind : GetParam().events) {
        if (kind == K::FingerDown) script.FingerDown(0, {10, 10}, 1);
        if (kind == K::FingerUp) script.FingerUp(0, 1);
        if (kind == K::FingerCancel) script.FingerCancel(0, 1);
        if (kind == K::FingerMove) script.FingerMove(0, {20, 20}, 1);
    }
    Run(static_cast<int>(GetParam().frames.size()));
    EXPECT_EQ(probe->frames, GetParam().frames);
}

using K = InputEvent::Kind;
// DoubleTap shows the spreading best: four edges queued for frame 1 come out one per frame over
// frames 1 to 4. In TapThenMove the move gets no Moved frame of its own, and in StrayUp an up and
// a move without a down make no touch at all.
INSTANTIATE_TEST_SUITE_P(
    Input, InputSameFrameTest,
    ::testing::Values(SameFrameCase{"Tap", {K::FingerDown, K::FingerUp}, {"0:Began", "0:Ended", ""}},
                      SameFrameCase{"TapThenMove", {K::FingerDown, K::FingerMove, K::FingerUp},
                                    {"0:Began", "0:Ended", ""}},
                      SameFrameCase{"DoubleTap", {K::FingerDown, K::FingerUp, K::FingerDown, K::FingerUp},
                                    {"0:Began", "0:Ended", "0:Began", "0:Ended", ""}},
                      SameFrameCase{"Cancel", {K::FingerDown, K::FingerCancel}, {"0:Began", "0:Canceled", ""}},
                      SameFrameCase{"StrayUp", {K::FingerUp, K::FingerMove}, {""}}),
    [](const ::testing::TestParamInfo<SameFrameCase>& info) { return info.param.name; });

TEST_F(InputTest, TouchesAreListedOldestFirstAndKeepTheirIds) {
    script.FingerDown(5, {10, 10}, 1);
    script.FingerDown(2, {20, 20}, 2);
    script.FingerUp(5, 3);
    script.FingerDown(7, {30, 30}, 4);
    Run(5);
    EXPECT_EQ(probe->frames,
              (std::vector<std::string>{"5:Began", "5:Stationary 2:Began", "5:Ended 2:Stationary",
                                        "2:Stationary 7:Began", "2:Stationary 7:Stationary"}));
    // The pointer stays down while any finger is, and follows the oldest.
    EXPECT_EQ(probe->mouseDown, (std::vector<bool>{true, false, false, false, false}));
    // Finger 5 lifts in frame 3, but finger 2 is still down, so no release is reported.
    EXPECT_EQ(probe->mouseUp, (std::vector<bool>{false, false, false, false, false}));
    // In frame 4 finger 2 is the oldest one left, ahead of the new finger 7.
    EXPECT_EQ(probe->mousePosition[3], Vector2(20, 20));
}

TEST_F(InputTest, LeftMouseButtonIsTouchZeroWhileNoFingerIsDown) {
    script.MouseDown(0, {50, 60}, 1);
    script.MouseMove({55, 60}, 2);
    script.MouseUp(0, 4);
    script.MouseDown(1, {50, 60}, 5);  // other buttons make no touch
    Run(6);
    EXPECT_EQ(probe->frames, (std::vector<std::string>{"0:Began", "0:Moved", "0:Stationary", "0:Ended", "", ""}));
    EXPECT_EQ(probe->seen[1][0].position, Vector2(55, 60));
    EXPECT_EQ(probe->mouseDown, (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_EQ(probe->mouseUp, (std::vector<bool>{false, false, false, true, false, false}));
    // Button 1 went down in frame 5 and was not released, so it is still held after frame 6.
    EXPECT_TRUE(input.GetMouseButton(1));

    // With a real finger down, a click is a mouse click only.
    script.FingerDown(4, {1, 1}, 7);
    // Frame 8 must list finger 4 alone; a click turned into a touch would add a second entry with
    // id 0.
    script.MouseDown(0, {80, 80}, 8);
    Run(2);
    EXPECT_EQ(probe->frames.back(), "4:Stationary");
}

TEST_F(InputTest, ScriptedTapsAndKeysArriveThroughTheFramePath) {
    script.Tap({270, 480});  // the next frame
    script.KeyPress(Key::W);
    Run(1);
    EXPECT_EQ(probe->frames.back(), "0:Began");
    EXPECT_EQ(probe->seen.back()[0].position, Vector2(270, 480));
    // Read outside Update: the state of the last stepped frame stays readable until the next step.
    EXPECT_TRUE(Input::GetKeyDown(Key::W));
    EXPECT_TRUE(Input::GetKeyDownByName("w"));
    EXPECT_TRUE(Input::GetKeyByName("W"));
    EXPECT_FALSE(Input::GetKeyUp(Key::W));
    // An unknown name simply reads as not held.
    EXPECT_FALSE(Input::GetKeyByName("no such key"));
    Run(1);
    EXPECT_EQ(probe->frames.back(), "0:Ended");
    EXPECT_TRUE(Input::GetKeyUp(Key::W));
    EXPECT_FALSE(Input::GetKey(Key::W));

    // A frame that has already passed means the next one.
    script.Tap({5, 5}, 1);
    // Two frames have passed by now, so the tap lands in frames 3 and 4, entries 2 and 3.
    Run(2);
    EXPECT_EQ(probe->frames[2], "0:Began");
    EXPECT_EQ(probe->frames[3], "0:Ended");

    // A drag moves once per frame.
    script.Drag(1, {0, 0}, {30, 0}, 3);
    Run(5);
    EXPECT_EQ(std::vector<std::string>(probe->frames.begin() + 4, probe->frames.end()),
              (std::vector<std::string>{"1:Began", "1:Moved", "1:Moved", "1:Moved", "1:Ended"}));
    EXPECT_EQ(probe->seen[5][0].position, Vector2(10, 0));
    EXPECT_EQ(probe->seen[7][0].position, Vector2(30, 0));
    EXPECT_EQ(probe->seen[8][0].position, Vector2(30, 0));
    // Every queued event has been consumed.
    EXPECT_EQ(script.pendingCount(), 0u);
}

TEST_F(InputTest, KeyNamesReadBackAsTheirKeys) {
    // Walks the keys by number up to Count, so a key added before Count is covered as well.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        auto key = static_cast<Key>(k);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    EXPECT_EQ(KeyFromName("Left Shift"), Key::LeftShift);
    EXPECT_EQ(KeyFromName("enter"), Key::Return);
    EXPECT_EQ(KeyFromName(""), Key::None);
}

TEST_F(InputTest, ScreenIsPortraitUntilTold) {
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    script.ScreenSize(1080, 1920);
    // A scripted size arrives with a frame, unlike SetScreenSize below, which applies at once.
    Run(1);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 1080, 1920}));
    // Sizes below 1 are raised to 1, each side on its own.
    input.SetScreenSize(0, -5);
    EXPECT_EQ(input.screenWidth(), 1);
    EXPECT_EQ(input.screenHeight(), 1);
}

TEST_F(InputTest, MissingTouchIsReportedNotInvented) {
    // Must exist before the call below so that the error is captured.
    LogCapture log;
    Run(1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, -1);
    EXPECT_EQ(t.phase, TouchPhase::Canceled);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GetTouch(0)"));
}

TEST(InputWorldTest, EachWorldHasItsOwnInputAndNoneOutlivesIt) {
    {
        World first;
        InputSystem::Of(first).scripted().FingerDown(1, {5, 5});
        first.Step(0.016f);
        EXPECT_EQ(Input::touchCount(), 1);
    }
    EXPECT_EQ(Input::touchCount(), 0);  // no current world
    // The finger left down in the first world must not show up here.
    World second;
    second.Step(0.016f);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(InputSystem::Of(second).scripted().pendingCount(), 0u);
}

} // namespace
