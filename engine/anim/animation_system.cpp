/*
 * Gives each world one system, which shares loaded files and advances that world's animators. A
 * lookup first drops systems whose world has ended, then finds or makes the one asked for and
 * hooks its Update into the world's frame. Animators enter and leave a list as they are enabled
 * and disabled, and Update walks a copy of it. Clips and controllers are cached by path until the
 * assets root changes.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/runtime/application.h"
#include "engine/runtime/world.h"

namespace engine {
namespace {

// The systems alive, by world. The world's animation hook holds the only strong reference, so a system ends
// with its world and a later world at the same address gets a new one.
std::vector<std::pair<World*, std::weak_ptr<AnimationSystem>>>& Systems() {
    static std::vector<std::pair<World*, std::weak_ptr<AnimationSystem>>> systems;
    return systems;
}

} // namespace

AnimationSystem::AnimationSystem(World& world) : _world(world) {}

std::shared_ptr<AnimationSystem> AnimationSystem::SharedOf(World& world) {
    auto& systems = Systems();
    // Dead entries go first: a new world at an old address would otherwise match one, and lock()
    // would return null.
    std::erase_if(systems, [](const auto& entry) { return entry.second.expired(); });
    for (auto& [owner, system] : systems)
        if (owner == &world) return system.lock();
    auto system = std::make_shared<AnimationSystem>(world);
    world.AddHook(FramePhase::Animation, [system] { system->Update(); });
    systems.emplace_back(&world, system);
    return system;
}

AnimationSystem* AnimationSystem::Of(World& world) { return SharedOf(world).get(); }

void AnimationSystem::SetAssetsRoot(std::string root) {
    // Setting the same root again keeps the caches. Animators hold their controller by shared
    // pointer, so a change does not replace what they already use.
    if (root == _root) return;
    _root = std::move(root);
    _clips.clear();
    _controllers.clear();
}

std::string AnimationSystem::assetsRoot() const { return _root.empty() ? Application::assetsPath() : _root; }

std::shared_ptr<const AnimationClip> AnimationSystem::LoadClip(const std::string& path, std::string& error) {
    if (auto it = _clips.find(path); it != _clips.end()) return it->second;
    auto clip = LoadAnimationClip(assetsRoot(), path, error);
    if (clip) _clips.emplace(path, clip);
    return clip;
}

std::shared_ptr<const AnimatorController> AnimationSystem::LoadController(const std::string& path, std::string& error) {
    if (auto it = _controllers.find(path); it != _controllers.end()) return it->second;
    // Clips go through LoadClip, so controllers naming the same clip share it, and clips loaded
    // before a later failure stay cached.
    auto controller = LoadAnimatorController(
        assetsRoot(), path, [this](const std::string& clip, std::string& e) { return LoadClip(clip, e); }, error);
    if (controller) _controllers.emplace(path, controller);
    return controller;
}

size_t AnimationSystem::animatorCount() const {
    return static_cast<size_t>(
        std::count_if(_animators.begin(), _animators.end(), [](const Ref<Animator>& a) { return bool(a); }));
}

void AnimationSystem::Add(Animator* animator) {
    if (std::find(_animators.begin(), _animators.end(), animator) == _animators.end())
        _animators.emplace_back(animator);
}

void AnimationSystem::Remove(Animator* animator) {
    // Also drops refs to destroyed animators, which no longer match a pointer.
    std::erase_if(_animators, [animator](const Ref<Animator>& a) { return !a || a.Get() == animator; });
}

void AnimationSystem::Update() {
    const TimeState& time = _world.time();
    // Animators enabled by an event handler start with the next frame; those disabled are skipped below.
    const std::vector<Ref<Animator>> animators = _animators;
    for (const Ref<Animator>& ref : animators) {
        // A handler run by an earlier animator may have destroyed this one, so the ref is read
        // only now.
        Animator* animator = ref.Get();
        if (!animator || !animator->isActiveAndEnabled()) continue;
        const float dt =
            animator->updateMode == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime : time.deltaTime;
        World::Guard("animator", animator, [&] { animator->Advance(dt); });
    }
}

} // namespace engine
