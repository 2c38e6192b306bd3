/*
 * Switches the crosshair's sprite and the tutorial finger through references that may be empty, in
 * which case that step is skipped.
 */
#include "game/combat/aim.h"

#include "engine/render/renderer.h"

namespace Zentrik {

void Aim::RenderDisable() {
    if (engine::SpriteRenderer* render = _render.Get()) render->SetEnabled(false);
    if (engine::GameObject* finger = _tutorialFinger.Get()) finger->SetActive(false);
}

void Aim::RenderEnable() {
    if (engine::SpriteRenderer* render = _render.Get()) render->SetEnabled(true);
}

} // namespace Zentrik
