/*
 * Holds a clip lookup on layer 0 that tolerates a null animator, and a plain rotation in the XZ
 * plane.
 */
#include "game/core/utilites.h"

#include <cmath>

#include "engine/anim/animator.h"

namespace MyUtilites {

std::string AnimatorClipName(engine::Animator* animator) {
    return animator ? animator->CurrentClipName(0) : std::string();
}

namespace Vector3Extension::UtilsVector3 {

engine::Vector3 RotateVector3XZ(const engine::Vector3& vector, float angleDegress) {
    constexpr float kDegreesPerRadian = 57.29578f;
    // Cosine and sine take radians: 90 degrees becomes about 1.5708 here.
    const float a = angleDegress / kDegreesPerRadian;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return engine::Vector3(vector.x * c - vector.z * s, vector.y, vector.z * c + vector.x * s);
}

} // namespace Vector3Extension::UtilsVector3

} // namespace MyUtilites
