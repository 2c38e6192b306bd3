// Button bases: two ways for a button component to get its click without configuring the binding.
//
// ButtonClickHandler binds its configured button's click to ClickHandler when the component wakes, then calls
// AwakeAdditional; the binding is skipped silently once the component is destroyed. BaseButton takes the button
// on its own object, or else the first one in its subtree (inactive objects included), when it starts.
// Configure _button before the object is activated; a subclass that overrides Awake or Start must call the base.
#pragma once

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/ui.h"

namespace Modules::UI {

class ButtonClickHandler : public engine::Behaviour {
public:
    void Awake() override;
    void SetButton(engine::Button* button) { _button = button; }

protected:
    // Called at wake after the click is bound; empty by default.
    virtual void AwakeAdditional() {}
    // Called on every click of the button.
    virtual void ClickHandler() = 0;

    engine::Button* button() const { return _button.Get(); }

private:
    friend struct CoreReflection;
    engine::Ref<engine::Button> _button;
};

// A click handler bound to the Button on its own object when no button is configured.
class OwnButtonHandler : public ButtonClickHandler {
public:
    void Awake() override;
};

} // namespace Modules::UI

namespace MyUtilites {

class BaseButton : public engine::Behaviour {
public:
    void Start() override;

protected:
    // The button found at start, or null.
    engine::Button* button() const { return _button.Get(); }
    // Finds the button now, as Start does (for a subclass that needs it when it wakes).
    void FindButton();

private:
    friend struct CoreReflection;
    engine::Ref<engine::Button> _button;
};

} // namespace MyUtilites
