/*
 * Carries out event actions and connects them to a skeleton's event callback. Both components add
 * their OnEvent in Start and remove the same object and method pair in OnDestroy, resolving the
 * reference each time, so an absent skeleton is skipped at either end. OnEvent then filters by
 * name and runs the list in order.
 */
#include "game/core/skeletal_events.h"

#include <stdexcept>

#include "game/core/saves.h"

namespace Ostrevan {

void EnableObjects::Do() {
    for (size_t i = 0; i < _targetObjects.size(); ++i) {
        engine::GameObject* object = _targetObjects[i].Get();
        // The throw comes in mid-list: with index 2 missing, objects 0 and 1 are already switched
        // and the later ones keep their state.
        if (!object) throw std::runtime_error("_targetObjects[" + std::to_string(i) + "] is missing or destroyed");
        object->SetActive(_enable);
    }
}

void ParticleEventAction::Do() {
    engine::GameObject* parent = _parent.Get();
    // Unlike EnableObjects, an unset template or parent is a quiet no-op, so the actions after
    // this one still run.
    if (!_particle || !parent) return;
    _particle(parent->transform());
}

void VibrationEventAction::Do() {
    // The player's vibration switch silences every haptic of the game, this one too.
    if (Modules::Saves::Saves::VibrationSetting().Value() < 1) return;
    platform::Haptics().Play(_vibration);
}

void SkeletalEventsComponent::Start() {
    if (engine::SkeletonAnimation* skeleton = _skeletonAnimation.Get())
        skeleton->Event.Add(this, &SkeletalEventsComponent::OnEvent);
}

void SkeletalEventsComponent::OnDestroy() {
    if (engine::SkeletonAnimation* skeleton = _skeletonAnimation.Get())
        skeleton->Event.Remove(this, &SkeletalEventsComponent::OnEvent);
}

void SkeletalEventsComponent::OnEvent(std::string name) {
    if (name != _eventName) return;
    for (const auto& action : _actions)
        if (action) action->Do();
}

void SkeletalBoundEventsComponent::Start() {
    if (engine::SkeletonAnimation* skeleton = _skeletonAnimation.Get())
        skeleton->Event.Add(this, &SkeletalBoundEventsComponent::OnEvent);
}

void SkeletalBoundEventsComponent::OnDestroy() {
    if (engine::SkeletonAnimation* skeleton = _skeletonAnimation.Get())
        skeleton->Event.Remove(this, &SkeletalBoundEventsComponent::OnEvent);
}

void SkeletalBoundEventsComponent::OnEvent(std::string name) {
    if (name != _eventName) return;
    // The lists are held by value, so no null check is needed here.
    for (const auto& list : _actions) list.Invoke();
}

} // namespace Ostrevan
