/*
 * Sends button clicks to the panel manager, which is looked up anew on each click; without one the
 * click only logs an error.
 */
#include "game/core/panel_buttons.h"

#include <string>

#include "engine/runtime/log.h"
#include "game/core/panel_manager.h"

namespace Modules::UI {
namespace {

UI* Manager(const char* button) {
    UI* ui = UI::Instance();
    if (!ui) engine::Debug::LogError(std::string(button) + ": no panel manager exists");
    return ui;
}

} // namespace

void BackToHomeButton::OnClick() {
    if (UI* ui = Manager("BackToHomeButton")) ui->Open(Ostrevan::PanelId::MainScreen);
}

void OpenPanelById::OnClick() {
    if (UI* ui = Manager("OpenPanelById")) ui->Open(_id);
}

void CreatePanelById::OnClick() {
    if (UI* ui = Manager("CreatePanelById")) ui->CreateSinglePanel(_id);
}

void SwitchPanels::OnClick() {
    UI* ui = Manager("SwitchPanels");
    if (!ui) return;
    if (!_isEmpty) {
        _isEmpty = true;
        ui->Open(_targetId);
        // Read after Open, which has just added the target to the history. With the default limit
        // of 2, going from 0 to 5 leaves {0, 5}, so the front, 0, is the panel to return to.
        _lastID = ui->GetPreviousPanelId();
    } else {
        ui->Open(_lastID);
        _isEmpty = false;
    }
}

void CheckActiveButton::OnEnable() {
    engine::GameObject* target = _targetObject.Get();
    if (!target) {
        engine::Debug::LogError("CheckActiveButton on '" + gameObject()->name() + "': _targetObject is missing");
        return;
    }
    if (target->activeSelf()) gameObject()->SetActive(false);
}

} // namespace Modules::UI
