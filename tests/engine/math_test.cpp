// The numeric helpers the game's motion relies on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/math.h"

namespace {

using engine::Vector2;
using engine::Vector3;
namespace Math = engine::Math;

// A smooth approach arrives in about its smoothing time, never passes the goal and stops there.
TEST(SmoothDampTest, ArrivesWithoutPassingTheGoal) {
    // The velocity is updated by each call and read by the next, so one variable has to serve the
    // whole motion.
    Vector3 at(0.0f), velocity(0.0f);
    const Vector3 goal(1.0f, 2.0f, -2.0f);
    float closest = glm::distance(at, goal);
    for (int step = 0; step < 100; ++step) {
        at = Math::SmoothDamp(at, goal, velocity, 0.5f, 0.01f);
        const float left = glm::distance(at, goal);
        EXPECT_LE(left, closest + 1e-6f) << "step " << step;
        // The start is the origin, so goal is also the direction of travel; the product turns
        // negative once the point is beyond it.
        EXPECT_GE(glm::dot(goal - at, goal), -1e-5f) << "past the goal at step " << step;
        closest = left;
    }
    // 100 steps of 0.01 make 1 s, and the starting distance is 3, so less than 0.6 may remain.
    EXPECT_LT(closest, 0.2f * 3.0f) << "most of the way after its smoothing time";
    for (int step = 0; step < 1000; ++step) at = Math::SmoothDamp(at, goal, velocity, 0.5f, 0.01f);
    EXPECT_LT(glm::distance(at, goal), 1e-4f);
}

TEST(SmoothDampTest, ZeroStepsAndZeroSmoothingStayFinite) {
    Vector2 velocity(0.0f);
    EXPECT_EQ(Math::SmoothDamp(Vector2(0.0f), Vector2(1.0f), velocity, 0.5f, 0.0f), Vector2(0.0f));
    // Smoothing time zero must not end in a division by zero, in the result or in the velocity
    // kept for the next call.
    const Vector2 at = Math::SmoothDamp(Vector2(0.0f), Vector2(1.0f), velocity, 0.0f, 0.01f);
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(velocity.x));
    EXPECT_NEAR(at.x, 1.0f, 1e-3f) << "no smoothing jumps to the goal";
    float v = 0.0f;
    EXPECT_FLOAT_EQ(Math::SmoothDamp(2.0f, 2.0f, v, 0.5f, 0.01f), 2.0f);
}

} // namespace
