// The Animator's update: state machine steps, animation events and the pose it writes.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

namespace engine {
namespace {

// A looping clip much shorter than a frame would otherwise raise its events without end in one update.
constexpr int kMaxPassesPerUpdate = 1000;

// Where in its clip a state is after playing position clip seconds.
double ClipTime(const AnimatorState& state, double position) {
    // Position is never wrapped in the layer state, so it can run past the clip. With a 2 s clip,
    // position 5 gives 1 when looping and 2 when not; max keeps the looping result from going
    // negative.
    const double duration = state.DurationSeconds();
    if (state.Loops()) return std::max(0.0, std::fmod(position, duration));
    return std::min(position, duration);
}

// Whether normalized time moving from `from` to `to` reached exitTime: below 1 in any loop, else once.
bool ReachedExitTime(double from, double to, double exitTime) {
    if (!(to > from)) return false;
    if (exitTime >= 1.0) return from < exitTime && exitTime <= to;
    // The first pass whose exit point lies strictly after from. With exitTime 0.75, moving 1.6 to
    // 1.8 gives pass 1 and 1.75 is reached; starting exactly at 1.75 gives pass 2, so one crossing
    // cannot count twice.
    const double loop = std::max(0.0, std::floor(from - exitTime) + 1.0);
    return loop + exitTime <= to;
}

// The early returns hand back the endpoints exactly and also clamp t, so a layer weight above 1
// acts as 1. Rotations are slerped because a per-component mix would not stay a unit quaternion.
Vector4 Blend(AnimatedProperty property, const Vector4& a, const Vector4& b, float t) {
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    if (property == AnimatedProperty::LocalRotation)
        return RotationToValue(glm::slerp(ValueToRotation(a), ValueToRotation(b), t));
    return a + (b - a) * t;
}

} // namespace

void Animator::Advance(float deltaSeconds) {
    if (!EnsureController()) return;
    // Held for the update: a handler may replace the controller while its states are in use here.
    const std::shared_ptr<const AnimatorController> keep = _controller;
    if (!_bound) Bind();
    // A negative, infinite or NaN delta becomes a step of 0. The layers are still stepped, so
    // transitions that depend only on conditions can be taken in such an update.
    const double step = (std::isfinite(deltaSeconds) && deltaSeconds > 0.0f ? deltaSeconds : 0.0f) * _speed;
    for (int layer = 0; layer < static_cast<int>(_layers.size()); ++layer) {
        // False means a handler disturbed the update. If the animator no longer runs, no pose is
        // written; otherwise the remaining layers skip this update and the pose is built from the
        // state as it now stands.
        if (!StepLayer(layer, step)) {
            if (!StillRunning()) return;
            break;
        }
    }
    WritePose();
}

// Returns false as soon as an event dispatch does. After that neither s nor the layer may be
// touched here, because the handler may have changed them; hence the immediate return after each
// Fire call.
bool Animator::StepLayer(int layer, double stepSeconds) {
    LayerState& s = _layers[layer];
    const AnimatorLayer& def = _controller->layers[layer];
    if (s.playState >= 0) {
        const int state = s.playState;
        // Cleared before Enter, which can run handlers, so that a request stored during them is
        // not wiped. The new state starts exactly at playPosition; this update's step is not
        // added.
        s.playState = -1;
        return Enter(layer, state, s.playPosition);
    }
    if (s.state < 0) return Enter(layer, def.defaultStateIndex, 0.0);

    const AnimatorState& current = def.states[s.state];
    double from = s.position;
    s.position += stepSeconds * current.speed;
    double to = s.position;
    if (!FireRange(current, from, to)) return false;

    if (s.next >= 0) {
        const AnimatorState& incoming = def.states[s.next];
        const double nextFrom = s.nextPosition;
        s.nextPosition += stepSeconds * incoming.speed;
        if (!FireRange(incoming, nextFrom, s.nextPosition)) return false;
        s.elapsedSeconds += static_cast<float>(stepSeconds);
        // While a crossfade runs, no transition is looked for, so it cannot be interrupted. With a
        // duration of 0.2, elapsed 0.19 plus a step of 0.016 completes it in this update.
        if (s.elapsedSeconds < s.durationSeconds) return true;
        s.state = s.next;
        s.position = s.nextPosition;
        s.next = -1;
        // From here on the incoming state is the current one, so exit times are tested against the
        // distance it moved in this step, not the old state's.
        from = nextFrom;
        to = s.position;
    }

    const AnimatorTransition* transition = ChooseTransition(layer, from, to);
    if (!transition) return true;
    // Triggers are used up only by the transition that is taken, and before any handler runs.
    // Parameters are shared by the layers, so later layers already see the trigger cleared in this
    // same update.
    for (const AnimatorCondition& condition : transition->conditions)
        if (_controller->parameters[condition.parameterIndex].type == AnimatorParameterType::Trigger)
            _parameters[condition.parameterIndex].b = false;
    if (transition->durationSeconds > 0.0f) return StartTransition(layer, *transition);
    return Enter(layer, transition->destinationIndex, 0.0);
}

// The layer is fully updated before events fire, so handlers see the new state. FireAt is needed
// because FireRange leaves out its start: an event at time 0 would otherwise be lost on entry.
bool Animator::Enter(int layer, int state, double position) {
    LayerState& s = _layers[layer];
    s.state = state;
    s.position = position;
    s.next = -1;
    s.elapsedSeconds = 0.0f;
    s.durationSeconds = 0.0f;
    return FireAt(_controller->layers[layer].states[state], position);
}

// The source state and its position stay as they are, since it keeps playing and blending until
// the crossfade ends.
bool Animator::StartTransition(int layer, const AnimatorTransition& transition) {
    LayerState& s = _layers[layer];
    s.next = transition.destinationIndex;
    s.nextPosition = 0.0;
    s.elapsedSeconds = 0.0f;
    s.durationSeconds = transition.durationSeconds;
    return FireAt(_controller->layers[layer].states[s.next], 0.0);
}

// The first match in list order wins, and Any State transitions come before the state's own. A
// trigger condition is only read here; StepLayer clears it once the choice is made.
const AnimatorTransition* Animator::ChooseTransition(int layer, double fromPosition, double toPosition) {
    const LayerState& s = _layers[layer];
    const AnimatorLayer& def = _controller->layers[layer];
    for (const AnimatorTransition& t : def.anyStateTransitions) {
        if (!t.canTransitionToSelf && t.destinationIndex == s.state) continue;
        if (ConditionsHold(t)) return &t;
    }
    const AnimatorState& state = def.states[s.state];
    const double duration = state.DurationSeconds();
    for (const AnimatorTransition& t : state.transitions) {
        // The exit time counts only in the update that crosses it. If the conditions fail then, a
        // transition with exitTime 0.75 waits until 1.75, even if they hold at 0.8.
        if (t.hasExitTime && !ReachedExitTime(fromPosition / duration, toPosition / duration, t.exitTime)) continue;
        if (ConditionsHold(t)) return &t;
    }
    return nullptr;
}

// An empty condition list holds, which is how a transition with just an exit time passes.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    for (const AnimatorCondition& c : transition.conditions) {
        const ParameterValue& v = _parameters[c.parameterIndex];
        const bool isFloat = _controller->parameters[c.parameterIndex].type == AnimatorParameterType::Float;
        const float number = isFloat ? v.f : static_cast<float>(v.i);
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: holds = v.b; break;
            case AnimatorConditionMode::IfNot: holds = !v.b; break;
            case AnimatorConditionMode::Greater: holds = number > c.threshold; break;
            case AnimatorConditionMode::Less: holds = number < c.threshold; break;
            case AnimatorConditionMode::Equals: holds = number == c.threshold; break;
            case AnimatorConditionMode::NotEqual: holds = number != c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

bool Animator::FireAt(const AnimatorState& state, double position) {
    if (!state.clip || state.clip->events.empty()) return true;
    const double duration = state.clip->durationSeconds;
    // ClipTime would clamp a position beyond the end to the end itself and raise an event placed
    // there, although it has already gone by.
    if (!state.Loops() && position > duration) return true;
    const double at = ClipTime(state, position);
    for (const AnimationEvent& event : state.clip->events) {
        // Stopping early relies on the events being sorted by time, as does the break in
        // FireRange.
        if (static_cast<double>(event.time) > at) break;
        if (static_cast<double>(event.time) == at && !Dispatch(event)) return false;
    }
    return true;
}

// The start is excluded and the end included, so consecutive updates raise each event once. For a
// 1 s loop with an event at 0.1, moving 0.95 to 1.15 skips it in pass 0 and raises it at 1.1 in
// pass 1.
bool Animator::FireRange(const AnimatorState& state, double from, double to) {
    if (!state.clip || state.clip->events.empty() || !(to > from)) return true;
    // Kept alive by the controller the update holds, even if a handler replaces it.
    const AnimationClip& clip = *state.clip;
    const double duration = clip.durationSeconds;
    const bool loops = state.Loops();
    // Pass k raises the events at k * duration + event time that lie in (from, to].
    double pass = loops ? std::floor(from / duration) : 0.0;
    for (int passes = 0; pass * duration <= to && passes < kMaxPassesPerUpdate; ++passes, pass += 1.0) {
        for (const AnimationEvent& event : clip.events) {
            const double at = pass * duration + event.time;
            if (at <= from) continue;
            if (at > to) break;
            if (!Dispatch(event)) return false;
        }
        // Without looping only pass 0 exists, so nothing fires once the position is past the end.
        if (!loops) break;
    }
    return true;
}

bool Animator::Dispatch(const AnimationEvent& event) {
    std::erase_if(_handlers, [](const Handler& h) { return h.hasOwner && !h.owner; });
    // Handlers are copied because one may add or remove others while this loop runs.
    std::vector<Handler> handlers;
    for (const Handler& h : _handlers)
        if (h.functionName == event.functionName) handlers.push_back(h);
    if (handlers.empty()) {
        if (Application::kDevelopmentBuild && _warned.insert("event:" + event.functionName).second)
            Debug::LogWarning(Label() + ": no handler for the animation event \"" + event.functionName + "\"");
        return true;
    }
    const unsigned generation = _generation;
    const Ref<Animator> self(this);
    for (const Handler& h : handlers) {
        Component* owner = h.owner.Get();
        // An earlier handler in this loop may have destroyed this one's owner.
        if (h.hasOwner && !owner) continue;
        World::Guard("animation event", owner ? owner : this, [&] { h.fn(event); });
        // self is tested first, since the handler may have destroyed this animator. A changed
        // generation also ends the update, as the callers' layer data may no longer apply.
        if (!self || !StillRunning() || _generation != generation) return false;
    }
    return true;
}

bool Animator::StillRunning() const { return IsAlive() && isActiveAndEnabled(); }

// False leaves out untouched and means the state does not animate this channel; WritePose then
// picks the fallback.
bool Animator::SampleChannel(const AnimatorState& state, double position, size_t channel, Vector4& out) const {
    if (!state.clip) return false;
    auto it = _curveOfChannel.find(state.clip.get());
    if (it == _curveOfChannel.end()) return false;
    const int curve = it->second[channel];
    if (curve < 0) return false;
    out = state.clip->curves[curve].Sample(static_cast<float>(ClipTime(state, position)));
    return true;
}

void Animator::WritePose() {
    if (_channels.empty() || !_controller) return;
    // Starting from rest makes channels that no layer animates return to rest instead of keeping
    // the last update's value.
    for (size_t c = 0; c < _channels.size(); ++c) _pose[c] = _channels[c].rest;
    for (size_t layer = 0; layer < _layers.size(); ++layer) {
        const LayerState& s = _layers[layer];
        if (s.state < 0) continue;
        const AnimatorLayer& def = _controller->layers[layer];
        const AnimatorState& from = def.states[s.state];
        const AnimatorState* to = s.next >= 0 ? &def.states[s.next] : nullptr;
        const float t =
            to ? (s.durationSeconds > 0.0f ? std::clamp(s.elapsedSeconds / s.durationSeconds, 0.0f, 1.0f) : 1.0f)
               : 0.0f;
        for (size_t c = 0; c < _channels.size(); ++c) {
            const AnimatedProperty property = _channels[c].property;
            Vector4 a, b;
            const bool hasA = SampleChannel(from, s.position, c, a);
            const bool hasB = to && SampleChannel(*to, s.nextPosition, c, b);
            // Skipping keeps the lower layers' result for channels that neither state of this
            // layer animates.
            if (layer > 0 && !hasA && !hasB) continue;
            // Layer 0 falls back to the rest pose, later layers to what the layers below made.
            const Vector4 base = layer == 0 ? _channels[c].rest : _pose[c];
            if (!hasA) a = base;
            if (to && !hasB) b = base;
            const Vector4 value = to ? Blend(property, a, b, t) : a;
            // Later layers mix over the result so far: a position of 1 below, a value of 3 and
            // weight 0.5 give 2.
            _pose[c] = layer == 0 ? value : Blend(property, _pose[c], value, def.weight);
        }
    }
    for (size_t c = 0; c < _channels.size(); ++c) {
        GameObject* bone = _channels[c].bone.Get();
        if (!bone) continue;
        Transform* t = bone->transform();
        const Vector4& v = _pose[c];
        switch (_channels[c].property) {
            case AnimatedProperty::LocalPosition: t->SetLocalPosition(Vector3(v)); break;
            // Blend can return a sample unchanged, without slerp, so unit length is ensured here.
            case AnimatedProperty::LocalRotation: t->SetLocalRotation(glm::normalize(ValueToRotation(v))); break;
            case AnimatedProperty::LocalScale: t->SetLocalScale(Vector3(v)); break;
        }
    }
}

} // namespace engine
