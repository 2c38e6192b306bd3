// BackToPreviousPanel: the back button of the panels, whose second click operation is the boss back button.
//
// Its operations are bound to the button by configuration (or by code). OnClick goes back through
// UI::Instance(); OnBossClick raises the hub's OnBossFly. Each logs an error when its manager or hub does not
// exist. It lives as long as its object.
#pragma once

#include "engine/runtime/game_object.h"

namespace Modules::UI {

class BackToPreviousPanel : public engine::Behaviour {
public:
    // UI::Back().
    void OnClick();
    // Raises GameEvents::OnBossFly.
    void OnBossClick();
};

} // namespace Modules::UI
