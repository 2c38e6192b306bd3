#include "game/debug/test_bot.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/puppet.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/runtime/action.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_layout.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/panel.h"
#include "game/core/panel_id.h"
#include "game/core/panel_manager.h"
#include "game/core/saves.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/hostage.h"
#include "game/enemies/rig_compinent.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"
#include "game/level/level.h"
#include "game/level/progress_loading.h"
#include "game/meta/location_component.h"
#include "game/meta/location_navigation.h"
#include "game/path/path_manager.h"
#include "game/path/spawn_point.h"
#include "game/services/advertising.h"
#include "platform/services/fake_ad_service.h"

namespace Zentrik {
namespace {

// Taps on one button that do not press it before the bot gives up on it.
constexpr int kMaxTapsOnAButton = 3;

int botTag = 0;
engine::ListenerKey BotKey() { return engine::ListenerKey::Tagged(&botTag); }

// The code a mediation service reports for "no fill".
constexpr int kNoFill = 204;

// Whether the run's first lose step plays on after its video: only a paid revive.
bool RevivesAndGoesOn(const BotRunPlan& plan) {
    return plan.lose == BotRunPlan::Lose::Revive && plan.loseVideo == BotVideo::Paid;
}

// The unit answers no load from now on until the game's third retry (after 2 + 4 + 8 real seconds).
void MakeUnavailable(platform::FakeAdService& ads, platform::AdUnitKind kind) {
    const platform::AdLoad failed{platform::AdLoad::Kind::Failed, kNoFill};
    ads.QueueLoads(kind, {failed, failed});
    ads.Send(kind, {{platform::AdEvent::LoadFailed, kNoFill}});
}

} // namespace

TestBot::TestBot(engine::World& world, TestBotOptions options) : _world(world), _options(options) {}

TestBot::~TestBot() {
    if (auto* hub = Ostrevan::GameEvents::Instance()) {
        hub->OnGameStart.RemoveAll(BotKey());
        hub->OnGameWin.RemoveAll(BotKey());
        hub->OnSkipLevel.RemoveAll(BotKey());
        hub->OnLoseClosed.RemoveAll(BotKey());
        hub->OnGameOver.RemoveAll(BotKey());
        hub->OnReloadGame.RemoveAll(BotKey());
        MyUtilites::EventManager::StopListening("ACTIVATED_SPAWN_POINT", BotKey());
        MyUtilites::EventManager::StopListening(MyUtilites::EventNames::MISSION_END, BotKey());
    }
    if (Modules::UI::UI* ui = _ui.Get()) ui->OnPanelChanged.RemoveAll(BotKey());
    if (Modules::Advertising::Advertising* ads = _advertising.Get()) ads->OnRewardedAdHidden.RemoveAll(BotKey());
}

void TestBot::Attach() {
    auto* hub = Ostrevan::GameEvents::Instance();
    auto* ui = Modules::UI::UI::Instance();
    if (!hub || !ui) return;
    _attached = true;
    hub->OnGameStart.AddKeyed(BotKey(), [this](Ostrevan::LevelType) { OnRunStarted(); });
    hub->OnGameWin.AddKeyed(BotKey(), [this](Ostrevan::LevelType) { _winPending = true; });
    // A skipped level closes like a won one.
    hub->OnSkipLevel.AddKeyed(BotKey(), [this] { _winPending = true; });
    // Giving up raises OnReloadGame from inside OnLoseClosed, before this listener runs: count it here.
    hub->OnLoseClosed.AddKeyed(BotKey(), [this] {
        ++_losses;
        ++_results;
        _actions.push_back("result lose");
    });
    MyUtilites::EventManager::StartListening("ACTIVATED_SPAWN_POINT", BotKey(),
                                             [this](const MyUtilites::EventData&) { ++_activations; });
    // The path is walked: the win panel opens 2 s later.
    MyUtilites::EventManager::StartListening(MyUtilites::EventNames::MISSION_END, BotKey(),
                                             [this](const MyUtilites::EventData&) { ReadyResult(true); });
    // A result counts once its chain of panels has closed: the hub then goes back to the start panel.
    hub->OnReloadGame.AddKeyed(BotKey(), [this] {
        if (!_winPending) return;
        _winPending = false;
        ++_wins;
        ++_results;
        _actions.push_back("result win");
    });
    hub->OnGameOver.AddKeyed(BotKey(), [this](int) {
        _lossPending = false;
        ++_gameOvers;
    });
    // Every opening is a new look at the buttons, also one that opens the same panel again.
    _ui = ui;
    ui->OnPanelChanged.AddKeyed(BotKey(), [this](int) {
        _clickable.clear();
        _watching = false;
        _videoTapped = false;
        _panelSince = _world.time().unscaledTime;
    });
}

void TestBot::OnRunStarted() {
    ++_runs;
    _plan.reset();
    if (_runs <= static_cast<int>(_options.plan.size())) _plan = _options.plan[static_cast<size_t>(_runs - 1)];
    _planLost = false;
    _gameOvers = 0;
    _losingRun = !_plan && !_options.holdFire && _options.loseEvery > 0 && _runs % _options.loseEvery == 0;
    _lossesThisRun = 0;
    _activations = 0;
    _lossPending = false;
    _nextTap = _world.time().time;
}

namespace {

// A button whose canvas group is closed (invisible, no touches) is not there for a player.
bool ClosedByItsGroup(const engine::Button& button) {
    for (const engine::Transform* t = button.gameObject()->transform(); t; t = t->parent())
        if (const auto* group = t->gameObject()->GetComponent<engine::CanvasGroup>();
            group && (!group->interactable || !group->blocksRaycasts))
            return true;
    return false;
}

} // namespace

std::vector<engine::Button*> TestBot::ButtonsOnCurrentPanel() const {
    std::vector<engine::Button*> shown;
    auto* ui = Modules::UI::UI::Instance();
    if (!ui) return shown;
    for (engine::GameObject* root : _world.AllRoots())
        for (auto* panel : root->GetComponentsInChildren<Ostrevan::Panel>())
            if (panel->Id() == ui->CurrentPanelId())
                for (auto* button : panel->gameObject()->GetComponentsInChildren<engine::Button>())
                    shown.push_back(button);
    return shown;
}

bool TestBot::TapOnCurrentPanel(const std::string& buttonName) {
    for (engine::Button* button : ButtonsOnCurrentPanel()) {
        if (button->gameObject()->name() != buttonName || !button->interactable || ClosedByItsGroup(*button)) continue;
        TapWhenClickable(*button, std::to_string(Modules::UI::UI::Instance()->CurrentPanelId()) + "/" + buttonName);
        return true;
    }
    return false;
}

bool TestBot::ShownOnCurrentPanel(const std::string& buttonName) const {
    for (const engine::Button* button : ButtonsOnCurrentPanel())
        if (button->gameObject()->name() == buttonName) return true;
    return false;
}

void TestBot::TapWhenClickable(engine::Button& button, const std::string& id) {
    _tappedNow = false;
    // A button counts as clickable from the first frame the bot sees it so; the tap comes later, as a person's
    // would, and again only after as long a pause if the first did not take.
    if (_clickable != id) {
        _clickable = id;
        _clickableSince = _world.time().unscaledTime;
        _tapsOnClickable = 0;
        return;
    }
    // A press seen between two taps shows they take, even when the panel stays (a video plays).
    if (button.pressed) _tapsOnClickable = 0;
    if (_tapsOnClickable > kMaxTapsOnAButton || _world.time().unscaledTime - _clickableSince < _options.clickDelay)
        return;
    _clickableSince = _world.time().unscaledTime;
    const engine::ScreenRect rect = engine::ScreenRectOf(*button.gameObject());
    if (++_tapsOnClickable > kMaxTapsOnAButton || rect.width <= 0.0f || rect.height <= 0.0f) {
        _tapsOnClickable = kMaxTapsOnAButton + 1;
        _actions.push_back("cannot press " + id);
        engine::Debug::LogError("Test bot: a tap on the button '" + id + "' does not press it; the bot leaves it");
        return;
    }
    _actions.push_back("click " + id);
    // A revive plays its video behind the panel, which stays until it has paid.
    if (button.gameObject()->name() == "ReviveButton") _watching = true;
    Tap(engine::RectCenter(rect));
    _tappedNow = true;
}

bool TestBot::WaitOnLoadingScreen() {
    const ProgressLoading* screen = _world.FindObjectOfType<ProgressLoading>();
    if (!screen) return false;
    // The consent popup asks for an answer: a player accepts.
    for (auto* button : screen->gameObject()->GetComponentsInChildren<engine::Button>())
        if (button->gameObject()->name() == "AcceptButton" && button->interactable) {
            TapWhenClickable(*button, "loading/AcceptButton");
            break;
        }
    return true;
}

bool TestBot::OverAButton(engine::Vector2 screenPoint) const {
    for (const engine::Button* button : ButtonsOnCurrentPanel()) {
        const engine::ScreenRect rect = engine::ScreenRectOf(*button->gameObject());
        if (screenPoint.x >= rect.x && screenPoint.x <= rect.x + rect.width && screenPoint.y >= rect.y &&
            screenPoint.y <= rect.y + rect.height)
            return true;
    }
    return false;
}

std::vector<engine::Vector3> TestBot::AimPoints(EnemyPuppet& enemy) const {
    // The middle of the body first, as the eye judges a standing figure, then each body part: one the view meets
    // when the middle is covered (a corpse's arm, a crate's edge).
    std::vector<engine::Vector3> points;
    if (engine::Puppet* puppet = enemy.GetPupet()) {
        engine::Vector3 sum(0.0f);
        for (const engine::PuppetMuscle& muscle : puppet->muscles())
            if (engine::Rigidbody* part = muscle.part.Get()) points.push_back(part->transform()->position());
        for (const engine::Vector3& p : points) sum += p;
        if (!points.empty()) points.insert(points.begin(), sum / static_cast<float>(points.size()));
    }
    // A figure without a ragdoll (a drone) is where its body parts are.
    if (points.empty())
        for (const auto& ref : enemy.Rigs())
            if (const RigCompinent* part = ref.Get()) points.push_back(part->transform()->position());
    if (points.empty()) points.push_back(enemy.transform()->position() + engine::Vector3(0.0f, 1.0f, 0.0f));
    return points;
}

void TestBot::Fight() {
    if (_lossPending || _options.holdFire) return;
    // The enemies a player sees: the level's stations' own, and those of the registry (a boss's minions belong to
    // no station). The registry alone misses a level whose objects were hidden once, as a base visit does: an enemy
    // switched off and on again is not listed again.
    std::vector<EnemyPuppet*> targets;
    auto consider = [&targets](EnemyPuppet* enemy) {
        if (enemy && enemy->IsActivated() && enemy->HitPoints() > 0.0f &&
            std::find(targets.begin(), targets.end(), enemy) == targets.end())
            targets.push_back(enemy);
    };
    if (const GameSceneManager* scene = GameSceneManager::Instance())
        if (Level* level = scene->LoadLevel())
            if (PathManager* path = level->gameObject()->GetComponentInChildren<PathManager>())
                for (const engine::Ref<SpawnPoint>& station : path->Spawns())
                    if (const SpawnPoint* point = station.Get())
                        for (const engine::Ref<EnemyPuppet>& enemy : point->Enemys()) consider(enemy.Get());
    for (auto& ref : EnemyPuppet::EnemyPuppets()) consider(ref.Get());
    if (targets.empty()) return;
    // The planned loss, at the run's first fight.
    if (_plan && _plan->lose != BotRunPlan::Lose::Never && !_planLost) {
        _planLost = true;
        _lossPending = true;
        _actions.push_back(MyUtilites::EventNames::DEFEATE);
        ReadyResult(false);
        MyUtilites::EventManager::EmitEvent(MyUtilites::EventNames::DEFEATE);
        return;
    }
    // The test hook of a loss: the first fight is ended by a defeat; after the revive that fight is won and the next
    // one is ended by a defeat again. (A hostage is only ever killed by an enemy's strike.)
    if (_losingRun && ((_lossesThisRun == 0 && _activations == 1) || (_lossesThisRun == 1 && _activations >= 2))) {
        ++_lossesThisRun;
        _lossPending = true;
        _actions.push_back("DEFEATE");
        MyUtilites::EventManager::EmitEvent(MyUtilites::EventNames::DEFEATE);
        return;
    }
    if (_world.time().time < _nextTap) return;
    const GameSceneManager* scene = GameSceneManager::Instance();
    const engine::Camera* camera = scene ? scene->MainCamera() : nullptr;
    if (!camera) return;
    if (_rayMask == 0) {
        // The touch ray of the controller: every layer but the player and the bullets.
        _rayMask = engine::Physics::kDefaultRaycastLayers;
        for (const char* layer : {"PLAYER", "BULLET"})
            if (const int index = engine::LayerMask::NameToLayer(layer); index >= 0) _rayMask &= ~(1 << index);
    }
    // An enemy sent at a hostage is the first danger: a player deals with it first.
    std::stable_partition(targets.begin(), targets.end(), [](EnemyPuppet* enemy) {
        const engine::Transform* target = enemy->TargetMove();
        return target && target->gameObject()->GetComponent<Hostage>();
    });
    // A player taps an enemy they can see: one on the screen whose touch ray meets an enemy's body part first, never
    // a hostage, a wall or a corpse in the way.
    const engine::Vector3 eye = camera->transform()->position();
    const float width = static_cast<float>(camera->pixelWidth());
    const float height = static_cast<float>(camera->pixelHeight());
    const int enemyLayer = engine::LayerMask::NameToLayer("ENEMY");
    EnemyPuppet* aimed = nullptr;
    engine::Vector3 screen(0.0f);
    for (EnemyPuppet* enemy : targets) {
        for (const engine::Vector3& point : AimPoints(*enemy)) {
            const engine::Vector3 onScreen = camera->WorldToScreenPoint(point);
            if (onScreen.z <= 0.0f || onScreen.x < 0.0f || onScreen.x > width || onScreen.y < 0.0f ||
                onScreen.y > height)
                continue;
            // A player does not fire through the panel's own buttons (the leave button would leave the level).
            if (OverAButton(engine::Vector2(onScreen.x, onScreen.y))) continue;
            const engine::Vector3 to = point - eye;
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(eye, to, hit, glm::length(to) + 1.0f, _rayMask) && hit.collider &&
                hit.collider->gameObject()->layer() == enemyLayer) {
                aimed = enemy;
                screen = onScreen;
                break;
            }
        }
        if (aimed) break;
    }
    // None in the open: the rig turns toward the enemies by itself, and they move; wait for it.
    if (!aimed) return;
    _nextTap = _world.time().time + _options.tapInterval;
    _actions.push_back("tap " + aimed->gameObject()->name());
    // A touch lands on a whole pixel: the centre of the one under the point (rows counted from the top), so a run
    // with a window's mouse and one without aim alike.
    const float column = std::floor(screen.x) + 0.5f;
    const float row = height - (std::floor(height - screen.y) + 0.5f);
    Tap(engine::Vector2(column, row));
}

