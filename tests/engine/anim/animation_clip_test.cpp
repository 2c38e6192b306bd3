/*
 * Parses small clip texts and checks what their curves return when sampled, and which name the
 * clip ends up with. Curve tests go through ParseCurve, which wraps one curve in a one-second
 * clip, then sample between the keys and beyond them. Rotations are compared by the angle between
 * them, other values by component.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_clip.h"

using namespace engine;

namespace {

// A parse failure is recorded without ending the test; the caller then goes on with a default
// curve.
ClipCurve ParseCurve(const std::string& curveJson) {
    AnimationClip clip;
    std::string error;
    EXPECT_TRUE(ParseAnimationClip(nlohmann::json::parse(R"({"duration": 1, "curves": [)" + curveJson + "]}"),
                                   "curve.clip.json", clip, error))
        << error;
    return clip.curves.empty() ? ClipCurve{} : clip.curves[0];
}

float AngleBetween(const Vector4& value, const Quaternion& expected) {
    return Math::Angle(glm::normalize(ValueToRotation(value)), expected);
}

TEST(AnimationClipTest, CurvesSampleEachKindOfKey) {
    // Euler keys interpolate per angle, so one segment can turn three quarters of a circle.
    const ClipCurve euler = ParseCurve(R"({"path": "a", "property": "localRotation",
        "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 270, 0]}]})");
    // Half of 270 is 135. Going the short way round would give -45 instead.
    EXPECT_LT(AngleBetween(euler.Sample(0.5f), Math::Euler({0, 135, 0})), 0.01f);
    EXPECT_LT(AngleBetween(euler.Sample(2.0f), Math::Euler({0, 270, 0})), 0.01f);

    // Quaternion keys [x, y, z, w] slerp the short way, even when a key is written on the far hemisphere.
    const Quaternion quarter = Math::AngleAxis(90, {0, 1, 0});
    // Negating all four numbers leaves the rotation the same but makes its dot product with the
    // identity key negative. Without a sign correction the blend would take the long way and pass
    // through -135 degrees at the middle.
    const std::string q = "[" + std::to_string(-quarter.x) + ", " + std::to_string(-quarter.y) + ", " +
                          std::to_string(-quarter.z) + ", " + std::to_string(-quarter.w) + "]";
    const ClipCurve quaternion = ParseCurve(R"({"path": "a", "property": "localRotation",
        "keys": [{"time": 0, "value": [0, 0, 0, 1]}, {"time": 1, "value": )" + q + "}]}");
    EXPECT_TRUE(quaternion.quaternionKeys);
    EXPECT_LT(AngleBetween(quaternion.Sample(0.5f), Math::AngleAxis(45, {0, 1, 0})), 0.01f);

    // Hermite position keys with tangents, per component: s = 0.5, dt = 1: 0.5*0 + 0.125*4 + 0.5*1 - 0.125*0.
    const ClipCurve position = ParseCurve(R"({"path": "a", "property": "localPosition", "interpolation": "hermite",
        "keys": [{"time": 0, "value": [0, 2, 0], "outTangent": [4, 0, 0]}, {"time": 1, "value": [1, 2, 0]}]})");
    const Vector4 mid = position.Sample(0.5f);
    EXPECT_FLOAT_EQ(mid.x, 1.0f);
    // Tangents left out of the file count as zero, so y stays level between two equal keys.
    EXPECT_FLOAT_EQ(mid.y, 2.0f);
    EXPECT_FLOAT_EQ(position.Sample(-1.0f).x, 0.0f);

    const ClipCurve linear = ParseCurve(R"({"path": "a", "property": "localScale",
        "keys": [{"time": 0.25, "value": [1, 1, 1]}, {"time": 0.75, "value": [3, 1, 1]}]})");
    // Time 0.5 is halfway from 0.25 to 0.75, giving 1 + 0.5 * 2 = 2. Outside the keys the nearest
    // end value holds.
    EXPECT_FLOAT_EQ(linear.Sample(0.5f).x, 2.0f);
    EXPECT_FLOAT_EQ(linear.Sample(0.0f).x, 1.0f);
    EXPECT_FLOAT_EQ(linear.Sample(1.0f).x, 3.0f);
}

TEST(AnimationClipTest, NameComesFromTheFileUnlessGiven) {
    AnimationClip clip;
    std::string error;
    ASSERT_TRUE(ParseAnimationClip(nlohmann::json::parse(R"({"duration": 1})"), "root/anim/Attack.clip.json", clip,
                                   error));
    // Both the folders and the whole ".clip.json" ending are removed.
    EXPECT_EQ(clip.name, "Attack");
    ASSERT_TRUE(ParseAnimationClip(nlohmann::json::parse(R"({"duration": 1, "name": "ShieldTransition"})"),
                                   "root/anim/shield.clip.json", clip, error));
    EXPECT_EQ(clip.name, "ShieldTransition");
}

} // namespace
