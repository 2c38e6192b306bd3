/*
 * Reads animator controllers from JSON and checks them before use. The Parse functions copy a
 * document into plain structs, in file order; Resolve then checks the rules that need the whole
 * controller and turns names into indexes. LoadAnimatorController runs both and attaches the clips
 * last, while a controller built in code needs ResolveAnimatorController alone. A JsonCursor
 * follows the place in the document, and the first failure ends the work with an error that names
 * it.
 */
#include "engine/anim/animator_controller.h"

#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/anim/detail/anim_json.h"
#include "engine/assets/asset_file.h"

namespace engine {

// The words match those ParseParameter reads, so errors use the file's own terms. "?" stands for a
// value outside the enum.
const char* AnimatorParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}
namespace {

using anim_detail::JsonCursor;

// ClipName returns a reference, so the empty name needs an object that outlives the call.
const std::string kNoName;

struct ModeName {
    const char* name;
    AnimatorConditionMode mode;
};
// Read both ways: ParseCondition turns a name into a mode, ModeLabel a mode into a name. A new
// mode also needs a decision in ModeFits and a place in the message that lists the modes.
constexpr ModeName kModes[] = {
    {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
    {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
    {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual},
};

const char* ModeLabel(AnimatorConditionMode mode) {
    for (const ModeName& m : kModes)
        if (m.mode == mode) return m.name;
    return "?";
}

// Says which tests a parameter type allows. A trigger can only be tested as set, a bool either
// way. A float has just greater and less, as an exact match on computed floats is unreliable; an
// int takes the four comparing modes.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Trigger:
            return mode == AnimatorConditionMode::If;
        case AnimatorParameterType::Bool:
            return mode == AnimatorConditionMode::If || mode == AnimatorConditionMode::IfNot;
        case AnimatorParameterType::Float:
            return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less;
        case AnimatorParameterType::Int:
            // Written by exclusion: a mode added to the enum would be accepted for ints without a
            // change here.
            return mode != AnimatorConditionMode::If && mode != AnimatorConditionMode::IfNot;
    }
    return false;
}

// ---- reading ----

bool ParseParameter(JsonCursor& cursor, const nlohmann::json& item, AnimatorParameter& out) {
    if (!cursor.Object(item, {"name", "type", "default"}, "a parameter")) return false;
    std::string type;
    if (!cursor.String(item, "name", out.name, true) || !cursor.String(item, "type", type, true)) return false;
    if (type == "float") {
        out.type = AnimatorParameterType::Float;
        return cursor.Float(item, "default", out.defaultFloat);
    }
    if (type == "int") {
        out.type = AnimatorParameterType::Int;
        return cursor.Int(item, "default", out.defaultInt);
    }
    if (type == "bool") {
        out.type = AnimatorParameterType::Bool;
        return cursor.Bool(item, "default", out.defaultBool);
    }
    if (type == "trigger") {
        out.type = AnimatorParameterType::Trigger;
        if (item.contains("default")) {
            // The step added by At lasts as long as the variable does, so it needs a name: a
            // temporary would be gone before Fail records the place.
            auto at = cursor.At("default");
            return cursor.Fail("a trigger has no default");
        }
        return true;
    }
    auto at = cursor.At("type");
    return cursor.Fail("unknown parameter type \"" + type + "\" (float, int, bool, trigger)");
}

bool ParseCondition(JsonCursor& cursor, const nlohmann::json& item, AnimatorCondition& out) {
    if (!cursor.Object(item, {"parameter", "mode", "threshold"}, "a condition")) return false;
    std::string mode;
    if (!cursor.String(item, "parameter", out.parameter, true) || !cursor.String(item, "mode", mode, true))
        return false;
    bool known = false;
    for (const ModeName& m : kModes) {
        if (mode == m.name) {
            out.mode = m.mode;
            known = true;
        }
    }
    if (!known) {
        auto at = cursor.At("mode");
        return cursor.Fail("unknown condition mode \"" + mode + "\" (if, ifNot, greater, less, equals, notEqual)");
    }
    // The modes if and ifNot read a yes or no, so a threshold there is an error; the other four
    // compare against it.
    const bool compares = out.mode != AnimatorConditionMode::If && out.mode != AnimatorConditionMode::IfNot;
    if (!compares && item.contains("threshold")) {
        auto at = cursor.At("threshold");
        return cursor.Fail(std::string("mode \"") + mode + "\" takes no threshold");
    }
    return cursor.Float(item, "threshold", out.threshold, compares);
}

bool ParseTransition(JsonCursor& cursor, const nlohmann::json& item, AnimatorTransition& out) {
    if (!cursor.Object(item, {"to", "conditions", "hasExitTime", "exitTime", "duration", "canTransitionToSelf"},
                       "a transition"))
        return false;
    if (!cursor.String(item, "to", out.destination, true) || !cursor.Bool(item, "hasExitTime", out.hasExitTime) ||
        !cursor.Float(item, "exitTime", out.exitTime) || !cursor.Float(item, "duration", out.durationSeconds) ||
        !cursor.Bool(item, "canTransitionToSelf", out.canTransitionToSelf))
        return false;
    // The flag must be read before this test. An exit time given alone is refused rather than
    // taken as setting the flag.
    if (item.contains("exitTime") && !out.hasExitTime) {
        auto at = cursor.At("exitTime");
        return cursor.Fail("\"exitTime\" needs \"hasExitTime\": true");
    }
    auto conditions = item.find("conditions");
    // No conditions is fine at this point; ResolveTransition refuses it when there is no exit time
    // either.
    if (conditions == item.end()) return true;
    auto at = cursor.At("conditions");
    if (!cursor.Array(*conditions)) return false;
    for (size_t i = 0; i < conditions->size(); ++i) {
        auto conditionAt = cursor.At(i);
        AnimatorCondition condition;
        if (!ParseCondition(cursor, (*conditions)[i], condition)) return false;
        out.conditions.push_back(std::move(condition));
    }
    return true;
}

// Serves a state's "transitions" and a layer's "anyStateTransitions"; key is both the member read
// and the step in the error's place. A missing list counts as empty, and the file's order is kept
// because the first transition that holds wins.
bool ParseTransitions(JsonCursor& cursor, const nlohmann::json& owner, const char* key,
                      std::vector<AnimatorTransition>& out) {
    auto list = owner.find(key);
    if (list == owner.end()) return true;
    auto at = cursor.At(key);
    if (!cursor.Array(*list)) return false;
    for (size_t i = 0; i < list->size(); ++i) {
        auto itemAt = cursor.At(i);
        AnimatorTransition transition;
        if (!ParseTransition(cursor, (*list)[i], transition)) return false;
        out.push_back(std::move(transition));
    }
    return true;
}

bool ParseState(JsonCursor& cursor, const nlohmann::json& item, AnimatorState& out) {
    if (!cursor.Object(item, {"name", "clip", "speed", "loop", "transitions"}, "a state")) return false;
    if (!cursor.String(item, "name", out.name, true) || !cursor.Float(item, "speed", out.speed)) return false;
    // A null clip means the same as none: clipPath stays empty and LoadAnimatorController skips
    // the state.
    if (auto clip = item.find("clip"); clip != item.end() && !clip->is_null()) {
        if (!cursor.String(item, "clip", out.clipPath)) return false;
        if (std::string why = CheckAssetPath(out.clipPath); !why.empty()) {
            auto at = cursor.At("clip");
            return cursor.Fail(why);
        }
    }
    // loop stays unset when the file does not give it, which lets Loops() follow the clip; a plain
    // false would override a looping clip.
    if (item.contains("loop")) {
        bool loop = false;
        if (!cursor.Bool(item, "loop", loop)) return false;
        out.loop = loop;
    }
    return ParseTransitions(cursor, item, "transitions", out.transitions);
}

bool ParseLayer(JsonCursor& cursor, const nlohmann::json& item, AnimatorLayer& out) {
    if (!cursor.Object(item, {"name", "weight", "defaultState", "states", "anyStateTransitions"}, "a layer"))
        return false;
    if (!cursor.String(item, "name", out.name) || !cursor.Float(item, "weight", out.weight) ||
        !cursor.String(item, "defaultState", out.defaultState))
        return false;
    auto states = item.find("states");
    if (states == item.end()) return cursor.Fail("missing \"states\"");
    {
        auto at = cursor.At("states");
        if (!cursor.Array(*states)) return false;
        for (size_t i = 0; i < states->size(); ++i) {
            auto stateAt = cursor.At(i);
            AnimatorState state;
            if (!ParseState(cursor, (*states)[i], state)) return false;
            out.states.push_back(std::move(state));
        }
    }
    return ParseTransitions(cursor, item, "anyStateTransitions", out.anyStateTransitions);
}

// ---- resolving ----

bool ResolveTransition(JsonCursor& cursor, AnimatorController& controller, const AnimatorLayer& layer,
                       AnimatorTransition& transition, bool fromAnyState) {
    // layer must be an element of controller.layers, because its number comes from its address:
    // the third layer lies two elements past data(), which gives 2.
    transition.destinationIndex =
        controller.FindState(static_cast<int>(&layer - controller.layers.data()), transition.destination);
    if (transition.destinationIndex < 0) {
        auto at = cursor.At("to");
        return cursor.Fail("no state \"" + transition.destination + "\" in this layer");
    }
    // With this refused, the check further down leaves every accepted Any State transition with at
    // least one condition.
    if (fromAnyState && transition.hasExitTime) {
        auto at = cursor.At("hasExitTime");
        return cursor.Fail("an Any State transition has no exit time");
    }
    // Written as "not >=" so that NaN is refused too; a plain "< 0" would let it through. The
    // duration, speed and weight checks are built the same way.
    if (transition.hasExitTime && !(transition.exitTime >= 0.0f)) {
        auto at = cursor.At("exitTime");
        return cursor.Fail("the exit time is 0 or more");
    }
    if (!(transition.durationSeconds >= 0.0f)) {
        auto at = cursor.At("duration");
        return cursor.Fail("the duration is 0 or more seconds");
    }
    // With neither, nothing would say when to take the transition. The whole transition is at
    // fault, so no member is added to the place.
    if (!transition.hasExitTime && transition.conditions.empty())
        return cursor.Fail("a transition needs a condition or an exit time");
    auto conditionsAt = cursor.At("conditions");
    for (size_t i = 0; i < transition.conditions.size(); ++i) {
        auto at = cursor.At(i);
        AnimatorCondition& condition = transition.conditions[i];
        // This lookup uses the map Resolve fills from the parameters, which is why Resolve handles
        // those before the layers.
        condition.parameterIndex = controller.FindParameter(condition.parameter);
        if (condition.parameterIndex < 0) {
            auto parameterAt = cursor.At("parameter");
            return cursor.Fail("no parameter \"" + condition.parameter + "\"");
        }
        const AnimatorParameterType type = controller.parameters[condition.parameterIndex].type;
        if (!ModeFits(condition.mode, type)) {
            auto modeAt = cursor.At("mode");
            return cursor.Fail(std::string("mode \"") + ModeLabel(condition.mode) + "\" does not apply to the " +
                               AnimatorParameterTypeName(type) + " \"" + condition.parameter + "\"");
        }
    }
    return true;
}

bool Resolve(JsonCursor& cursor, AnimatorController& controller) {
    // Cleared so that a controller can be resolved again after a change; old entries would read as
    // duplicates.
    controller.parameterIndex.clear();
    {
        auto at = cursor.At("parameters");
        for (size_t i = 0; i < controller.parameters.size(); ++i) {
            auto parameterAt = cursor.At(i);
            const std::string& name = controller.parameters[i].name;
            if (name.empty()) {
                auto nameAt = cursor.At("name");
                return cursor.Fail("a parameter needs a name");
            }
            if (!controller.parameterIndex.emplace(name, static_cast<int>(i)).second) {
                auto nameAt = cursor.At("name");
                return cursor.Fail("the parameter \"" + name + "\" is declared twice");
            }
        }
    }
    if (controller.layers.empty()) return cursor.Fail("a controller needs at least one layer");
    auto layersAt = cursor.At("layers");
    for (size_t l = 0; l < controller.layers.size(); ++l) {
        auto layerAt = cursor.At(l);
        AnimatorLayer& layer = controller.layers[l];
        if (!(layer.weight >= 0.0f && layer.weight <= 1.0f)) {
            auto at = cursor.At("weight");
            return cursor.Fail("a layer weight lies in 0..1");
        }
        if (layer.states.empty()) {
            auto at = cursor.At("states");
            return cursor.Fail("a layer needs at least one state");
        }
        {
            auto statesAt = cursor.At("states");
            // A fresh set per layer: names must differ within a layer, as FindState returns the
            // first match, but two layers may use the same name.
            std::set<std::string, std::less<>> names;
            for (size_t s = 0; s < layer.states.size(); ++s) {
                auto stateAt = cursor.At(s);
                const AnimatorState& state = layer.states[s];
                if (state.name.empty() || !names.insert(state.name).second) {
                    auto at = cursor.At("name");
                    return cursor.Fail(state.name.empty() ? "a state needs a name"
                                                          : "the state \"" + state.name + "\" is declared twice");
                }
                if (!(state.speed >= 0.0f)) {
                    auto at = cursor.At("speed");
                    return cursor.Fail("a state's speed is 0 or more");
                }
            }
        }
        if (layer.defaultState.empty()) {
            // Without a named default the first state is taken; the check for an empty layer above
            // ensures there is one.
            layer.defaultStateIndex = 0;
        } else {
            layer.defaultStateIndex = controller.FindState(static_cast<int>(l), layer.defaultState);
            if (layer.defaultStateIndex < 0) {
                auto at = cursor.At("defaultState");
                return cursor.Fail("no state \"" + layer.defaultState + "\" in this layer");
            }
        }
        {
            // A second pass over the states, once their names are known to be unique, so a
            // destination can be an earlier state, a later one or the state itself.
            auto statesAt = cursor.At("states");
            for (size_t s = 0; s < layer.states.size(); ++s) {
                auto stateAt = cursor.At(s);
                auto transitionsAt = cursor.At("transitions");
                auto& transitions = layer.states[s].transitions;
                for (size_t t = 0; t < transitions.size(); ++t) {
                    auto at = cursor.At(t);
                    if (!ResolveTransition(cursor, controller, layer, transitions[t], false)) return false;
                }
            }
        }
        auto anyAt = cursor.At("anyStateTransitions");
        for (size_t t = 0; t < layer.anyStateTransitions.size(); ++t) {
            auto at = cursor.At(t);
            if (!ResolveTransition(cursor, controller, layer, layer.anyStateTransitions[t], true)) return false;
        }
    }
    // Set only after every check has passed, as Animator::SetController refuses a controller
    // without it. A failure may leave some indexes filled in, but the flag stays false.
    controller.resolved = true;
    return true;
}

} // namespace

