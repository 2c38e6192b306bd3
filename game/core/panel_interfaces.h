// The interfaces of a panel and of the components on a panel's object.
//
// A panel is an interface object with an id (IPanel), shown and hidden by routines that the panel manager runs
// as its own: a Show() or Hide() spanning frames keeps running after its panel is destroyed, so it must wait only
// on things that outlive the panel, or finish in its first step as Panel does. Implementations are engine
// components (the manager finds them with GetComponent); IDataConsumer takes the opening data on every opening
// that passes data; an IDestroyable panel is destroyed, not only hidden, when it is hidden.
// Never implement IPanel on something that is not an engine component.
#pragma once

#include "engine/runtime/game_object.h"
#include "engine/runtime/routine.h"
#include "game/core/data_provider.h"

namespace Modules::UI {

class IPanel {
public:
    virtual ~IPanel() = default;
    // The panel id (a PanelId value).
    virtual int Id() const = 0;
    // Shows the panel; run by the manager.
    virtual engine::Routine Show() = 0;
    // Hides the panel; run by the manager, which waits for its end.
    virtual engine::Routine Hide() = 0;

    // A component of type T on the panel's object, or null.
    template <class T>
    T* GetComponent() const {
        auto* self = dynamic_cast<const engine::Component*>(this);
        return self ? self->GetComponent<T>() : nullptr;
    }
};

class IDataConsumer {
public:
    virtual ~IDataConsumer() = default;
    // Takes the opening data; the provider lives only during the call.
    virtual void SetData(const IDataProvider& dataProvider) = 0;
};

class IDestroyable {
public:
    virtual ~IDestroyable() = default;
    // Called after the panel's Hide() ends, just before its object is destroyed.
    virtual void Destroy() = 0;
};

} // namespace Modules::UI
