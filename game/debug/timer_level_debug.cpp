/*
 * Counts the level's time between hub events and hands the whole seconds to LevelSeconds. A start
 * or a revive opens a stretch by setting _lastTime and _isStartTimer, a loss banks the elapsed
 * time in _lastTimeLose, and a win or a reload logs the result and clears the bank. In between,
 * Update derives minutes, seconds and tenths from the unscaled clock. Nothing counts until Start
 * has subscribed and a start or restore event has come.
 */
#include "game/debug/timer_level_debug.h"

#include <cmath>
#include <cstdio>

#include "engine/runtime/application.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui.h"
#include "game/core/console.h"
#include "game/level/game_events.h"
#include "game/level/game_manager.h"
#include "game/level/level.h"
#include "game/level/level_seconds.h"

namespace Ostrevan {
namespace {

constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

} // namespace

int TimerLevelDebug::SecondsLevel = 0;

double TimerLevelDebug::Now() const { return world()->time().unscaledTime; }

void TimerLevelDebug::Start() {
    // The lambda captures nothing and reads the static, so the source stays valid after this
    // component is destroyed.
    LevelSeconds::SetSource([] { return SecondsLevel; });
    if (engine::Text* text = _text.Get()) {
        constexpr bool show = engine::Application::kDevelopmentBuild;
        engine::GameObject* label = text->gameObject();
        // Deactivating the object that carries the timer would stop it, and the analytics need it in every build.
        if (transform()->IsChildOf(label->transform()))
            text->SetEnabled(show);
        else
            label->SetActive(show);
    }
    _lastTime = Now();
    GameEvents* hub = GameEvents::Instance();
    // Without a hub no handler is added and the timer stands still; _subscribed keeps a second
    // call from adding the handlers twice.
    if (!hub || _subscribed) return;
    _subscribed = true;
    hub->OnGameStart.Add(this, &TimerLevelDebug::OnLevelStart);
    hub->OnGameWin.Add(this, &TimerLevelDebug::OnLevelWin);
    hub->OnGameOver.Add(this, &TimerLevelDebug::OnLevelLose);
    hub->OnReloadGame.Add(this, &TimerLevelDebug::OnLevelEnd);
    hub->OnRestoreGame.Add(this, &TimerLevelDebug::OnLevelRestore);
}

void TimerLevelDebug::OnDestroy() {
    if (!_subscribed) return;
    _subscribed = false;
    GameEvents* hub = GameEvents::Instance();
    // The hub may be gone before this component is destroyed.
    if (!hub) return;
    hub->OnGameStart.Remove(this, &TimerLevelDebug::OnLevelStart);
    hub->OnGameWin.Remove(this, &TimerLevelDebug::OnLevelWin);
    hub->OnGameOver.Remove(this, &TimerLevelDebug::OnLevelLose);
    hub->OnReloadGame.Remove(this, &TimerLevelDebug::OnLevelEnd);
    hub->OnRestoreGame.Remove(this, &TimerLevelDebug::OnLevelRestore);
}

void TimerLevelDebug::Update() {
    if (!_isStartTimer) return;
    // The running stretch plus the time banked at the last loss: lost at 20.5 s, the timer reads
    // 23.5 three seconds after the revive, however long the lose panel stood open.
    _timer = static_cast<float>(Now() - _lastTime + _lastTimeLose);
    _minutes = static_cast<int>(std::floor(_timer / 60.0f));
    _seconds = static_cast<int>(std::floor(_timer - static_cast<float>(_minutes * 60)));
    const int total = _minutes * 60 + _seconds;
    // For 83.47 s: 1 minute, 23 seconds, total 83, then floor(834.7 - 830) = 4 tenths, shown as
    // "1:23:4".
    _miliseconds = std::floor(_timer * 10.0f - static_cast<float>(total * 10));
    SecondsLevel = total;
    engine::Text* text = _text.Get();
    if (!text) return;
    // Below 26 s the colour is left alone: OnLevelStart made it white, and a revive goes on from
    // the banked time, so the colour need not go back.
    if (total >= 35)
        text->color = kRed;
    else if (total >= 26)
        text->color = kYellow;
    text->text = Format();
}

std::string TimerLevelDebug::Format() const {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%d:%02d:%d", _minutes, _seconds, static_cast<int>(_miliseconds));
    return buffer;
}

void TimerLevelDebug::OnLevelStart(LevelType) {
    _isStartTimer = true;
    _lastTime = Now();
    if (engine::Text* text = _text.Get()) text->color = kWhite;
    _lastTimeLose = 0.0f;
}

void TimerLevelDebug::OnLevelLose(int) {
    _lastTimeLose = _timer;
    _isStartTimer = false;
}

void TimerLevelDebug::OnLevelRestore() {
    _isStartTimer = true;
    // _lastTimeLose is kept, unlike in OnLevelStart, so the count goes on from the banked time.
    _lastTime = Now();
}

void TimerLevelDebug::OnLevelWin(LevelType) { OnLevelEnd(); }

// Runs on a win and again if OnReloadGame follows; _minutes and _seconds are not cleared, so the
// second pass stores the same time.
void TimerLevelDebug::OnLevelEnd() {
    std::string levelName;
    if (engine::GameObject* tagged = world()->FindWithTag("LEVEL"))
        if (tagged->GetComponent<Zentrik::Level>()) {
            levelName = Zentrik::WithoutCopySuffix(tagged->name());
        }
    engine::Text* text = _text.Get();
    Console::Print("Game Timer: " + levelName + " " + (text ? text->text : Format()), LogType::Log);
    SecondsLevel = _minutes * 60 + _seconds;
    _isStartTimer = false;
    _lastTime = Now();
    _lastTimeLose = 0.0f;
}

} // namespace Ostrevan
