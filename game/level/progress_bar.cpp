/*
 * Fills an image by game time and, once past full, raises the current level's win through
 * GameEvents.
 */
#include "game/level/progress_bar.h"

#include "engine/assets/registry.h"
#include "engine/runtime/world.h"
#include "game/core/console.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"

namespace Ostrevan {

void ProgressBar::OnEnable() {
    _amount = 0.0f;
    if (engine::Image* fill = _fill.Get()) fill->fillAmount = 0.0f;
}

void ProgressBar::Update() {
    if (engine::Image* fill = _fill.Get()) fill->fillAmount = _amount;
    // At 0.05 per second the amount passes 1 after about 20 seconds; the image shows the value
    // from before this step.
    _amount += 0.05f * engine::Time::deltaTime();
    if (_amount <= 1.0f) return;
    const Zentrik::GameSceneManager* scene = Zentrik::GameSceneManager::Instance();
    if (GameEvents* hub = GameEvents::Instance()) hub->RaiseGameWin(scene ? scene->LevelType() : LevelType::Normal);
    Console::Print("WIN");
}

// A friend of ProgressBar, so it can name the private fields. A configured _amount is overwritten
// with 0 by OnEnable.
struct ProgressBarReflection {
    static void Register(engine::Registry& r) {
        r.Component<ProgressBar>("ProgressBar")
            .Field("_fill", &ProgressBar::_fill)
            .Field("_amount", &ProgressBar::_amount);
    }
};

void RegisterProgressBarTypes(engine::Registry& registry) { ProgressBarReflection::Register(registry); }

} // namespace Ostrevan
