/*
 * Toggles the object's active flag in routines that never suspend midway.
 */
#include "game/core/panel.h"

namespace Ostrevan {

engine::Routine Panel::Show() {
    gameObject()->SetActive(true);
    co_return;
}

engine::Routine Panel::Hide() {
    gameObject()->SetActive(false);
    co_return;
}

} // namespace Ostrevan
