// SkeletonAnimation: a 2D skeletal animation component reduced to what scripted presentation needs.
//
// The component knows a set of named animations (duration in seconds, events at times within it). Each track
// plays at most one of them: SetAnimation replaces what the track played and starts the new one from 0, looping
// or not. In the frame's animation phase every track advances by the scaled frame time and raises Event once
// for every event whose time it passed (an event at 0 fires in the first advance); a looping track starts over
// and fires its events again each round, a non-looping one stops at its end. Nothing advances while the
// component is disabled or its object inactive. Main thread only.
// Do not rely on an event that lies in a part of the animation skipped by a later SetAnimation: it never fires.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/runtime/action.h"
#include "engine/runtime/game_object.h"

namespace engine {

// One event of an animation: its name and its time from the animation's start.
struct SkeletonAnimationEvent {
    std::string name;
    float timeSeconds = 0.0f;
};

// One named animation of the skeleton.
struct SkeletonAnimationClip {
    std::string name;
    float durationSeconds = 0.0f;
    std::vector<SkeletonAnimationEvent> events;
};

class SkeletonAnimation : public Behaviour {
public:
    // Adds an animation, or replaces the one with the same name.
    void AddAnimation(SkeletonAnimationClip clip);
    // Whether an animation of that name exists.
    bool HasAnimation(const std::string& name) const;

    // Starts the named animation on the track (0 and up) from its beginning. False, with an error line, when
    // no animation has that name or the track is negative; the track then keeps what it played.
    bool SetAnimation(int track, const std::string& name, bool loop);
    // The duration in seconds of the animation current on the track; 0 when the track plays nothing.
    float CurrentDurationSeconds(int track = 0) const;
    // The name of the animation current on the track; "" when it plays nothing.
    std::string CurrentAnimationName(int track = 0) const;
    // Seconds played on the track since its animation was set (within the current round when looping).
    float TrackTimeSeconds(int track = 0) const;

    // Raised with the event's name for every animation event passed, in time order, track by track.
    Action<std::string> Event;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Advances every track by the given seconds and raises the events passed (the animation phase calls it).
    void Advance(float deltaSeconds);

private:
    struct Track {
        const SkeletonAnimationClip* clip = nullptr;
        bool loop = false;
        float time = 0.0f;
        size_t nextEvent = 0;  // index of the first event of the current round not fired yet
        bool finished = false;
        unsigned generation = 0;  // counts SetAnimation calls, so an advance notices a change from a listener
    };
    void FireUpTo(Track& track, float time);
    void RemoveHook();

    std::map<std::string, SkeletonAnimationClip> _clips;  // events kept sorted by time
    std::map<int, Track> _tracks;
    int _hook = 0;
};

} // namespace engine
