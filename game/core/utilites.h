// Two small shared functions of the foundation: the clip an animator is playing, and a turn about the vertical
// axis with the game's own sign convention. Both are pure reads; any thread that owns the animator.
#pragma once

#include <string>

#include "engine/math/math.h"

namespace engine {
class Animator;
}

namespace MyUtilites {

// The name of the first clip playing on layer 0 of the animator; "" when none plays or there is no animator.
std::string AnimatorClipName(engine::Animator* animator);

namespace Vector3Extension::UtilsVector3 {

// The vector turned by angleDegress about the vertical axis, with a = angleDegress / 57.29578:
// x' = x cos a - z sin a, z' = z cos a + x sin a, y kept. (1, 0, 0) at 90 gives (0, 0, 1): the engine's own turn
// about y goes the other way, so never swap one for the other.
engine::Vector3 RotateVector3XZ(const engine::Vector3& vector, float angleDegress);

} // namespace Vector3Extension::UtilsVector3

} // namespace MyUtilites