// CurrentNormalizedTime divides by this, so a state without a clip gets a fixed length instead of
// none.
float AnimatorState::DurationSeconds() const { return clip ? clip->durationSeconds : kEmptyStateSeconds; }

// The state's own setting wins, then the clip's, then false: a looping clip in a state with
// "loop": false does not loop.
bool AnimatorState::Loops() const { return loop.value_or(clip ? clip->loop : false); }

const std::string& AnimatorState::ClipName() const { return clip ? clip->name : kNoName; }

// Looks in the map made by Resolve, so before that has run it finds nothing and answers -1.
int AnimatorController::FindParameter(std::string_view name) const {
    auto it = parameterIndex.find(name);
    return it != parameterIndex.end() ? it->second : -1;
}

// Answers -1 for an unknown layer or name, so callers may pass either unchecked. It compares the
// names themselves and needs no index, so Resolve can use it while still at work.
int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

bool ResolveAnimatorController(AnimatorController& controller, std::string& error) {
    JsonCursor cursor(controller.source.empty() ? std::string("controller") : controller.source);
    // Cleared first, so a resolved controller that was edited and now fails is no longer accepted.
    controller.resolved = false;
    if (!Resolve(cursor, controller)) {
        error = cursor.error();
        return false;
    }
    return true;
}