void TestBot::ReadyResult(bool won) {
    if (!_plan || !_options.ads) return;
    using Lose = BotRunPlan::Lose;
    using Win = BotRunPlan::Win;
    const bool loseVideo = _plan->lose == Lose::Revive || _plan->lose == Lose::Skip;
    const bool winVideo = _plan->win == Win::Coins || _plan->win == Win::Hammers;
    const bool missing = won ? winVideo && _plan->winVideo == BotVideo::Unavailable
                             : loseVideo && _plan->loseVideo == BotVideo::Unavailable;
    if (missing) MakeUnavailable(*_options.ads, platform::AdUnitKind::Rewarded);
    // The interstitial of the panel that ends the run.
    const bool ends = won || !RevivesAndGoesOn(*_plan);
    if (ends && !_plan->interstitial) MakeUnavailable(*_options.ads, platform::AdUnitKind::Interstitial);
}

bool TestBot::TapVideo(const std::string& buttonName, BotVideo outcome) {
    if (!TapOnCurrentPanel(buttonName)) return false;
    if (!_tappedNow) return true;
    _videoTapped = true;
    // Nothing plays when no video is ready.
    if (outcome == BotVideo::Unavailable) return true;
    _watching = true;
    _watchingSince = _world.time().unscaledTime;
    if (!_advertising.Get())
        if (Modules::Advertising::Advertising* ads = Modules::Advertising::Advertising::Instance()) {
            _advertising = ads;
            ads->OnRewardedAdHidden.AddKeyed(BotKey(), [this](bool) { _watching = false; });
        }
    // The tap clicks in a later frame: the show it asks for takes this script.
    using platform::AdEvent;
    if (_options.ads)
        _options.ads->QueueShow(platform::AdUnitKind::Rewarded,
                                outcome == BotVideo::Paid
                                    ? platform::AdScript{{AdEvent::Displayed}, {AdEvent::Reward}, {AdEvent::Hidden}}
                                    : platform::AdScript{{AdEvent::Displayed}, {AdEvent::Hidden}});
    return true;
}

