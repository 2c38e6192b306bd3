// BodyPartComponent: dresses a figure with the props of an entity record (IEntitySettings), one per body part.
//
// _bodyParts lists, per body part, the transform of the figure that carries its prop (configured). Init places a
// copy of each prop template as a child of the transform of the first entry with the prop's body part; an entry
// whose transform is not set places nothing, and a body part the list lacks places nothing, with a warning.
// Reset destroys every placed prop that carries a PropComponent on its root and forgets them all; Init forgets
// the props of an earlier Init without destroying them. A prop template that does not load is logged and
// skipped. Prop paths are relative to the assets folder and read with the current registry. Main thread.
#pragma once

#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "game/store/entity_settings.h"

namespace Modules::Store {

// One body part of a figure and the transform that carries its prop.
struct BodyPartTransform {
    BodyPart part = BodyPart::Head;
    engine::Ref<engine::Transform> transform;
};

class IBodyPart {
public:
    virtual ~IBodyPart() = default;
    // The figure's body parts and their transforms.
    virtual const std::vector<BodyPartTransform>& BodyParts() const = 0;
    // Places the props of the settings.
    virtual void Init(const IEntitySettings& settings) = 0;
    // Removes the placed props.
    virtual void Reset() = 0;
    // The component of type T on the figure's object, or null.
    template <class T>
    T* GetComponent() const {
        engine::GameObject* figure = Figure();
        return figure ? figure->GetComponent<T>() : nullptr;
    }

protected:
    virtual engine::GameObject* Figure() const = 0;
};

class BodyPartComponent : public engine::Behaviour, public IBodyPart {
public:
    using IBodyPart::GetComponent;

    const std::vector<BodyPartTransform>& BodyParts() const override { return _bodyParts; }
    void Init(const IEntitySettings& settings) override;
    void Reset() override;

    // The figure's body parts (scene data; tests).
    void SetBodyParts(std::vector<BodyPartTransform> bodyParts) { _bodyParts = std::move(bodyParts); }
    // The props placed by the last Init and not yet reset; an entry is null once its prop is gone.
    const std::vector<engine::Ref<engine::GameObject>>& PlacedProps() const { return _props; }

protected:
    engine::GameObject* Figure() const override { return gameObject(); }

private:
    friend struct StoreReflection;

    std::vector<BodyPartTransform> _bodyParts;
    std::vector<engine::Ref<engine::GameObject>> _props;
};

} // namespace Modules::Store
