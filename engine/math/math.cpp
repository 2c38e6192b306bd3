/*
 * Builds and converts rotations, steps values towards targets and eases them with a damped spring.
 * Euler is composed from AngleAxis, LookRotation rests on Normalize, and RotateTowards measures
 * with Angle. The SmoothDamp overloads share one template, and the only state between calls is the
 * velocity the caller owns. Lengths and angles below kEpsilon are caught before they become
 * divisors.
 */
#include "engine/math/math.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace engine::Math {

Quaternion AngleAxis(float angleDegrees, const Vector3& axis) {
    float len = glm::length(axis);
    if (len < kEpsilon) return Identity();
    return glm::angleAxis(glm::radians(angleDegrees), axis / len);
}

Quaternion Euler(const Vector3& degrees) {
    Quaternion qz = AngleAxis(degrees.z, {0, 0, 1});
    Quaternion qx = AngleAxis(degrees.x, {1, 0, 0});
    Quaternion qy = AngleAxis(degrees.y, {0, 1, 0});
    // Applied to a vector: Z first, then X, then Y.
    return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of qy * qx * qz.
    glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; element m[col][row].
    float sx = -m[2][1];
    // Rounding can push the value slightly past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near x = 90 or -90 degrees (0.9999 is about 89.2) the terms used for y and z shrink towards
    // zero, and both angles turn about the same axis. The other branch fixes z at 0 and gives the
    // whole turn to y.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float rad) {
        float d = glm::degrees(rad);
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        return d;
    };
    // x comes from asin, so the angles may differ from those given to Euler while the rotation is
    // the same: (120, 0, 0) reads back as about (60, 180, 180).
    return {wrap(x), wrap(y), wrap(z)};
}

Vector3 Normalize(const Vector3& v) {
    float len = glm::length(v);
    if (len < kEpsilon) return Vector3(0.0f);
    return v / len;
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Normalize(forward);
    // Normalize returns length 1 or 0, so 0.5 merely tells the two apart.
    if (glm::length(f) < 0.5f) return Identity();
    Vector3 u = Normalize(up);
    // Left-handed: right = up x forward.
    Vector3 r = glm::cross(u, f);
    // A zero up also ends here, since its cross product is zero.
    if (glm::length(r) < kEpsilon) {
        // Forward parallel to up: pick any perpendicular right.
        r = glm::cross(std::abs(f.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    }
    r = Normalize(r);
    // Up is rebuilt at right angles to the other two, because quat_cast needs an orthonormal
    // matrix.
    u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float dist = glm::length(d);
    // Returning the target itself makes arrival exact, and the second test avoids dividing by
    // zero.
    if (dist <= maxDistanceDelta || dist < kEpsilon) return target;
    return current + d / dist * maxDistanceDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign is dropped; the cap keeps rounding from sending
    // acos out of range.
    float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle < kEpsilon) return to;
    // The share of the way to go: 30 of 90 degrees gives t = 1/3.
    float t = std::min(1.0f, maxDegreesDelta / angle);
    return glm::slerp(from, to, t);
}

bool Approximately(float a, float b) {
    // The tolerance grows with the values, about 0.001 at 1000. The tiny floor is needed because
    // the comparison is strict: without it 0 would not match 0.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1.17549435e-38f * 8.0f);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Also works with a above b: (10, 0, 2.5) gives 0.75.
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

namespace {

// The spring of SmoothDamp for floats and vectors alike.
template <class V>
V SmoothDampOf(const V& current, const V& target, V& velocity, float smoothTime, float deltaTime) {
    // Leaves velocity untouched, so motion resumes unchanged after a zero step.
    if (deltaTime <= 0.0f) return current;
    const float omega = 2.0f / std::max(smoothTime, 0.0001f);
    const float x = omega * deltaTime;
    // Approximates exp(-x). With smoothTime 0.5 and deltaTime 0.1, omega is 4, x is 0.4 and decay
    // about 0.670; from 0 at rest towards 10, the output is about 0.62 and velocity about 10.7.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const V change = current - target;
    const V temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    V output = target + (change + temp) * decay;
    // Never past the target: a step that would cross it lands on it and stops there.
    const V before = target - current;
    const V after = output - target;
    float crossed = 0.0f;
    if constexpr (std::is_same_v<V, float>)
        crossed = before * after;
    else
        crossed = glm::dot(before, after);
    // Positive when the output lies on the far side: going from 0 to 10 and reaching 10.2 gives 10
    // * 0.2 = 2.
    if (crossed > 0.0f) {
        output = target;
        velocity = V(0.0f);
    }
    return output;
}

} // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    return SmoothDampOf(current, target, velocity, smoothTime, deltaTime);
}

Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                   float deltaTime) {
    return SmoothDampOf(current, target, velocity, smoothTime, deltaTime);
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime) {
    return SmoothDampOf(current, target, velocity, smoothTime, deltaTime);
}

} // namespace engine::Math
