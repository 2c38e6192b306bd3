/*
 * Two independent click operations that look their singleton up at the moment of the click, so
 * nothing is cached and a missing one costs a logged error instead of a null call.
 */
#include "game/level/back_to_previous_panel.h"

#include "engine/runtime/log.h"
#include "game/core/panel_manager.h"
#include "game/level/game_events.h"

namespace Modules::UI {

void BackToPreviousPanel::OnClick() {
    UI* ui = UI::Instance();
    if (!ui) {
        engine::Debug::LogError("BackToPreviousPanel: no panel manager exists");
        return;
    }
    ui->Back();
}

void BackToPreviousPanel::OnBossClick() {
    Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance();
    if (!hub) {
        engine::Debug::LogError("BackToPreviousPanel: no GameEvents exists");
        return;
    }
    hub->OnBossFly.Invoke();
}

} // namespace Modules::UI
