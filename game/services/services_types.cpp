/*
 * Gathers the registration of the services' types into one call and gives the game configuration a
 * function through which it can set the interstitial cooldown. Components whose fields are listed
 * here go through a ServicesReflection struct in their own namespace; the others are registered by
 * functions of their own modules. The quoted names are the keys that files use, so a member can be
 * renamed freely while its string has to stay.
 */
#include "game/services/services_types.h"

#include "engine/assets/registry.h"
#include "game/core/game_config.h"
#include "game/core/sequences.h"
#include "game/services/ad_stand_in_view.h"
#include "game/services/advertising.h"
#include "game/services/apps_flyer_manager.h"
#include "game/services/banner_status.h"
#include "game/services/iap_shop.h"
#include "game/services/load_async_scene.h"
#include "game/services/load_banner.h"
#include "game/services/notifications_controller.h"
#include "game/services/rate_us.h"
#include "game/services/review_dialog_view.h"
#include "game/services/purchase_stand_in_view.h"
#include "game/services/privacy_policy.h"
#include "game/services/rewarded_ads_ability_control.h"
#include "game/services/settings_buttons.h"
#include "game/services/tracking_managers.h"

namespace Modules::Advertising {
// Shares its name with the struct in Frelmot but is a separate type, so neither can stand in for
// the other.
struct ServicesReflection {
    static void Register(engine::Registry& r) {
        r.Component<Advertising>("Advertising")
            .Field("_appLovinKeyIos", &Advertising::_appLovinKeyIos)
            .Field("_appLovinKeyAndroid", &Advertising::_appLovinKeyAndroid)
            .Field("_interstitialTimer", &Advertising::_interstitialTimer)
            .Field("_rewardedResetsInterstitial", &Advertising::_rewardedResetsInterstitial)
            .Field("_autoInitialize", &Advertising::_autoInitialize)
            .Field("_adUnitIdInterAndroid", &Advertising::_adUnitIdInterAndroid)
            .Field("_adUnitIdInterIos", &Advertising::_adUnitIdInterIos)
            .Field("_adUnitIdRewardedAndroid", &Advertising::_adUnitIdRewardedAndroid)
            .Field("_adUnitIdRewardedIos", &Advertising::_adUnitIdRewardedIos)
            .Field("_adUnitIdBannerAndroid", &Advertising::_adUnitIdBannerAndroid)
            .Field("_adUnitIdBannerIos", &Advertising::_adUnitIdBannerIos);
    }
};
} // namespace Modules::Advertising

namespace Frelmot {
// RewardedAdsAbilityControl names a ServicesReflection as friend, and that means the one in
// Frelmot. Moved to another namespace or into an unnamed one, this struct could no longer reach
// the private fields.
struct ServicesReflection {
    static void Register(engine::Registry& r) {
        // _button is left out because OnEnable finds it on the control's own object.
        // _rotationEuler is included, so a file can set the angle from which the spinner starts.
        r.Component<RewardedAdsAbilityControl>("RewardedAdsAbilityControl")
            .Field("_adsIcon", &RewardedAdsAbilityControl::_adsIcon)
            .Field("_indicator", &RewardedAdsAbilityControl::_indicator)
            .Field("_glossFX", &RewardedAdsAbilityControl::_glossFX)
            .Field("_animator", &RewardedAdsAbilityControl::_animator)
            .Field("_rotationEuler", &RewardedAdsAbilityControl::_rotationEuler);
    }
};
} // namespace Frelmot

namespace Ostrevan {
namespace {

// Where the remote configuration's cooldown goes: the registered wrapper's, effective at its next restart.
bool WriteInterstitialCooldown(int seconds) {
    // The wrapper is looked up at each call, so this function can be handed out before a wrapper
    // exists. Until then it returns false and the seconds are not kept here; with a wrapper, 30 is
    // passed on as 30 and the result is true.
    Modules::Advertising::Advertising* wrapper = Modules::Advertising::Advertising::Instance();
    if (!wrapper) return false;
    wrapper->SetInterstitialTimer(seconds);
    return true;
}

} // namespace

void RegisterServicesTypes(engine::Registry& registry) {
    Modules::Advertising::ServicesReflection::Register(registry);
    Frelmot::ServicesReflection::Register(registry);
    RegisterBannerTypes(registry);
    RegisterAttributionTypes(registry);
    RegisterAdStandInTypes(registry);
    RegisterNotificationTypes(registry);
    RegisterRateUsTypes(registry);
    RegisterSettingsTypes(registry);
    RegisterTrackingTypes(registry);
    RegisterReviewDialogTypes(registry);
    Zentrik::RegisterPurchaseTypes(registry);
    Zentrik::RegisterPurchaseStandInTypes(registry);
    // LoadBanner is registered as a choice for ISequence and not as a component.
    registry.Polymorphic<ISequence, LoadBanner>("LoadBanner");
    // The leading colons pick the LoadAsyncScene of the global namespace.
    registry.Component<::LoadAsyncScene>("LoadAsyncScene");
    RegisterPrivacyPolicyTypes(registry);
    // A plain function pointer holds no object, so the target stays valid whichever wrapper is
    // live when the configuration calls it.
    GameConfig::SetCooldownTarget(&WriteInterstitialCooldown);
}

} // namespace Ostrevan