void TestBot::PlannedLose() {
    using Lose = BotRunPlan::Lose;
    // The video plays over the panel; one that never closes (no video after all) is waited out.
    if (_watching && _world.time().unscaledTime - _watchingSince < kVideoButtonWait) return;
    _watching = false;
    // A loss past the planned one (the enemies reached the player after the revive): a player gives up.
    const Lose lose = _gameOvers == 1 ? _plan->lose : Lose::GiveUp;
    if ((lose == Lose::Revive || lose == Lose::Skip) && !_videoTapped &&
        TapVideo(lose == Lose::Revive ? "ReviveButton" : "SkipButton", _plan->loseVideo))
        return;
    // The offer counts down while its revive button shows.
    if (lose == Lose::Timeout && ShownOnCurrentPanel("ReviveButton")) return;
    // Given up, or no video to ask for, or it did not pay.
    TapOnCurrentPanel("GiveUpButton");
}

void TestBot::PlannedWin() {
    using Win = BotRunPlan::Win;
    if (_watching && _world.time().unscaledTime - _watchingSince < kVideoButtonWait) return;
    _watching = false;
    // The planned button may show only after the panel's count-up: it is waited for a while.
    const bool waiting = _world.time().unscaledTime - _panelSince < kVideoButtonWait;
    if (!_videoTapped) {
        switch (_plan->win) {
            case Win::Coins:
            case Win::Hammers:
                if (TapVideo(_plan->win == Win::Coins ? "CoinsButton" : "HammersButton", _plan->winVideo) || waiting)
                    return;
                break;
            case Win::Build:
                if (TapOnCurrentPanel("BuildButton") || waiting) return;
                break;
            case Win::Continue:
                break;
        }
    }
    if (!TapOnCurrentPanel("ContinueButton")) TapOnCurrentPanel("BuildButton");
}

