/*
 * Runs the store review as a routine of two waited steps and drives the star panel that leads to
 * it. A submit press looks up the claimed RateUs and starts its routine, which can launch only
 * with the info of a finished request. The panel records each star's sprite when it wakes and
 * reads these records at later star presses, so Awake has to come before OnClickStart for unlit
 * stars to get their pictures back.
 */
#include "game/services/rate_us.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/assets/registry.h"
#include "engine/runtime/log.h"
#include "engine/runtime/singleton.h"
#include "engine/runtime/world.h"
#include "game/core/panel_id.h"
#include "game/core/panel_manager.h"
#include "game/core/saves.h"
#include "platform/services/review.h"

namespace Modules::RateUs {
namespace {

engine::SingletonSlot<RateUs> g_instance;

// A review step as something a routine waits for.
class ReviewWait final : public engine::AsyncOperation {
public:
    explicit ReviewWait(std::shared_ptr<platform::ReviewStep> step) : _step(std::move(step)) {}
    // A null step counts as done, so the routine goes on to Failure instead of waiting for a step
    // that does not exist.
    bool isDone() const override { return !_step || _step->Done(); }

private:
    std::shared_ptr<platform::ReviewStep> _step;
};

// The step's failure as the log line names it, or "" when it went through.
std::string Failure(const std::shared_ptr<platform::ReviewStep>& step, platform::ReviewErrorCode missing) {
    // A null step has no error to read, so the caller's code is used: a null request is reported
    // as ErrorRequestingFlow, a null launch as ErrorLaunchingFlow.
    const platform::ReviewErrorCode code = step ? step->Error() : missing;
    return code == platform::ReviewErrorCode::NoError ? "" : platform::ReviewErrorCodeName(code);
}

} // namespace

RateUs* RateUs::Instance() { return g_instance.Get(); }

void RateUs::Awake() {
    // An instance that loses the claim leaves here, so only the claimed one is kept across scene
    // loads.
    if (!g_instance.Claim(this, engine::Duplicate::DestroyNow)) return;
    world()->DontDestroyOnLoad(gameObject());
}

void RateUs::RequestReview() { StartCoroutine(AndroidRate()); }

engine::Routine RateUs::AndroidRate() {
    std::shared_ptr<platform::ReviewStep> request = platform::Review().RequestReviewFlow();
    co_await engine::WaitFor(std::make_shared<ReviewWait>(request));
    if (std::string failure = Failure(request, platform::ReviewErrorCode::ErrorRequestingFlow); !failure.empty()) {
        engine::Debug::LogError("RateUs: " + failure);
        co_return;
    }
    // The request is not null here, since a null one was logged and ended the routine above. The
    // local pointer keeps the step alive after its wait, so its info can still be read.
    std::shared_ptr<platform::ReviewStep> launch = platform::Review().LaunchReviewFlow(request->Info());
    co_await engine::WaitFor(std::make_shared<ReviewWait>(launch));
    if (std::string failure = Failure(launch, platform::ReviewErrorCode::ErrorLaunchingFlow); !failure.empty())
        engine::Debug::LogError("RateUs: " + failure);
}

} // namespace Modules::RateUs

namespace Ostrevan {

void RateUsPanel::Awake() {
    _starSprites.clear();
    for (size_t i = 0; i < _imagesStar.size(); ++i) {
        engine::Image* star = _imagesStar[i].Get();
        // A missing image still gets an empty entry, so both vectors keep the same indices.
        _starSprites.push_back(star ? star->sprite : "");
        if (!star) continue;
        if (auto* button = star->GetComponent<engine::Button>()) {
            // The count is captured by value: the third star has i = 2, sends 3 and so lights
            // indices 0 to 2. Counts start at 1, so no star's tag equals the submit button's -1.
            const int count = static_cast<int>(i) + 1;
            button->onClick.AddKeyed(
                engine::ListenerKey::Tagged(this, count), [this, count] { OnClickStart(count); }, engine::LifeOf(this));
        }
    }
    if (engine::Button* back = _backButton.Get()) back->onClick.Add(this, &RateUsPanel::OnClickBack);
    if (engine::Button* submit = _submitButton.Get())
        submit->onClick.AddKeyed(
            engine::ListenerKey::Tagged(this, -1),
            [] {
                // Looked up at the press and not in Awake, so the panel may wake before RateUs has
                // made its claim.
                if (Modules::RateUs::RateUs* rate = Modules::RateUs::RateUs::Instance())
                    rate->RequestReview();
                else
                    engine::Debug::LogError("RateUsPanel: no RateUs in the run to ask for a review");
            },
            engine::LifeOf(this));
}

// Written at every enabling, before a star or submit is pressed, so the value tells that the panel
// was shown and not that a rating was given.
void RateUsPanel::OnEnable() { Modules::Saves::Saves::RateUs().SetValue(1); }

void RateUsPanel::OnClickStart(int count) {
    // With five stars a count of 7 lights 5 and a count of -2 lights none.
    const int lit = std::clamp(count, 0, static_cast<int>(_imagesStar.size()));
    for (size_t i = 0; i < _imagesStar.size(); ++i) {
        engine::Image* star = _imagesStar[i].Get();
        if (!star) continue;
        // One pass decides lit or unlit for each star, so 4 followed by 2 puts indices 2 and 3
        // back. The size check covers a call made before Awake has recorded the sprites.
        star->sprite = static_cast<int>(i) < lit ? _whiteSprite : (i < _starSprites.size() ? _starSprites[i] : "");
    }
    if (engine::CanvasGroup* group = _alphaBtn.Get()) {
        group->alpha = 1.0f;
        group->blocksRaycasts = true;
        group->interactable = true;
    }
}

void RateUsPanel::OnClickBack() {
    // Without a UI instance no other panel opens, but this one still goes off.
    if (Modules::UI::UI* ui = Modules::UI::UI::Instance()) ui->Open(PanelId::GameStart);
    gameObject()->SetActive(false);
}

void RegisterRateUsTypes(engine::Registry& registry) {
    registry.Component<Modules::RateUs::RateUs>("RateUs");
    registry.Component<RateUsPanel>("RateUsPanel")
        .Field("_imagesStar", &RateUsPanel::_imagesStar)
        .Field("_whiteSprite", &RateUsPanel::_whiteSprite)
        .Field("_alphaBtn", &RateUsPanel::_alphaBtn)
        .Field("_backButton", &RateUsPanel::_backButton)
        .Field("_submitButton", &RateUsPanel::_submitButton);
}

} // namespace Ostrevan
