// BannerController: the house banner. It fills the banner area with one self-promotion picture, picked at random,
// from its start until the mediated banner has loaded: at once when the banner had loaded before it was requested
// (GameEvents::OnBannerLoad), else when it loads; two frames after its start its area's top edge rises by the
// unsafe bottom strip (SafeAreaOffset). A click opens the picked banner's link (http or https only). An
// empty banner list is a content error: logged once, and the controller stays off. It stops hearing the hub when it
// is disabled, so a controller that goes leaves nothing behind. Main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"
#include "game/core/button_bases.h"

namespace engine {
class Registry;
}

namespace Ostrevan {

// One house banner: its picture and the store links of the game it promotes (the Android one is used).
struct BannerInfo {
    engine::Ref<engine::GameObject> pictureObject;
    std::string urlIos;
    std::string urlAndroid;
    std::string Name;
};

class BannerController : public Modules::UI::ButtonClickHandler {
public:
    // Takes the button on its own object unless one is configured.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // The banner on show (an index into the list), -1 before the start or when there is none.
    int BannedId() const { return _bannedId; }

protected:
    void ClickHandler() override;

private:
    friend struct BannerControllerReflection;
    engine::Routine Show();
    void Init();
    void AdBannerLoaded();
    void StopListening();

    engine::Ref<engine::GameObject> _rt;
    std::vector<BannerInfo> _banners;
    int _bannedId = -1;
    bool _listening = false;
};

void RegisterBannerControllerTypes(engine::Registry& registry);

} // namespace Ostrevan
