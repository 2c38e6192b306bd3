// ProgressBar: a test bar that fills itself. When enabled, its fill and amount start at 0; each frame the fill
// shows the amount, which then grows by 0.05 per second of game time; once it is past 1, every frame raises the
// win of the current level (through the hub's one road, so the level still wins once) and logs "WIN". A tool for
// trying the win chain: never place it in a shipped scene. Main thread only.
#pragma once

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/ui.h"

namespace engine {
class Registry;
}

namespace Ostrevan {

class ProgressBar : public engine::Behaviour {
public:
    void OnEnable() override;
    void Update() override;

    float amount() const { return _amount; }

private:
    friend struct ProgressBarReflection;
    engine::Ref<engine::Image> _fill;
    float _amount = 0.0f;
};

void RegisterProgressBarTypes(engine::Registry& registry);

} // namespace Ostrevan
