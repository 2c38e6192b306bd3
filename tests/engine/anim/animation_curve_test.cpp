/*
 * Checks curve evaluation against values worked out by hand, then the factories, key editing and
 * reading of keys from JSON. HandCurve supplies the reference keys for the evaluation tests, and
 * the file test spells out the same keys as text, so it can expect the same results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_curve.h"
#include "engine/assets/registry.h"

using namespace engine;

namespace {

struct CurveCase {
    float time;
    float expected;
};

// Keys (0, 0, out 2), (2, 1, in -1, out 3), (3, 4, in -2): values worked out by hand from
// h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2, h11 = s^3 - s^2, v = h00 v0 + h10 dt out0 +
// h01 v1 + h11 dt in1.
AnimationCurve HandCurve() {
    // Each key is time, value, in tangent, out tangent. The first in tangent and the last out
    // tangent belong to no segment, so their zeros do not matter.
    return AnimationCurve({{0.0f, 0.0f, 0.0f, 2.0f}, {2.0f, 1.0f, -1.0f, 3.0f}, {3.0f, 4.0f, -2.0f, 0.0f}});
}

TEST(AnimationCurveTest, HermiteSegmentsMatchHandComputedValues) {
    const AnimationCurve curve = HandCurve();
    const CurveCase cases[] = {
        // s = 0.5, dt = 2: 0.125*2*2 + 0.5*1 + (-0.125)*2*(-1) = 0.5 + 0.5 + 0.25
        {1.0f, 1.25f},
        // s = 0.25, dt = 2: h10 = 0.140625, h01 = 0.15625, h11 = -0.046875 -> 0.5625 + 0.15625 + 0.09375
        {0.5f, 0.8125f},
        // second segment, s = 0.5, dt = 1: 0.5*1 + 0.125*3 + 0.5*4 + (-0.125)*(-2) = 0.5 + 0.375 + 2 + 0.25
        {2.5f, 3.125f},
        // at the keys themselves
        {0.0f, 0.0f},
        {2.0f, 1.0f},
        {3.0f, 4.0f},
    };
    for (const CurveCase& c : cases) EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f) << "t = " << c.time;
}

TEST(AnimationCurveTest, EndsAreClampedAndDegenerateCurvesStayFinite) {
    const AnimationCurve curve = HandCurve();
    EXPECT_FLOAT_EQ(curve.Evaluate(-5.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(3.0001f), 4.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1e9f), 4.0f);
    // NaN compares false with everything, so a plain range check would let it through; the result
    // must still be a finite number.
    EXPECT_FLOAT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);

    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
    // With one key there is no segment, so even steep tangents must not change the value.
    const AnimationCurve single({{1.0f, 7.0f, 100.0f, 100.0f}});
    EXPECT_FLOAT_EQ(single.Evaluate(0.0f), 7.0f);
    EXPECT_FLOAT_EQ(single.Evaluate(5.0f), 7.0f);
}

TEST(AnimationCurveTest, FactoriesAndKeyEditing) {
    const AnimationCurve line = AnimationCurve::Linear(1.0f, 10.0f, 3.0f, 20.0f);
    // The slope is (20 - 10) / (3 - 1) = 5 per unit of time, so time 2 gives 10 + 5 = 15.
    EXPECT_FLOAT_EQ(line.Evaluate(2.0f), 15.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 12.5f);
    EXPECT_FLOAT_EQ(line.Evaluate(0.0f), 10.0f);

    // Flat tangents: the smoothstep shape, 3s^2 - 2s^3.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    // 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);

    AnimationCurve edited;
    // AddKey returns the index at which the key was placed in time order, or -1 when a key already
    // has that time.
    EXPECT_EQ(edited.AddKey({2.0f, 2.0f}), 0);
    EXPECT_EQ(edited.AddKey({1.0f, 1.0f}), 0);
    EXPECT_EQ(edited.AddKey({3.0f, 3.0f}), 2);
    EXPECT_EQ(edited.AddKey({2.0f, 9.0f}), -1);
    ASSERT_EQ(edited.length(), 3);
    // The refused key has left the existing value 2 in place, not 9.
    EXPECT_FLOAT_EQ(edited.keys()[1].value, 2.0f);
    edited.RemoveKey(0);
    // An index out of range is ignored, so the length drops by one only.
    edited.RemoveKey(7);
    EXPECT_EQ(edited.length(), 2);
    // With the key at time 1 gone, the first key is (2, 2), and earlier times clamp to its value.
    EXPECT_FLOAT_EQ(edited.Evaluate(0.0f), 2.0f);

    // Keys given out of order are sorted; a second key at one time is dropped.
    const AnimationCurve unordered({{2.0f, 1.0f}, {0.0f, 0.0f}, {2.0f, 5.0f}});
    ASSERT_EQ(unordered.length(), 2);
    // Of the two keys at time 2, the one given first is kept.
    EXPECT_FLOAT_EQ(unordered.keys()[1].value, 1.0f);
}

TEST(AnimationCurveTest, FieldReadsKeysFromFiles) {
    Registry registry;
    AnimationCurve curve;
    std::string error;
    ASSERT_TRUE(registry.ReadValue(nlohmann::json::parse(R"([{"time": 0, "value": 0, "outTangent": 2},
        {"time": 2, "value": 1, "inTangent": -1, "outTangent": 3}, {"time": 3, "value": 4, "inTangent": -2}])"),
                                   curve, error))
        << error;
    EXPECT_NEAR(curve.Evaluate(1.0f), 1.25f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(2.5f), 3.125f, 1e-5f);

    struct Bad {
        const char* text;
        const char* expected;
    };
    // Each message begins with the path of the offending element inside the array. A repeated time
    // is an error here, unlike in the constructor, which drops the second key. 1e300 fits a double
    // but not a float.
    const Bad bad[] = {
        {R"({"time": 0})", "expected an array of keys"},
        {R"([{"time": 1, "value": 0}, {"time": 1, "value": 2}])", "/1/time: key times must increase"},
        {R"([{"time": 0, "value": 0, "weight": 1}])", "/0/weight: unknown key \"weight\""},
        {R"([{"time": 0}])", "/0: missing \"value\""},
        {R"([{"time": 0, "value": "1"}])", "/0/value:"},
        {R"([{"time": 0, "value": 1e300}])", "/0/value: number out of range"},
    };
    for (const Bad& b : bad) {
        AnimationCurve kept = AnimationCurve::Linear(0, 0, 1, 1);
        EXPECT_FALSE(registry.ReadValue(nlohmann::json::parse(b.text), kept, error)) << b.text;
        // Matching a substring leaves the rest of the message free to change.
        EXPECT_NE(error.find(b.expected), std::string::npos) << b.text << " -> " << error;
    }
}

} // namespace