bool ParseAnimatorController(const nlohmann::json& document, const std::string& fileName, AnimatorController& out,
                             std::string& error) {
    JsonCursor cursor(fileName);
    // Filled aside and moved to out at the very end, so a failure leaves out untouched.
    AnimatorController controller;
    controller.source = fileName;
    auto fail = [&] {
        error = cursor.error();
        return false;
    };
    if (!cursor.Object(document, {"parameters", "layers"}, "a controller")) return fail();
    if (auto parameters = document.find("parameters"); parameters != document.end()) {
        auto at = cursor.At("parameters");
        if (!cursor.Array(*parameters)) return fail();
        for (size_t i = 0; i < parameters->size(); ++i) {
            auto itemAt = cursor.At(i);
            AnimatorParameter parameter;
            if (!ParseParameter(cursor, (*parameters)[i], parameter)) return fail();
            controller.parameters.push_back(std::move(parameter));
        }
    }
    auto layers = document.find("layers");
    if (layers == document.end()) {
        // Fail only records the message here; fail() passes it on to the caller.
        cursor.Fail("missing \"layers\"");
        return fail();
    }
    {
        auto at = cursor.At("layers");
        if (!cursor.Array(*layers)) return fail();
        for (size_t i = 0; i < layers->size(); ++i) {
            auto itemAt = cursor.At(i);
            AnimatorLayer layer;
            if (!ParseLayer(cursor, (*layers)[i], layer)) return fail();
            controller.layers.push_back(std::move(layer));
        }
    }
    // ResolveAnimatorController has a cursor of its own and has already set error; fail() would
    // overwrite it with the text of this cursor, which met no failure.
    if (!ResolveAnimatorController(controller, error)) return false;
    out = std::move(controller);
    return true;
}

