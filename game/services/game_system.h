// GameSystem: the lazily created global holder of the service facades and the tuning asset.
//
// Instance() creates the holder on first use; creating it creates the analytics facade, then the advertising
// facade, which starts the ad service, so whoever touches it first starts the services (normally start-up).
// The tuning asset is not owned here: start-up loads it, keeps it alive for the whole run and hands it over
// with SetGameSettings before anything touches Saves, whose creation reads it (from GameSettings::Current(),
// so core never reaches up to the services). Main thread only.
// Do not cache the GameSettings pointer across ResetForTests.
#pragma once

#include <memory>

#include "game/core/game_settings.h"

namespace Ostrevan {

class AnalyticsAdapter;
class AdvertisingAdapter;

class GameSystem {
public:
    // The one holder, created on first use.
    static GameSystem& Instance();
    // Drops the holder and the run's settings; the next Instance() creates a fresh one without settings.
    // Tests only.
    static void ResetForTests();

    // The analytics facade, created with the holder.
    Ostrevan::AnalyticsAdapter& AnalyticsAdapter() { return *_analyticsAdapter; }
    // The advertising facade, created with the holder right after the analytics facade.
    Ostrevan::AdvertisingAdapter& AdvertisingAdapter() { return *_advertisingAdapter; }

    // The tuning asset, or null until start-up has set it (GameSettings::Current()).
    const Ostrevan::GameSettings* GameSettings() const { return Ostrevan::GameSettings::Current(); }
    // Stores the asset as the run's (what start-up does directly); it must outlive every later reader.
    void SetGameSettings(const Ostrevan::GameSettings* gameSettings) {
        Ostrevan::GameSettings::SetCurrent(gameSettings);
    }
    // Same as SetGameSettings.
    void Init(const Ostrevan::GameSettings* gameSettings) { SetGameSettings(gameSettings); }

    GameSystem(const GameSystem&) = delete;
    GameSystem& operator=(const GameSystem&) = delete;
    ~GameSystem();

private:
    GameSystem();

    std::unique_ptr<Ostrevan::AnalyticsAdapter> _analyticsAdapter;
    std::unique_ptr<Ostrevan::AdvertisingAdapter> _advertisingAdapter;
};

} // namespace Ostrevan
