/*
 * Plays named clips on numbered tracks and raises their timed events as the frame time moves
 * forward. OnEnable hooks Advance into the world's animation phase, and disabling or destroying
 * the component takes the hook out again. Advance moves each track and hands the firing to
 * FireUpTo, which calls listeners in the middle of the walk. Those listeners may call back into
 * SetAnimation or AddAnimation, so both loops compare the track's generation and hold on to map
 * nodes, which do not move when others are inserted.
 */
#include "engine/anim/skeleton_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

namespace engine {
namespace {

// A looping animation shorter than a frame would otherwise fire its events without end in one advance.
constexpr int kMaxRoundsPerAdvance = 1000;

} // namespace

void SkeletonAnimation::AddAnimation(SkeletonAnimationClip clip) {
    // FireUpTo stops at the first event later than its time, so it needs this order. The stable
    // sort keeps events with equal times in the order they were given.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const SkeletonAnimationEvent& a, const SkeletonAnimationEvent& b) {
                         return a.timeSeconds < b.timeSeconds;
                     });
    std::string name = clip.name;
    _clips[name] = std::move(clip);
}

bool SkeletonAnimation::HasAnimation(const std::string& name) const { return _clips.contains(name); }

bool SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
    auto it = _clips.find(name);
    if (it == _clips.end() || track < 0) {
        Debug::LogError("SkeletonAnimation on '" + (gameObject() ? gameObject()->name() : std::string()) +
                        "': no animation '" + name + "' for track " + std::to_string(track));
        return false;
    }
    // Reached only after both checks, so a refused call creates no track. Setting the name already
    // playing also restarts it and counts as a change.
    Track& t = _tracks[track];
    t.clip = &it->second;
    t.loop = loop;
    t.time = 0.0f;
    t.nextEvent = 0;
    t.finished = false;
    ++t.generation;
    return true;
}

float SkeletonAnimation::CurrentDurationSeconds(int track) const {
    auto it = _tracks.find(track);
    return it != _tracks.end() && it->second.clip ? it->second.clip->durationSeconds : 0.0f;
}

std::string SkeletonAnimation::CurrentAnimationName(int track) const {
    auto it = _tracks.find(track);
    return it != _tracks.end() && it->second.clip ? it->second.clip->name : std::string();
}

float SkeletonAnimation::TrackTimeSeconds(int track) const {
    auto it = _tracks.find(track);
    return it != _tracks.end() ? it->second.time : 0.0f;
}

void SkeletonAnimation::OnEnable() {
    // A hook id of 0 means none is registered; a second enable must not add another, or the track
    // times would advance twice a frame.
    if (_hook != 0 || !world()) return;
    Ref<SkeletonAnimation> self(this);
    _hook = world()->AddHook(FramePhase::Animation, [self, w = world()] {
        if (SkeletonAnimation* animation = self.Get(); animation && animation->isActiveAndEnabled())
            animation->Advance(w->time().deltaTime);
    });
}

void SkeletonAnimation::OnDisable() { RemoveHook(); }

void SkeletonAnimation::OnDestroy() { RemoveHook(); }

void SkeletonAnimation::RemoveHook() {
    if (_hook != 0 && world()) world()->RemoveHook(_hook);
    _hook = 0;
}

void SkeletonAnimation::Advance(float deltaSeconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // steps.
    if (!(deltaSeconds > 0.0f)) return;
    // The keys are taken first because a listener may start a new track; that one begins moving in
    // the next advance.
    std::vector<int> keys;
    keys.reserve(_tracks.size());
    for (const auto& [key, track] : _tracks) keys.push_back(key);

    for (int key : keys) {
        Track& t = _tracks[key];
        if (!t.clip || t.finished) continue;
        const unsigned generation = t.generation;
        const float duration = t.clip->durationSeconds;
        float target = t.time + deltaSeconds;
        for (int round = 0;; ++round) {
            // The track's time is not updated yet, so a listener asking for it sees the value from
            // before this step. Events placed after the duration are never reached.
            FireUpTo(t, std::min(target, duration));
            // A listener that set another animation on this track ends this advance for it.
            if (t.generation != generation) break;
            if (target < duration) {
                t.time = target;
                break;
            }
            // A looping clip without length ends here too, since subtracting its duration would
            // make no progress.
            if (!t.loop || duration <= 0.0f) {
                t.time = std::max(duration, 0.0f);
                t.finished = true;
                break;
            }
            // The overshoot carries into the next round: at 0.75 of a 1 second loop, a step of 0.5
            // gives target 1.25, fires up to 1, then continues with 0.25 from the start.
            target -= duration;
            t.time = 0.0f;
            t.nextEvent = 0;
            if (round >= kMaxRoundsPerAdvance) {
                // Rounds left over at the limit are dropped with their events; only the position
                // within a round is kept.
                t.time = std::fmod(target, duration);
                break;
            }
        }
    }
}

void SkeletonAnimation::FireUpTo(Track& track, float time) {
    const unsigned generation = track.generation;
    while (track.generation == generation && track.clip && track.nextEvent < track.clip->events.size() &&
           track.clip->events[track.nextEvent].timeSeconds <= time) {
        // Copied and counted before the call: a listener may set another animation or add clips.
        std::string name = track.clip->events[track.nextEvent].name;
        ++track.nextEvent;
        Event.Invoke(name);
    }
}

} // namespace engine
