// The tracking-authorisation pieces of the other phone platform: AppTrackingTransparencyManager and ATTManager.
//
// Nothing in a run calls them; they are thin seams over platform::Tracking(). RequestTracking(place) does nothing
// while _version (the operating system's version, an editor value) is below 14.5; otherwise it keeps place and
// asks the platform's prompt. SetFBAdvertiserTracking(value) sets both social-network advertiser flags and the
// stored "AdvertiserTrackingEnabled" and "AdvertiserIDCollection". ATTManager's ConsentViewDidEvent(status,
// place): Denied sets both flags false, Authorized both true (each logged with "False" / "True"); other statuses
// do nothing; the stored values are left as they are. OnAppTrackingChanged is never raised. Main thread.
#pragma once

#include <string>

#include "engine/runtime/action.h"
#include "engine/runtime/game_object.h"
#include "platform/services/tracking.h"

namespace engine {
class Registry;
}

namespace Ostrevan {
void RegisterTrackingTypes(engine::Registry& registry);
}

namespace Modules::IronSourceSDK {

class AppTrackingTransparencyManager : public engine::Behaviour {
public:
    static constexpr float kLeastTrackingVersion = 14.5f;

    void RequestTracking(const std::string& place);
    void SetFBAdvertiserTracking(bool value);
    const std::string& Place() const { return _place; }
    void SetVersion(float version) { _version = version; }

    engine::Action<platform::TrackingStatus, const std::string&> OnAppTrackingChanged;

private:
    friend void ::Ostrevan::RegisterTrackingTypes(engine::Registry& registry);
    float _version = 0.0f;
    std::string _place;
};

} // namespace Modules::IronSourceSDK

namespace Ostrevan {

class ATTManager : public engine::Behaviour {
public:
    void Start() override;
    void ConsentViewDidEvent(platform::TrackingStatus status, const std::string& place);
    void ATTPanel_View() {}

private:
    void ConsentViewDidDismissEvent();
    void ConsentViewDidAcceptEvent();
};

void RegisterTrackingTypes(engine::Registry& registry);

} // namespace Ostrevan
