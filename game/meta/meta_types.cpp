#include "game/meta/meta_types.h"

#include "engine/assets/registry.h"
#include "game/meta/result_standins.h"

namespace Ostrevan {

struct MetaReflection {
    static void Register(engine::Registry& r) {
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

void RegisterMetaTypes(engine::Registry& registry) { MetaReflection::Register(registry); }

} // namespace Ostrevan
