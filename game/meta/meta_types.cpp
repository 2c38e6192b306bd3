/*
 * Binds the meta game's component classes to the type and field names that content files use. One
 * call takes the registry through four steps: the buttons and win panels listed here, the lose
 * panels, the location types, and the location screen's components. The strings are the contract
 * with content: when a C++ member is renamed its string must stay, or files using the old name
 * stop matching.
 */
#include "game/meta/meta_types.h"

#include "engine/assets/registry.h"
#include "game/meta/build_spots.h"
#include "game/meta/location.h"
#include "game/meta/location_component.h"
#include "game/meta/location_manager.h"
#include "game/meta/location_navigation.h"
#include "game/meta/lose_panels.h"
#include "game/meta/result_standins.h"
#include "game/meta/win_panel_boss.h"
#include "game/meta/win_panels.h"
#include "game/meta/win_sequence.h"

namespace Zentrik {

// LocationController and BackMetaGame befriend this struct by name, which lets it take the
// addresses of their private members. It must stay in namespace Zentrik itself: moved to an
// unnamed namespace, it would be another type without that access.
struct MetaLocationReflection {
    static void Register(engine::Registry& r) {
        r.Component<LocationManager>("LocationManager").Field("_locations", &LocationManager::_locations);
        // No field in this function is marked Required(), unlike many of the win panels', so these
        // entries don't demand a value from content.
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
        // Only the three scene references are bound; the location, the diorama, the remembered
        // camera and the flags are left out, so content can't preset them here.
        r.Component<LocationController>("LocationController")
            .Field("_camera", &LocationController::_camera)
            .Field("_guiCamera", &LocationController::_guiCamera)
            .Field("_backButton", &LocationController::_backButton);
        // _location isn't bound, so this entry gives content no way to choose the location the
        // button opens.
        r.Component<OpenLocationButton>("OpenLocationButton");
        // A file that omits _click leaves the member's default, "Back"; the other leave buttons
        // must set it.
        r.Component<BackMetaGame>("BackMetaGame").Field("_click", &BackMetaGame::_click);
    }
};

} // namespace Zentrik

namespace Ostrevan {

// The counterpart for the classes of Ostrevan. Being a separate type, it needs its own friend
// declaration in any class whose private members it names.
struct MetaReflection {
    // The fields every win panel shares.
    template <class Builder>
    static Builder& WinPanelFields(Builder&& builder) {
        // The member pointers name WinPanelBase, so one list serves each derived panel. The result
        // is a builder reference: if the caller passed a temporary, that lives only to the end of
        // the calling statement, so a panel's further fields must be chained there and the
        // reference not stored.
        return builder.Field("_titleWin", &WinPanelBase::_titleWin)
            .Required()
            .Field("_moneyCount", &WinPanelBase::_moneyCount)
            .Required()
            .Field("_addRewardedCoinsButton", &WinPanelBase::_addRewardedCoinsButton)
            .Required()
            .Field("_rewardedUsual", &WinPanelBase::_rewardedUsual)
            .Required()
            .Field("_baseWinSequences", &WinPanelBase::_baseWinSequences)
            .Required()
            .Field("_rewardIncrease", &WinPanelBase::_rewardIncrease);
    }

