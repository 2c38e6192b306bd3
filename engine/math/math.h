// Vectors, rotations and the small numeric helpers of the world.
//
// Conventions: Y up, +Z forward, +X right (left-handed). Angles are degrees at the API; Euler angles apply
// Z first, then X, then Y. Every helper is zero-safe: normalising a zero vector gives zero, never NaN.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

namespace Math {

inline constexpr float kEpsilon = 1e-5f;

// The identity rotation.
inline Quaternion Identity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }
// Rotation of angleDegrees around axis (any length but zero; zero axis gives the identity).
Quaternion AngleAxis(float angleDegrees, const Vector3& axis);
// Rotation from Euler angles in degrees: Z, then X, then Y.
Quaternion Euler(const Vector3& degrees);
// Euler angles in degrees (each in 0..360) of a rotation, inverse of Euler.
Vector3 EulerAngles(const Quaternion& rotation);
// Unit vector, or zero for a (near) zero vector.
Vector3 Normalize(const Vector3& v);
// Rotation whose +Z looks along forward with +Y as close to up as possible; identity for a zero forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
float MoveTowards(float current, float target, float maxDelta);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
bool Approximately(float a, float b);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
// Critically damped approach of current toward target, as a spring that never overshoots it: smoothTime is about
// the time it takes to arrive, velocity the state kept between calls (start it at 0), deltaTime the step. A
// smoothTime at or below 0.0001 counts as 0.0001; a deltaTime of 0 leaves current where it is.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                   float deltaTime);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime);

} // namespace Math
} // namespace engine
