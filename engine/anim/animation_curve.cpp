/*
 * Evaluates float curves made of Hermite keys and reads them from JSON. The constructor, which the
 * two factories and the codec go through, and AddKey both keep key times strictly increasing, and
 * Evaluate relies on that to find its segment by binary search. HermiteSegment is a free function
 * on plain floats, so clip curves, which store their keys in another form, use the same formula.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/registry.h"

namespace engine {

float HermiteSegment(float t0, float v0, float out0, float t1, float v1, float in1, float t) {
    const float dt = t1 - t0;
    // A segment with no length, or a NaN one, gives its left value rather than a division by zero.
    if (!(dt > 0.0f)) return v0;
    const float s = (t - t0) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are per second while s runs from 0 to 1, so they are scaled by dt. From (0, 0) to
    // (2, 4) with both slopes 2, t = 1 gives s = 0.5 and 0 + 0.5 + 2 - 0.5 = 2, on the straight
    // line.
    return h00 * v0 + h10 * dt * out0 + h01 * v1 + h11 * dt * in1;
}

// The stable sort keeps keys of equal time in the order given, and the loop takes a key only when
// it is later than the last one kept, so the first of them wins.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    for (const Keyframe& key : keys)
        if (_keys.empty() || _keys.back().time < key.time) _keys.push_back(key);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    const float dt = timeEnd - timeStart;
    // Equal times would divide by zero; with slope 0 the constructor then keeps only the start
    // key, and the curve is constant at valueStart. Otherwise (0, 0) to (2, 4) gives slope 2 at
    // both keys.
    const float slope = dt != 0.0f ? (valueEnd - valueStart) / dt : 0.0f;
    return AnimationCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

// From (0, 0) to (1, 10), time 0.25 gives 1.5625 where a straight line would give 2.5.
AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    // Written so that a NaN time lands on the first key rather than in a segment.
    if (!(time > _keys.front().time)) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    // The checks above leave time strictly inside the keys, so the first later key exists and has
    // one before it.
    auto right = std::upper_bound(_keys.begin(), _keys.end(), time,
                                  [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& b = *right;
    const Keyframe& a = *(right - 1);
    return HermiteSegment(a.time, a.value, a.outTangent, b.time, b.value, b.inTangent, time);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != _keys.end() && at->time == key.time) return -1;
    // Taken before the insert, which invalidates at. With keys at 0, 1 and 2, a key at 1.5 gets
    // index 2.
    const auto index = at - _keys.begin();
    _keys.insert(at, key);
    return static_cast<int>(index);
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) _keys.erase(_keys.begin() + index);
}

// Members may come in any order, and an unknown one is refused. out is assigned only after the
// whole array has been read, so a failure leaves it unchanged.
bool FieldCodec<AnimationCurve, void>::Read(const nlohmann::json& value, AnimationCurve& out, ReadContext& ctx) {
    if (!value.is_array()) return codec::ExpectedGot(ctx, "an array of keys", value);
    std::vector<Keyframe> keys;
    keys.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        auto at = ctx.At(i);
        if (!at) return false;
        const nlohmann::json& item = value[i];
        if (!item.is_object()) return codec::ExpectedGot(ctx, "a key object", item);
        Keyframe key;
        // A missing member and a written 0 leave the same value in key, so presence is tracked
        // separately.
        bool hasTime = false, hasValue = false;
        for (auto it = item.begin(); it != item.end(); ++it) {
            auto member = ctx.At(it.key());
            if (!member) return false;
            float* target = nullptr;
            if (it.key() == "time") {
                target = &key.time;
                hasTime = true;
            } else if (it.key() == "value") {
                target = &key.value;
                hasValue = true;
            } else if (it.key() == "inTangent") {
                target = &key.inTangent;
            } else if (it.key() == "outTangent") {
                target = &key.outTangent;
            } else {
                return ctx.Fail("unknown key \"" + it.key() + "\" of a curve key");
            }
            double number = 0.0;
            if (!codec::ReadDouble(it.value(), number, ctx)) return false;
            // Checked as a double, because converting a value beyond float's range is undefined.
            if (std::abs(number) > static_cast<double>(std::numeric_limits<float>::max()))
                return ctx.Fail("number out of range");
            *target = static_cast<float>(number);
        }
        if (!hasTime) return ctx.Fail("missing \"time\"");
        if (!hasValue) return ctx.Fail("missing \"value\"");
        // The constructor would sort the keys and drop repeated times without a word; here the
        // file is refused instead.
        if (!keys.empty() && !(key.time > keys.back().time)) {
            auto member = ctx.At("time");
            return ctx.Fail("key times must increase (previous key at " + std::to_string(keys.back().time) + ")");
        }
        keys.push_back(key);
    }
    out = AnimationCurve(std::move(keys));
    return true;
}

} // namespace engine