    static void Register(engine::Registry& r) {
        r.Component<StartGameButton>("StartGameButton");
        r.Component<ChestScreenNextButton>("ChestScreenNextButton");
        r.Component<BoxPanelCloseButton>("BoxPanelCloseButton");
        r.Component<TryGunRefuseButton>("TryGunRefuseButton");
        r.Component<TryGunBuyRefuseButton>("TryGunBuyRefuseButton");
        r.Component<BaseWinSequence>("BaseWinSequence")
            .Field("_sequences", &BaseWinSequence::_sequences)
            .Field("_sequencesGift", &BaseWinSequence::_sequencesGift)
            .Field("_sequencesDisable", &BaseWinSequence::_sequencesDisable)
            .Field("_sequencesReward", &BaseWinSequence::_sequencesReward)
            .Field("_sequencesBuild", &BaseWinSequence::_sequencesBuild)
            .Field("_sequencesRewardComplete", &BaseWinSequence::_sequencesRewardComplete);
        WinPanelFields(r.Component<WinPanelBonus>("WinPanelBonus"));
        // The panel's own part must begin with a Field(): a Required() placed first would fall on
        // _rewardIncrease, the last entry of the shared list, which is optional.
        WinPanelFields(r.Component<WinPanelGiftUsual>("WinPanelGiftUsual"))
            .Field("_startFx", &WinPanelGiftUsual::_startFx)
            .Field("_giftPanelController", &WinPanelGiftUsual::_giftPanelController);
        r.Component<AddRewardedCoinsButton>("AddRewardedCoinsButton")
            .Field("_buttonText", &AddRewardedCoinsButton::_buttonText)
            .Required()
            .Field("_noThanksText", &AddRewardedCoinsButton::_noThanksText)
            .Required()
            .Field("_continueText", &AddRewardedCoinsButton::_continueText)
            .Required()
            .Field("_continueButton", &AddRewardedCoinsButton::_continueButton)
            .Required()
            .Field("_fxCoin", &AddRewardedCoinsButton::_fxCoin);
        r.Component<ContinueGiftUsualPanel>("ContinueGiftUsualPanel");
        r.Component<ContinueBonusPanel>("ContinueBonusPanel");
        r.Component<ContinueSkipPanel>("ContinueSkipPanel");
        // _restartBtn is optional, and the Required() after _continueBtn marks _continueBtn alone.
        // A field inserted between a Field() and its Required() would take the mark over and leave
        // the earlier field optional.
        WinPanelFields(r.Component<WinPanelBoss>("WinPanelBoss"))
            .Field("_hammerCount", &WinPanelBoss::_hammerCount)
            .Required()
            .Field("_rewardedBoss", &WinPanelBoss::_rewardedBoss)
            .Required()
            .Field("_buildLocation", &WinPanelBoss::_buildLocation)
            .Required()
            .Field("_restartBtn", &WinPanelBoss::_restartBtn)
            .Field("_continueBtn", &WinPanelBoss::_continueBtn)
            .Required()
            .Field("_continueCanvas", &WinPanelBoss::_continueCanvas)
            .Required()
            .Field("_addRewardedHammersButton", &WinPanelBoss::_addRewardedHammersButton)
            .Required()
            .Field("_rewardIncreaseHammer", &WinPanelBoss::_rewardIncreaseHammer)
            .Field("_hammers", &WinPanelBoss::_hammers)
            .Field("_duration", &WinPanelBoss::_duration)
            .Field("_delay", &WinPanelBoss::_delay)
            .Field("_textCurve", &WinPanelBoss::_textCurve);
        // _fxCoin is optional here, as it is for the coin button; the closing Required() belongs
        // to baseWinSequence.
        r.Component<AddRewardedHammersButton>("AddRewardedHammersButton")
            .Field("_buttonText", &AddRewardedHammersButton::_buttonText)
            .Required()
            .Field("_buildBtn", &AddRewardedHammersButton::_buildBtn)
            .Required()
            .Field("_fxCoin", &AddRewardedHammersButton::_fxCoin)
            .Field("baseWinSequence", &AddRewardedHammersButton::baseWinSequence)
            .Required();
        r.Component<ContinueBossPanel>("ContinueBossPanel");
        r.Component<ContinueBuildRoomButton>("ContinueBuildRoomButton");
    }
};

// A new component of these groups has to be added to one of the four tables reached from here
// before content can name it.
void RegisterMetaTypes(engine::Registry& registry) {
    MetaReflection::Register(registry);
    RegisterLosePanelTypes(registry);
    Zentrik::RegisterLocationTypes(registry);
    Zentrik::MetaLocationReflection::Register(registry);
}

} // namespace Ostrevan
