/*
 * Turns a clip's JSON into an AnimationClip and evaluates its curves at a given time.
 * LoadAnimationClip reads the file and hands the document to ParseAnimationClip, which takes the
 * duration first because key and event times are checked against it, then works down through
 * ParseCurve and ParseKey, and through ParseEvent. One JsonCursor passes through these calls and
 * holds the error text, so the helpers return only a bool. Parsing also establishes what
 * ClipCurve::Sample relies on: at least one key, strictly increasing times, and quaternion keys of
 * unit length.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_curve.h"
#include "engine/anim/detail/anim_json.h"
#include "engine/assets/asset_file.h"

namespace engine {
namespace {

using anim_detail::JsonCursor;

const char* PropertyName(AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::LocalPosition: return "localPosition";
        case AnimatedProperty::LocalRotation: return "localRotation";
        case AnimatedProperty::LocalScale: return "localScale";
    }
    // Reached only by a value outside the enum; the switch has no default.
    return "?";
}

Vector4 Lerp4(const Vector4& a, const Vector4& b, float s) { return a + (b - a) * s; }

// Each component is interpolated by itself, so a quaternion result is in general not of unit
// length; Sample normalizes it afterwards.
Vector4 Hermite4(const ClipKey& a, const ClipKey& b, float t) {
    Vector4 out;
    for (int i = 0; i < 4; ++i)
        out[i] = HermiteSegment(a.time, a.value[i], a.outTangent[i], b.time, b.value[i], b.inTangent[i], t);
    return out;
}

// Applied after interpolation, not to the keys: halfway between 0 and 360 degrees the angle is
// 180, while the two ends as quaternions would be the same rotation and give no turn at all.
Vector4 EulerValue(const Vector4& degrees) {
    return RotationToValue(Math::Euler(Vector3(degrees.x, degrees.y, degrees.z)));
}

// A length near zero gives the identity rotation instead of a division by zero. Hermite
// interpolation can come close to that, since it adds up weighted values and tangents.
Vector4 NormalizedRotation(const Vector4& v) {
    const float length = glm::length(v);
    return length > Math::kEpsilon ? v / length : Vector4(0.0f, 0.0f, 0.0f, 1.0f);
}

bool ParsePath(JsonCursor& cursor, const nlohmann::json& curve, std::string& out) {
    if (!cursor.String(curve, "path", out, true)) return false;
    // The empty path is valid, although the loop below would refuse it as an empty name.
    if (out.empty()) return true;
    size_t start = 0;
    while (true) {
        size_t slash = out.find('/', start);
        size_t end = slash == std::string::npos ? out.size() : slash;
        // An empty name shows as a slash, or the end of the text, right where a name should start.
        // "a//b" fails at start 2, and "pelvis/" fails at start 7, which is the size of the text.
        if (end == start) {
            auto at = cursor.At("path");
            return cursor.Fail("a path is names joined by '/', with no empty name");
        }
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// arity is shared by the keys of one curve: it is 0 until the first key sets it to 3 or 4, and
// later keys must match. curve.property must already be set, because it decides whether four
// numbers are allowed.
bool ParseKey(JsonCursor& cursor, const nlohmann::json& item, const ClipCurve& curve, float durationSeconds,
              size_t& arity, ClipKey& out) {
    if (!cursor.Object(item, {"time", "value", "inTangent", "outTangent"}, "a key")) return false;
    if (!cursor.Float(item, "time", out.time, true)) return false;
    if (out.time < 0.0f || out.time > durationSeconds) {
        auto at = cursor.At("time");
        return cursor.Fail("key time " + std::to_string(out.time) + " is outside the clip (0 to " +
                           std::to_string(durationSeconds) + ")");
    }
    auto value = item.find("value");
    if (value == item.end()) return cursor.Fail("missing \"value\"");
    const bool rotation = curve.property == AnimatedProperty::LocalRotation;
    size_t count = 0;
    {
        auto at = cursor.At("value");
        if (!cursor.Floats(*value, 3, rotation ? 4 : 3, &out.value[0], count)) return false;
        if (arity != 0 && count != arity)
            return cursor.Fail("every key of a curve has the same kind of value (" + std::to_string(arity) +
                               " numbers)");
    }
    arity = count;
    // Tangents are optional and keep their default 0, but a tangent that is given needs exactly as
    // many numbers as the value.
    for (const char* name : {"inTangent", "outTangent"}) {
        auto tangent = item.find(name);
        if (tangent == item.end()) continue;
        auto at = cursor.At(name);
        size_t tangentCount = 0;
        Vector4& target = std::string_view(name) == "inTangent" ? out.inTangent : out.outTangent;
        if (!cursor.Floats(*tangent, arity, arity, &target[0], tangentCount)) return false;
    }
    return true;
}

// The property is read before the keys because ParseKey looks at it through out. Whether a
// rotation curve holds Euler degrees or quaternions is not written in the file; it follows from
// the count of numbers in its keys.
bool ParseCurve(JsonCursor& cursor, const nlohmann::json& item, float durationSeconds, ClipCurve& out) {
    if (!cursor.Object(item, {"path", "property", "interpolation", "keys"}, "a curve")) return false;
    if (!ParsePath(cursor, item, out.path)) return false;

    std::string property;
    if (!cursor.String(item, "property", property, true)) return false;
    if (property == "localPosition") {
        out.property = AnimatedProperty::LocalPosition;
    } else if (property == "localRotation") {
        out.property = AnimatedProperty::LocalRotation;
    } else if (property == "localScale") {
        out.property = AnimatedProperty::LocalScale;
    } else {
        auto at = cursor.At("property");
        return cursor.Fail("unknown property \"" + property + "\" (localPosition, localRotation, localScale)");
    }

    std::string interpolation = "linear";
    if (!cursor.String(item, "interpolation", interpolation)) return false;
    if (interpolation == "linear") {
        out.interpolation = KeyInterpolation::Linear;
    } else if (interpolation == "hermite") {
        out.interpolation = KeyInterpolation::Hermite;
    } else {
        auto at = cursor.At("interpolation");
        return cursor.Fail("unknown interpolation \"" + interpolation + "\" (linear, hermite)");
    }

    auto keys = item.find("keys");
    if (keys == item.end()) return cursor.Fail("missing \"keys\"");
    auto at = cursor.At("keys");
    if (!cursor.Array(*keys)) return false;
    if (keys->empty()) return cursor.Fail("a curve needs at least one key");
    size_t arity = 0;
    for (size_t i = 0; i < keys->size(); ++i) {
        auto keyAt = cursor.At(i);
        ClipKey key;
        if (!ParseKey(cursor, (*keys)[i], out, durationSeconds, arity, key)) return false;
        // Strictly increasing times keep the division by b.time - a.time in Sample away from zero.
        // Equal times are refused too.
        if (!out.keys.empty() && !(key.time > out.keys.back().time)) {
            auto timeAt = cursor.At("time");
            return cursor.Fail("key times must increase (previous key at " + std::to_string(out.keys.back().time) +
                               ")");
        }
        out.keys.push_back(key);
    }
    out.quaternionKeys = out.property == AnimatedProperty::LocalRotation && arity == 4;
    if (out.quaternionKeys) {
        // Neighbouring keys on the same hemisphere, so interpolation takes the short way round.
        for (size_t i = 0; i < out.keys.size(); ++i) {
            // Checked before normalizing, since NormalizedRotation would quietly turn a zero key
            // into the identity.
            if (glm::length(out.keys[i].value) < Math::kEpsilon) {
                auto keyAt = cursor.At(i);
                auto valueAt = cursor.At("value");
                return cursor.Fail("a quaternion key cannot be zero");
            }
            out.keys[i].value = NormalizedRotation(out.keys[i].value);
            // q and -q are the same rotation. The comparison is with the previous key as already
            // flipped, so the choice of sign carries along the curve: after (0, 0, 0, 1), the key
            // (0, 0, 0.6, -0.8) has dot product -0.8 and becomes (0, 0, -0.6, 0.8). The tangents
            // change sign with the value, or the curve would leave the key in the opposite
            // direction.
            if (i > 0 && glm::dot(out.keys[i].value, out.keys[i - 1].value) < 0.0f) {
                out.keys[i].value = -out.keys[i].value;
                out.keys[i].inTangent = -out.keys[i].inTangent;
                out.keys[i].outTangent = -out.keys[i].outTangent;
            }
        }
    }
    return true;
}

bool ParseEvent(JsonCursor& cursor, const nlohmann::json& item, float durationSeconds, AnimationEvent& out) {
    if (!cursor.Object(item, {"time", "functionName", "stringParameter", "floatParameter", "intParameter"},
                       "an event"))
        return false;
    if (!cursor.Float(item, "time", out.time, true)) return false;
    // Both ends are allowed, so an event may sit exactly at 0 or at the clip's duration.
    if (out.time < 0.0f || out.time > durationSeconds) {
        auto at = cursor.At("time");
        return cursor.Fail("event time " + std::to_string(out.time) + " is outside the clip (0 to " +
                           std::to_string(durationSeconds) + ")");
    }
    if (!cursor.String(item, "functionName", out.functionName, true)) return false;
    if (out.functionName.empty()) {
        auto at = cursor.At("functionName");
        return cursor.Fail("an event needs a function name");
    }
    // These three are optional; the chain stops at the first one that fails to read.
    return cursor.String(item, "stringParameter", out.stringParameter) &&
           cursor.Float(item, "floatParameter", out.floatParameter) &&
           cursor.Int(item, "intParameter", out.intParameter);
}

} // namespace

Vector4 ClipCurve::Sample(float time) const {
    const bool rotation = property == AnimatedProperty::LocalRotation;
    // Brings an interpolated or held value to its final form: positions and scales pass unchanged,
    // quaternions are normalized, and Euler degrees become a quaternion.
    auto finish = [&](const Vector4& v) {
        if (!rotation) return v;
        return quaternionKeys ? NormalizedRotation(v) : EulerValue(v);
    };
    // Parsed curves have at least one key; a curve built in code without keys gives the identity
    // rotation or zero, and zero applies to scale as well.
    if (keys.empty()) return rotation ? Vector4(0.0f, 0.0f, 0.0f, 1.0f) : Vector4(0.0f);
    // Negated so that a NaN time also takes the first key and does not reach the search.
    if (!(time > keys.front().time)) return finish(keys.front().value);
    if (time >= keys.back().time) return finish(keys.back().value);
    // Finds the first key later than time. The two returns above leave time strictly between the
    // first and last keys, so right is neither begin nor end and right - 1 is valid.
    auto right = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const ClipKey& key) { return t < key.time; });
    const ClipKey& b = *right;
    const ClipKey& a = *(right - 1);
    if (interpolation == KeyInterpolation::Hermite) return finish(Hermite4(a, b, time));
    // The fraction of the segment that has passed: between keys at 0.5 and 1.0, time 0.75 gives
    // 0.5.
    const float s = (time - a.time) / (b.time - a.time);
    // Slerp of two unit quaternions stays a unit quaternion, so finish is not needed here.
    if (rotation && quaternionKeys)
        return RotationToValue(glm::slerp(ValueToRotation(a.value), ValueToRotation(b.value), s));
    return finish(Lerp4(a.value, b.value, s));
}

// Only '/' separates folders. With no dot, find returns npos and substr keeps the whole name;
// "run.fast.clip.json" gives "run".
std::string ClipNameFromPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.find('.'));
}

// Everything is built in a local clip and moved to out at the very end, so a failed parse leaves
// out as it was.
bool ParseAnimationClip(const nlohmann::json& document, const std::string& fileName, AnimationClip& out,
                        std::string& error) {
    JsonCursor cursor(fileName);
    AnimationClip clip;
    clip.source = fileName;
    auto fail = [&] {
        error = cursor.error();
        return false;
    };
    if (!cursor.Object(document, {"name", "duration", "loop", "curves", "events"}, "a clip")) return fail();
    // Set before the optional "name" is read, so the file's own name replaces it only when
    // present.
    clip.name = ClipNameFromPath(fileName);
    if (!cursor.String(document, "name", clip.name) || !cursor.Float(document, "duration", clip.durationSeconds, true) ||
        !cursor.Bool(document, "loop", clip.loop))
        return fail();
    if (!(clip.durationSeconds > 0.0f)) {
        auto at = cursor.At("duration");
        cursor.Fail("a clip lasts more than 0 seconds");
        return fail();
    }

    if (auto curves = document.find("curves"); curves != document.end()) {
        auto at = cursor.At("curves");
        if (!cursor.Array(*curves)) return fail();
        // Maps each path and property to the index of the curve that first used it, so that the
        // message can point to that curve.
        std::map<std::pair<std::string, AnimatedProperty>, size_t> seen;
        for (size_t i = 0; i < curves->size(); ++i) {
            auto curveAt = cursor.At(i);
            ClipCurve curve;
            if (!ParseCurve(cursor, (*curves)[i], clip.durationSeconds, curve)) return fail();
            // Must come before the move into clip.curves below, which empties curve.path.
            auto [it, added] = seen.emplace(std::make_pair(curve.path, curve.property), i);
            if (!added) {
                cursor.Fail("\"" + curve.path + "\" has a " + PropertyName(curve.property) +
                            " curve already (/curves/" + std::to_string(it->second) + ")");
                return fail();
            }
            clip.curves.push_back(std::move(curve));
        }
    }

    if (auto events = document.find("events"); events != document.end()) {
        auto at = cursor.At("events");
        if (!cursor.Array(*events)) return fail();
        for (size_t i = 0; i < events->size(); ++i) {
            auto eventAt = cursor.At(i);
            AnimationEvent event;
            if (!ParseEvent(cursor, (*events)[i], clip.durationSeconds, event)) return fail();
            clip.events.push_back(std::move(event));
        }
        // Unlike keys, events may be written in any order; the stable sort keeps those with equal
        // times as the file has them.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    out = std::move(clip);
    return true;
}

// Returns null with error set when reading or parsing fails. The clip is handed out as const,
// which is what lets several animators share it.
std::shared_ptr<const AnimationClip> LoadAnimationClip(const std::string& root, const std::string& path,
                                                       std::string& error) {
    nlohmann::json document;
    if (!ReadAssetJson(root, path, document, error)) return nullptr;
    auto clip = std::make_shared<AnimationClip>();
    if (!ParseAnimationClip(document, AssetFileName(root, path), *clip, error)) return nullptr;
    return clip;
}

} // namespace engine
