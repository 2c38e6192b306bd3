// PropComponent: marks the root of a prop placed on a figure (BodyPartComponent) and removes it on request.
#pragma once

#include "engine/runtime/game_object.h"

namespace Ostrevan {

class PropComponent : public engine::Behaviour {
public:
    // Destroys the prop's object (deferred to the frame's destruction point, as every destruction).
    void Destroy();
};

} // namespace Ostrevan
