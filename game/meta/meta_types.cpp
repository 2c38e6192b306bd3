#include "game/meta/meta_types.h"

#include "engine/assets/registry.h"
#include "game/meta/build_spots.h"
#include "game/meta/location.h"
#include "game/meta/location_component.h"
#include "game/meta/location_manager.h"
#include "game/meta/location_navigation.h"
#include "game/meta/lose_panels.h"
#include "game/meta/result_standins.h"

namespace Zentrik {

struct MetaLocationReflection {
    static void Register(engine::Registry& r) {
        r.Component<LocationManager>("LocationManager").Field("_locations", &LocationManager::_locations);
        r.Component<LocationComponent>("LocationComponent")
            .Field("_canvas", &LocationComponent::_canvas)
            .Field("_buttonGroup", &LocationComponent::_buttonGroup)
            .Field("_selectEntityButton", &LocationComponent::_selectEntityButton)
            .Field("_buildButton", &LocationComponent::_buildButton)
            .Field("_parent", &LocationComponent::_parent)
            .Field("_progressBar", &LocationComponent::_progressBar);
        r.Component<SelectEntityButton>("SelectEntityButton")
            .Field("_text", &SelectEntityButton::_text)
            .Field("_backgroundBtn", &SelectEntityButton::_backgroundBtn)
            .Field("_circleGreen", &SelectEntityButton::_circleGreen)
            .Field("_circleGray", &SelectEntityButton::_circleGray)
            .Field("_hammerGray", &SelectEntityButton::_hammerGray)
            .Field("_isCompleteColor", &SelectEntityButton::_isCompleteColor)
            .Field("_isCompleteColorGray", &SelectEntityButton::_isCompleteColorGray)
            .Field("_delay", &SelectEntityButton::_delay)
            .Field("_duration", &SelectEntityButton::_duration)
            .Field("_fillCurve", &SelectEntityButton::_fillCurve)
            .Field("_tutorialObject", &SelectEntityButton::_tutorialObject)
            .Field("_durationTutorial", &SelectEntityButton::_durationTutorial);
        r.Component<BuildButtonComponent>("BuildButtonComponent")
            .Field("_buttonText", &BuildButtonComponent::_buttonText)
            .Field("_noThanksText", &BuildButtonComponent::_noThanksText)
            .Field("_continueText", &BuildButtonComponent::_continueText)
            .Field("_continueButton", &BuildButtonComponent::_continueButton)
            .Field("_fxHammer", &BuildButtonComponent::_fxHammer)
            .Field("_rewardedHammersForButton", &BuildButtonComponent::_rewardedHammersForButton);
        r.Component<BuildingComponent>("BuildingComponent").Field("isAnalytics", &BuildingComponent::isAnalytics);
        r.Component<BuildingProgressBar>("BuildingProgressBar").Field("_fillImage", &BuildingProgressBar::_fillImage);
        r.Component<LocationController>("LocationController")
            .Field("_camera", &LocationController::_camera)
            .Field("_guiCamera", &LocationController::_guiCamera)
            .Field("_backButton", &LocationController::_backButton);
        r.Component<OpenLocationButton>("OpenLocationButton");
        r.Component<BackMetaGame>("BackMetaGame").Field("_click", &BackMetaGame::_click);
    }
};

} // namespace Zentrik

namespace Ostrevan {

struct MetaReflection {
    static void Register(engine::Registry& r) {
        r.Component<StartGameButton>("StartGameButton");
        r.Component<WinPanelStandIn>("WinPanelStandIn");
        r.Component<ContinueUsualPanel>("ContinueUsualPanel");
        r.Component<ContinueBossPanel>("ContinueBossPanel");
        r.Component<ContinueBonusPanel>("ContinueBonusPanel");
        r.Component<GameplayWinPanel>("GameplayWinPanel");
        r.Component<ChestScreenNextButton>("ChestScreenNextButton");
        r.Component<BoxPanelCloseButton>("BoxPanelCloseButton");
        r.Component<TryGunRefuseButton>("TryGunRefuseButton");
        r.Component<TryGunBuyRefuseButton>("TryGunBuyRefuseButton");
    }
};

void RegisterMetaTypes(engine::Registry& registry) {
    MetaReflection::Register(registry);
    RegisterLosePanelTypes(registry);
    Zentrik::RegisterLocationTypes(registry);
    Zentrik::MetaLocationReflection::Register(registry);
}

} // namespace Ostrevan
