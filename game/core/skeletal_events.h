// Event actions (IEventAction) and the components that run them on named events of a skeletal animation.
//
// A SkeletalEventsComponent listens, from its start to its destruction, to the event callback of one
// SkeletonAnimation; on every event whose name equals _eventName exactly it runs its actions in list order
// (SkeletalBoundEventsComponent invokes bound callback lists instead). Events with other names are ignored, and
// events raised before the component started are lost. An action that throws ends that event's run of the
// list; the engine logs it. Configure the fields before the object is activated. Main thread only.
// VibrationEventAction plays its haptic at once unless the player switched vibration off
// ("VibrationSettingEnabled" below 1); it keeps no interval (VibrationConfig does).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/runtime/action.h"
#include "engine/runtime/ref.h"
#include "game/core/sequences.h"
#include "platform/services/haptics.h"

namespace Ostrevan {

// Makes a copy of an effect template under parent and returns its root (null when it could not).
using ObjectTemplate = std::function<engine::GameObject*(engine::Transform* parent)>;

// Sets each object of _targetObjects active or inactive, in order; a missing object throws.
class EnableObjects final : public IEventAction {
public:
    EnableObjects() = default;
    EnableObjects(std::vector<engine::Ref<engine::GameObject>> targets, bool enable)
        : _targetObjects(std::move(targets)), _enable(enable) {}
    void Do() override;

private:
    friend struct CoreReflection;
    std::vector<engine::Ref<engine::GameObject>> _targetObjects;
    bool _enable = false;
};

// When both are set, makes a copy of _particle as a child of _parent.
class ParticleEventAction final : public IEventAction {
public:
    ParticleEventAction() = default;
    ParticleEventAction(ObjectTemplate particle, engine::Ref<engine::GameObject> parent)
        : _particle(std::move(particle)), _parent(std::move(parent)) {}
    void Do() override;

private:
    friend struct CoreReflection;
    ObjectTemplate _particle;
    engine::Ref<engine::GameObject> _parent;
};

// Plays the haptic _vibration at once (default: the medium impact) unless vibration is switched off.
class VibrationEventAction final : public IEventAction {
public:
    VibrationEventAction() = default;
    explicit VibrationEventAction(platform::HapticType vibration) : _vibration(vibration) {}
    void Do() override;

private:
    friend struct CoreReflection;
    platform::HapticType _vibration = platform::HapticType::MediumImpact;
};

// Runs _actions on every event named _eventName of _skeletonAnimation.
class SkeletalEventsComponent : public engine::Behaviour {
public:
    void SetEventName(std::string name) { _eventName = std::move(name); }
    void SetSkeletonAnimation(engine::Ref<engine::SkeletonAnimation> skeleton) { _skeletonAnimation = skeleton; }
    void AddAction(std::unique_ptr<IEventAction> action) { _actions.push_back(std::move(action)); }

    void Start() override;
    void OnDestroy() override;

private:
    friend struct CoreReflection;
    void OnEvent(std::string name);

    std::string _eventName;
    engine::Ref<engine::SkeletonAnimation> _skeletonAnimation;
    std::vector<std::unique_ptr<IEventAction>> _actions;
};

// Invokes each bound callback list of _actions on every event named _eventName of _skeletonAnimation.
class SkeletalBoundEventsComponent : public engine::Behaviour {
public:
    void SetEventName(std::string name) { _eventName = std::move(name); }
    void SetSkeletonAnimation(engine::Ref<engine::SkeletonAnimation> skeleton) { _skeletonAnimation = skeleton; }
    // The bound lists, in order; bind listeners to them before the event.
    std::vector<engine::Action<>>& Actions() { return _actions; }

    void Start() override;
    void OnDestroy() override;

private:
    friend struct CoreReflection;
    void OnEvent(std::string name);

    std::string _eventName;
    engine::Ref<engine::SkeletonAnimation> _skeletonAnimation;
    std::vector<engine::Action<>> _actions;
};

} // namespace Ostrevan
