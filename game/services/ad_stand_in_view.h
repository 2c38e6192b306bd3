// AdStandInView: what a person sees of the ad stand-in in a desktop run. While the stand-in holds a prompt the
// view shows a full-screen panel with a countdown of the video's seconds; Close becomes usable when it reaches 0
// (a rewarded video then pays), Skip closes at once unpaid, Click reports a click and the panel stays. While the
// stand-in's banner is shown and has loaded, a strip stands at the bottom of the screen. Only a stand-in that a
// person answers (FakeAdService::SetPersonAnswers) is drawn; otherwise the view stays hidden. Every prompt and
// every choice is announced through Journal() ("prompt", "rewarded" / "choice", "close"), for the run's event
// log. Sits on an object of the first scene's top canvas. Main thread.
#pragma once

#include <string>

#include "engine/runtime/action.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/ui.h"
#include "platform/services/fake_ad_service.h"

namespace engine {
class Registry;
}

namespace Ostrevan {

class AdStandInView : public engine::Behaviour {
public:
    // ("prompt", "rewarded" or "interstitial") when a panel opens, ("choice", "close" / "skip" / "click").
    static engine::Action<const std::string&, const std::string&>& Journal();

    void Awake() override;
    void Update() override;

private:
    friend struct AdStandInReflection;
    static platform::FakeAdService* PersonService();
    void Choose(platform::AdChoice choice);

    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Text> _countdown;
    engine::Ref<engine::Button> _closeButton;
    engine::Ref<engine::Button> _skipButton;
    engine::Ref<engine::Button> _clickButton;
    engine::Ref<engine::GameObject> _bannerStrip;
    bool _showing = false;
    double _shownAt = 0.0;
    double _videoSeconds = 0.0;
};

void RegisterAdStandInTypes(engine::Registry& registry);

} // namespace Ostrevan
