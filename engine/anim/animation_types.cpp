#include "engine/anim/animation_types.h"

#include "engine/anim/animator.h"
#include "engine/assets/registry.h"

namespace engine {

void RegisterAnimationTypes(Registry& registry) {
    registry.Enum<AnimatorUpdateMode>("AnimatorUpdateMode")
        .Value("Normal", AnimatorUpdateMode::Normal)
        .Value("UnscaledTime", AnimatorUpdateMode::UnscaledTime);
    registry.Component<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("updateMode", &Animator::updateMode);
}

} // namespace engine
