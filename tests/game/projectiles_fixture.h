// The small physics world the projectile and hostage tests share: the real assets, the physics layers, the event bus
// and the scene manager with its caps; Fire makes a projectile template and gives it its shot as a weapon does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/runtime/application.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "game/combat/bullet.h"
#include "game/combat/rocket.h"
#include "game/combat/shootgun_suplay_bullet.h"
#include "game/combat/surfaces.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/equipment.h"
#include "game/enemies/rig_compinent.h"
#include "game/game_types.h"
#include "game/level/game_scene_manager.h"
#include "platform/services/analytics.h"
#include "tests/game/build_scene.h"
#include "tests/game/prefs_fixture.h"

namespace projectiles_test {

using engine::Vector3;
using nlohmann::json;
using Zentrik::Bullet;
using Zentrik::GameSceneManager;

inline const std::string kBullet = "templates/projectiles/bullet.json";
inline const std::string kBlade = "templates/projectiles/blade.json";
inline const std::string kShell = "templates/projectiles/pellet.json";
inline const std::string kRocket = "templates/projectiles/rocket.json";

// A wall whose Hit ends the bullet that hit it at once, as a prop that blows up might.
class BulletEndingWall : public engine::Behaviour, public Zentrik::IHitReceiver {
public:
    void Hit(float, const Vector3&) override {
        ++hits;
        if (engine::GameObject* bullet = victim.Get()) world()->DestroyImmediate(bullet);
    }
    engine::Ref<engine::GameObject> victim;
    int hits = 0;
};

// A blast sphere that records what the rocket asked of it (in the test's list: the rocket and its sphere go).
struct BlastCall {
    Vector3 position;
    float damage;
};
class ProbeSphere : public Zentrik::SphereDestroyed {
public:
    void SelfDestroy(const Vector3& position, float damage) override {
        if (calls) calls->push_back({position, damage});
    }
    std::vector<BlastCall>* calls = nullptr;
};

class ProjectilesTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        UseSettings(settings);
        platform::SetAnalytics(&analytics);
        engine::Application::SetAssetsPath(ZENTRIK_ASSETS_DIR);
        engine::PhysicsLayers::ResetForTests();
        engine::PhysicsLayers::Load(std::string(ZENTRIK_ASSETS_DIR) + "/project/layers.json");
        engine::Random::InitState(7);
        engine::RegisterEngineTypes(registry);
        Zentrik::RegisterGameTypes(registry);
        registry.Component<BulletEndingWall>("BulletEndingWall");
        registry.Component<ProbeSphere>("ProbeSphere");
        Zentrik::EnemyPuppet::EnemyPuppets().clear();
        world = std::make_unique<engine::World>();
        engine::World::SetCurrent(world.get());
        engine::PhysicsWorld::Of(*world);
        world->CreateGameObject("EventManager")->AddComponent<MyUtilites::EventManager>();
        manager = world->CreateGameObject("GameSceneManager")->AddComponent<GameSceneManager>();
        ASSERT_EQ(GameSceneManager::Instance(), manager);
    }
    void TearDown() override {
        world.reset();
        Zentrik::EnemyPuppet::EnemyPuppets().clear();
        engine::PhysicsLayers::ResetForTests();
        engine::Application::ResetForTests();
        platform::SetAnalytics(nullptr);
        PrefsFixture::TearDown();
    }

    std::shared_ptr<const engine::TemplateDef> Load(const std::string& path) {
        std::string error;
        auto def = engine::LoadTemplateFile(ZENTRIK_ASSETS_DIR, path, registry, engine::TreeKind::Template, error);
        EXPECT_TRUE(def) << error;
        if (def) _defs.push_back(def);
        return def;
    }
    engine::GameObject* Make(const std::string& path, const Vector3& at, engine::Transform* parent = nullptr) {
        auto def = Load(path);
        if (!def) return nullptr;
        engine::InstantiateDef where;
        where.parent = parent;
        where.position = at;
        std::string error;
        engine::GameObject* go = engine::Instantiate(*def, *world, where, &error);
        EXPECT_TRUE(go) << error;
        return go;
    }
    // Creates a projectile and gives it its shot, as a weapon does.
    engine::GameObject* Fire(const std::string& path, const Vector3& at, const Vector3& direction, float damage = 10.0f,
                             float force = 300.0f, engine::Transform* parent = nullptr) {
        engine::GameObject* go = Make(path, at, parent);
        if (!go) return nullptr;
        auto* projectile = go->GetComponent<Zentrik::IProjectiles>();
        EXPECT_TRUE(projectile) << path;
        if (projectile) projectile->InitBullet(damage, force, direction);
        return go;
    }
    // Scene objects from JSON (one object or an array of roots).
    std::vector<engine::GameObject*> Build(const json& objects) {
        return zentrik_test::BuildScene(objects, registry, *world, ZENTRIK_ASSETS_DIR, _defs);
    }
    // A static box named name on the layer, centred at, with extra components.
    engine::GameObject* Wall(const std::string& name, const Vector3& at, const std::string& layer,
                             json extra = json::array(), const Vector3& size = Vector3(4, 4, 1)) {
        json components = json::array({{{"type", "BoxCollider"}, {"fields", {{"size", {size.x, size.y, size.z}}}}}});
        for (auto& c : extra) components.push_back(c);
        return Build({{"name", name},
                      {"layer", engine::LayerMask::NameToLayer(layer)},
                      {"transform", {{"position", {at.x, at.y, at.z}}}},
                      {"components", components}})
            .front();
    }
    // Runs frames of one physics step each (at the current time scale).
    void Steps(int count) {
        for (int i = 0; i < count; ++i) world->Step(world->time().fixedDeltaTime / world->time().timeScale);
    }
    static int CountActive(const std::vector<engine::GameObject*>& objects) {
        int n = 0;
        for (auto* go : objects) n += go->activeSelf() ? 1 : 0;
        return n;
    }
    int Holes() const { return static_cast<int>(manager->PoolDecale().size()); }

    Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
    platform::RecordingAnalytics analytics;
    engine::Registry registry;
    std::unique_ptr<engine::World> world;
    GameSceneManager* manager = nullptr;

private:
    std::vector<std::shared_ptr<const engine::TemplateDef>> _defs;
};

} // namespace projectiles_test
