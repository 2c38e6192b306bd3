/*
 * Holds an animator's run-time data: the controller in use, parameter values, layer states, bone
 * channels and event handlers. EnsureController loads the controller when the configured path has
 * changed; Reset then sizes the parameters and layers to match, so an index found in the
 * controller also fits those lists. Bind maps clip curves to transforms, and its result stands
 * until Reset or Rebind. Play only leaves a request in the layer, and a generation count tells a
 * running update that Play or a new controller has changed things under it.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

#include "engine/anim/animation_system.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

namespace engine {
namespace {

Vector4 PropertyOf(const Transform& t, AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::LocalPosition: return Vector4(t.localPosition(), 0.0f);
        case AnimatedProperty::LocalRotation: return RotationToValue(t.localRotation());
        case AnimatedProperty::LocalScale: return Vector4(t.localScale(), 0.0f);
    }
    return Vector4(0.0f);
}

} // namespace

void Animator::OnEnable() {
    if (World* w = world()) {
        auto system = AnimationSystem::SharedOf(*w);
        system->Add(this);
        // Kept weakly, so an animator does not keep the system alive past its world; the lock in
        // OnDisable then just fails.
        _system = system;
    }
}

void Animator::OnDisable() {
    if (auto system = _system.lock()) system->Remove(this);
}

void Animator::OnDestroy() {
    if (auto system = _system.lock()) system->Remove(this);
    _system.reset();
}

std::string Animator::Label() const {
    return "Animator on '" + (gameObject() ? gameObject()->name() : std::string()) + "'";
}

bool Animator::EnsureController() {
    // With a controller set in code both paths are empty, so they match and it is kept.
    if (controller.path == _loadedPath) return _controller != nullptr;
    // Noted before the load, so a bad file is logged once and not read again on each call while
    // the path stays the same.
    _loadedPath = controller.path;
    _controller.reset();
    if (!_loadedPath.empty() && world()) {
        std::string error;
        _controller = AnimationSystem::SharedOf(*world())->LoadController(_loadedPath, error);
        if (!_controller) Debug::LogError(Label() + ": " + error);
    }
    Reset();
    return _controller != nullptr;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> value) {
    // Resolving fills in the parameter, default state and destination indexes, so a controller
    // without it cannot be run.
    if (value && !value->resolved) {
        Debug::LogError(Label() + ": the controller " + value->source + " was not resolved; it is not used");
        value.reset();
    }
    // Both paths are emptied together; if they differed, the next EnsureController would drop the
    // controller set below.
    controller = {};
    _loadedPath.clear();
    _controller = std::move(value);
    Reset();
}

const AnimatorController* Animator::runtimeController() {
    EnsureController();
    return _controller.get();
}

// Starts the controller over: parameters and layers go back to their defaults, while handlers,
// speed and the record of warnings stay. Without a controller the lists stay empty.
void Animator::Reset() {
    ++_generation;
    _parameters.clear();
    _layers.clear();
    _channels.clear();
    _pose.clear();
    _curveOfChannel.clear();
    _bound = false;
    if (!_controller) return;
    for (const AnimatorParameter& p : _controller->parameters) {
        ParameterValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        // A trigger starts unset, whatever defaultBool holds.
        v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
        _parameters.push_back(v);
    }
    _layers.resize(_controller->layers.size());
}

void Animator::Bind() {
    _bound = true;
    _channels.clear();
    _curveOfChannel.clear();
    if (!_controller || !gameObject()) return;
    // First pass: one channel for each distinct path and property over all clips, so clips that
    // move the same bone share it.
    std::map<std::pair<std::string, AnimatedProperty>, int> index;
    for (const AnimatorLayer& layer : _controller->layers) {
        for (const AnimatorState& state : layer.states) {
            if (!state.clip) continue;
            for (const ClipCurve& curve : state.clip->curves) {
                auto [it, added] =
                    index.emplace(std::make_pair(curve.path, curve.property), static_cast<int>(_channels.size()));
                if (added) _channels.push_back({curve.path, curve.property, nullptr, Vector4(0.0f)});
            }
        }
    }
    for (Channel& channel : _channels) {
        Transform* t = transform();
        size_t start = 0;
        // Goes down one name at a time: for "Hips/Spine", Find gets "Hips" and start becomes 5,
        // then Find gets "Spine", start becomes 11 and the loop ends. An empty path skips the loop
        // and means the animator's own transform.
        while (t && start < channel.path.size()) {
            const size_t slash = channel.path.find('/', start);
            const size_t end = slash == std::string::npos ? channel.path.size() : slash;
            t = t->Find(channel.path.substr(start, end - start));
            start = end + 1;
        }
        if (!t) {
            // Warned once per path, even when its position and rotation both miss. The channel
            // keeps its place with a null bone, so channel numbers stay valid.
            if (_warned.insert("path:" + channel.path).second)
                Debug::LogWarning(Label() + ": no transform at \"" + channel.path + "\"; its curves are skipped");
            continue;
        }
        channel.bone = t->gameObject();
        channel.rest = PropertyOf(*t, channel.property);
    }
    for (const AnimatorLayer& layer : _controller->layers) {
        for (const AnimatorState& state : layer.states) {
            if (!state.clip || _curveOfChannel.contains(state.clip.get())) continue;
            // Maps channel number to curve number in this clip, -1 where it has none. If channels
            // 0 and 1 are a bone's position and rotation and the clip only turns it, the row is
            // {-1, 0}.
            std::vector<int> curves(_channels.size(), -1);
            for (size_t c = 0; c < state.clip->curves.size(); ++c) {
                const ClipCurve& curve = state.clip->curves[c];
                // The first pass entered every curve, so at() finds each key; of two curves for
                // the same channel the later wins.
                curves[index.at({curve.path, curve.property})] = static_cast<int>(c);
            }
            _curveOfChannel.emplace(state.clip.get(), std::move(curves));
        }
    }
    _pose.assign(_channels.size(), Vector4(0.0f));
}

// Gives the index of a parameter this call may use, or -1, on which setters do nothing and getters
// answer false or 0. The text in call goes into the log, and also lets GetBool, but not SetBool,
// work on a trigger.
int Animator::Parameter(const std::string& name, AnimatorParameterType type, const char* call) {
    if (!EnsureController()) {
        if (Application::kDevelopmentBuild && _warned.insert("controller").second)
            Debug::LogWarning(Label() + ": " + call + "(\"" + name + "\") without a controller is ignored");
        return -1;
    }
    const int index = _controller->FindParameter(name);
    const bool readsTrigger = type == AnimatorParameterType::Bool && std::string_view(call) == "GetBool";
    if (index >= 0 && (_controller->parameters[index].type == type ||
                       (readsTrigger && _controller->parameters[index].type == AnimatorParameterType::Trigger)))
        return index;
    // One warning per name, so a later misuse of the same name in another way is silent.
    if (Application::kDevelopmentBuild && _warned.insert("parameter:" + name).second) {
        Debug::LogWarning(Label() + ": " + call + "(\"" + name + "\") is ignored: " +
                          (index < 0 ? std::string("no such parameter")
                                     : std::string("the parameter is a ") +
                                           AnimatorParameterTypeName(_controller->parameters[index].type)));
    }
    return -1;
}

void Animator::SetTrigger(const std::string& name) {
    if (int i = Parameter(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) _parameters[i].b = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (int i = Parameter(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) _parameters[i].b = false;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (int i = Parameter(name, AnimatorParameterType::Bool, "SetBool"); i >= 0) _parameters[i].b = value;
}

bool Animator::GetBool(const std::string& name) {
    const int i = Parameter(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && _parameters[i].b;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (int i = Parameter(name, AnimatorParameterType::Float, "SetFloat"); i >= 0) _parameters[i].f = value;
}

float Animator::GetFloat(const std::string& name) {
    const int i = Parameter(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? _parameters[i].f : 0.0f;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (int i = Parameter(name, AnimatorParameterType::Int, "SetInteger"); i >= 0) _parameters[i].i = value;
}

int Animator::GetInteger(const std::string& name) {
    const int i = Parameter(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? _parameters[i].i : 0;
}

bool Animator::HasParameter(const std::string& name) {
    return EnsureController() && _controller->FindParameter(name) >= 0;
}

bool Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    const int state = EnsureController() ? _controller->FindState(layer, stateName) : -1;
    if (state < 0) {
        Debug::LogError(Label() + ": Play(\"" + stateName + "\"): no such state on layer " +
                        std::to_string(layer));
        return false;
    }
    LayerState& s = _layers[layer];
    s.playState = state;
    const double duration = _controller->layers[layer].states[state].DurationSeconds();
    // A time of 0.25 in a 2 second clip gives 0.5 seconds, and 1.5 gives 3; NaN, infinite and
    // negative times start at 0.
    s.playPosition = std::isfinite(normalizedTime) && normalizedTime > 0.0f ? normalizedTime * duration : 0.0;
    ++_generation;
    return true;
}

// NaN and infinity also become 0, so a bad value stops the animator instead of spoiling its
// positions.
void Animator::SetSpeed(float value) { _speed = std::isfinite(value) && value > 0.0f ? value : 0.0f; }

// The pointer holds until the next Reset, which rebuilds _layers. When it is not null, the same
// number is also valid in the controller's layers, which the callers rely on.
Animator::LayerState* Animator::Layer(int layer) {
    if (!EnsureController() || layer < 0 || layer >= static_cast<int>(_layers.size())) return nullptr;
    return &_layers[layer];
}

std::string Animator::CurrentStateName(int layer) {
    const LayerState* s = Layer(layer);
    if (!s || s->state < 0) return {};
    return _controller->layers[layer].states[s->next >= 0 ? s->next : s->state].name;
}

std::string Animator::CurrentClipName(int layer) {
    const LayerState* s = Layer(layer);
    if (!s || s->state < 0) return {};
    return _controller->layers[layer].states[s->next >= 0 ? s->next : s->state].ClipName();
}

bool Animator::IsInTransition(int layer) {
    const LayerState* s = Layer(layer);
    return s && s->next >= 0;
}

float Animator::CurrentNormalizedTime(int layer) {
    const LayerState* s = Layer(layer);
    if (!s || s->state < 0) return 0.0f;
    const int state = s->next >= 0 ? s->next : s->state;
    const double position = s->next >= 0 ? s->nextPosition : s->position;
    return static_cast<float>(position / _controller->layers[layer].states[state].DurationSeconds());
}

int Animator::layerCount() { return EnsureController() ? static_cast<int>(_layers.size()) : 0; }

int Animator::RegisterEvent(Component* owner, const std::string& functionName,
                            std::function<void(const AnimationEvent&)> handler) {
    Handler h;
    h.id = _nextHandler++;
    h.functionName = functionName;
    h.owner = owner;
    // Remembered apart, because a ref to a destroyed owner reads as null, the same as for a
    // handler registered without one.
    h.hasOwner = owner != nullptr;
    h.fn = std::move(handler);
    _handlers.push_back(std::move(h));
    return _handlers.back().id;
}

void Animator::UnregisterEvent(int id) {
    std::erase_if(_handlers, [id](const Handler& h) { return h.id == id; });
}

void Animator::UnregisterEvents(const Component* owner) {
    std::erase_if(_handlers, [owner](const Handler& h) { return h.hasOwner && h.owner.Get() == owner; });
}

} // namespace engine
