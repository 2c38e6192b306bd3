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
// hostage dies only by an enemy's strike, as with holdFire. A level result is a win (or a skip),
// counted when its chain of panels has closed (the hub's OnReloadGame), or a give-up (OnLoseClosed). Buttons are found
// by their object names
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
// With a plan (bot_plan.h) the runs it covers follow their entry instead of loseEvery: a planned loss is played
// through the "DEFEATE" hook at the run's first fight; on the lose panel the bot revives, skips, gives up at once or
// once the offer's countdown is over; on a win panel it takes the continue, the build button, the coin video or the
// hammer video (waiting up to kVideoButtonWait for that button to show, then the continue). It taps a video's button
// once and waits while the video plays; a video that did not pay leaves it to give up (lose panel) or continue (win
// panel). The ad stand-in (ads) is readied for each planned video: a paid or a closed show is queued as its button
// is tapped (the click lands a frame later), and a video or an interstitial planned as not there is made unavailable
// from the run's result on ("MISSION_END" or the hook's loss) for about 14 s, its loads and the game's first two
// retries failing. Without ads the stand-in's own answers serve. From the base the build button opened, a planned run
// leaves by the back button without building. Create it after the host booted; call Update after every frame. Main
// thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/runtime/ref.h"
#include "game/debug/bot_plan.h"

namespace engine {
class Button;
class World;
} // namespace engine

namespace Modules::UI {
class UI;
}

namespace Modules::Advertising {
class Advertising;
}

namespace platform {
class FakeAdService;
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
    // One entry per level run from the first on; the runs after the last play as without a plan.
    std::vector<BotRunPlan> plan;
    // The run's ad stand-in, readied for the plan's videos; null: its own answers serve.
    platform::FakeAdService* ads = nullptr;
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
    // Real seconds a planned run waits on a win panel for its video or build button to show before it continues.
    static constexpr double kVideoButtonWait = 5.0;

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
    // The buttons shown under the current panel.
    std::vector<engine::Button*> ButtonsOnCurrentPanel() const;
    bool TapOnCurrentPanel(const std::string& buttonName);
    void VisitBase();
    // Taps the button once it has been clickable for clickDelay (and again after as long, up to a limit).
    void TapWhenClickable(engine::Button& button, const std::string& id);
    // While the loading screen is up: accepts the consent popup when it asks; true while the screen stays.
    bool WaitOnLoadingScreen();
    // Whether the screen point lies on a button of the current panel.
    bool OverAButton(engine::Vector2 screenPoint) const;
    void Fight();
    // The planned run's lose and win panels.
    void PlannedLose();
    void PlannedWin();
    // Taps the named video button once it has been clickable for clickDelay and readies the stand-in for its video;
    // true while the button waits for that tap and once it is tapped, false when it cannot be pressed.
    bool TapVideo(const std::string& buttonName, BotVideo outcome);
    // What the stand-in has ready from the run's result on: the planned videos that are not there, no interstitial.
    void ReadyResult(bool won);
    bool ShownOnCurrentPanel(const std::string& buttonName) const;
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
    bool _watching = false;          // a video the bot asked for is playing: the panel stays, the bot waits
    std::optional<BotRunPlan> _plan; // the current run's entry
    bool _planLost = false;          // the planned loss was played
    int _gameOvers = 0;              // losses of the current run
    bool _videoTapped = false;       // on this opening of the panel
    double _panelSince = 0.0;        // real time of the current panel's opening
    double _watchingSince = 0.0;     // real time of the planned video's tap
    bool _tappedNow = false;         // the last TapWhenClickable tapped
    engine::Ref<Modules::Advertising::Advertising> _advertising;
    enum class BaseVisit { Pending, Inside, Done };
    BaseVisit _baseVisit = BaseVisit::Pending;
    double _nextBaseTap = 0.0;
    std::vector<std::string> _actions;
};

} // namespace Zentrik
