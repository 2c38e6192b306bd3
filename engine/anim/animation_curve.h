// AnimationCurve: a float function of time given by keyframes with Hermite tangents.
//
// Between two keys the curve is the cubic Hermite segment of their values and tangents (value per second):
// the left key's outTangent and the right key's inTangent. Before the first key the curve holds the first
// value, after the last key the last value (clamped ends); a curve with no key evaluates to 0. Keys are kept
// in strictly increasing time. A plain value type: copy it freely, evaluate on any thread.
// Files write a curve field as an array of keys: [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, ...]
// (tangents default to 0, times strictly increasing). Do not expect wrapping or ping-pong outside the keys.
#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// One key of a curve: where it is, its value, and the slopes (value per second) entering and leaving it.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // A curve of the given keys; they are sorted by time, and of keys sharing a time only the first is kept.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd), flat outside.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // An S-shaped ease from (timeStart, valueStart) to (timeEnd, valueEnd): both tangents 0.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // The value at time (seconds); clamped to the first and last keys, 0 with no key.
    float Evaluate(float time) const;

    // Inserts a key in time order and returns its index; -1, and nothing added, when a key has that time.
    int AddKey(const Keyframe& key);
    // Removes the key at index (ignored when out of range).
    void RemoveKey(int index);

    const std::vector<Keyframe>& keys() const { return _keys; }
    int length() const { return static_cast<int>(_keys.size()); }

private:
    std::vector<Keyframe> _keys;
};

// The cubic Hermite segment from (t0, v0) leaving with slope out0 to (t1, v1) arriving with slope in1, at t.
float HermiteSegment(float t0, float v0, float out0, float t1, float v1, float in1, float t);

class ReadContext;
template <class T, class Enable>
struct FieldCodec;

// Reads a curve field from a template or scene file (the array form above).
template <>
struct FieldCodec<AnimationCurve, void> {
    static bool Read(const nlohmann::json& value, AnimationCurve& out, ReadContext& ctx);
};

} // namespace engine
