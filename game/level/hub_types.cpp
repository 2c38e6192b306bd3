/*
 * Makes the hub, the level timer and a set of panel and button components known to the engine's
 * registry by string name. RegisterHubTypes only forwards to HubReflection, whose static method
 * adds the entries to the registry it is given and keeps no state of its own.
 */
#include "game/level/hub_types.h"

#include "engine/assets/registry.h"
#include "game/debug/timer_level_debug.h"
#include "game/level/game_events.h"
#include "game/meta/result_standins.h"

namespace Ostrevan {

struct HubReflection {
    static void Register(engine::Registry& r) {
        r.Component<GameEvents>("GameEvents");
        // _text is the one member bound here; the components below are registered by name alone,
        // with no fields.
        r.Component<TimerLevelDebug>("TimerLevelDebug").Field("_text", &TimerLevelDebug::_text);

        r.Component<StartGameButton>("StartGameButton");
        r.Component<WinPanelStandIn>("WinPanelStandIn");
        r.Component<ContinueUsualPanel>("ContinueUsualPanel");
        r.Component<ContinueBossPanel>("ContinueBossPanel");
        r.Component<ContinueBonusPanel>("ContinueBonusPanel");
        r.Component<GameplayWinPanel>("GameplayWinPanel");
        r.Component<GameplayRestorePanel>("GameplayRestorePanel");
        r.Component<GameplayLosePanel>("GameplayLosePanel");
        r.Component<ChestScreenNextButton>("ChestScreenNextButton");
        r.Component<BoxPanelCloseButton>("BoxPanelCloseButton");
        r.Component<TryGunRefuseButton>("TryGunRefuseButton");
        r.Component<TryGunBuyRefuseButton>("TryGunBuyRefuseButton");
    }
};

void RegisterHubTypes(engine::Registry& registry) { HubReflection::Register(registry); }

} // namespace Ostrevan
