// GameHost: one run of the game without a window — the world, the content registry, the scenes, the
// preference store, the analytics and attribution journal, the ad-mediation and purchase stand-ins, the
// connectivity probe, the remote configuration's address, the notifications file (<dataDir>/notifications.json)
// and, for a person, the rating dialog's review service, wired together and booted from the first scene of the
// build.
//
// It owns the on-demand asset loader the level flow loads its levels with. The headless runner is a GameHost
// stepped N frames; end-to-end tests make one in-process, so they can look
// at player values and singletons between frames. Loads are lockstep (a load finishes in the frame that asked
// for it), so the same data folder, seed and frame time give the same run. Only one host may live at a time
// (the engine's current world, the installed store and analytics are process-wide). Shutdown (or the
// destructor) destroys every object first, then saves the store.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/fake_ad_service.h"
#include "platform/services/fake_store.h"

namespace engine {
class World;
class Registry;
class SceneManager;
class AssetLoader;
} // namespace engine

namespace platform {
class PreferenceStore;
class AnalyticsJournal;
class ConnectivityService;
class NotificationsFile;
class ReviewService;
} // namespace platform

namespace Zentrik {

struct GameHostOptions {
    std::string dataDir;   // player values (prefs.sqlite) and the analytics journal (analytics.jsonl)
    std::string assetsDir; // content root
    std::uint64_t seed = 1;
    // A store to use instead of <dataDir>/prefs.sqlite (tests); not owned.
    platform::PreferenceStore* store = nullptr;
    // Loads finish in the frame that asked for them, so runs replay exactly; off, file reads run on a worker
    // and complete in a later frame (the benchmark measures frames that way).
    bool lockstepLoads = true;
    // How the ad-mediation stand-in serves the run, the consent state it reports, and the real seconds of its
    // rewarded videos.
    platform::AdFill adFill = platform::AdFill::Fill;
    platform::ConsentDialogState consent = platform::ConsentDialogState::DoesNotApply;
    double videoSeconds = 0.0;
    // A person answers the stand-in's advertisements (and the store's rating dialog) on screen (a desktop run
    // with a window and no bot).
    bool personAds = false;
    // How the purchase stand-in answers (a person at the window asks through its dialog), and the platform the
    // game believes it runs on (only the other phone platform restores purchases). Owned products are kept in
    // <dataDir>/purchases.json and come back at the next start.
    platform::StoreAnswer purchases = platform::StoreAnswer::Confirm;
    platform::RuntimePlatform platform = platform::RuntimePlatform::LinuxPlayer;
    // The public page the connectivity probe checks; "" runs without a probe (never connected).
    std::string probeUrl = "";
    // The remote configuration's address in place of the configured one; "" fetches nothing (the default, so
    // in-process runs stay off the network), nullopt keeps the configured address.
    std::optional<std::string> configUrl = std::string();
};

class GameHost {
public:
    explicit GameHost(GameHostOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Loads the first scene of the build; false (with the error logged) when it cannot.
    bool Boot();
    // One frame of dt seconds.
    void Step(float dtSeconds);
    // Destroys every object, then saves the store and detaches the platform. Safe to call twice.
    void Shutdown();

    engine::World& world() { return *_world; }
    platform::PreferenceStore& store() { return *_store; }
    // The run's ad-mediation stand-in.
    platform::FakeAdService& ads() { return *_ads; }
    // The run's purchase stand-in.
    platform::FakeStore& purchases() { return *_purchases; }

private:
    GameHostOptions _options;
    std::unique_ptr<engine::World> _world;
    std::unique_ptr<engine::Registry> _registry;
    std::unique_ptr<engine::SceneManager> _scenes;
    std::unique_ptr<engine::AssetLoader> _loader;
    std::unique_ptr<platform::PreferenceStore> _ownedStore;
    platform::PreferenceStore* _store = nullptr;
    std::unique_ptr<platform::AnalyticsJournal> _journal;
    std::unique_ptr<platform::FakeAdService> _ads;
    std::unique_ptr<platform::FakeStore> _purchases;
    std::unique_ptr<platform::ConnectivityService> _probe;
    std::unique_ptr<platform::NotificationsFile> _notifications;
    std::unique_ptr<platform::ReviewService> _review;
    bool _shutDown = false;
};

} // namespace Zentrik
