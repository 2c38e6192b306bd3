/*
 * Starts the attribution service through a chain of components: a coroutine waits, creates a child
 * object and adds the component whose waking makes the service call. Separately, development
 * builds subscribe to both currencies' change events under a key made from the listening
 * component, so its teardown removes exactly its own handlers.
 */
#include "game/services/apps_flyer_manager.h"

#include "engine/assets/registry.h"
#include "engine/runtime/application.h"
#include "engine/runtime/world.h"
#include "game/core/console.h"
#include "game/core/saves.h"
#include "platform/services/attribution.h"

namespace Ostrevan {
namespace {

using Modules::Saves::Saves;

engine::ListenerKey Key(const LogEvents* owner) { return engine::ListenerKey::Tagged(owner); }

} // namespace

void AppsFlyerManager::Start() { StartCoroutine(StartAttribution()); }

// Restricted and NotDetermined start nothing; a denied answer counts the same as an authorised
// one.
void AppsFlyerManager::ConsentViewDidEvent(TrackingStatus status) {
    if (status == TrackingStatus::Denied || status == TrackingStatus::Authorized) StartCoroutine(StartAttribution());
}

engine::Routine AppsFlyerManager::StartAttribution() {
    co_await engine::WaitForSeconds(kStartDelaySeconds);
    engine::GameObject* object = world()->CreateGameObject("AppsFlyer");
    // False drops the world pose instead of preserving it. The component is added last, so the
    // object is already in place when it wakes.
    object->transform()->SetParent(transform(), false);
    object->transform()->SetLocalPosition(engine::Vector3(0.0f));
    object->AddComponent<AppsFlyerObject>();
}

void AppsFlyerObject::Awake() { platform::Attribution().Start(); }

void LogEvents::Start() {
    // A start-up that stopped in this frame (no tuning asset, so no player values) runs nothing on; release builds
    // print nothing to listen for.
    if (!engine::Application::kDevelopmentBuild || engine::Application::isStopped()) return;
    Saves::SoftCurrency().OnChanged.AddKeyed(
        Key(this),
        [](int value) {
            Console::Print("SoftCurrency added: " + std::to_string(value) +
                           " total: " + std::to_string(Saves::SoftCurrency().Value()));
        },
        engine::LifeOf(this));
    Saves::HardCurrency().OnChanged.AddKeyed(
        Key(this),
        [](int value) {
            Console::Print("HardCurrency added: " + std::to_string(value) +
                           " total: " + std::to_string(Saves::HardCurrency().Value()));
        },
        engine::LifeOf(this));
    // Set only after both subscriptions, so it stays false when Start returned early.
    _listening = true;
}

void LogEvents::OnDestroy() {
    // Without this check a release build or a stopped start-up would reach for Saves here,
    // although Start never subscribed to anything.
    if (!_listening) return;
    _listening = false;
    Saves::SoftCurrency().OnChanged.RemoveAll(Key(this));
    Saves::HardCurrency().OnChanged.RemoveAll(Key(this));
}

void RegisterAttributionTypes(engine::Registry& registry) {
    registry.Component<AppsFlyerManager>("AppsFlyerManager");
    registry.Component<AppsFlyerObject>("AppsFlyerObject");
    registry.Component<LogEvents>("LogEvents");
}

} // namespace Ostrevan
