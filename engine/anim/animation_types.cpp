#include "engine/anim/animation_types.h"

#include "engine/anim/animator.h"
#include "engine/assets/registry.h"

namespace engine {
namespace {

// A template that names a controller is refused when the controller or one of its clips is bad.
bool CheckControllerFile(const std::string& root, const std::string& path, std::string& error) {
    auto loadClip = [&root](const std::string& clip, std::string& clipError) {
        return LoadAnimationClip(root, clip, clipError);
    };
    return LoadAnimatorController(root, path, loadClip, error) != nullptr;
}

} // namespace

void RegisterAnimationTypes(Registry& registry) {
    registry.Enum<AnimatorUpdateMode>("AnimatorUpdateMode")
        .Value("Normal", AnimatorUpdateMode::Normal)
        .Value("UnscaledTime", AnimatorUpdateMode::UnscaledTime);
    registry.Component<Animator>("Animator")
        .AssetField("controller", &Animator::controller, CheckControllerFile)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("updateMode", &Animator::updateMode);
}

} // namespace engine
