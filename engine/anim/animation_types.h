// Registration of the animation components under the names files use.
//
// RegisterEngineTypes calls RegisterAnimationTypes once per registry; calling it twice on one registry throws
// (each name is registered once). Curve fields (AnimationCurve) need no registration: their codec is in
// animation_curve.h.
#pragma once

namespace engine {

class Registry;

// Animator ("controller", "applyRootMotion", "updateMode") and the AnimatorUpdateMode names.
void RegisterAnimationTypes(Registry& registry);

} // namespace engine
