// Shared set-up for tests of the shipped content: the game's assets folder and physics layers, its tuning asset,
// every type of the game, and a world with what a level needs from the game scene (event bus, weapon catalogue,
// player values).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_file.h"
#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/physics/physics_layers.h"
#include "engine/runtime/application.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/game_settings.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/enemy_template_check.h"
#include "game/game_types.h"
#include "game/level/data_game.h"
#include "tests/game/prefs_fixture.h"

namespace zentrik_test {

// A shipped asset file as JSON; fails the test when it cannot be read.
inline nlohmann::json ReadShippedAsset(const std::string& path) {
    nlohmann::json out;
    std::string error;
    EXPECT_TRUE(engine::ReadAssetJson(ZENTRIK_ASSETS_DIR, path, out, error)) << error;
    return out;
}

class ContentFixture : public PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        engine::Application::SetAssetsPath(ZENTRIK_ASSETS_DIR);
        // The game's own layers, whatever a test before this one loaded.
        engine::PhysicsLayers::ResetForTests();
        engine::PhysicsLayers::EnsureLoaded();
        _settings =
            Ostrevan::GameSettings::LoadFromFile(std::string(ZENTRIK_ASSETS_DIR) + "/settings/game_settings.json");
        ASSERT_TRUE(_settings);
        UseSettings(*_settings);
        engine::RegisterEngineTypes(registry);
        Zentrik::RegisterGameTypes(registry);
        NewWorld();
    }
    void TearDown() override {
        world.reset();
        Zentrik::EnemyPuppet::EnemyPuppets().clear();
        engine::PhysicsLayers::ResetForTests();
        engine::Application::ResetForTests();
        PrefsFixture::TearDown();
    }

    // Replaces the world with a fresh one holding the event bus and the weapon catalogue.
    void NewWorld() {
        world.reset();
        Zentrik::EnemyPuppet::EnemyPuppets().clear();
        world = std::make_unique<engine::World>();
        world->CreateGameObject("EventManager")->AddComponent<MyUtilites::EventManager>();
        engine::GameObject* data = world->CreateGameObject("DataGame");
        data->SetActive(false);
        data->AddComponent<Ostrevan::DataGame>()->SetWeaponsData({"catalogue/weapons.json"});
        data->SetActive(true);
    }

    // Reads an enemy template of the shipped content, checks it as a station does, makes it and steps one frame.
    engine::GameObject* MakeEnemy(const std::string& path) {
        std::string error;
        auto def = engine::LoadTemplateFile(ZENTRIK_ASSETS_DIR, path, registry, engine::TreeKind::Template, error);
        EXPECT_TRUE(def) << error;
        if (!def) return nullptr;
        EXPECT_EQ(Zentrik::CheckEnemyTemplate(*def), "") << path;
        _enemyDefs.push_back(def);
        engine::GameObject* root = engine::Instantiate(*def, *world, {}, &error);
        EXPECT_TRUE(root) << error;
        world->Step(1.0f / 60.0f);
        return root;
    }

    std::optional<Ostrevan::GameSettings> _settings;
    std::vector<std::shared_ptr<const engine::TemplateDef>> _enemyDefs;
    engine::Registry registry;
    std::unique_ptr<engine::World> world;
};

} // namespace zentrik_test
