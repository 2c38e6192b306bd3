/*
 * Runs small controller graphs, written inline as JSON, through an animator and checks what each
 * update leaves behind: state name, clip name, normalized time, parameter values and the x
 * position of one bone. The tests build an animator, set parameters or call Play, then step frames
 * of 0.125 s, because neither takes effect before an update. The first update only enters the
 * starting state at time 0, so a test has to spend one frame before a transition can fire. The
 * last two tests go through template parsing instead, to cover loading a controller by its asset
 * path and refusing a bad one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "anim_fixture.h"
#include "engine/anim/animator.h"
#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"

namespace anim_test {
namespace {

// Idle (x = 0, loops), Walk (x = 10, loops; 0.5 s crossfade in), Attack (x = 20, 0.5 s once, back to Idle at
// its end), Empty (no clip). Each clip lasts what it says; frames are 0.125 s, exact in binary.
constexpr const char* kGraph = R"({
  "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Walk", "type": "bool"}],
  "layers": [{"name": "Base", "defaultState": "Idle", "states": [
    {"name": "Idle", "clip": "idle.clip.json", "transitions": [
      {"to": "Attack", "conditions": [{"parameter": "Go", "mode": "if"}]},
      {"to": "Walk", "conditions": [{"parameter": "Walk", "mode": "if"}], "duration": 0.5}]},
    {"name": "Walk", "clip": "walk.clip.json", "transitions": [
      {"to": "Idle", "conditions": [{"parameter": "Walk", "mode": "ifNot"}]}]},
    {"name": "Attack", "clip": "attack.clip.json", "transitions": [
      {"to": "Idle", "hasExitTime": true, "exitTime": 1.0}]},
    {"name": "Empty"}]}]})";

// Puts the clip files in place before each test, so that graphs can name them and a test can
// replace one without touching the next test. The base SetUp has to run first, since the clips are
// written through the fixture.
class AnimatorTest : public AnimFixture {
protected:
    void SetUp() override {
        AnimFixture::SetUp();
        WriteClip("idle", 1.0f, true, 0.0f, 0.0f);
        WriteClip("walk", 1.0f, true, 10.0f, 10.0f);
        // Attack carries an event at time 0, which lets a test count how often the state was
        // started and not only whether it is playing.
        WriteClip("attack", 0.5f, false, 20.0f, 20.0f, R"([{"time": 0, "functionName": "Enter"}])");
        // The clip is 1 s long, so normalized time equals seconds and one frame adds 0.125 to it.
        // The exit time tests count frames on that basis.
        WriteClip("loop", 1.0f, true, 0.0f, 1.0f);
    }
    std::string State() { return animator->CurrentStateName(); }
};

// A trigger reads as true through GetBool until a transition takes it. Going to Attack has no
// duration, so the bone is at 20 in the very frame that switches.
TEST_F(AnimatorTest, TriggerTransitionConsumesItsTrigger) {
    MakeAnimator(kGraph);
    EXPECT_EQ(State(), "") << "no state before the first update";
    Frame();
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(animator->CurrentClipName(), "idle");

    animator->SetTrigger("Go");
    EXPECT_TRUE(animator->GetBool("Go"));
    Frame();
    EXPECT_EQ(State(), "Attack");
    EXPECT_FLOAT_EQ(BoneX(), 20.0f);
    EXPECT_FALSE(animator->GetBool("Go")) << "the transition consumed the trigger";

    // Attack lasts 0.5 s: its exit time is reached in the fourth advance, and the spent trigger brings no return.
    Frames(3);
    EXPECT_EQ(State(), "Attack");
    Frame();
    EXPECT_EQ(State(), "Idle");
    // Four more frames give Idle the chance to fire again. It would do so if the trigger had
    // survived the first transition.
    Frames(4);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, UnusedTriggerStaysSetUntilATransitionUsesIt) {
    MakeAnimator(kGraph);
    animator->SetBool("Walk", true);
    // Two frames are needed although Walk is already set: the first enters Idle, the second takes
    // the transition. The state name is Walk from the start of the crossfade, and the next four
    // frames finish its 0.5 s.
    Frames(2);
    ASSERT_EQ(State(), "Walk");
    Frames(4);

    // Walk has no transition on Go: the trigger waits, and fires as soon as Idle is back.
    animator->SetTrigger("Go");
    Frames(3);
    EXPECT_EQ(State(), "Walk");
    EXPECT_TRUE(animator->GetBool("Go"));
    animator->SetBool("Walk", false);
    // One update takes one transition here. This frame goes from Walk to Idle, and the waiting
    // trigger moves Idle to Attack in the following one.
    Frame();
    EXPECT_EQ(State(), "Idle");
    Frame();
    EXPECT_EQ(State(), "Attack");

    // A reset trigger is gone.
    Frames(4);
    ASSERT_EQ(State(), "Idle");
    animator->SetTrigger("Go");
    animator->ResetTrigger("Go");
    Frames(2);
    EXPECT_EQ(State(), "Idle");
}

// The two directions differ in timing. Idle to Walk blends for 0.5 s, so the bone needs four
// frames after the switch to arrive at 10; Walk to Idle has no duration and puts it at 0 in the
// same frame.
TEST_F(AnimatorTest, BoolTransitionsBothWays) {
    MakeAnimator(kGraph);
    Frame();
    animator->SetBool("Walk", true);
    EXPECT_TRUE(animator->GetBool("Walk"));
    Frame();
    EXPECT_EQ(State(), "Walk");
    Frames(4);
    EXPECT_FLOAT_EQ(BoneX(), 10.0f);
    animator->SetBool("Walk", false);
    Frame();
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(BoneX(), 0.0f);
}

// One comparison mode with a value that must satisfy it and one that must not. For the strict
// modes the failing value is the threshold itself, so a comparison that let equality through would
// be noticed.
struct ConditionCase {
    const char* parameter; // "F" (float) or "I" (int)
    const char* mode;
    float threshold;
    float passing;
    float failing;
};

class AnimatorConditionTest : public AnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};

// Builds a two-state graph around the condition and runs it with both values. The states have no
// clips, which also shows that conditions are tested in a state with nothing to play.
TEST_P(AnimatorConditionTest, NumberConditionsCompareAgainstTheThreshold) {
    const ConditionCase& c = GetParam();
    // The default of -100 makes a lost SetFloat or SetInteger visible. With "greater" 0.5 it would
    // keep the passing value 0.75 in Idle; with "less" 0.5 it would let the failing value 0.5
    // through to Next.
    const std::string graph = std::string(R"({"parameters": [{"name": "F", "type": "float", "default": -100},
        {"name": "I", "type": "int", "default": -100}],
      "layers": [{"states": [{"name": "Idle", "transitions": [{"to": "Next", "conditions": [
        {"parameter": ")") + c.parameter +
                              R"(", "mode": ")" + c.mode + R"(", "threshold": )" + std::to_string(c.threshold) +
                              R"(}]}]},
        {"name": "Next"}]}]})";
    for (const float value : {c.failing, c.passing}) {
        MakeAnimator(graph);
        if (std::string(c.parameter) == "F")
            animator->SetFloat("F", value);
        else
            animator->SetInteger("I", static_cast<int>(value));
        // The first frame enters Idle, the second evaluates the condition.
        Frames(2);
        // The exact float comparison is sound because value is a copy of one of the two fields,
        // with no arithmetic in between.
        EXPECT_EQ(State(), value == c.passing ? "Next" : "Idle") << c.parameter << " " << c.mode << " " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(Anim, AnimatorConditionTest,
                         ::testing::Values(ConditionCase{"F", "greater", 0.5f, 0.75f, 0.5f},
                                           ConditionCase{"F", "less", 0.5f, 0.25f, 0.5f},
                                           ConditionCase{"I", "greater", 3.0f, 4.0f, 3.0f},
                                           ConditionCase{"I", "less", 3.0f, 2.0f, 3.0f},
                                           ConditionCase{"I", "equals", 3.0f, 3.0f, 4.0f},
                                           ConditionCase{"I", "notEqual", 3.0f, 4.0f, 3.0f}));

// An exit time counts as reached in the update whose advance crosses it, and the conditions must
// hold in that same update. The graph has one exit time below 1 and one above, since the two
// repeat differently.
TEST_F(AnimatorTest, ExitTimeIsReachedInTheAdvanceThatCrossesIt) {
    MakeAnimator(R"({"parameters": [{"name": "Ready", "type": "bool"}],
      "layers": [{"states": [
        {"name": "A", "clip": "loop.clip.json", "transitions": [
          {"to": "B", "hasExitTime": true, "exitTime": 0.5, "conditions": [{"parameter": "Ready", "mode": "if"}]}]},
        {"name": "B", "clip": "loop.clip.json", "transitions": [
          {"to": "A", "hasExitTime": true, "exitTime": 1.5, "conditions": [{"parameter": "Ready", "mode": "if"}]}]}
      ]}]})");
    animator->SetBool("Ready", true);
    Frame(); // enters A at 0
    Frames(3);
    EXPECT_EQ(State(), "A");
    EXPECT_FLOAT_EQ(animator->CurrentNormalizedTime(), 0.375f);
    Frame(); // 0.5
    EXPECT_EQ(State(), "B");

    // An exit time of 1 or more is reached once: missed at 1.5, B never leaves.
    animator->SetBool("Ready", false);
    // B was entered at 0, so 13 frames bring it to 1.625. It crossed 1.5 in the twelfth, while
    // Ready was false.
    Frames(13); // B at 1.625
    EXPECT_EQ(State(), "B");
    animator->SetBool("Ready", true);
    // Another 3 s take B to 4.625, past 2.5, 3.5 and 4.5. An exit time that repeated with each
    // loop would have let it leave at one of these.
    Frames(24);
    EXPECT_EQ(State(), "B");

    // Below 1 it comes back every loop: A misses 0.5 and leaves at 1.5.
    animator->Play("A");
    animator->SetBool("Ready", false);
    // The first of the six frames enters A at 0 and the other five advance it to 0.625. The
    // crossing at 0.5 falls in this stretch, with Ready still false.
    Frames(6); // A entered, then at 0.625
    animator->SetBool("Ready", true);
    Frames(6); // 1.375
    EXPECT_EQ(State(), "A");
    Frame(); // 1.5
    EXPECT_EQ(State(), "B");
}

// Both transitions lead to Hurt from whatever state plays. The second leaves out
// canTransitionToSelf and may restart Hurt, so permission is the default and has to be refused
// explicitly.
TEST_F(AnimatorTest, AnyStateTransitionsAndTransitionToSelf) {
    MakeAnimator(R"({"parameters": [{"name": "Hit", "type": "trigger"}, {"name": "Again", "type": "trigger"}],
      "layers": [{"states": [{"name": "Idle", "clip": "loop.clip.json"}, {"name": "Hurt", "clip": "loop.clip.json"}],
        "anyStateTransitions": [
          {"to": "Hurt", "conditions": [{"parameter": "Hit", "mode": "if"}], "canTransitionToSelf": false},
          {"to": "Hurt", "conditions": [{"parameter": "Again", "mode": "if"}]}]}]})");
    Frame();
    animator->SetTrigger("Hit");
    Frame();
    EXPECT_EQ(State(), "Hurt");
    Frames(2);
    EXPECT_FLOAT_EQ(animator->CurrentNormalizedTime(), 0.25f);

    // Not to itself: Hurt goes on, and the trigger, unused, stays set.
    animator->SetTrigger("Hit");
    Frame();
    EXPECT_FLOAT_EQ(animator->CurrentNormalizedTime(), 0.375f);
    EXPECT_TRUE(animator->GetBool("Hit"));

    // Hit is still set and its transition is listed first, but it may not lead from Hurt to Hurt.
    // It must not block the one after it, which fires on Again and sends the time from 0.375 back
    // to 0.
    animator->SetTrigger("Again");
    Frame();
    EXPECT_EQ(State(), "Hurt");
    EXPECT_FLOAT_EQ(animator->CurrentNormalizedTime(), 0.0f) << "restarted";
    EXPECT_FALSE(animator->GetBool("Again"));
}

// The update that starts the crossfade gives the destination no weight yet. After that each frame
// adds 0.125 / 0.5 = 0.25 of the way to x = 10: 2.5, 5, 7.5, and 10 in the fourth, which ends the
// transition.
TEST_F(AnimatorTest, ClipNameDuringAndAfterACrossfade) {
    MakeAnimator(kGraph);
    EXPECT_EQ(animator->CurrentClipName(), "");
    Frame();
    animator->SetBool("Walk", true);
    EXPECT_EQ(animator->CurrentClipName(), "idle") << "parameters act in the animation update, not at once";

    // The crossfade starts in this update: the name is the destination's from now on, while the pose blends.
    Frame();
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(animator->CurrentClipName(), "walk");
    EXPECT_EQ(State(), "Walk");
    EXPECT_FLOAT_EQ(BoneX(), 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(BoneX(), 2.5f);
    Frame();
    EXPECT_FLOAT_EQ(BoneX(), 5.0f);
    EXPECT_EQ(animator->CurrentClipName(), "walk");
    Frame();
    EXPECT_TRUE(animator->IsInTransition());
    Frame(); // 0.5 s of crossfade
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(animator->CurrentClipName(), "walk");
    EXPECT_FLOAT_EQ(BoneX(), 10.0f);

    animator->Play("Empty");
    Frame();
    EXPECT_EQ(State(), "Empty");
    EXPECT_EQ(animator->CurrentClipName(), "") << "a state without a clip has no clip name";
}

// Code that sets a trigger until it reads the destination's clip name relies on that name changing
// when the crossfade starts. If it changed only at the end, the trigger would be set again during
// the blend, and the any-state transition, which may lead to itself, would start Attack a second
// time.
TEST_F(AnimatorTest, TriggerSetUntilTheClipNameReadsItsDestinationIsUsedOnce) {
    MakeAnimator(R"({"parameters": [{"name": "Go", "type": "trigger"}],
      "layers": [{"states": [
        {"name": "Idle", "clip": "idle.clip.json"},
        {"name": "Attack", "clip": "attack.clip.json", "transitions": [
          {"to": "Idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0.25}]}],
        "anyStateTransitions": [{"to": "Attack", "conditions": [{"parameter": "Go", "mode": "if"}],
                                 "duration": 0.25}]}]})");
    recorder->Listen(animator, "Enter");
    Frame();
    // As game code does it: set the trigger every frame unless the attack is what plays. The first frame starts
    // the crossfade into Attack; the next two are inside it.
    for (int i = 0; i < 3; ++i) {
        if (animator->CurrentClipName() != "attack") animator->SetTrigger("Go");
        Frame();
    }
    EXPECT_FALSE(animator->GetBool("Go"));
    // The loop leaves Attack at 0.25 s, so two more frames reach its end and two more finish the
    // blend to Idle. The remaining frames would show a second start caused by a trigger left
    // behind.
    Frames(12);
    EXPECT_EQ(recorder->entries.size(), 1u) << "the attack started once";
    EXPECT_EQ(State(), "Idle");
}

// Play checks its arguments at once and returns whether they are good, but the switch waits for
// the next update. A refused call logs an error and leaves the playing state alone.
TEST_F(AnimatorTest, PlayActsInTheNextUpdateAndCutsACrossfadeShort) {
    MakeAnimator(kGraph);
    LogCapture log;
    Frame();
    animator->SetBool("Walk", true);
    Frame();
    ASSERT_TRUE(animator->IsInTransition());
    EXPECT_TRUE(animator->Play("Attack", 0, 0.5f));
    EXPECT_EQ(State(), "Walk");
    Frame();
    EXPECT_EQ(State(), "Attack");
    EXPECT_FALSE(animator->IsInTransition());
    // The update that carries out a Play enters the state at the requested time without advancing
    // it. A frame is a quarter of this 0.5 s clip, so an advance would have shown 0.75.
    EXPECT_FLOAT_EQ(animator->CurrentNormalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(BoneX(), 20.0f);

    // An unknown state and a layer that does not exist are each refused with one error. The frame
    // after them shows that no request was left pending.
    EXPECT_FALSE(animator->Play("Nowhere"));
    EXPECT_FALSE(animator->Play("Idle", 3));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    Frame();
    EXPECT_EQ(State(), "Attack");
}

// Time, transitions and writing to the bone all stop while the component is disabled, and time
// stands still while its object is inactive. Parameters are still accepted. Coming back resumes
// from the kept state without making up for the time missed.
TEST_F(AnimatorTest, DisabledOrInactiveAnimatorsKeepTheirStateAndStopWriting) {
    MakeAnimator(kGraph);
    Frames(3);
    const float before = animator->CurrentNormalizedTime();
    EXPECT_EQ(AnimationSystem::Of(world)->animatorCount(), 1u);

    animator->SetEnabled(false);
    // The value 7 is produced by no clip, so the bone keeping it proves that nothing wrote to it
    // during the four frames.
    bone->transform()->SetLocalPosition({7, 7, 7});
    animator->SetBool("Walk", true);
    Frames(4);
    EXPECT_FLOAT_EQ(animator->CurrentNormalizedTime(), before);
    EXPECT_FLOAT_EQ(BoneX(), 7.0f);
    EXPECT_EQ(AnimationSystem::Of(world)->animatorCount(), 0u);

    animator->SetEnabled(true);
    Frame();
    EXPECT_EQ(State(), "Walk") << "parameters set while disabled apply on the next update";

    figure->SetActive(false);
    const float walking = animator->CurrentNormalizedTime();
    Frames(3);
    EXPECT_FLOAT_EQ(animator->CurrentNormalizedTime(), walking);
    figure->SetActive(true);
    Frame();
    EXPECT_FLOAT_EQ(animator->CurrentNormalizedTime(), walking + 0.125f);
}

// The advance is the frame time multiplied by the speed, so two frames at 0.5 add 0.125. A
// negative speed is clamped to 0 and stops the clip instead of playing it backwards.
TEST_F(AnimatorTest, SpeedAndTimeScale) {
    MakeAnimator(kGraph);
    Frame();
    animator->SetSpeed(0.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(animator->CurrentNormalizedTime(), 0.125f);
    animator->SetSpeed(-3.0f);
    EXPECT_FLOAT_EQ(animator->speed(), 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(animator->CurrentNormalizedTime(), 0.125f);

    animator->SetSpeed(1.0f);
    world.time().timeScale = 0.0f;
    Frame();
    EXPECT_FLOAT_EQ(animator->CurrentNormalizedTime(), 0.125f) << "scaled time stands still";
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    // The time scale is still 0 here. Only the update mode has changed, and the clip moves on by a
    // full frame.
    Frame();
    EXPECT_FLOAT_EQ(animator->CurrentNormalizedTime(), 0.25f);
}

TEST_F(AnimatorTest, EveryBoundTransformIsWrittenEachUpdate) {
    MakeAnimator(kGraph);
    // This has to come before the first frame: the animator binds in that update, and the position
    // it finds then is the one it restores later.
    bone->transform()->SetLocalPosition({0, 3, 0});
    bone->transform()->SetLocalScale({2, 2, 2});
    Frame();
    EXPECT_EQ(bone->transform()->localPosition(), Vector3(0, 0, 0)) << "idle poses the bone";

    // A state that does not animate the bone puts it back to the pose it had when the animator bound to it,
    // every frame, whatever moved it in between.
    animator->Play("Empty");
    Frame();
    EXPECT_EQ(bone->transform()->localPosition(), Vector3(0, 3, 0));
    bone->transform()->SetLocalPosition({5, 5, 5});
    Frame();
    EXPECT_EQ(bone->transform()->localPosition(), Vector3(0, 3, 0));
    EXPECT_EQ(bone->transform()->localScale(), Vector3(2, 2, 2)) << "an unanimated property is left alone";
}

// The upper layer moves the bone from the result below towards its own pose by its weight: 0 + (10
// - 0) * 0.5 = 5. A blank state up here keeps the lower result, whereas a blank state on the base
// layer restores the bound pose.
TEST_F(AnimatorTest, LaterLayersBlendOverTheOnesBelowByTheirWeight) {
    MakeAnimator(R"({"layers": [
        {"name": "Base", "states": [{"name": "Idle", "clip": "idle.clip.json"}]},
        {"name": "Upper", "weight": 0.5, "states": [{"name": "Over", "clip": "walk.clip.json"}, {"name": "Blank"}]}]})");
    Frame();
    EXPECT_EQ(animator->layerCount(), 2);
    EXPECT_EQ(animator->CurrentStateName(1), "Over");
    EXPECT_FLOAT_EQ(BoneX(), 5.0f);
    // A state of a later layer that does not animate the bone leaves it to the layers below.
    animator->Play("Blank", 1);
    Frame();
    EXPECT_FLOAT_EQ(BoneX(), 0.0f);
    EXPECT_EQ(animator->CurrentClipName(0), "idle");
    // Asking for a layer that does not exist gives an empty name.
    EXPECT_EQ(animator->CurrentClipName(5), "");
}

// Each wrong name warns once, however many calls use it and whether they set or read. Two names
// make two warnings: "Nope" is unknown, and "Walk" is a bool used as a number. Failed reads give
// false or 0.
TEST_F(AnimatorTest, WrongParameterNamesAreIgnoredWithOneLineEach) {
    MakeAnimator(kGraph);
    LogCapture log;
    animator->SetTrigger("Nope");
    animator->SetTrigger("Nope");
    animator->SetFloat("Walk", 1.0f);
    animator->SetFloat("Walk", 2.0f);
    EXPECT_FALSE(animator->GetBool("Nope"));
    EXPECT_EQ(animator->GetInteger("Walk"), 0);
    EXPECT_FALSE(animator->GetBool("Walk"));
    EXPECT_FALSE(animator->HasParameter("Nope"));
    EXPECT_TRUE(animator->HasParameter("Go"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Nope\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the parameter is a bool"));
    // Walk must have stayed false through the mistyped SetFloat calls, or the second frame would
    // have left Idle.
    Frames(2);
    EXPECT_EQ(State(), "Idle");
}

// Goes the way shipped content does, from JSON fields to a live component, instead of through
// MakeAnimator. The child has to be called "bone" for the clip to find it.
TEST_F(AnimatorTest, ComesFromTemplatesWithItsFields) {
    Registry registry;
    RegisterEngineTypes(registry);
    assets.Write("graph.controller.json", kGraph);
    std::string error;
    auto def = ParseTemplate(nlohmann::json::parse(R"({"objects": [{"name": "figure",
        "components": [{"type": "Animator", "fields": {"controller": {"asset": "graph.controller.json"},
                        "applyRootMotion": false, "updateMode": "UnscaledTime"}}],
        "children": [{"name": "bone"}]}]})"),
                             "figure.json", registry, TreeKind::Template, error, assets.root());
    ASSERT_TRUE(def) << error;
    GameObject* root = Instantiate(*def, world);
    ASSERT_TRUE(root);
    auto* made = root->GetComponent<Animator>();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->controller.path, "graph.controller.json");
    EXPECT_EQ(made->updateMode, AnimatorUpdateMode::UnscaledTime);
    made->SetTrigger("Go");
    Frames(2);
    EXPECT_EQ(made->CurrentStateName(), "Attack");
    EXPECT_FLOAT_EQ(root->transform()->Find("bone")->localPosition().x, 20.0f);
}

// Parsing a template also reads the controller it names and the clips that controller names. The
// error chains the places together, from the template's field through the controller's state to
// the clip file, so an author can find the bad one.
TEST_F(AnimatorTest, ATemplateIsRefusedWhenItsControllerOrAClipOfItIsBad) {
    struct Case {
        const char* name;
        const char* clip;       // text of attack.clip.json; null: no such file
        const char* controller; // text of graph.controller.json
        const char* expected;   // after "figure.json: /objects/0/components/0/fields/controller: {root}/"
    };
    // States are counted from 0, so /layers/0/states/2 is Attack, the state in kGraph that uses
    // attack.clip.json.
    const Case cases[] = {
        {"missing clip", nullptr, kGraph,
         "graph.controller.json: /layers/0/states/2/clip: {root}/attack.clip.json: "
         "file not found"},
        {"clip that is no JSON", "{\"duration\": ", kGraph,
         "graph.controller.json: /layers/0/states/2/clip: {root}/attack.clip.json: invalid JSON"},
        {"clip with a bad value", R"({"duration": -1})", kGraph,
         "graph.controller.json: /layers/0/states/2/clip: {root}/attack.clip.json: /duration: "},
        {"bad controller", R"({"duration": 1})", R"({"layers": []})",
         "graph.controller.json: a controller needs at least one layer"},
    };
    Registry registry;
    RegisterEngineTypes(registry);
    const auto figure = nlohmann::json::parse(R"({"objects": [{"name": "figure",
        "components": [{"type": "Animator", "fields": {"controller": {"asset": "graph.controller.json"}}}]}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp has written a good attack clip and the previous case may have left a bad one.
        // Removing it first makes a null clip really mean a missing file.
        std::filesystem::remove(assets.root() + "/attack.clip.json");
        if (c.clip) assets.Write("attack.clip.json", c.clip);
        assets.Write("graph.controller.json", c.controller);
        std::string error;
        EXPECT_FALSE(ParseTemplate(figure, "figure.json", registry, TreeKind::Template, error, assets.root()));
        const std::string expected = "figure.json: /objects/0/components/0/fields/controller: " + assets.root() + "/" +
                                     content_test::Replace(c.expected, "{root}", assets.root());
        // Only the start is compared, because some cases end in detail that the expected text
        // leaves out.
        EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
        // Without the assets folder (a file checked in memory) there is nothing to read.
        EXPECT_TRUE(ParseTemplate(figure, "figure.json", registry, TreeKind::Template, error)) << error;
    }
}

} // namespace
} // namespace anim_test