void TestBot::Tap(engine::Vector2 screenPoint) {
    if (_options.tap)
        _options.tap(screenPoint);
    else
        engine::InputSystem::Of(_world).scripted().Tap(screenPoint);
}

void TestBot::VisitBase() {
    _baseVisit = BaseVisit::Inside;
    const double now = _world.time().unscaledTime;
    if (now < _nextBaseTap) return;
    auto* panel = _world.FindObjectOfType<LocationController>(true);
    LocationComponent* diorama = panel ? panel->Diorama() : nullptr;
    if (!diorama) return;
    const auto buttons = diorama->Buttons();
    for (SelectEntityButton* button : buttons)
        if (button->IsFilling()) return;
    _nextBaseTap = now + _options.clickDelay;
    for (SelectEntityButton* button : buttons) {
        if (!button->IsBuy()) continue;
        _actions.push_back("build " + std::to_string(button->LocationLevel()) + "/" + std::to_string(button->Id()));
        Tap(engine::RectCenter(engine::ScreenRectOf(*button->gameObject())));
        return;
    }
    // Nothing more to pay for: out by the continue button once it shows, else back.
    BuildButtonComponent* build = diorama->BuildButton();
    if (engine::GameObject* next = build ? build->ContinueButton() : nullptr; next && next->activeInHierarchy()) {
        _actions.push_back("leave base");
        Tap(engine::RectCenter(engine::ScreenRectOf(*next)));
        _baseVisit = BaseVisit::Done;
        return;
    }
    if (!TapOnCurrentPanel("BackButton")) _baseVisit = BaseVisit::Done;
}

