#include "game/combat/tybe_controller.h"

#include "engine/anim/animator.h"

namespace Zentrik {

engine::Animator* TybeController::GetAnimator() const { return GetComponent<engine::Animator>(); }

} // namespace Zentrik