// Loads the controller, then a clip for each state that names one. Sharing is up to loadClip: it
// is called once per such state, so two states with the same path ask twice. One bad clip drops
// the whole controller.
std::shared_ptr<AnimatorController> LoadAnimatorController(const std::string& root, const std::string& path,
                                                           const AnimationClipLoader& loadClip, std::string& error) {
    nlohmann::json document;
    if (!ReadAssetJson(root, path, document, error)) return nullptr;
    auto controller = std::make_shared<AnimatorController>();
    const std::string fileName = AssetFileName(root, path);
    if (!ParseAnimatorController(document, fileName, *controller, error)) return nullptr;
    for (size_t l = 0; l < controller->layers.size(); ++l) {
        auto& states = controller->layers[l].states;
        for (size_t s = 0; s < states.size(); ++s) {
            if (states[s].clipPath.empty()) continue;
            std::string clipError;
            states[s].clip = loadClip(states[s].clipPath, clipError);
            if (!states[s].clip) {
                // Parsing is over and its cursor gone, so the place is put together by hand: the
                // third state of the first layer gives /layers/0/states/2/clip, followed by the
                // clip's own error.
                error = fileName + ": /layers/" + std::to_string(l) + "/states/" + std::to_string(s) +
                        "/clip: " + clipError;
                return nullptr;
            }
        }
    }
    return controller;
}

} // namespace engine
