// What the location rules drive on the location screen: the spot button (one hammer per tap, a ring filling
// towards the spot's cost, then the spot is built), the rewarded-hammers button that turns into the way back, the
// building piece, and the progress bar.
//
// Each button takes the engine::Button on its own object when it wakes. The rings fill over scaled game time; the
// base is entered from the start panel, where the time scale is 1. A spot button raises its events to the
// LocationComponent that made it, which may destroy it inside them: destruction is deferred, so the button
// finishes its call. Rewarded hammers are paid the moment the video pays, never after a visual delay that leaving
// could cut short. Main thread only.
#pragma once

#include <string>

#include "engine/anim/animation_curve.h"
#include "engine/runtime/action.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"
#include "engine/ui/ui.h"

namespace Zentrik {

class LocationComponent;

// The button of one buildable spot.
class SelectEntityButton : public engine::Behaviour {
public:
    static constexpr float TUTORIALDEFAULT = 3.0f;

    // Raised with (spot id, level number) when the spot is paid, before OnBuild.
    engine::Action<int, int> OnSelected;
    // Raised when the spot is paid: true for a one-tap purchase (the rules then take the hammers).
    engine::Action<bool> OnBuild;
    // Raised with (spot id, level number) after each tap took one hammer.
    engine::Action<int, int> OnBuildPart;

    // Set by the LocationComponent when it makes the button.
    int Id() const { return _id; }
    void SetId(int id) { _id = id; }
    int LocationLevel() const { return _locationLevel; }
    void SetLocationLevel(int level) { _locationLevel = level; }
    int Cost() const { return _cost; } // hammers still missing
    void SetCost(int cost) { _cost = cost; }
    int MaxCost() const { return _maxCost; } // the level's cost
    void SetMaxCost(int cost) { _maxCost = cost; }
    engine::Text* Text() const { return _text.Get(); }
    engine::Image* CircleGray() const { return _circleGray.Get(); }
    engine::Image* CircleGreen() const { return _circleGreen.Get(); }
    bool IsBuy() const { return _isBuy; }
    bool IsFilling() const { return _filling; }
    bool IsTutorial() const { return _isTutorial; }
    // Whether the tutorial hand shows now.
    bool TutorialShown() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // A tap on the button.
    void OnClicked();
    // Tests affordability against the current hammer balance.
    void OnChekedBuy();
    // The one-tap look: the whole cost in one tap.
    void ToBuildInOneClick();
    // The configured tutorial spot: the hand shows from the start.
    void SetTutorial();
    // The idle hint: the hand shows after the idle time.
    void SetTutorialSeconds();
    // Both rings' fill to value / MaxCost.
    void SetFill(float value);
    void Hammer_OnChanged(int value);
    void ClickMetaButton();

private:
    friend struct MetaLocationReflection;
    engine::Routine Fill(float from, float to);
    void BuildComlete();
    void ShowTutorialHand(bool shown);

    engine::Ref<engine::Text> _text;
    engine::Ref<engine::Image> _backgroundBtn;
    engine::Ref<engine::Image> _circleGreen;
    engine::Ref<engine::Image> _circleGray;
    engine::Ref<engine::GameObject> _hammerGray;
    engine::Color _isCompleteColor{0.95f, 0.75f, 0.2f, 1.0f};      // face of the one-tap look, affordable
    engine::Color _isCompleteColorGray{0.45f, 0.45f, 0.45f, 1.0f}; // ... not affordable
    float _delay = 0.1f;                                           // seconds before and after a ring fill
    float _duration = 0.3f;                                        // seconds of a ring fill
    engine::AnimationCurve _fillCurve;
    engine::Ref<engine::GameObject> _tutorialObject;
    float _durationTutorial = TUTORIALDEFAULT;

    int _id = 0;
    int _locationLevel = 0;
    int _cost = 0;
    int _maxCost = 0;
    bool _filling = false;
    bool _isBuy = false;
    bool _isFullImage = false;
    double _lastTime = 0.0;
    bool _isTutorial = false;
    bool _listening = false;
};

// The rewarded-hammers button of the location screen, and the continue button it gives way to.
class BuildButtonComponent : public engine::Behaviour {
public:
    int RewardedHammersForButton() const { return _rewardedHammersForButton; }
    void SetRewardedHammersForButton(int hammers);
    int RewardedHammers() const { return _rewardedHammers; }

    void Awake() override;
    void OnEnable() override;

    // A tap: a rewarded video whose success pays the hammers.
    void OnClickHammer();
    // The video paid: the hammers now, the continue look.
    void AddHammers();
    // Waits `seconds`, then, unless the rewarded hammers were taken since the last level, shows the continue
    // button ("no thanks" after a wait, "continue" at once). Started by the LocationComponent as its own routine.
    engine::Routine ToActiveteBackBtn(float seconds);
    // The continue look (true): the continue caption, and this button hidden; false the other way.
    void ToggleContinue(bool enable);
    // The continue button's object (tests and the bot find it by it).
    engine::GameObject* ContinueButton() const { return _continueButton.Get(); }

private:
    friend struct MetaLocationReflection;
    engine::Ref<engine::Text> _buttonText;
    engine::Ref<engine::GameObject> _noThanksText;
    engine::Ref<engine::GameObject> _continueText;
    engine::Ref<engine::GameObject> _continueButton;
    engine::Ref<engine::GameObject> _fxHammer;
    int _rewardedHammersForButton = 5;
    int _rewardedHammers = 0;
};

// The root of a piece template.
class BuildingComponent : public engine::Behaviour {
public:
    // The piece of a spot just bought: reported when isAnalytics.
    void Build();
    // The piece of a spot found built on opening.
    void Completed();
    void Preview() {}
    // Hides the pieces of the scene whose name contains `templateName`: their descendants named `nameHide`
    // (active ones, the piece included) when it is not empty, else the pieces themselves.
    void HideObject(const std::string& templateName, const std::string& nameHide);

    bool isAnalytics = true;

private:
    LocationComponent* Location();
};

// The location's progress bar: empty with only the starting spot built, full with every spot built.
class BuildingProgressBar : public engine::Behaviour {
public:
    void Init(int totalLevels, int currentLevel);
    void UpdateProgress(int totalLevels, int currentLevel, int canBuildUpTo);
    // The fill shown now, 0..1.
    float Fill() const;

private:
    friend struct MetaLocationReflection;
    engine::Ref<engine::Image> _fillImage;
    int _totalLevels = 0;
    int _currentLevel = 0;
};

} // namespace Zentrik
