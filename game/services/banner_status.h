// The pieces around the mediated bottom banner: the flag that it has loaded, the banner area and the debug
// buttons (the house banner, which listens to the hub, is game/level/banner_controller.h).
//
// BannerStatus hears the service's banner-loaded callback directly (not through the wrapper's paced queue), from
// before the service starts, so the one report of a run is never missed; the report may come on any thread and
// is handed to the main thread at the wrapper's next frame. BannerLoader shows the banner area
// and its white backdrop; development builds hide them while "ForceRewardedAds" is set, and a no-ads purchase
// switches the area off (in every build, so a buyer keeps no empty strip). Main thread.
#pragma once

#include "engine/runtime/action.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"

namespace engine {
class Registry;
}

namespace Ostrevan {

class BannerStatus {
public:
    // Whether the mediated banner has loaded in this run; never false again once true.
    static bool AdBannerLoaded();
    // Raised once, on the main thread, when it has.
    static engine::Action<>& OnAdBannerLoaded();
    // Starts hearing the service; once per run, before the service starts (the ad wrapper does it).
    static void Attach();
    // Main thread, once per frame: hands over a load the service reported since.
    static void Update();
    // Stops hearing the service (the wrapper goes, and the run with it); what was heard stays.
    static void Detach();
    // Forgets the run's state and stops hearing the service. Tests only.
    static void ResetForTests();
};

class BannerLoader : public engine::Behaviour {
public:
    void Start() override;
    void OnDestroy() override;

private:
    friend struct BannersReflection;
    void OnBanner(int value);
    void OnChangeNoPurchase(int value);
    void ShowArea(bool shown);

    engine::Ref<engine::GameObject> _banner;
    engine::Ref<engine::GameObject> _bannerBackgroundWhite;
    bool _listening = false;
};

// Debug buttons: show or hide the mediated banner through the wrapper.
class BannerButton : public engine::Behaviour {
public:
    void LoadBanner();
    void DestroyBanner();
};

void RegisterBannerTypes(engine::Registry& registry);

} // namespace Ostrevan
