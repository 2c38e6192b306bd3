#include "game/debug/debug_types.h"

#include "engine/assets/registry.h"
#include "game/debug/timer_level_debug.h"

namespace Ostrevan {

struct DebugReflection {
    static void Register(engine::Registry& r) {
        r.Component<TimerLevelDebug>("TimerLevelDebug").Field("_text", &TimerLevelDebug::_text);
    }
};

void RegisterDebugTypes(engine::Registry& registry) { DebugReflection::Register(registry); }

} // namespace Ostrevan
