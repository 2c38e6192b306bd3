// AnimationClip: keyframed local poses of transforms below an animator, and timed animation events.
//
// A clip lasts durationSeconds (> 0) and loops or not. Each curve animates one property of one transform,
// named by its path below the animator's object ("pelvis/chest"; "" is the animator's own object):
// localPosition and localScale take [x, y, z] keys; localRotation takes Euler degrees [x, y, z] (interpolated
// per angle, so a key may turn past 180 degrees) or quaternion [x, y, z, w] keys (one kind per curve).
// Interpolation is linear (quaternions: spherical) or Hermite with per-key tangents (per second; 0 when
// omitted). Before the first and after the last key a curve holds its end value.
// The file form ("anim/humanoid/walk.clip.json"):
//   {"name": "walk", "duration": 1.0, "loop": true,
//    "curves": [{"path": "pelvis/thigh_l", "property": "localRotation", "interpolation": "hermite",
//                "keys": [{"time": 0, "value": [-25, 0, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]}],
//    "events": [{"time": 0.5, "functionName": "FootStep", "stringParameter": "l"}]}
// "name" defaults to the file name up to its first dot. Key times lie in [0, duration] and increase; event
// times lie in [0, duration]. A clip is immutable once loaded and shared between animators; parse on any
// thread. Do not write one path and property twice in a clip: the file is refused.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/math.h"

namespace engine {

// One animation event of a clip, as its handlers receive it.
struct AnimationEvent {
    float time = 0.0f;  // seconds from the clip's start
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
};

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale };

enum class KeyInterpolation { Linear, Hermite };

// One key of a clip curve; only the first three components are used except by quaternion keys (x, y, z, w).
struct ClipKey {
    float time = 0.0f;
    Vector4 value{0.0f};
    Vector4 inTangent{0.0f};
    Vector4 outTangent{0.0f};
};

struct ClipCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    bool quaternionKeys = false;  // localRotation only: keys are quaternions rather than Euler degrees
    std::vector<ClipKey> keys;    // at least one, in increasing time

    // The value at a clip time: position or scale in xyz, or a unit rotation as (x, y, z, w).
    Vector4 Sample(float time) const;
};

struct AnimationClip {
    std::string name;
    float durationSeconds = 1.0f;
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<AnimationEvent> events;  // in time order (ties keep file order)
    std::string source;                  // the file it came from, for messages
};

// A rotation as a clip curve's value carries it, and back.
inline Vector4 RotationToValue(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion ValueToRotation(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }

// The clip name a file gets when it names none: "anim/humanoid/walk.clip.json" -> "walk".
std::string ClipNameFromPath(const std::string& path);

// Reads a clip document. On failure returns false and sets error to "<fileName>: <JSON pointer>: <reason>".
bool ParseAnimationClip(const nlohmann::json& document, const std::string& fileName, AnimationClip& out,
                        std::string& error);

// Reads root/path as a clip; errors name the file. Any thread.
std::shared_ptr<const AnimationClip> LoadAnimationClip(const std::string& root, const std::string& path,
                                                       std::string& error);

} // namespace engine
