/*
 * Passes tracking requests and consent results on to the platform's tracking service.
 * AppTrackingTransparencyManager also saves the flags it sets, while ATTManager sets them on the
 * service and logs them without saving.
 */
#include "game/services/tracking_managers.h"

#include "engine/assets/registry.h"
#include "engine/runtime/log.h"
#include "game/core/saves.h"

namespace Modules::IronSourceSDK {

void AppTrackingTransparencyManager::RequestTracking(const std::string& place) {
    // A version below the threshold leaves before _place changes, so _place keeps the last place
    // that led to a request; a version equal to the threshold goes on.
    if (_version < kLeastTrackingVersion) return;
    _place = place;
    platform::Tracking().RequestAuthorization();
}

void AppTrackingTransparencyManager::SetFBAdvertiserTracking(bool value) {
    platform::Tracking().SetAdvertiserTrackingEnabled(value);
    platform::Tracking().SetAdvertiserIdCollectionEnabled(value);
    // Both saved values get the same value as the service, so the four writes belong together.
    Saves::Saves::AdvertiserTrackingEnabled().SetValue(value);
    Saves::Saves::AdvertiserIDCollectionEnabled().SetValue(value);
}

} // namespace Modules::IronSourceSDK

namespace Ostrevan {
namespace {

// Sets both service flags from one answer, but the log line names only the first.
void SetSocialFlags(bool value) {
    platform::Tracking().SetAdvertiserTrackingEnabled(value);
    platform::Tracking().SetAdvertiserIdCollectionEnabled(value);
    engine::Debug::Log(std::string("AdvertiserTrackingEnabled: ") + (value ? "True" : "False"));
}

} // namespace

void ATTManager::Start() {
    // The prompt's availability is read and, as on the device, nothing follows from it.
    [[maybe_unused]] const bool available = Modules::Saves::Saves::ATTView().Value() != 1;
}

void ATTManager::ConsentViewDidEvent(platform::TrackingStatus status, const std::string&) {
    // Only a clear denial or authorization changes the flags; with another status they stay as
    // they were.
    if (status == platform::TrackingStatus::Denied)
        ConsentViewDidDismissEvent();
    else if (status == platform::TrackingStatus::Authorized)
        ConsentViewDidAcceptEvent();
}

void ATTManager::ConsentViewDidDismissEvent() { SetSocialFlags(false); }

void ATTManager::ConsentViewDidAcceptEvent() { SetSocialFlags(true); }

void RegisterTrackingTypes(engine::Registry& registry) {
    registry.Component<Modules::IronSourceSDK::AppTrackingTransparencyManager>("AppTrackingTransparencyManager")
        .Field("_version", &Modules::IronSourceSDK::AppTrackingTransparencyManager::_version);
    registry.Component<ATTManager>("ATTManager");
}

} // namespace Ostrevan
