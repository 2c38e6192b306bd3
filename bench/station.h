// A headless station for the benchmarks that time game frames: the game's run-wide state a station needs (player
// values over a memory store, tuning, analytics, the event bus, the ad wrapper, the scene manager that holds the
// projectile caps), a world with the physics, animation and render systems, and a floor; a level root on demand.
// Objects come from the game's templates (Make) or from variants of them written in the benchmark (Parse). One at
// a time per process.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_system.h"
#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/game_settings.h"
#include "game/core/saves.h"
#include "game/game_types.h"
#include "game/level/game_scene_manager.h"
#include "game/level/level.h"
#include "game/services/advertising.h"
#include "game/services/game_system.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/services/analytics.h"

namespace bench {

class Station {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // name starts the error lines.
    explicit Station(std::string name) : _name(std::move(name)) {
        platform::SetPrefs(&_store);
        platform::SetAnalytics(&_analytics);
        Modules::Saves::Saves::ResetForTests();
        Ostrevan::GameSystem::ResetForTests();
        engine::Application::SetAssetsPath(kAssets);
        engine::PhysicsLayers::ResetForTests();
        engine::PhysicsLayers::Load(kAssets + "/project/layers.json");
        engine::Random::InitState(1);
        _settings = Ostrevan::GameSettings::LoadFromFile(kAssets + "/settings/game_settings.json");
        if (!_settings) {
            engine::Debug::LogError(_name + ": settings/game_settings.json does not load");
            return;
        }
        engine::RegisterEngineTypes(_registry);
        Zentrik::RegisterGameTypes(_registry);

        world = std::make_unique<engine::World>();
        engine::World::SetCurrent(world.get());
        engine::PhysicsWorld::Of(*world);
        engine::RenderSystem::Of(*world);
        engine::AnimationSystem::Of(*world)->SetAssetsRoot(kAssets);
        world->CreateGameObject("EventManager")->AddComponent<MyUtilites::EventManager>();
        world->CreateGameObject("Advertising")->AddComponent<Modules::Advertising::Advertising>();
        // The ad wrapper registers when it starts, before the game system that looks for it is made.
        world->Step(kFrame);
        Ostrevan::GameSystem::Instance().SetGameSettings(&*_settings);
        manager = world->CreateGameObject("GameSceneManager")->AddComponent<Zentrik::GameSceneManager>();

        engine::GameObject* floor = world->CreateGameObject("floor");
        floor->SetLayer(engine::LayerMask::NameToLayer("FLOOR"));
        floor->transform()->SetPosition(engine::Vector3(0.0f, -0.5f, 0.0f));
        floor->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(100.0f, 1.0f, 100.0f));
    }
    ~Station() {
        world.reset();
        engine::PhysicsLayers::ResetForTests();
        engine::Application::ResetForTests();
        Modules::Saves::Saves::ResetForTests();
        Ostrevan::GameSystem::ResetForTests();
        platform::SetAnalytics(nullptr);
        platform::SetPrefs(nullptr);
    }
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    bool ready() const { return world != nullptr; }

    // A template file under the assets folder; null (logged) when it does not load.
    std::shared_ptr<const engine::TemplateDef> Load(const std::string& path) {
        std::string error;
        auto def = engine::LoadTemplateFile(kAssets, path, _registry, engine::TreeKind::Template, error);
        if (!def) engine::Debug::LogError(_name + ": " + error);
        return def;
    }
    // A template written here (a variant of a game template, say); null (logged) when it does not check.
    std::shared_ptr<const engine::TemplateDef> Parse(const nlohmann::json& document, const std::string& source) {
        std::string error;
        auto def = engine::ParseTemplate(document, source, _registry, engine::TreeKind::Template, error, kAssets);
        if (!def) engine::Debug::LogError(_name + ": " + error);
        return def;
    }

    // An instance at a world position, under parent when given, turned to rotation when given.
    engine::GameObject* Make(const std::shared_ptr<const engine::TemplateDef>& def, const engine::Vector3& at,
                             engine::Transform* parent = nullptr,
                             std::optional<engine::Quaternion> rotation = std::nullopt) {
        if (!def) return nullptr;
        _defs.push_back(def);
        engine::InstantiateDef where;
        where.parent = parent;
        where.position = at;
        where.rotation = rotation;
        return engine::Instantiate(*def, *world, where);
    }
    engine::GameObject* Make(const std::string& path, const engine::Vector3& at) { return Make(Load(path), at); }

    // The root of a level in play ("LEVEL" with its Level), where stations, their enemies, the floor, shots and
    // hit effects live.
    engine::Transform* MakeLevel() {
        engine::GameObject* level = world->CreateGameObject("level");
        level->SetTag("LEVEL");
        level->AddComponent<Zentrik::Level>();
        return level->transform();
    }

    std::unique_ptr<engine::World> world;
    Zentrik::GameSceneManager* manager = nullptr;

private:
    inline static const std::string kAssets = ZENTRIK_ASSETS_DIR;

    std::string _name;
    platform::MemoryPreferenceStore _store;
    platform::RecordingAnalytics _analytics;
    std::optional<Ostrevan::GameSettings> _settings;
    engine::Registry _registry;
    std::vector<std::shared_ptr<const engine::TemplateDef>> _defs;
};

} // namespace bench
