// AnimatorController: the state machine an Animator runs, as its asset describes it.
//
// Parameters (float, int, bool, trigger) with defaults; one or more layers, each with states (a clip, a speed,
// a loop flag that defaults to the clip's), a default state (the first one when not named), transitions out
// of each state and from "Any State". A transition is taken when all its conditions hold and, with
// hasExitTime, in the update where the state's normalized time reaches exitTime (below 1: in every loop; 1 or
// more: once). It crossfades over durationSeconds. Any State transitions have no exit time; with
// canTransitionToSelf false they do not restart the state the layer is in. Every transition needs a
// condition or an exit time, so none can fire every frame.
// The file form ("anim/humanoid/humanoid.controller.json"):
//   {"parameters": [{"name": "Walk", "type": "bool", "default": false}, {"name": "Shoot", "type": "trigger"}],
//    "layers": [{"name": "Base", "defaultState": "Idle",
//      "states": [{"name": "Idle", "clip": "anim/humanoid/idle.clip.json", "speed": 1,
//                  "transitions": [{"to": "Walk", "conditions": [{"parameter": "Walk", "mode": "if"}],
//                                   "duration": 0.2}]}],
//      "anyStateTransitions": [{"to": "Shoot", "conditions": [{"parameter": "Shoot", "mode": "if"}],
//                               "canTransitionToSelf": true}]}]}
// Condition modes: "if" (trigger set, bool true), "ifNot" (bool false), "greater" / "less" (float, int,
// against "threshold"), "equals" / "notEqual" (int). Clip paths are asset paths; a state may have no clip.
// A controller is immutable once resolved and is shared by every animator that uses it. Build one in code by
// filling the structs and calling ResolveAnimatorController; never hand an unresolved one to an Animator.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/animation_clip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// The type's name as files write it ("float", "int", "bool", "trigger").
const char* AnimatorParameterTypeName(AnimatorParameterType type);

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;  // greater, less, equals, notEqual
    int parameterIndex = -1; // filled by ResolveAnimatorController
};

struct AnimatorTransition {
    std::string destination; // a state of the same layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0.75f;          // normalized time of the source state
    float durationSeconds = 0.0f;    // crossfade; 0 switches at once
    bool canTransitionToSelf = true; // Any State transitions only
    int destinationIndex = -1;       // filled by ResolveAnimatorController
};

struct AnimatorState {
    std::string name;
    std::string clipPath;                      // "" for a state without a clip
    std::shared_ptr<const AnimationClip> clip; // loaded from clipPath, or set in code
    float speed = 1.0f;                        // >= 0, multiplies the animator's speed
    std::optional<bool> loop;                  // unset: the clip's flag
    std::vector<AnimatorTransition> transitions;

    // Seconds of one pass: the clip's duration, or kEmptyStateSeconds without a clip.
    float DurationSeconds() const;
    bool Loops() const;
    // The clip's name, "" without a clip.
    const std::string& ClipName() const;
};

// How long a state without a clip lasts, for its exit time.
inline constexpr float kEmptyStateSeconds = 1.0f;

struct AnimatorLayer {
    std::string name;
    float weight = 1.0f;      // layer 0 always counts fully; later layers blend over the ones below
    std::string defaultState; // "" for the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
    int defaultStateIndex = -1; // filled by ResolveAnimatorController
};

struct AnimatorController {
    std::string source; // the file it came from (or a label for one built in code), for messages
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    bool resolved = false;
    std::map<std::string, int, std::less<>> parameterIndex; // filled by ResolveAnimatorController

    // Index of the parameter, or -1.
    int FindParameter(std::string_view name) const;
    // Index of the state in the layer, or -1.
    int FindState(int layer, std::string_view name) const;
};

// Reads a controller document (clip paths are checked, clips are not loaded) and resolves it. On failure
// returns false and sets error to "<fileName>: <JSON pointer>: <reason>".
bool ParseAnimatorController(const nlohmann::json& document, const std::string& fileName, AnimatorController& out,
                             std::string& error);

// Checks names and values and fills the indices; errors read "<source>: <JSON pointer>: <reason>" with the
// pointer the file form would have.
bool ResolveAnimatorController(AnimatorController& controller, std::string& error);

// Gives LoadAnimatorController the clip at an asset path; null with an error naming the clip file.
using AnimationClipLoader =
    std::function<std::shared_ptr<const AnimationClip>(const std::string& path, std::string& error)>;

// Reads root/path as a controller and gives each state the clip loadClip returns for its path. Null on failure,
// with an error naming the file and the JSON path (for a bad clip: the controller's place that names it, then
// the clip's own file and place). Any thread, when loadClip may run there.
std::shared_ptr<AnimatorController> LoadAnimatorController(const std::string& root, const std::string& path,
                                                           const AnimationClipLoader& loadClip, std::string& error);

} // namespace engine
