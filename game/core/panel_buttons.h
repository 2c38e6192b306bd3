// Panel buttons: small components on interface buttons that open, re-open or switch panels through UI.
//
// Their click operations are bound to the button by configuration (or by code); they act on UI::Instance() and
// log an error when no manager exists. Each lives as long as its object. The back button, BackToPreviousPanel,
// also serves the boss fight and so lives with the hub it calls (game/level/back_to_previous_panel.h).
// Do not give two of them the same button expecting an order: a button runs its listeners in binding order only.
#pragma once

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "game/core/panel_id.h"

namespace Modules::UI {

// Returns to the start screen.
class BackToHomeButton : public engine::Behaviour {
public:
    // Opens MainScreen (0) without data.
    void OnClick();
};

// Opens a configured panel.
class OpenPanelById : public engine::Behaviour {
public:
    // Opens _id without data.
    void OnClick();
    void SetId(Ostrevan::PanelId id) { _id = id; }

private:
    friend struct CoreReflection;
    Ostrevan::PanelId _id = Ostrevan::PanelId::MainScreen;
};

// Shows a fresh copy of a configured panel's template outside the stack.
class CreatePanelById : public engine::Behaviour {
public:
    // UI::CreateSinglePanel(_id) without data.
    void OnClick();
    void SetId(Ostrevan::PanelId id) { _id = id; }

private:
    friend struct CoreReflection;
    Ostrevan::PanelId _id = Ostrevan::PanelId::MainScreen;
};

// Toggles between a target panel and the panel that was open before it.
class SwitchPanels : public engine::Behaviour {
public:
    // First click opens _targetId and remembers the previous id; the next click opens that id again.
    void OnClick();
    void SetCurrentId(Ostrevan::PanelId id) { _currentId = id; }
    void SetTargetId(Ostrevan::PanelId id) { _targetId = id; }

private:
    friend struct CoreReflection;
    Ostrevan::PanelId _currentId = Ostrevan::PanelId::MainScreen;  // configured, not read
    Ostrevan::PanelId _targetId = Ostrevan::PanelId::MainScreen;
    int _lastID = 0;
    bool _isEmpty = false;
};

// Hides its own object when enabled while a target object is active.
class CheckActiveButton : public engine::Behaviour {
public:
    void OnEnable() override;
    void SetTargetObject(engine::GameObject* target) { _targetObject = target; }

private:
    friend struct CoreReflection;
    engine::Ref<engine::GameObject> _targetObject;
};

} // namespace Modules::UI
