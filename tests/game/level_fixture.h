// Shared by the level-flow tests: a throw-away assets folder with tiny level templates and level lists, and one
// run of the game scene over it (world, real asset loader with lockstep loads, event bus, hub, scene manager
// built from a template the way Game.json configures it). A new run over the same preference store is what an
// app restart looks like: the objects and the in-memory player values go, the stored values stay.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_loader.h"
#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/physics/physics_layers.h"
#include "engine/runtime/application.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/level/data_game.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"
#include "game/level/level_types.h"
#include "game/store/store_weapon_settings.h"
#include "platform/services/analytics.h"
#include "prefs_fixture.h"

namespace zentrik_test {

// A folder with project/layers.json, levels/<name>.json and lists/<name>.json. Removed when the object dies.
class LevelAssets {
public:
    LevelAssets() {
        std::random_device seed;
        _root = std::filesystem::temp_directory_path() / ("zentrik-levels-" + std::to_string(seed()));
        std::filesystem::create_directories(_root / "project");
        Write("project/layers.json",
              {{"layers", {{{"index", 0}, {"name", "Default"}}, {{"index", 8}, {"name", "ENEMY"}}}},
               {"tags", {"Untagged", "LEVEL"}}});
    }
    ~LevelAssets() {
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    LevelAssets(const LevelAssets&) = delete;
    LevelAssets& operator=(const LevelAssets&) = delete;

    std::string Root() const { return _root.string(); }

    void Write(const std::string& path, const nlohmann::json& json) const { WriteText(path, json.dump()); }
    void WriteText(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((_root / path).parent_path());
        std::ofstream(_root / path) << text;
    }

    // levels/<name>.json: one root named name, tagged "LEVEL", with a Level of the type, and empty children (a
    // template of more than 16 objects takes the loader more than one frame to instantiate).
    static std::string LevelPath(const std::string& name) { return "levels/" + name + ".json"; }
    void AddLevel(const std::string& name, const char* type = "Normal", int children = 0) const {
        nlohmann::json props = nlohmann::json::array();
        for (int i = 0; i < children; ++i) props.push_back({{"name", "Prop" + std::to_string(i)}});
        Write(LevelPath(name), {{"objects",
                                 {{{"name", name},
                                   {"tag", "LEVEL"},
                                   {"components", {{{"type", "Level"}, {"fields", {{"_typeLevel", type}}}}}},
                                   {"children", props}}}}});
    }
    // The three lists over one ordinary level "F0" and one boss level "X".
    void AddOneLevelLists() const {
        AddLevel("F0");
        AddLevel("X", "Boss");
        AddList("first", {"F0"});
        AddList("ordinary", {"F0"});
        AddList("boss", {"X"});
    }
    // lists/<list>.json naming the levels.
    void AddList(const std::string& list, const std::vector<std::string>& names) const {
        nlohmann::json levels = nlohmann::json::array();
        for (const auto& name : names) levels.push_back(LevelPath(name));
        Write("lists/" + list + ".json", {{"levels", levels}});
    }

private:
    std::filesystem::path _root;
};

// The scene manager's configured fields as Game.json gives them: the three lists, the label and the tap button.
inline nlohmann::json ManagerFields(bool nameMode = false) {
    return {{"firstListLevels", {{"asset", "lists/first.json"}}},
            {"availableLevels", {{"asset", "lists/ordinary.json"}}},
            {"availableLevelsBoss", {{"asset", "lists/boss.json"}}},
            {"textModeNameTemplate", nameMode},
            {"levelText", {{"ref", "label"}}},
            {"tapToNextButton", {{"ref", "tap"}}}};
}

class LevelFixture : public PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        UseSettings(settings);
        engine::Application::ResetForTests();
        engine::Application::SetAssetsPath(assets.Root());
        engine::Application::SetLockstepLoads(true);
        engine::PhysicsLayers::ResetForTests();
        engine::Random::InitState(7);
        platform::SetAnalytics(&analytics);
        engine::Registry::SetCurrent(&registry);
        engine::RegisterEngineTypes(registry);
        Zentrik::RegisterLevelTypes(registry);
    }
    void TearDown() override {
        EndRun();
        engine::Registry::SetCurrent(nullptr);
        platform::SetAnalytics(nullptr);
        engine::PhysicsLayers::ResetForTests();
        engine::Application::ResetForTests();
        PrefsFixture::TearDown();
    }

