// What live projectiles cost a frame: one headless frame at a station (three gunmen standing on the floor before
// a wall, the physics, animation and effect systems running) without projectiles, and the same frame with the
// caps full: 8 live bullets in flight and 10 bullet holes on the wall. Both run in one program, one after the
// other, on the same kind of scene; compare their medians (--benchmark_repetitions).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
#include "game/combat/bullet.h"
#include "game/core/event_manager.h"
#include "game/core/game_settings.h"
#include "game/core/saves.h"
#include "game/game_types.h"
#include "game/level/game_scene_manager.h"
#include "game/services/advertising.h"
#include "game/services/game_system.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/services/analytics.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const std::string kAssets = ZENTRIK_ASSETS_DIR;

// The game's run-wide state a station needs (player values, tuning, analytics, the bus, the scene manager that
// holds the caps) and the station itself.
class Station {
public:
    Station() {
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
            engine::Debug::LogError("projectiles_bench: settings/game_settings.json does not load");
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
        floor->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(40.0f, 1.0f, 40.0f));
        wall = world->CreateGameObject("wall");
        wall->transform()->SetPosition(engine::Vector3(0.0f, 2.0f, 6.0f));
        wall->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(20.0f, 4.0f, 1.0f));
        for (int i = 0; i < 3; ++i)
            Make("enemies/gunman.json", engine::Vector3(2.0f * static_cast<float>(i) - 2.0f, 0.0f, 4.0f));
        // The figures settle on their feet before anything is measured.
        for (int i = 0; i < 120; ++i) world->Step(kFrame);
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

    engine::GameObject* Make(const std::string& path, const engine::Vector3& at) {
        std::string error;
        auto def = engine::LoadTemplateFile(kAssets, path, _registry, engine::TreeKind::Template, error);
        if (!def) {
            engine::Debug::LogError("projectiles_bench: " + error);
            return nullptr;
        }
        _defs.push_back(def);
        engine::InstantiateDef where;
        where.position = at;
        return engine::Instantiate(*def, *world, where);
    }

    // Ten holes on the wall, through the hole cap as bullets make them.
    void MakeHoles() {
        for (int i = 0; i < 10; ++i) {
            engine::GameObject* hole = Make("templates/projectiles/hole.json",
                                            engine::Vector3(0.5f * static_cast<float>(i) - 2.5f, 1.5f, 5.49f));
            if (!hole) return;
            hole->transform()->SetParent(wall->transform(), true);
            Zentrik::Bullet::HandlePoolDecale(hole->transform());
        }
    }
    // Eight bullets fired over the figures into the open (each lives 3 s).
    void Fire() {
        for (int i = 0; i < 8; ++i) {
            engine::GameObject* bullet = Make("templates/projectiles/bullet.json",
                                              engine::Vector3(0.3f * static_cast<float>(i) - 1.2f, 1.5f, -2.0f));
            if (!bullet) return;
            bullets.emplace_back(bullet);
            bullet->GetComponent<Zentrik::Bullet>()->InitBullet(10.0f, 300.0f, engine::Vector3(0.0f, 1.0f, 0.05f));
        }
    }
    int LiveBullets() const {
        int live = 0;
        for (const auto& b : bullets) live += (b && b->activeSelf()) ? 1 : 0;
        return live;
    }

    std::unique_ptr<engine::World> world;
    Zentrik::GameSceneManager* manager = nullptr;
    engine::GameObject* wall = nullptr;
    std::vector<engine::Ref<engine::GameObject>> bullets;

private:
    platform::MemoryPreferenceStore _store;
    platform::RecordingAnalytics _analytics;
    std::optional<Ostrevan::GameSettings> _settings;
    engine::Registry _registry;
    std::vector<std::shared_ptr<const engine::TemplateDef>> _defs;
};

void BM_StationFrame(benchmark::State& state) {
    Station station;
    for (auto _ : state) station.world->Step(kFrame);
}

void BM_StationFrameWith8BulletsAnd10Holes(benchmark::State& state) {
    Station station;
    station.MakeHoles();
    station.Fire();
    station.world->Step(kFrame);
    for (auto _ : state) {
        // Bullets switch off after 3 s; a fresh volley keeps all eight in flight (outside the timing).
        if (station.LiveBullets() < 8) {
            state.PauseTiming();
            station.bullets.clear();
            station.Fire();
            station.world->Step(kFrame);
            state.ResumeTiming();
        }
        station.world->Step(kFrame);
    }
    if (station.manager->PoolDecale().size() != 10u)
        engine::Debug::LogError("projectiles_bench: the wall does not hold 10 holes");
}

} // namespace

BENCHMARK(BM_StationFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StationFrameWith8BulletsAnd10Holes)->Iterations(3000)->Unit(benchmark::kMicrosecond);
