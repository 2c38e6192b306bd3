// TestBot: a scripted player for headless runs and end-to-end tests. It taps to play, clears the stations, takes
// the continue buttons of the result panels and stops after a number of level results.
//
// While the loading screen is up it waits, and taps Accept on the consent popup when it shows.
// It fights as a player does, through touches only: every tapInterval seconds of game time it taps the screen point
// of an activated enemy that is still alive, enemies sent at a hostage first, and only one whose touch ray meets an
// enemy's body part ("ENEMY") first (never through a hostage, a wall or a button of the panel): the middle of its
// body, or else the first of its body parts the view meets; the controller fires
// a burst there. Every loseEvery-th level run it loses instead: at the first fight it emits "DEFEATE" (a test hook)
// and revives on the lose panel; it wins that fight, then at the next one emits "DEFEATE" again and gives up, so the
// revive and the restart are played (a level with a single fight is won after the revive; when the revive button is
// not interactable, no video being ready, it gives up, but it waits while the video of its own revive plays). A
// hostage dies only by an enemy's strike, as with holdFire. A level result is a win, counted
// when its chain of panels has closed (the hub's OnReloadGame), or a give-up (OnLoseClosed). Buttons are found by their
// object names
// ("StartButton", "ContinueButton", "ReviveButton", "GiveUpButton"; "BuildButton" when a win panel's continue is
// hidden) under the current panel, shown and not closed by a canvas group, and pressed clickDelay
// seconds (real time) after they became clickable, by a tap at the centre of the button's screen rectangle, never by
// a call: the tap goes through the event system as a finger's would (a tap is tried again after another clickDelay
// while the panel stays; after three taps that never pressed the button, the bot logs an error once and leaves it).
// With visitBase it first visits the base: it taps the start panel's "BaseButton", then, clickDelay apart, each spot
// button it can pay for (waiting out every fill), and once none can be paid leaves by the diorama's continue button
// when it shows, else by the panel's "BackButton"; then it plays as usual.
// With buyNoAds it first taps the no-ads card's buy button on the start panel, once a run, while the purchase is
// not owned (the purchase stand-in answers as the run says; the bot does not wait for it).
// With holdFire it never taps at an enemy and never plays the test hook: it waits for the enemies to reach the
// player (or a hostage) and gives up on the lose panel, so every level with walking enemies is lost by contact.
// Create it after the host booted; call Update after every frame. Main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/runtime/ref.h"

namespace engine {
class Button;
class World;
} // namespace engine

namespace Modules::UI {
class UI;
}

namespace Zentrik {

class EnemyPuppet;

struct TestBotOptions {
    int levels = 1;            // stop after this many level results
    int loseEvery = 0;         // lose every K-th level run (0: never)
    float tapInterval = 0.25f; // game seconds between two taps
    float clickDelay = 0.3f;   // real seconds between a button becoming clickable and the tap
    bool holdFire = false;     // tap to play, never fire, give up when the enemies end the attempt
    bool visitBase = false;    // build what the hammers pay for in the base before the first run
    bool buyNoAds = false;     // tap the no-ads card's buy button once before the first play
    // Where a tap goes (screen pixels, bottom-left origin): the world's scripted input unless set (the desktop
    // window sends it through its own device).
    std::function<void(engine::Vector2)> tap;

    static TestBotOptions Levels(int levels) {
        TestBotOptions options;
        options.levels = levels;
        return options;
    }
};

class TestBot {
public:
    TestBot(engine::World& world, TestBotOptions options);
    ~TestBot();
    TestBot(const TestBot&) = delete;
    TestBot& operator=(const TestBot&) = delete;

    // One look at the game after a frame.
    void Update();
    // The requested number of results is reached.
    bool Done() const { return _results >= _options.levels; }

    int Wins() const { return _wins; }
    int Losses() const { return _losses; }
    int Results() const { return _results; }
    int Runs() const { return _runs; }
    // What the bot did, one line per action ("start", "kill", "DEFEATE", "revive", ...), for test messages.
    const std::vector<std::string>& Actions() const { return _actions; }

private:
    void Attach();
    void OnRunStarted();
    bool TapOnCurrentPanel(const std::string& buttonName);
    void VisitBase();
    // Taps the button once it has been clickable for clickDelay (and again after as long, up to a limit).
    void TapWhenClickable(engine::Button& button, const std::string& id);
    // While the loading screen is up: accepts the consent popup when it asks; true while the screen stays.
    bool WaitOnLoadingScreen();
    // Whether the screen point lies on a button of the current panel.
    bool OverAButton(engine::Vector2 screenPoint) const;
    void Fight();
    void Tap(engine::Vector2 screenPoint);
    std::vector<engine::Vector3> AimPoints(EnemyPuppet& enemy) const;

    engine::World& _world;
    TestBotOptions _options;
    engine::Ref<Modules::UI::UI> _ui;
    bool _attached = false;
    int _runs = 0;
    int _wins = 0;
    int _losses = 0;
    int _results = 0;
    bool _losingRun = false;
    int _lossesThisRun = 0;
    bool _lossPending = false;
    double _nextTap = 0.0;
    int _rayMask = 0; // set at the first fight, once the layers are known
    double _clickableSince = -1.0;
    std::string _clickable;
    int _tapsOnClickable = 0;
    bool _winPending = false;
    int _activations = 0;
    bool _buyTapped = false;
    bool _watching = false; // the revive's video is playing: the lose panel stays, the bot waits
    enum class BaseVisit { Pending, Inside, Done };
    BaseVisit _baseVisit = BaseVisit::Pending;
    double _nextBaseTap = 0.0;
    std::vector<std::string> _actions;
};

} // namespace Zentrik
