#include "game/debug/test_bot.h"

#include "engine/runtime/action.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui.h"
#include "game/core/event_manager.h"
#include "game/core/panel.h"
#include "game/core/panel_id.h"
#include "game/core/panel_manager.h"
#include "game/enemies/enemy_puppet.h"
#include "game/level/game_events.h"

namespace Zentrik {
namespace {

int botTag = 0;
engine::ListenerKey BotKey() { return engine::ListenerKey::Tagged(&botTag); }

} // namespace

TestBot::TestBot(engine::World& world, TestBotOptions options) : _world(world), _options(options) {}

TestBot::~TestBot() {
    if (auto* hub = Ostrevan::GameEvents::Instance()) {
        hub->OnGameStart.RemoveAll(BotKey());
        hub->OnGameWin.RemoveAll(BotKey());
        hub->OnLoseClosed.RemoveAll(BotKey());
        hub->OnGameOver.RemoveAll(BotKey());
        hub->OnReloadGame.RemoveAll(BotKey());
        MyUtilites::EventManager::StopListening("ACTIVATED_SPAWN_POINT", BotKey());
    }
}

void TestBot::Attach() {
    auto* hub = Ostrevan::GameEvents::Instance();
    if (!hub) return;
    _attached = true;
    hub->OnGameStart.AddKeyed(BotKey(), [this](Ostrevan::LevelType) { OnRunStarted(); });
    hub->OnGameWin.AddKeyed(BotKey(), [this](Ostrevan::LevelType) { _winPending = true; });
    // Giving up raises OnReloadGame from inside OnLoseClosed, before this listener runs: count it here.
    hub->OnLoseClosed.AddKeyed(BotKey(), [this] {
        ++_losses;
        ++_results;
        _actions.push_back("result lose");
    });
    MyUtilites::EventManager::StartListening("ACTIVATED_SPAWN_POINT", BotKey(),
                                             [this](const MyUtilites::EventData&) { ++_activations; });
    // A result counts once its chain of panels has closed: the hub then goes back to the start panel.
    hub->OnReloadGame.AddKeyed(BotKey(), [this] {
        if (!_winPending) return;
        _winPending = false;
        ++_wins;
        ++_results;
        _actions.push_back("result win");
    });
    hub->OnGameOver.AddKeyed(BotKey(), [this](int) { _lossPending = false; });
}

void TestBot::OnRunStarted() {
    ++_runs;
    _losingRun = _options.loseEvery > 0 && _runs % _options.loseEvery == 0;
    _lossesThisRun = 0;
    _activations = 0;
    _lossPending = false;
    _nextKill = _world.time().time + _options.killInterval;
}

bool TestBot::ClickOnCurrentPanel(const std::string& buttonName) {
    auto* ui = Modules::UI::UI::Instance();
    if (!ui) return false;
    const int current = ui->CurrentPanelId();
    for (engine::GameObject* root : _world.AllRoots()) {
        for (auto* panel : root->GetComponentsInChildren<Ostrevan::Panel>()) {
            if (panel->Id() != current) continue;
            for (auto* button : panel->gameObject()->GetComponentsInChildren<engine::Button>()) {
                if (button->gameObject()->name() != buttonName || !button->interactable) continue;
                // A button counts as clickable from the first frame the bot sees it so; the click comes later,
                // as a person's would.
                const std::string id = std::to_string(current) + "/" + buttonName;
                if (_clickable != id) {
                    _clickable = id;
                    _clickableSince = _world.time().unscaledTime;
                    return true;
                }
                if (_world.time().unscaledTime - _clickableSince < _options.clickDelay) return true;
                _clickable.clear();
                _actions.push_back("click " + id);
                button->Click();
                return true;
            }
        }
    }
    return false;
}

void TestBot::Fight() {
    if (_lossPending) return;
    EnemyPuppet* target = nullptr;
    for (auto& ref : EnemyPuppet::EnemyPuppets()) {
        if (auto* enemy = ref.Get(); enemy && enemy->IsActivated() && enemy->HitPoints() > 0.0f) {
            target = enemy;
            break;
        }
    }
    if (!target) return;
    // The test hook of a loss: the first fight is ended by an enemy reaching the player; after the revive that
    // fight is won and the next one is ended by a killed hostage.
    if (_losingRun && ((_lossesThisRun == 0 && _activations == 1) || (_lossesThisRun == 1 && _activations >= 2))) {
        const char* reason = _lossesThisRun == 0 ? "DEFEATE" : "KILL_HOSTAGE";
        ++_lossesThisRun;
        _lossPending = true;
        _actions.push_back(reason);
        MyUtilites::EventManager::EmitEvent(reason);
        return;
    }
    if (_world.time().time < _nextKill) return;
    _nextKill = _world.time().time + _options.killInterval;
    _actions.push_back("kill " + target->gameObject()->name());
    target->Kill();
}

void TestBot::Update() {
    if (!_attached) Attach();
    if (!_attached || Done()) return;
    auto* ui = Modules::UI::UI::Instance();
    if (!ui) return;
    using Ostrevan::PanelId;
    const auto panel = static_cast<PanelId>(ui->CurrentPanelId());
    switch (panel) {
    case PanelId::GameStart:
        ClickOnCurrentPanel("StartButton");
        break;
    case PanelId::Gameplay:
        Fight();
        break;
    case PanelId::GameplayLose:
        ClickOnCurrentPanel(_lossesThisRun >= 2 ? "GiveUpButton" : "ReviveButton");
        break;
    default:
        ClickOnCurrentPanel("ContinueButton");
        break;
    }
}

} // namespace Zentrik
