#include "game/debug/debug_types.h"

#include "engine/assets/registry.h"
#include "engine/runtime/application.h"
#include "game/debug/controller_widgets.h"
#include "game/debug/result_test_buttons.h"
#include "game/debug/timer_level_debug.h"

namespace Ostrevan {

struct DebugReflection {
    static void Register(engine::Registry& r) {
        r.Component<TimerLevelDebug>("TimerLevelDebug").Field("_text", &TimerLevelDebug::_text);
        // The controller's debug widgets exist in development builds only.
        if constexpr (engine::Application::kDevelopmentBuild) {
            r.Component<Zentrik::ChangeTypeController>("ChangeTypeController");
            r.Component<Zentrik::TypeGamePlay>("TypeGamePlay");
        }
#if ZENTRIK_DEVELOPMENT
        // The result test buttons, which release builds do not have.
        r.Component<WinLevelButton>("WinLevelButton").Field("_bonus", &WinLevelButton::_bonus);
        r.Component<LoseLevelButton>("LoseLevelButton");
#endif
    }
};

void RegisterDebugTypes(engine::Registry& registry) { DebugReflection::Register(registry); }

} // namespace Ostrevan
