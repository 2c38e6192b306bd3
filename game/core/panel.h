// Panel: the ordinary panel component, shown and hidden by activating its object.
//
// Its id is configured; Show() and Hide() finish in their first step, so a panel opened or hidden by the panel
// manager is active or inactive before Open returns. Lives as long as its object.
// Do not deactivate a panel's object behind the manager's back while it is the current panel: the manager would
// then skip hiding it and still count it as shown.
#pragma once

#include "engine/runtime/game_object.h"
#include "game/core/panel_id.h"
#include "game/core/panel_interfaces.h"

namespace Ostrevan {

class Panel : public engine::Behaviour, public Modules::UI::IPanel {
public:
    using engine::Component::GetComponent;

    // The configured id as an int.
    int Id() const override { return static_cast<int>(_id); }
    void SetId(int id) { _id = static_cast<PanelId>(id); }
    // Activates the panel's object.
    engine::Routine Show() override;
    // Deactivates the panel's object.
    engine::Routine Hide() override;

private:
    friend struct CoreReflection;
    PanelId _id = PanelId::MainScreen;
};

} // namespace Ostrevan
