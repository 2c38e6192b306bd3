// Animator: runs an AnimatorController on the transforms below its object and raises the clips' events.
//
// Each frame, in the animation phase, every layer of an enabled animator on an active object:
//   1. enters a state asked for by Play, or the default state on the first update; a state entered in an
//      update shows its start pose and raises its events at that point in that update, and advances only
//      from the next update on;
//   2. otherwise advances its state, and during a crossfade the state fading in and the crossfade, by the
//      frame time x speed() x the state's speed, raising the events passed (below); a crossfade that has run
//      its duration ends and the state fading in becomes the layer's state;
//   3. when not in a crossfade, takes at most one transition: Any State transitions first, then the state's,
//      in file order; the first whose conditions hold (and whose exit time was reached in this update's
//      advance) wins. It consumes the triggers its conditions use; a trigger no transition used stays set.
//      A transition of duration 0 switches at once; a longer one starts a crossfade. A crossfade is never
//      interrupted: transitions wait for its end (Play cuts it short).
// Then the animator writes the local pose of every transform any clip of its controller animates, each
// frame: channels the playing clips do not animate get the pose the transform had when the animator bound
// to it (layer 0; later layers leave them to the layers below), so the animator re-poses every bone after a
// ragdoll or code moved it. During a crossfade the pose blends from the old state to the new one.
// Clip name: CurrentClipName and CurrentStateName answer the state the layer has committed to: from the
// update that takes a transition on, the destination, even while the crossfade still blends. They change
// only in the animation phase, in the same update that consumes the trigger, so code that sets a trigger
// "unless the clip name is X" sees X from the next frame on and never latches that trigger a second time.
// Events: an event of a clip fires once for each pass of the clip over its time, in time order, in the update
// whose advance crosses it (an event at the state's start time fires when the state is entered); a frame that
// skips over several events, or over the end of a looping clip, raises each crossed event (twice when the
// frame spans two loops); a clip that does not loop raises its events once per entry into its state and holds
// its last pose. During a crossfade both clips raise their events, the old one's first. Handlers are
// registered by name; a handler whose owner component has been destroyed is skipped, a disabled owner still
// receives. A handler may call anything on the animator; if it disables or destroys it, or calls Play or
// SetController, the rest of that update (later events, later layers) is dropped.
// Parameters keep their values while the animator is disabled, and so do the states: a disabled animator
// (or one on an inactive object) only stops advancing and writing. Unknown parameter names are ignored with a
// development log line (once per name). Main thread only. Never keep a raw pointer to it: keep a Ref.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/assets/asset_file.h"
#include "engine/runtime/game_object.h"

namespace engine {

class AnimationSystem;

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Behaviour {
public:
    // The controller asset (configured as "controller"); loaded on first use, again whenever the path changes.
    AssetRef controller;
    // Stored for content; the animator never moves its own object unless a clip animates the path "".
    bool applyRootMotion = false;
    // Normal follows scaled time (stops at time scale 0); UnscaledTime follows real time.
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // Uses a controller built in code (resolved with ResolveAnimatorController); clears the asset path.
    // Parameters and states start over; null leaves the animator without a controller.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // The controller in use, loading the configured one if needed; null when none or its file is bad.
    const AnimatorController* runtimeController();

    // Parameters by name; a wrong name or type is ignored (the getters answer false / 0). GetBool also reads
    // whether a trigger is set.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name);
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name);
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name);
    // Whether the controller declares a parameter of that name.
    bool HasParameter(const std::string& name);

    // Enters the state at normalizedTime (0 = its start) in the next animation update, cutting any crossfade
    // short. False, with an error line, when the layer has no such state.
    bool Play(const std::string& stateName, int layer = 0, float normalizedTime = 0.0f);

    // Multiplies the frame time (>= 0; negative values count as 0). Default 1.
    float speed() const { return _speed; }
    void SetSpeed(float speed);

    // The state the layer is in or, during a crossfade, the one it moves to; "" before the first update.
    std::string CurrentStateName(int layer = 0);
    // The clip of that state; "" when it has none, before the first update or without a controller.
    std::string CurrentClipName(int layer = 0);
    // True while the layer crossfades.
    bool IsInTransition(int layer = 0);
    // Played passes of the layer's state (1.0 = one whole clip; keeps growing past 1 for a non-looping clip).
    float CurrentNormalizedTime(int layer = 0);
    // Layers of the controller; 0 without one.
    int layerCount();

    // Calls handler for every event named functionName that the clips raise; owner (may be null) ties the
    // handler's life to a component. Returns an id for UnregisterEvent. Handlers run in registration order.
    int RegisterEvent(Component* owner, const std::string& functionName,
                      std::function<void(const AnimationEvent&)> handler);
    void UnregisterEvent(int id);
    // Drops every handler the owner registered.
    void UnregisterEvents(const Component* owner);

    // Finds the animated transforms again (and takes their present local pose as the rest pose) at the next
    // update; call it after building or replacing bones below the animator.
    void Rebind() { _bound = false; }

    // One animation update of deltaSeconds (the animation phase calls it; tests may too).
    void Advance(float deltaSeconds);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct ParameterValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        int state = -1;          // the state playing; during a crossfade, the one fading out
        double position = 0.0;   // clip seconds played in it since it was entered
        int next = -1;           // during a crossfade, the state fading in
        double nextPosition = 0.0;
        float elapsedSeconds = 0.0f;
        float durationSeconds = 0.0f;
        int playState = -1;      // asked for by Play, entered at the next update
        double playPosition = 0.0;
    };
    struct Channel {
        std::string path;
        AnimatedProperty property;
        Ref<GameObject> bone;
        Vector4 rest{0.0f};
    };
    struct Handler {
        int id = 0;
        std::string functionName;
        Ref<Component> owner;
        bool hasOwner = false;
        std::function<void(const AnimationEvent&)> fn;
    };

    std::string Label() const;
    bool EnsureController();
    void Reset();
    void Bind();
    int Parameter(const std::string& name, AnimatorParameterType type, const char* call);
    LayerState* Layer(int layer);

    // animator_playback.cpp
    bool StepLayer(int layer, double stepSeconds);
    bool Enter(int layer, int state, double position);
    bool StartTransition(int layer, const AnimatorTransition& transition);
    const AnimatorTransition* ChooseTransition(int layer, double fromPosition, double toPosition);
    bool ConditionsHold(const AnimatorTransition& transition) const;
    bool FireRange(const AnimatorState& state, double from, double to);
    bool FireAt(const AnimatorState& state, double position);
    bool Dispatch(const AnimationEvent& event);
    bool StillRunning() const;
    void WritePose();
    bool SampleChannel(const AnimatorState& state, double position, size_t channel, Vector4& out) const;

    std::shared_ptr<const AnimatorController> _controller;
    std::string _loadedPath;  // the asset path _controller came from ("" for one set in code)
    std::vector<ParameterValue> _parameters;
    std::vector<LayerState> _layers;
    std::vector<Channel> _channels;
    std::vector<Vector4> _pose;
    std::unordered_map<const AnimationClip*, std::vector<int>> _curveOfChannel;  // per clip: curve index or -1
    std::vector<Handler> _handlers;
    std::set<std::string> _warned;
    std::weak_ptr<AnimationSystem> _system;
    float _speed = 1.0f;
    int _nextHandler = 1;
    unsigned _generation = 0;  // counts Play calls and controller changes, so an update notices them
    bool _bound = false;
};

} // namespace engine
