/*
 * Builds one run in the constructor, advances it with Step and takes it apart in Shutdown. The
 * world and the registry come first, because the scene manager, the loader and the service clocks
 * depend on them. Services are then created and installed in process-wide slots that game code
 * reads, with scenes and loader built last. Boot loads the first scene before the first Step.
 * Shutdown destroys the world's objects while the services are still installed, saves the store,
 * and empties a service's slot before freeing the service behind it.
 */
#include "game/game_host.h"

#include "engine/assets/asset_loader.h"
#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/input/input.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "engine/runtime/scene_manager.h"
#include "engine/runtime/world.h"
#include "game/core/game_config.h"
#include "game/core/saves.h"
#include "game/game_types.h"
#include "game/services/banner_status.h"
#include "game/services/game_system.h"
#include "game/services/vibration_config.h"
#include "game/services/iap_shop.h"
#include "platform/prefs/sqlite_preference_store.h"
#include "platform/services/analytics_journal.h"
#include "platform/services/connectivity.h"
#include "platform/services/notifications.h"
#include "platform/services/review.h"

namespace Zentrik {

GameHost::GameHost(GameHostOptions options) : _options(std::move(options)) {
    engine::Random::InitState(_options.seed);
    engine::Application::SetPersistentDataPath(_options.dataDir);
    engine::Application::SetAssetsPath(_options.assetsDir);
    engine::Application::SetLockstepLoads(_options.lockstepLoads);

    _world = std::make_unique<engine::World>();
    engine::World::SetCurrent(_world.get());
    _registry = std::make_unique<engine::Registry>();
    engine::Registry::SetCurrent(_registry.get());
    // Both type sets have to be registered before the scene manager and the loader below read
    // content through this registry.
    engine::RegisterEngineTypes(*_registry);
    RegisterGameTypes(*_registry);

    if (_options.store) {
        // An injected store stays the caller's: _ownedStore is left null, so the host does not
        // free it, though Shutdown still saves it.
        _store = _options.store;
    } else {
        _ownedStore = platform::SqlitePreferenceStore::Open(_options.dataDir + "/prefs.sqlite");
        _store = _ownedStore.get();
    }
    platform::SetPrefs(_store);
    // The clocks below capture the raw pointer, not _world: reset() nulls the unique_ptr before
    // the world's destructor runs, and an OnDestroy may still send an event that asks for a stamp.
    engine::World* world = _world.get();
    _journal = std::make_unique<platform::AnalyticsJournal>(_options.dataDir, [world] {
        return platform::AnalyticsStamp{world->time().frameCount, world->time().time};
    });
    platform::SetAnalytics(_journal.get());
    platform::SetAttribution(_journal.get());
    _ads = std::make_unique<platform::FakeAdService>();
    _ads->ConfigureRun(_options.adFill, _options.consent, _options.videoSeconds);
    _ads->SetPersonAnswers(_options.personAds);
    // Ads are timed by unscaledTime, while the journal stamps events with the scaled time, so a
    // changed time scale stretches one and not the other.
    _ads->SetClock([world] { return platform::AdServiceTime{world->time().frameCount, world->time().unscaledTime}; });
    platform::SetAdMediation(_ads.get());
    _purchases = std::make_unique<platform::FakeStore>();
    _purchases->SetEntry(
        IAPShop::kProductIDNonConsumable,
        {true, platform::ProductMetadata{"No Ads", "Removes every advertisement", "$1.99", 1.99, "USD"}});
    _purchases->SetRedeliverOwnedAtInit(true);
    if (!_options.dataDir.empty()) _purchases->SetOwnedFile(_options.dataDir + "/purchases.json");
    _purchases->ConfigureRun(_options.purchases);
    platform::SetPurchasing(_purchases.get());
    platform::SetCurrentPlatform(_options.platform);
    if (!_options.probeUrl.empty()) {
        _probe = std::make_unique<platform::HttpConnectivityProbe>(
            platform::HttpConnectivityProbe::Settings{_options.probeUrl});
        platform::SetConnectivity(_probe.get());
    }
    Ostrevan::GameConfig::SetUrlOverride(_options.configUrl);
    _notifications = std::make_unique<platform::NotificationsFile>(_options.dataDir);
    platform::SetNotifications(_notifications.get());
    // Without a person no review service is installed here; Shutdown clears the slot in either
    // case.
    if (_options.personAds) {
        _review = std::make_unique<platform::PromptReview>();
        platform::SetReview(_review.get());
    }
    _scenes = std::make_unique<engine::SceneManager>(*_world, _options.assetsDir, *_registry);
    _loader = std::make_unique<engine::AssetLoader>(*_world, _options.assetsDir, *_registry);
    // Input phases and the (null) renderer run from the first frame; physics and animation start with their
    // first body or animator.
    engine::InputSystem::Of(*_world);
    engine::RenderSystem::Of(*_world);
}

GameHost::~GameHost() { Shutdown(); }

bool GameHost::Boot() {
    std::string first = _scenes->SceneNameAt(0);
    if (first.empty()) {
        engine::Debug::LogError("The build lists no scene to start with");
        return false;
    }
    return _scenes->LoadSceneNow(first);
}

// Not to be called after Shutdown, which leaves _world and _notifications null. The flush follows
// the world's step so that it covers what objects asked for in this same frame.
void GameHost::Step(float dtSeconds) {
    _world->Step(dtSeconds);
    _notifications->Flush();
}

void GameHost::Shutdown() {
    // The destructor calls this again after an explicit Shutdown. Without the flag, destroying an
    // old host would empty the slots that a newer host had filled since.
    if (_shutDown) return;
    _shutDown = true;
    _scenes.reset();
    // The loader's instances are world objects; it goes before them, as its header asks for its world.
    _loader.reset();
    // Objects go first: their OnDestroy may still change player values or send events.
    _world.reset();
    // After the world is gone, so that values written in an OnDestroy are part of the save.
    _store->Save();
    // From here a slot is set to null before its service is freed, so the process-wide accessors
    // are not left with a dangling pointer.
    platform::SetAnalytics(nullptr);
    platform::SetAttribution(nullptr);
    _journal.reset();
    platform::SetAdMediation(nullptr);
    _ads.reset();
    platform::SetPurchasing(nullptr);
    _purchases.reset();
    platform::SetCurrentPlatform(platform::RuntimePlatform::LinuxPlayer);
    platform::SetConnectivity(nullptr);
    _probe.reset();
    Ostrevan::GameConfig::SetUrlOverride(std::nullopt);
    platform::SetNotifications(nullptr);
    _notifications.reset();
    platform::SetReview(nullptr);
    _review.reset();
    // The registry of player values and the service holder belong to this run.
    Modules::Saves::Saves::ResetForTests();
    Ostrevan::GameSystem::ResetForTests();
    Ostrevan::BannerStatus::ResetForTests();
    Ostrevan::VibrationConfig::ResetForTests();
    engine::QualitySettings::ResetForTests();
    // _ownedStore is not freed here, so store() still works after Shutdown for as long as the host
    // lives; world() does not.
    platform::SetPrefs(nullptr);
    // The current registry is cleared only while it is still this host's, so one installed by
    // somebody else stays.
    if (engine::Registry::Current() == _registry.get()) engine::Registry::SetCurrent(nullptr);
    _registry.reset();
}

} // namespace Zentrik