void TestBot::Update() {
    if (!_attached) Attach();
    if (!_attached || Done()) return;
    if (WaitOnLoadingScreen()) return;
    auto* ui = Modules::UI::UI::Instance();
    if (!ui) return;
    using Ostrevan::PanelId;
    const auto panel = static_cast<PanelId>(ui->CurrentPanelId());
    switch (panel) {
        case PanelId::GameStart:
            if (_options.buyNoAds && !_buyTapped && Modules::Saves::Saves::PurchaseNoAds().Value() != 1 &&
                TapOnCurrentPanel("BuyButton")) {
                _buyTapped = !_actions.empty() && _actions.back() == "click 9/BuyButton";
                break;
            }
            if (_options.visitBase && _baseVisit == BaseVisit::Pending)
                TapOnCurrentPanel("BaseButton");
            else
                TapOnCurrentPanel("StartButton");
            break;
        case PanelId::Location:
            if (_baseVisit != BaseVisit::Done && !_plan)
                VisitBase();
            else
                TapOnCurrentPanel("BackButton");
            break;
        case PanelId::Gameplay:
            Fight();
            break;
        case PanelId::GameplayLose:
            if (_plan) {
                PlannedLose();
                break;
            }
            // No video to watch (the revive button waits for one): a player gives up.
            if (_options.holdFire || _lossesThisRun >= 2) {
                TapOnCurrentPanel("GiveUpButton");
            } else if (!TapOnCurrentPanel("ReviveButton") && !_watching) {
                TapOnCurrentPanel("GiveUpButton");
            }
            break;
        case PanelId::WinScreenUsual:
        case PanelId::WinScreenBoss:
        case PanelId::WinScrennBonus:
            if (_plan) {
                PlannedWin();
                break;
            }
            [[fallthrough]];
        default:
            // The boss win before the base was ever opened offers only the way to build.
            if (!TapOnCurrentPanel("ContinueButton")) TapOnCurrentPanel("BuildButton");
            break;
    }
}

} // namespace Zentrik
