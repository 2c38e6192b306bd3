/*
 * Feeds malformed clip and controller JSON to the animation system's loaders and checks that each
 * file is refused with an error that leads to the faulty spot. A table of cases drives one
 * parameterised test, which writes the case's text into the fixture's assets folder, picks the
 * loader by the case's kind and compares the start of the error with the file name and the
 * expected rest. The last test takes a broken clip through an animator instead, where the error
 * goes to the log, and checks that a mended clip plays afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "anim_fixture.h"
#include "engine/assets/asset_file.h"

namespace anim_test {
namespace {

// Decides both the file name a case is written under and the loader that reads it.
enum class Kind { Clip, Controller };

// One row of the table. The name becomes the last part of the test's name, so it must be unique in
// the table and made of letters and digits only. The pointers are not owned and are read when the
// test runs, long after the table is built, so they must point to string literals or other static
// text.
struct BadFile {
    const char* name;
    Kind kind;
    const char* text;
    // What follows "<file>: " in the error; "{root}" stands for the assets folder.
    const char* expected;
};

// A clip whose second key is not later than its first, for the controllers that name it.
constexpr const char* kBrokenClip = R"({"duration": 1, "curves": [{"path": "a", "property": "localPosition",
    "keys": [{"time": 0.5, "value": [0, 0, 0]}, {"time": 0.5, "value": [1, 0, 0]}]}]})";

// Adds the parameter to the shared fixture without changing it, so the plain test at the end can
// use AnimFixture directly and run once instead of once for each row.
class AnimAssetTest : public AnimFixture, public ::testing::WithParamInterface<BadFile> {};

TEST_P(AnimAssetTest, BadFilesAreRefusedNamingTheFileAndTheJsonPath) {
    const BadFile& c = GetParam();
    // Written for every case, though only the controller that names it reads it. It has to be
    // there before the load, because a controller's error can come from inside a clip it refers
    // to.
    assets.Write("broken.clip.json", kBrokenClip);
    const std::string path = c.kind == Kind::Clip ? "bad.clip.json" : "bad.controller.json";
    assets.Write(path, c.text);
    AnimationSystem* system = AnimationSystem::Of(world);
    std::string error;
    // Only null or not null is kept from either loader, so both kinds of file share the checks
    // below.
    const bool loaded = c.kind == Kind::Clip ? system->LoadClip(path, error) != nullptr
                                             : system->LoadController(path, error) != nullptr;
    EXPECT_FALSE(loaded);
    // The row holds only what follows the file name, since the folder is known only at run time.
    // For BadClip the result is the controller's file name, then "/layers/0/states/1/clip: ", then
    // the clip's own full error with its path under the assets folder: the outer error wraps the
    // inner one.
    const std::string expected =
        AssetFileName(assets.root(), path) + ": " + content_test::Replace(c.expected, "{root}", assets.root());
    // Only the beginning is compared, so a row may stop early and leave the rest of the wording
    // free. ClipNotJson expects "" and so pins just the file name and ": ", not the parser's
    // message. An error shorter than expected is compared whole and fails.
    EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
}

// Positions in the expected texts count from 0: in KeysOutOfOrder both keys are at 0.5, and the
// second is blamed as /curves/0/keys/1/time. A wrong value is reported at the value itself, but a
// missing one at the object that lacks it, so EventWithoutName stops at /events/0 and
// ClipNoDuration has no path at all. A row should break one rule only, or its result hangs on the
// order of the checks: UnknownProperty also has an empty key list, so it needs the property to be
// checked before the keys.
INSTANTIATE_TEST_SUITE_P(
    Anim, AnimAssetTest,
    ::testing::Values(
        BadFile{"ClipNotAnObject", Kind::Clip, "[]", "expected a clip (an object), got an array"},
        BadFile{"ClipNotJson", Kind::Clip, "{\"duration\": ", ""},
        BadFile{"ClipNoDuration", Kind::Clip, R"({"loop": true})", "missing \"duration\""},
        BadFile{"ClipZeroDuration", Kind::Clip, R"({"duration": 0})", "/duration: a clip lasts more than 0 seconds"},
        BadFile{"ClipUnknownKey", Kind::Clip, R"({"duration": 1, "speed": 2})",
                "/speed: unknown key \"speed\" of a clip"},
        BadFile{"KeysOutOfOrder", Kind::Clip, kBrokenClip, "/curves/0/keys/1/time: key times must increase"},
        BadFile{"UnknownProperty", Kind::Clip,
                R"({"duration": 1, "curves": [{"path": "a", "property": "localColor", "keys": []}]})",
                "/curves/0/property: unknown property \"localColor\""},
        BadFile{"NoKeys", Kind::Clip,
                R"({"duration": 1, "curves": [{"path": "a", "property": "localScale", "keys": []}]})",
                "/curves/0/keys: a curve needs at least one key"},
        BadFile{"ValueOfTwo", Kind::Clip,
                R"({"duration": 1, "curves": [{"path": "a", "property": "localPosition",
                    "keys": [{"time": 0, "value": [1, 2]}]}]})",
                "/curves/0/keys/0/value: expected an array of 3 numbers, got 2 values"},
        BadFile{"EulerThenQuaternion", Kind::Clip,
                R"({"duration": 1, "curves": [{"path": "a", "property": "localRotation",
                    "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 0, 1]}]}]})",
                "/curves/0/keys/1/value: every key of a curve has the same kind of value"},
        BadFile{"TangentOfTwo", Kind::Clip,
                R"({"duration": 1, "curves": [{"path": "a", "property": "localPosition",
                    "keys": [{"time": 0, "value": [0, 0, 0], "outTangent": [1, 1]}]}]})",
                "/curves/0/keys/0/outTangent: expected an array of 3 numbers"},
        BadFile{"KeyAfterTheEnd", Kind::Clip,
                R"({"duration": 1, "curves": [{"path": "a", "property": "localPosition",
                    "keys": [{"time": 2, "value": [0, 0, 0]}]}]})",
                "/curves/0/keys/0/time: key time 2.000000 is outside the clip"},
        BadFile{"EmptyPathName", Kind::Clip,
                R"({"duration": 1, "curves": [{"path": "pelvis//chest", "property": "localPosition",
                    "keys": [{"time": 0, "value": [0, 0, 0]}]}]})",
                "/curves/0/path: a path is names joined by '/'"},
        BadFile{"CurveTwice", Kind::Clip,
                R"({"duration": 1, "curves": [
                    {"path": "a", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}]},
                    {"path": "a", "property": "localPosition", "keys": [{"time": 0, "value": [1, 0, 0]}]}]})",
                "/curves/1: \"a\" has a localPosition curve already (/curves/0)"},
        BadFile{"EventAfterTheEnd", Kind::Clip, R"({"duration": 1, "events": [{"time": 1.5, "functionName": "X"}]})",
                "/events/0/time: event time 1.500000 is outside the clip"},
        BadFile{"EventWithoutName", Kind::Clip, R"({"duration": 1, "events": [{"time": 0}]})",
                "/events/0: missing \"functionName\""},
        BadFile{"EventIntParameter", Kind::Clip,
                R"({"duration": 1, "events": [{"time": 0, "functionName": "X", "intParameter": 1.5}]})",
                "/events/0/intParameter: expected a whole number"},

        BadFile{"NoLayers", Kind::Controller, R"({"parameters": []})", "missing \"layers\""},
        BadFile{"NoStates", Kind::Controller, R"({"layers": [{"states": []}]})",
                "/layers/0/states: a layer needs at least one state"},
        BadFile{"UnknownDestination", Kind::Controller,
                R"({"parameters": [{"name": "Go", "type": "trigger"}], "layers": [{"states": [{"name": "A",
                    "transitions": [{"to": "Nowhere", "conditions": [{"parameter": "Go", "mode": "if"}]}]}]}]})",
                "/layers/0/states/0/transitions/0/to: no state \"Nowhere\" in this layer"},
        BadFile{"UnknownParameter", Kind::Controller,
                R"({"layers": [{"states": [{"name": "A",
                    "transitions": [{"to": "A", "conditions": [{"parameter": "Jump", "mode": "if"}]}]}]}]})",
                "/layers/0/states/0/transitions/0/conditions/0/parameter: no parameter \"Jump\""},
        BadFile{"ModeForAnotherType", Kind::Controller,
                R"({"parameters": [{"name": "Go", "type": "trigger"}], "layers": [{"states": [{"name": "A",
                    "transitions": [{"to": "A", "conditions": [{"parameter": "Go", "mode": "ifNot"}]}]}]}]})",
                "/layers/0/states/0/transitions/0/conditions/0/mode: mode \"ifNot\" does not apply to the trigger"},
        BadFile{"ThresholdMissing", Kind::Controller,
                R"({"parameters": [{"name": "F", "type": "float"}], "layers": [{"states": [{"name": "A",
                    "transitions": [{"to": "A", "conditions": [{"parameter": "F", "mode": "greater"}]}]}]}]})",
                "/layers/0/states/0/transitions/0/conditions/0: missing \"threshold\""},
        BadFile{"TransitionThatWouldFireEveryFrame", Kind::Controller,
                R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})",
                "/layers/0/states/0/transitions/0: a transition needs a condition or an exit time"},
        BadFile{"AnyStateWithExitTime", Kind::Controller,
                R"({"layers": [{"states": [{"name": "A"}],
                    "anyStateTransitions": [{"to": "A", "hasExitTime": true}]}]})",
                "/layers/0/anyStateTransitions/0/hasExitTime: an Any State transition has no exit time"},
        BadFile{"ParameterTwice", Kind::Controller,
                R"({"parameters": [{"name": "Go", "type": "trigger"}, {"name": "Go", "type": "bool"}],
                    "layers": [{"states": [{"name": "A"}]}]})",
                "/parameters/1/name: the parameter \"Go\" is declared twice"},
        BadFile{"TriggerDefault", Kind::Controller,
                R"({"parameters": [{"name": "Go", "type": "trigger", "default": true}],
                    "layers": [{"states": [{"name": "A"}]}]})",
                "/parameters/0/default: a trigger has no default"},
        BadFile{"UnknownDefaultState", Kind::Controller,
                R"({"layers": [{"defaultState": "Run", "states": [{"name": "A"}]}]})",
                "/layers/0/defaultState: no state \"Run\" in this layer"},
        BadFile{"ClipOutsideTheAssets", Kind::Controller,
                R"({"layers": [{"states": [{"name": "A", "clip": "../a.clip.json"}]}]})", "/layers/0/states/0/clip: "},
        BadFile{"BadClip", Kind::Controller,
                R"({"layers": [{"states": [{"name": "A"}, {"name": "B", "clip": "broken.clip.json"}]}]})",
                "/layers/0/states/1/clip: {root}/broken.clip.json: /curves/0/keys/1/time: key times must increase"},
        BadFile{"MissingClip", Kind::Controller,
                R"({"layers": [{"states": [{"name": "A", "clip": "missing.clip.json"}]}]})",
                "/layers/0/states/0/clip: {root}/missing.clip.json: file not found"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// A clip that cannot be loaded leaves the animator without a controller but still usable: it goes
// through frames and calls quietly, and works once it is given a controller that loads.
TEST_F(AnimFixture, AnimatorWithABadControllerReportsItOnceAndRecovers) {
    assets.Write("a.clip.json", kBrokenClip);
    // Set up before the animator is made, so the error is counted whether it is logged at once or
    // in a later frame.
    LogCapture log;
    MakeAnimator(R"({"layers": [{"states": [{"name": "A", "clip": "a.clip.json"}]}]})");
    // More than one frame, so an animator that tried again and logged in each of them would push
    // the count above 1.
    Frames(3);
    // Setting a parameter without a loaded controller must be harmless and must not log a second
    // error; the count below covers this call too.
    animator->SetBool("Walk", true);
    EXPECT_EQ(animator->CurrentClipName(), "");
    EXPECT_EQ(animator->runtimeController(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // The message has to lead to the clip and the key inside it, not just to the controller the
    // animator was given.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "a.clip.json: /curves/0/keys/1/time"));

    // The failure is not kept: the mended clip loads for the next controller that asks.
    WriteClip("a", 1.0f, true, 3.0f, 3.0f);
    // The new controller names the same clip file that failed before, so it loads only if the
    // earlier refusal of a.clip.json was not remembered.
    assets.Write("fixed.controller.json", R"({"layers": [{"states": [{"name": "A", "clip": "a.clip.json"}]}]})");
    // Assigning another asset is all the animator needs: the next frame picks it up, with no new
    // component.
    animator->controller = AssetRef{"fixed.controller.json"};
    Frame();
    EXPECT_EQ(animator->CurrentClipName(), "a");
    // The value 3 given to WriteClip arrives at the bone, which shows that the mended clip is
    // applied and not merely named as current.
    EXPECT_FLOAT_EQ(BoneX(), 3.0f);
}

} // namespace
} // namespace anim_test
