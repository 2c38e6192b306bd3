// Shared set-up for tests of the game-event hub and the panels around it: player values over an in-memory store,
// tuning values with the trial-weapon and chest-room thresholds, a world with the event bus and the hub, and one
// flow log in which analytics events, flushes, bus emits and panel openings appear in the order they happened.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/runtime/application.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/panel_manager.h"
#include "game/level/game_events.h"
#include "platform/services/analytics.h"
#include "tests/game/prefs_fixture.h"

namespace zentrik_test {

// Reports every analytics call to the flow log ("analytics level_start", "flush") and records it.
class FlowAnalytics final : public platform::AnalyticsService {
public:
    explicit FlowAnalytics(std::vector<std::string>& log) : _log(log) {}
    void LogEvent(const std::string& name) override {
        _log.push_back("analytics " + name);
        recording.LogEvent(name);
    }
    void LogEvent(const std::string& name, const platform::AnalyticsParams& params) override {
        _log.push_back("analytics " + name);
        recording.LogEvent(name, params);
    }
    void Flush() override {
        _log.push_back("flush");
        recording.Flush();
    }

    platform::RecordingAnalytics recording;

private:
    std::vector<std::string>& _log;
};

class HubFixture : public PrefsFixture {
protected:
    // Trial offer at 2 ordinary wins, then every 5; chest room from 3 ordinary wins.
    static Ostrevan::GameSettings HubSettings() {
        nlohmann::json json = {
            {"_giftTimeClose", 3.0},     {"_openCountWeapon", 2},   {"_openCountChestRoom", 3},
            {"_tryGunVisible", 5},       {"_tryGunVisibleStart", 2}, {"_interstitialLevelcomplete", 2},
            {"_maxLevelUpgrade", 30},    {"_basedBuyDamage", 100},  {"_basedBuySpeed", 100},
            {"_basedBuyIncome", 100},    {"_ratioUpgrade", 1.25},   {"_coeffMinDamage", 0.5},
            {"_coeffUpgradeFireSpeed", 0.02}, {"_coeffUpgradeIncam", 0.1},
        };
        std::string error;
        auto settings = Ostrevan::GameSettings::FromJson(json, &error);
        EXPECT_TRUE(settings.has_value()) << error;
        return settings.value_or(Ostrevan::GameSettings{});
    }

    void SetUp() override {
        PrefsFixture::SetUp();
        engine::Application::SetAssetsPath(ZENTRIK_ASSETS_DIR);
        UseSettings(settings);
        platform::SetAnalytics(&analytics);
        world = std::make_unique<engine::World>();
        world->CreateGameObject("EventManager")->AddComponent<MyUtilites::EventManager>();
        MyUtilites::EventManager::SetEmitObserver(
            [this](const std::string& name, const MyUtilites::EventData&) { log.push_back("emit " + name); });
        hub = world->CreateGameObject("GameEvents")->AddComponent<Ostrevan::GameEvents>();
    }

    void TearDown() override {
        MyUtilites::EventManager::SetEmitObserver({});
        Modules::UI::UI::SetOpenObserver({});
        // The scene goes before the player values it may still touch while its objects are destroyed.
        world.reset();
        platform::SetAnalytics(nullptr);
        engine::Application::ResetForTests();
        PrefsFixture::TearDown();
    }

    // Runs frames of at most a quarter second until the given unscaled seconds have passed.
    void Advance(double seconds) {
        while (seconds > 1e-9) {
            const float step = static_cast<float>(std::min(seconds, 0.25));
            world->Step(step);
            seconds -= step;
        }
    }

    // The analytics events with the given name, in order.
    std::vector<platform::AnalyticsParams> Events(const std::string& name) const {
        std::vector<platform::AnalyticsParams> found;
        for (const auto& entry : analytics.recording.Entries())
            if (entry.name == name) found.push_back(entry.params);
        return found;
    }

    Ostrevan::GameSettings settings = HubSettings();
    std::vector<std::string> log;
    FlowAnalytics analytics{log};
    std::unique_ptr<engine::World> world;
    Ostrevan::GameEvents* hub = nullptr;
};

} // namespace zentrik_test
