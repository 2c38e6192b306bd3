/*
 * A coroutine fills the bar while Update waits for two independent conditions, the finished bar
 * and the settled privacy question, which may come in either order. Start subscribes to the hub
 * and launches the coroutine. _started and _listening record how far Start got, so OnDestroy
 * writes the save and drops the listeners only where that applies.
 */
#include "game/level/progress_loading.h"

#include <algorithm>

#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/saves.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"
#include "game/services/analytics_adapter.h"
#include "game/services/game_system.h"
#include "game/services/privacy_policy.h"
#include "platform/services/analytics.h"

namespace Zentrik {
namespace {

using Modules::Saves::Saves;

// The listeners are lambdas, so OnDestroy finds them again by this key, built from the same screen
// pointer.
engine::ListenerKey PrivacyKey(const ProgressLoading* screen) { return engine::ListenerKey::Tagged(screen); }

bool LevelReady() {
    const GameSceneManager* manager = GameSceneManager::Instance();
    return manager && manager->LoadLevel();
}

} // namespace

void ProgressLoading::Start() {
    // A start-up that stopped reads no player value any more.
    if (engine::Application::isStopped()) return;
    _started = true;
    if (!_parentCanvas)
        engine::Debug::LogError("ProgressLoading on '" + gameObject()->name() + "': _parentCanvas is missing");
    if (Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance()) {
        hub->ListenPrivacy(
            PrivacyKey(this), [this] { OpenPrivacy(); }, [this] { NonePrivacy(); }, engine::LifeOf(this));
        _listening = true;
    }
    // Reads GameFirstStart while it still holds the value of earlier runs; OnDestroy sets it to 1
    // later.
    Ostrevan::GameSystem::Instance().AnalyticsAdapter().TechnicalEvent(kStepLoading,
                                                                       Saves::GameFirstStart().Value() == 0);
    platform::Analytics().Flush();
    StartCoroutine(FillRoutine());
}

void ProgressLoading::Update() {
    if (!isLoad || !(Ostrevan::IsPrivacyAccepted() || isDoesNotApply)) return;
    if (engine::GameObject* canvas = _parentCanvas.Get()) canvas->SetActive(false);
}

void ProgressLoading::OnDestroy() {
    if (!_started) return;
    Saves::GameFirstStart().SetValue(1);
    if (!_listening) return;
    _listening = false;
    if (Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance()) hub->StopListeningPrivacy(PrivacyKey(this));
}

void ProgressLoading::OpenPrivacy() { Ostrevan::AskPrivacyConsent(_privacyPolicy.Get()); }

engine::Routine ProgressLoading::FillRoutine() {
    // A time of 0 or less has nothing to fill by: the bar is full at once.
    float t = 0.0f;
    // The check for a positive time stands first to keep the division from running with 0. With
    // the defaults, 3 seconds and 0.9, the loop ends after about 2.7 seconds, or sooner once a
    // level is ready.
    while (_approximatelyTimeLoad > 0.0f && t / _approximatelyTimeLoad < _maxLoad && !LevelReady()) {
        t += world()->time().deltaTime;
        SetFill(t / _approximatelyTimeLoad);
        co_await engine::EndOfFrame();
    }
    SetFill(1.0f);
    co_await engine::WaitForSeconds(kLoadedDelaySeconds);
    isLoad = true;
}

// One long frame can overshoot: 3.3 of 3 seconds gives 1.1, which is clamped to 1.
void ProgressLoading::SetFill(float fill) {
    _fill = std::clamp(fill, 0.0f, 1.0f);
    if (engine::Image* image = _image.Get()) image->fillAmount = _fill;
}

} // namespace Zentrik