    // A world with the bus, the hub and (when wanted) a weapon catalogue, then the scene manager built from a
    // template with the given fields; the manager's Start has not run yet.
    void StartRun(const nlohmann::json& fields = ManagerFields(), bool withCatalogue = false) {
        world = std::make_unique<engine::World>();
        engine::World::SetCurrent(world.get());
        loader = std::make_unique<engine::AssetLoader>(*world, assets.Root(), registry);
        world->CreateGameObject("EventManager")->AddComponent<MyUtilites::EventManager>();
        hub = world->CreateGameObject("GameEvents")->AddComponent<Ostrevan::GameEvents>();
        hub->OnLevelLoadAsync.AddAnonymous([this] { ++levelLoads; });
        if (withCatalogue) {
            catalogue = world->CreateGameObject("DataGame")->AddComponent<Ostrevan::DataGame>();
            catalogue->SetWeapons(weapons);
        }
        nlohmann::json document = {{"objects",
                                    {{{"name", "GameSceneManager"},
                                      {"components", {{{"type", "GameSceneManager"}, {"fields", fields}}}},
                                      {"children",
                                       {{{"id", "gameplay"}, {"name", "Gameplay"}},
                                        {{"id", "label"}, {"name", "LevelText"}, {"components", {{{"type", "Text"}}}}},
                                        {{"id", "tap"}, {"name", "TapToNext"}}}}}}}};
        std::string error;
        managerDef = engine::ParseTemplate(document, "manager", registry, engine::TreeKind::Template, error);
        ASSERT_TRUE(managerDef) << error;
        engine::GameObject* root = engine::Instantiate(*managerDef, *world, {}, &error);
        ASSERT_TRUE(root) << error;
        manager = root->GetComponent<Zentrik::GameSceneManager>();
        levelLoads = 0;
    }

    // Start-up's hand-over: the manager starts in the first frame, RunOn follows in the next.
    void Boot(const nlohmann::json& fields = ManagerFields(), bool withCatalogue = false) {
        StartRun(fields, withCatalogue);
        world->Step(kFrame);
        manager->RunOn();
    }

    // An app restart: everything of the run goes, the player values are read again from the store.
    void EndRun() {
        loader.reset();
        world.reset();
        manager = nullptr;
        hub = nullptr;
        catalogue = nullptr;
        Modules::Saves::Saves::ResetForTests();
        Ostrevan::GameSystem::ResetForTests();
        UseSettings(settings);
    }

    // Steps until one more level is ready (false after many frames), checking between frames.
    bool StepUntilLoaded(const std::function<void()>& everyFrame = {}, int maxFrames = 200) {
        const int before = levelLoads;
        for (int i = 0; i < maxFrames && levelLoads == before; ++i) {
            world->Step(kFrame);
            if (everyFrame) everyFrame();
        }
        return levelLoads > before;
    }
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) world->Step(kFrame);
    }

    // The level in play as its template name ("" without one).
    std::string LevelInPlay() const {
        const Zentrik::Level* level = manager ? manager->LoadLevel() : nullptr;
        if (!level) return "";
        std::string name = level->gameObject()->name();
        return name.size() > 7 ? name.substr(0, name.size() - 7) : name;
    }
    // Live objects tagged "LEVEL".
    int LevelObjects() const {
        int count = 0;
        for (engine::GameObject* root : world->AllRoots())
            root->VisitSubtree([&](engine::GameObject* go) { count += go->CompareTag("LEVEL") ? 1 : 0; });
        return count;
    }
    // How many of the paths the loader holds references to.
    int LevelAssetsHeld(const std::vector<std::string>& names) const {
        int held = 0;
        for (const auto& name : names) held += loader->ReferenceCount(LevelAssets::LevelPath(name)) > 0 ? 1 : 0;
        return held;
    }

    static Modules::Store::StoreWeaponSettings Weapon(const std::string& id, int idInt, float damage) {
        nlohmann::json json = {{"_id", id},
                               {"_price", 500},
                               {"_isLocked", false},
                               {"_canBeSell", true},
                               {"_videoAdsCount", 0},
                               {"_idInt", idInt},
                               {"_priceWin", 300},
                               {"_damage", damage},
                               {"_firstDelayShot", 0.25},
                               {"_fireRate", 0.08},
                               {"_fireRateBetweenRound", 0.3},
                               {"_countBulletInRound", 5},
                               {"_timeReload", 1.5},
                               {"_ammoCapacity", 30},
                               {"_typeAmmo", "Auto"},
                               {"_templateBullet", ""},
                               {"_impulseBullet", 0.8}};
        std::string error;
        auto weapon = Modules::Store::StoreWeaponSettings::FromJson(json, &error);
        EXPECT_TRUE(weapon.has_value()) << error;
        return weapon.value_or(Modules::Store::StoreWeaponSettings{});
    }

    static constexpr float kFrame = 0.05f;

    // CoeffMinDamage 0.5.
    Ostrevan::GameSettings settings = MakeGameSettings(10.0f, 100, 100, 100);
    LevelAssets assets;
    engine::Registry registry;
    platform::RecordingAnalytics analytics;
    std::vector<Modules::Store::StoreWeaponSettings> weapons;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::AssetLoader> loader;
    std::shared_ptr<const engine::TemplateDef> managerDef;
    Zentrik::GameSceneManager* manager = nullptr;
    Ostrevan::GameEvents* hub = nullptr;
    Ostrevan::DataGame* catalogue = nullptr;
    int levelLoads = 0;
};

} // namespace zentrik_test
