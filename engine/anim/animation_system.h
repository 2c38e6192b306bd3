// AnimationSystem: the animators of one World, and the clips and controllers they have loaded.
//
// One per world, made on first use by Of(world) and ended with the world (it lives in the world's animation
// hook). In the frame's animation phase (after Update and the routines, before LateUpdate) it advances every
// enabled animator on an active object, in the order they were enabled, by the scaled frame time (or the
// unscaled one for AnimatorUpdateMode::UnscaledTime). Animators add and remove themselves as they are
// enabled and disabled. Files are read from assetsRoot() (the application's assets folder unless set), once
// per path, and shared; a failed load is not kept, so a fixed file loads on the next try. Main thread only.
// Do not keep the pointer past the world's life: ask Of(world) again.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/runtime/ref.h"

namespace engine {

class World;
class Animator;

class AnimationSystem {
public:
    // Use Of(world): a system made directly is advanced by no world.
    explicit AnimationSystem(World& world);
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // The system of the world, made (with its animation hook) on first use.
    static AnimationSystem* Of(World& world);

    // The folder clip and controller paths are relative to; "" (default) means Application::assetsPath().
    // Changing it forgets every file loaded so far.
    void SetAssetsRoot(std::string root);
    std::string assetsRoot() const;

    // The clip at path, loaded now or earlier; null with error "<file>: <JSON pointer>: <reason>".
    std::shared_ptr<const AnimationClip> LoadClip(const std::string& path, std::string& error);
    // The controller at path with the clips of its states; null with an error naming the file and the JSON
    // path (for a bad clip: the controller's place that names it, then the clip's own file and place).
    std::shared_ptr<const AnimatorController> LoadController(const std::string& path, std::string& error);

    // Animators enabled on active objects, in the order they are advanced.
    size_t animatorCount() const;

    // Advances every animator by the frame time (the animation hook calls it).
    void Update();

private:
    friend class Animator;
    static std::shared_ptr<AnimationSystem> SharedOf(World& world);
    void Add(Animator* animator);
    void Remove(Animator* animator);

    World& _world;
    std::string _root;
    std::vector<Ref<Animator>> _animators;
    std::map<std::string, std::shared_ptr<const AnimationClip>> _clips;
    std::map<std::string, std::shared_ptr<const AnimatorController>> _controllers;
};

} // namespace engine
