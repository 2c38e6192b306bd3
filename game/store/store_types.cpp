/*
 * Describes the store's body-part enum, the struct that pairs a part with a transform, and two
 * components to the engine registry, tying each type and listed field to a string name.
 */
#include "game/store/store_types.h"

#include "engine/assets/registry.h"
#include "game/store/body_part_component.h"
#include "game/store/prop_component.h"

namespace Modules::Store {

struct StoreReflection {
    static void Register(engine::Registry& r) {
        r.Enum<BodyPart>("BodyPart")
            .Value("Head", BodyPart::Head)
            .Value("Hip", BodyPart::Hip)
            .Value("RightHand", BodyPart::RightHand)
            .Value("LeftHand", BodyPart::LeftHand);
        r.Struct<BodyPartTransform>("BodyPartTransform")
            .Field("part", &BodyPartTransform::part)
            .Field("transform", &BodyPartTransform::transform);
        r.Component<BodyPartComponent>("BodyPartComponent").Field("_bodyParts", &BodyPartComponent::_bodyParts);
        // Registered by name alone: no field of this component is described here, unlike
        // BodyPartComponent.
        r.Component<Ostrevan::PropComponent>("PropComponent");
    }
};

void RegisterStoreTypes(engine::Registry& registry) { StoreReflection::Register(registry); }

} // namespace Modules::Store
