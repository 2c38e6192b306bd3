// ScaleDown: shrinks its object to nothing and destroys it. When it starts it waits timeDelayDestroy seconds of
// game time, then over timeDestroy seconds scales the object from its local scale toward zero, one step at the
// end of each frame (scale = start scale x time left / timeDestroy, so the last scale applied is above zero),
// and destroys the object once the time is used up. A timeDestroy of 0 or less destroys it at once after the
// delay. Main thread only.
#pragma once

#include "engine/runtime/game_object.h"
#include "engine/runtime/routine.h"

namespace engine {
class Registry;
}

namespace MyUtilites::Transforms {

class ScaleDown : public engine::Behaviour {
public:
    void Start() override;

    // Seconds of the shrink (default 1.3) and of the wait before it (default 0).
    float timeDestroy = 1.3f;
    float timeDelayDestroy = 0.0f;

private:
    engine::Routine Shrink();
};

void RegisterScaleDownTypes(engine::Registry& registry);

} // namespace MyUtilites::Transforms
