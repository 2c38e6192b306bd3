/*
 * Runs the tap-to-build flow of the location screen and the widgets around it. A tap on a spot
 * button takes one hammer and starts a ring fill; when the fill that brings the missing cost to 0
 * ends, the button raises OnSelected and then OnBuild. Spot buttons follow the saved hammer
 * balance through its change event, so hammers paid by the rewarded button reach them without a
 * direct link. The click event on GameEvents ties the buttons together: a click raised by one
 * restarts the idle timer of the tutorial hands. Pieces count themselves on their
 * LocationComponent, and that count gives the build order sent to analytics.
 */
#include "game/meta/build_spots.h"

#include <algorithm>

#include "engine/runtime/world.h"
#include "game/core/saves.h"
#include "game/level/game_events.h"
#include "game/meta/location_component.h"
#include "game/meta/location_manager.h"
#include "game/services/advertising_adapter.h"
#include "game/services/analytics_adapter.h"
#include "game/services/game_system.h"

namespace Zentrik {

namespace {

using Modules::Saves::Saves;

// Without an engine::Button on the owner's own object nothing is bound, and the click is silently
// dropped.
void BindClick(engine::Behaviour* owner, std::function<void()> click) {
    if (auto* button = owner->GetComponent<engine::Button>())
        button->onClick.AddKeyed(engine::ListenerKey::Tagged(owner), std::move(click), owner->Token());
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

// Each enabled spot button hears this in ClickMetaButton, so a tap on one button also hides the
// tutorial hands of the others.
void ClickMetaGame() {
    if (Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance()) hub->OnClickMetaGame.Invoke();
}

} // namespace

// ---- the spot button ----

void SelectEntityButton::Awake() {
    BindClick(this, [this] { OnClicked(); });
}

// _listening keeps the subscriptions paired: a second enable adds no second handler, and a disable
// without an enable removes nothing.
void SelectEntityButton::OnEnable() {
    if (_listening) return;
    _listening = true;
    Saves::Hammer().OnChanged.Add(this, &SelectEntityButton::Hammer_OnChanged);
    if (Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance())
        hub->OnClickMetaGame.Add(this, &SelectEntityButton::ClickMetaButton);
}

void SelectEntityButton::OnDisable() {
    if (!_listening) return;
    _listening = false;
    Saves::Hammer().OnChanged.Remove(this, &SelectEntityButton::Hammer_OnChanged);
    if (Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance())
        hub->OnClickMetaGame.Remove(this, &SelectEntityButton::ClickMetaButton);
}

void SelectEntityButton::OnChekedBuy() { Hammer_OnChanged(Saves::Hammer().Value()); }

void SelectEntityButton::Hammer_OnChanged(int value) {
    // BuildComlete tests the balance again once the fill ends, so a change skipped here is not
    // lost.
    if (_filling) return;
    if (_isFullImage) {
        // The one-tap look needs the whole cost at once, while the ring look below needs a single
        // hammer. With a cost of 5 and 3 hammers, the ring button can be tapped and the one-tap
        // button cannot.
        _isBuy = value >= _maxCost;
        if (engine::Image* face = _backgroundBtn.Get()) face->color = _isBuy ? _isCompleteColor : _isCompleteColorGray;
        return;
    }
    _isBuy = value > 0;
    SetActive(_hammerGray, !_isBuy);
    if (engine::Image* gray = _circleGray.Get()) gray->gameObject()->SetActive(!_isBuy);
    // Only the image component is switched here; the ring's object is left to ToBuildInOneClick,
    // which turns it off for good.
    if (engine::Image* green = _circleGreen.Get()) green->SetEnabled(_isBuy);
}

void SelectEntityButton::ToBuildInOneClick() {
    if (engine::Image* face = _backgroundBtn.Get()) face->color = _isCompleteColor;
    if (engine::Image* green = _circleGreen.Get()) green->gameObject()->SetActive(false);
    _isFullImage = true;
}

void SelectEntityButton::OnClicked() {
    OnChekedBuy();
    if (_isFullImage) {
        if (!_isBuy) return;
        // No hammer is taken on this path. The true passed to OnBuild tells the listener that the
        // cost is still to be paid.
        OnSelected.Invoke(_id, _locationLevel);
        OnBuild.Invoke(true);
        return;
    }
    if (!_isBuy || _filling) return;
    ClickMetaGame();
    // Worked example with _maxCost 5 and _cost 5: the tap leaves _cost 4, the ring runs from 0 to
    // 1 and the label reads "1/5". The fifth tap leaves _cost 0 and runs the ring from 4 to 5. A
    // tap with nothing left to pay goes below 0, is put back to 0 and takes no hammer.
    _cost -= 1;
    if (_cost < 0) {
        _cost = 0;
    } else {
        // Set before the hammer is taken, so that a balance change raised by Add finds the button
        // filling and leaves its look alone. It also blocks further taps until BuildComlete.
        _filling = true;
        StartCoroutine(Fill(static_cast<float>(_maxCost - _cost - 1), static_cast<float>(_maxCost - _cost)));
        Saves::Hammer().Add(-1);
        OnBuildPart.Invoke(_id, _locationLevel);
    }
    if (engine::Text* label = _text.Get())
        label->text = std::to_string(_maxCost - _cost) + "/" + std::to_string(_maxCost);
}

void SelectEntityButton::SetFill(float value) {
    // Value counts paid hammers: 2 of 5 gives 0.4. A spot without a cost shows a full ring instead
    // of dividing by zero.
    const float fill = _maxCost > 0 ? std::clamp(value / static_cast<float>(_maxCost), 0.0f, 1.0f) : 1.0f;
    if (engine::Image* green = _circleGreen.Get()) green->fillAmount = fill;
    if (engine::Image* gray = _circleGray.Get()) gray->fillAmount = fill;
}

engine::Routine SelectEntityButton::Fill(float from, float to) {
    SetFill(from);
    co_await engine::WaitForSeconds(_delay);
    const double start = engine::Time::time();
    // A _duration of zero or less skips the loop, which also keeps the division below valid.
    while (_duration > 0.0f && engine::Time::time() - start < _duration) {
        const float t = static_cast<float>((engine::Time::time() - start) / _duration);
        SetFill(from + _fillCurve.Evaluate(t) * (to - from));
        co_await engine::NextFrame();
    }
    // The last frame rarely falls exactly on the end, so the fill is set once more from the
    // curve's value at 1.
    SetFill(from + _fillCurve.Evaluate(1.0f) * (to - from));
    co_await engine::WaitForSeconds(_delay);
    BuildComlete();
}

void SelectEntityButton::BuildComlete() {
    // Cleared first, or the OnChekedBuy at the end would return early and leave the look out of
    // date.
    _filling = false;
    // A partly paid spot raises nothing here; it only becomes ready for the next tap.
    if (_cost <= 0) {
        OnSelected.Invoke(_id, _locationLevel);
        OnBuild.Invoke(false);
    }
    OnChekedBuy();
}

void SelectEntityButton::SetTutorial() {
    _durationTutorial = TUTORIALDEFAULT;
    ShowTutorialHand(true);
    _isTutorial = true;
}

void SelectEntityButton::SetTutorialSeconds() {
    _isTutorial = true;
    // The idle time counts from now, so the hand stays away until _durationTutorial has passed
    // without a click.
    _lastTime = engine::Time::time();
}

void SelectEntityButton::Update() {
    if (!_isTutorial) return;
    if (engine::Time::time() - _lastTime > _durationTutorial) ShowTutorialHand(true);
    // Runs after the idle test on purpose: a button that cannot be afforded hides its hand even
    // when the idle time is over.
    if (!_isBuy) ShowTutorialHand(false);
}

void SelectEntityButton::ClickMetaButton() {
    _lastTime = engine::Time::time();
    ShowTutorialHand(false);
}

void SelectEntityButton::ShowTutorialHand(bool shown) { SetActive(_tutorialObject, shown); }

bool SelectEntityButton::TutorialShown() const {
    const engine::GameObject* hand = _tutorialObject.Get();
    return hand && hand->activeSelf();
}

// ---- the rewarded-hammers button ----

void BuildButtonComponent::SetRewardedHammersForButton(int hammers) {
    _rewardedHammersForButton = hammers;
    if (engine::Text* label = _buttonText.Get()) label->text = "+" + std::to_string(hammers);
}

void BuildButtonComponent::Awake() {
    BindClick(this, [this] { OnClickHammer(); });
}

void BuildButtonComponent::OnEnable() {
    // A video pays the amount copied here, not the configured field itself.
    _rewardedHammers = _rewardedHammersForButton;
    SetRewardedHammersForButton(_rewardedHammersForButton);
    SetActive(_fxHammer, false);
}

void BuildButtonComponent::OnClickHammer() {
    ClickMetaGame();
    // The video can end after this button is destroyed, so the callback holds a Ref and its own
    // copy of the amount instead of a bare pointer.
    engine::Ref<BuildButtonComponent> self(this);
    const int hammers = _rewardedHammers;
    Ostrevan::GameSystem::Instance().AdvertisingAdapter().ShowRewardedVideo(
        [self, hammers] {
            if (BuildButtonComponent* button = self.Get()) {
                button->AddHammers();
                return;
            }
            // The screen was left while the video played: the reward is still the player's.
            Saves::Hammer().Add(hammers);
            Saves::DidBuildInCurrentLeve().SetValue(1);
        },
        Ostrevan::AdPlacement::Meta_Hammers, "");
}

void BuildButtonComponent::AddHammers() {
    ClickMetaGame();
    SetActive(_continueButton, true);
    SetActive(_fxHammer, true);
    Saves::Hammer().Add(_rewardedHammers);
    // This mark is what makes a pending ToActiveteBackBtn end without touching the captions.
    Saves::DidBuildInCurrentLeve().SetValue(1);
    // Comes last because it switches off this button's own object.
    ToggleContinue(true);
}

void BuildButtonComponent::ToggleContinue(bool enable) {
    SetActive(_noThanksText, !enable);
    SetActive(_continueText, enable);
    if (enable) SetActive(_continueButton, true);
    gameObject()->SetActive(!enable);
}

engine::Routine BuildButtonComponent::ToActiveteBackBtn(float seconds) {
    engine::Ref<BuildButtonComponent> self(this);
    co_await engine::WaitForSeconds(seconds);
    // The button may be gone after the wait, so it is fetched again through the Ref, and members
    // are reached through that pointer only.
    BuildButtonComponent* button = self.Get();
    if (!button || Saves::DidBuildInCurrentLeve().Value() != 0) co_return;
    SetActive(button->_continueButton, true);
    SetActive(button->_noThanksText, seconds != 0.0f);
    SetActive(button->_continueText, seconds == 0.0f);
}

// ---- the building piece ----

LocationComponent* BuildingComponent::Location() { return gameObject()->GetComponentInParent<LocationComponent>(); }

void BuildingComponent::Build() {
    if (!isAnalytics) return;
    LocationComponent* location = Location();
    // Counted before the event is logged, so the first piece reports build order 1. After two
    // pieces restored by Completed, the next one bought reports 3.
    if (location) location->SetCountBuildComplete(location->CountBuildComplete() + 1);
    const LocationManager* manager = LocationManager::Find();
    const Zentrik::Location* current = manager ? manager->GetCurrentLocation() : nullptr;
    const std::string& name = gameObject()->name();
    // Cuts an instance suffix: "Bench(Clone)" is reported as "Bench". A name without a bracket
    // stays whole, since find then gives npos.
    const std::string piece = name.substr(0, name.find('('));
    const int levelNumber = Saves::LevelComplete().Value() + Saves::LevelCompleteOther().Value() + 1;
    Ostrevan::GameSystem::Instance().AnalyticsAdapter().LogEvent(
        "Building Complete", {{(current ? current->Name() : std::string()) + ": " + piece,
                               platform::AnalyticsParams{{"build order", location ? location->CountBuildComplete() : 0},
                                                         {"current level number", levelNumber}}}});
}

// Raises the count without logging, so reopening a location does not report old pieces again.
// Pieces with isAnalytics off are left out of the count here and in Build alike.
void BuildingComponent::Completed() {
    if (!isAnalytics) return;
    if (LocationComponent* location = Location()) location->SetCountBuildComplete(location->CountBuildComplete() + 1);
}

void BuildingComponent::HideObject(const std::string& templateName, const std::string& nameHide) {
    engine::World* world = gameObject()->world();
    // An empty template name is contained in any name and would hide every piece, so it ends the
    // call.
    if (!world || templateName.empty()) return;
    for (engine::GameObject* root : world->AllRoots())
        for (BuildingComponent* piece : root->GetComponentsInChildren<BuildingComponent>(true)) {
            // A substring match, so "Bench" also selects "Bench(Clone)" and "Bench2".
            if (piece->gameObject()->name().find(templateName) == std::string::npos) continue;
            if (nameHide.empty()) {
                piece->gameObject()->SetActive(false);
                continue;
            }
            piece->gameObject()->VisitSubtree([&](engine::GameObject* object) {
                if (object->activeSelf() && object->name() == nameHide) object->SetActive(false);
            });
        }
}

// ---- the progress bar ----

void BuildingProgressBar::Init(int totalLevels, int currentLevel) {
    _totalLevels = totalLevels;
    _currentLevel = currentLevel;
}

void BuildingProgressBar::UpdateProgress(int totalLevels, int currentLevel, int canBuildUpTo) {
    (void)canBuildUpTo;
    _totalLevels = totalLevels;
    _currentLevel = currentLevel;
    if (engine::Image* fill = _fillImage.Get()) fill->fillAmount = Fill();
}

float BuildingProgressBar::Fill() const {
    // A location of one spot is full with it; nothing built yet (a starting spot that costs) is empty.
    if (_totalLevels <= 1) return 1.0f;
    // With 5 levels each step is 0.25, and the first level counts as none: level 1 gives 0, level
    // 3 gives 0.5 and level 5 gives 1. Level 0 would give -0.25 and is clamped to 0.
    const float x = 1.0f / static_cast<float>(_totalLevels - 1);
    return std::clamp(x * static_cast<float>(_currentLevel) - x, 0.0f, 1.0f);
}

} // namespace Zentrik
