/*
 * Runs the start-up sequence of the loading scene: load the settings, give them to GameSystem,
 * touch the saved player values, report the start and then wait for the game scene. Start does all
 * of this in one pass except the wait, which it leaves to the HandOver routine. The settings must
 * be in place before the first use of Saves, so a failed load ends the sequence early.
 */
#include "game/level/initialize.h"

#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "game/core/saves.h"
#include "game/level/game_scene_manager.h"
#include "game/level/rewrite_weapon_save.h"
#include "game/services/analytics_adapter.h"
#include "game/services/game_system.h"
#include "platform/services/analytics.h"

namespace Ostrevan {
namespace {

using Modules::Saves::Saves;

// The tuning asset lives for the whole run: GameSystem and every reader keep a plain pointer to it, and the
// loading scene (with this component) may be gone long before the last reader.
std::unique_ptr<const GameSettings>& RunSettings() {
    // A function-local static is built on the first call and lives until the program exits, so its
    // content does not depend on any component.
    static std::unique_ptr<const GameSettings> settings;
    return settings;
}

} // namespace

void Initialize::Start() {
    const std::string where = "Initialize on '" + gameObject()->name() + "'";
    std::string error;
    // An unset file skips the load and also gives an empty optional, so both failures meet in the
    // branch below; only the message tells them apart.
    std::optional<GameSettings> settings =
        _settings.empty() ? std::nullopt
                          : GameSettings::LoadFromFile(engine::Application::assetsPath() + "/" + _settings.path, &error);
    if (!settings) {
        // Four player values take their defaults from the settings: nothing may run on without them.
        engine::Application::Stop(where + ": _settings: " + (_settings.empty() ? "not set" : error) +
                                  "; start-up stops before the player values are read");
        return;
    }

    platform::SecondAnalytics().Initialize();

    GameSystem& system = GameSystem::Instance();
    auto& kept = RunSettings();
    auto loaded = std::make_unique<const GameSettings>(*settings);
    // The system gets the new pointer before the move below frees any settings kept from an
    // earlier Start, so it is not left pointing at a deleted object in between.
    system.SetGameSettings(loaded.get());
    kept = std::move(loaded);

    Saves::SelectedTryGunItem().SetValue("");

    AnalyticsAdapter& analytics = system.AnalyticsAdapter();
    analytics.InitNotification();

    const std::string version = engine::Application::version();
    if (Saves::IsFirstApplicationStart()) {
        analytics.TechnicalEvent("01_initialize", true);
        platform::Analytics().Flush();
        Saves::SelectedStoreItem().SetValue(_selectedPlayer);
        Saves::ApplicationVersion().SetValue(version);
    } else {
        // Any difference counts, not only a newer version: stored "1.2" with "1.1" running also
        // leads to the rewrite.
        const bool versionChanged = Saves::ApplicationVersion().Value() != version;
        analytics.TechnicalEvent("01_initialize", false);
        platform::Analytics().Flush();
        if (versionChanged) {
            auto* rewrite = GetComponent<Modules::Store::ReWriteWeaponSave>();
            if (!rewrite) {
                engine::Debug::LogError(where + ": no ReWriteWeaponSave on the object; the weapons are not "
                                                "rewritten and the new version is not stored");
            } else if (rewrite->ReWriteWeaponSaves()) {
                // Stored only after a successful rewrite. If the rewrite fails, the old version
                // stays, still differs at the next start, and the rewrite is tried again.
                Saves::ApplicationVersion().SetValue(version);
            }
        }
    }

    StartCoroutine(HandOver());
}

// There is no time limit: the routine looks again each frame for as long as the manager is null.
engine::Routine Initialize::HandOver() {
    while (!Zentrik::GameSceneManager::Instance()) co_await engine::NextFrame();
    Zentrik::GameSceneManager::Instance()->RunOn();
}

} // namespace Ostrevan
