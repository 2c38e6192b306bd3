// Shared set-up for tests of player values: a recording in-memory store installed as the game's store, an
// ad-mediation stand-in of the test's own, and fresh Saves and GameSystem singletons around every test.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/runtime/world.h"
#include "game/core/game_settings.h"
#include "game/core/saves.h"
#include "game/services/banner_status.h"
#include "game/services/game_system.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/services/fake_ad_service.h"

namespace zentrik_test {

// A complete settings object; the four values that become record defaults are given, the rest are typical.
inline Ostrevan::GameSettings MakeGameSettings(float giftTimeClose, int basedBuyDamage, int basedBuySpeed,
                                               int basedBuyIncome) {
    nlohmann::json json = {
        {"_giftTimeClose", giftTimeClose}, {"_openCountWeapon", 2},
        {"_openCountChestRoom", 3},        {"_tryGunVisible", 3},
        {"_tryGunVisibleStart", 2},        {"_interstitialLevelcomplete", 2},
        {"_maxLevelUpgrade", 30},          {"_basedBuyDamage", basedBuyDamage},
        {"_basedBuySpeed", basedBuySpeed}, {"_basedBuyIncome", basedBuyIncome},
        {"_ratioUpgrade", 1.25},           {"_coeffMinDamage", 0.5},
        {"_coeffUpgradeFireSpeed", 0.02},  {"_coeffUpgradeIncam", 0.1},
    };
    std::string error;
    auto settings = Ostrevan::GameSettings::FromJson(json, &error);
    EXPECT_TRUE(settings.has_value()) << error;
    return settings.value_or(Ostrevan::GameSettings{});
}

// The frame and unscaled seconds of the current world, as the ad-mediation stand-in's clock.
inline std::function<platform::AdServiceTime()> CurrentWorldAdClock() {
    return [] {
        const engine::World* world = engine::World::Current();
        return world ? platform::AdServiceTime{world->time().frameCount, world->time().unscaledTime}
                     : platform::AdServiceTime{};
    };
}

class PrefsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetPrefs(&store);
        ads.SetClock(CurrentWorldAdClock());
        platform::SetAdMediation(&ads);
        Modules::Saves::Saves::ResetForTests();
        Ostrevan::GameSystem::ResetForTests();
    }
    void TearDown() override {
        Modules::Saves::Saves::ResetForTests();
        Ostrevan::GameSystem::ResetForTests();
        Ostrevan::BannerStatus::ResetForTests();
        platform::SetPrefs(nullptr);
        platform::SetAdMediation(nullptr);
    }

    // Hands the settings to GameSystem as start-up does; they must outlive the test's use of Saves.
    // The system keeps a pointer: the settings must outlive the test (a temporary is refused).
    void UseSettings(const Ostrevan::GameSettings& settings) {
        Ostrevan::GameSystem::Instance().SetGameSettings(&settings);
    }
    void UseSettings(Ostrevan::GameSettings&&) = delete;

    platform::MemoryPreferenceStore store;
    // Each test's own ad-mediation stand-in: filling, deferred.
    platform::FakeAdService ads;
};

} // namespace zentrik_test
