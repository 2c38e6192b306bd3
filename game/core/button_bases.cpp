/*
 * Finds buttons for UI components and, in the click handlers, binds the click during Awake.
 */
#include "game/core/button_bases.h"

#include "engine/runtime/log.h"

namespace Modules::UI {

void ButtonClickHandler::Awake() {
    if (engine::Button* target = _button.Get()) {
        target->onClick.Add(static_cast<ButtonClickHandler*>(this), &ButtonClickHandler::ClickHandler);
    } else {
        engine::Debug::LogError(TypeName() + " on '" + gameObject()->name() + "': _button is missing");
    }
    // Runs even when no button was found, so an override must allow for a null button().
    AwakeAdditional();
}

void OwnButtonHandler::Awake() {
    // Must precede the base Awake, which reads _button to bind the click.
    if (!button()) SetButton(GetComponent<engine::Button>());
    ButtonClickHandler::Awake();
}

} // namespace Modules::UI

namespace MyUtilites {

void BaseButton::Start() { FindButton(); }

void BaseButton::FindButton() {
    engine::Button* found = GetComponent<engine::Button>();
    if (!found) found = gameObject()->GetComponentInChildren<engine::Button>(true);
    _button = found;
}

} // namespace MyUtilites
