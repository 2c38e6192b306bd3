/*
 * Passes each click to the GameEvents hub as a win or a loss, and does nothing while there is no
 * hub.
 */
#include "game/debug/result_test_buttons.h"

#if ZENTRIK_DEVELOPMENT

#include "game/level/game_events.h"

namespace Ostrevan {

// The flag is read at every click.
void WinLevelButton::ClickHandler() { _bonus ? OnBonusClick() : OnClick(); }

void WinLevelButton::OnClick() {
    if (GameEvents* hub = GameEvents::Instance()) hub->RaiseGameWin(LevelType::Normal);
}

void WinLevelButton::OnBonusClick() {
    if (GameEvents* hub = GameEvents::Instance()) hub->RaiseGameWin(LevelType::Bonus);
}

void LoseLevelButton::OnClick() {
    if (GameEvents* hub = GameEvents::Instance()) hub->RaiseGameOver(0);
}

} // namespace Ostrevan

#endif
