// Shared set-up for the tests of the level's rail (path driver, stations, station steps, enemy base): player values
// over an in-memory store, a throw-away assets folder with enemy templates, a registry with the rail types and a
// few recording test kinds, a world with the event bus, an event log with game times, and frame helpers.
#pragma once

#include <unistd.h>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/animator_controller.h"
#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/runtime/application.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/enemies/enemies_types.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/hostage.h"
#include "game/path/path_types.h"
#include "game/player/player_types.h"
#include "platform/services/analytics.h"
#include "tests/game/build_scene.h"
#include "tests/game/prefs_fixture.h"

namespace rail_test {

using nlohmann::json;

// An enemy that records when it was activated, with which target, and how often a patrol was started; its boss
// kind is configurable, so the rebuild rules for bosses can be shown without a boss.
class ProbeEnemy : public Zentrik::EnemyPuppet {
public:
    void ActivatedEnemy(engine::Transform* targetMove) override {
        if (activatedAt < 0.0) activatedAt = world()->time().time;
        ++activations;
        activationTarget = targetMove;
        EnemyPuppet::ActivatedEnemy(targetMove);
    }
    void StartPatrul() override {
        ++patrolStarts;
        EnemyPuppet::StartPatrul();
    }
    void SetFrosenState() override {
        ++freezes;
        EnemyPuppet::SetFrosenState();
    }
    BossKind Boss() const override { return _boss; }
    void KillSmallRobot() override { ++smallRobotKills; }

    double activatedAt = -1.0;
    int activations = 0;
    engine::Ref<engine::Transform> activationTarget;
    int patrolStarts = 0;
    int smallRobotKills = 0;
    int freezes = 0;
    BossKind _boss = BossKind::None;
};

// A hostage that records the game time of its calls.
class ProbeHostage : public Zentrik::Hostage {
public:
    void Activated() override { activated.push_back(world()->time().time); }
    void Free() override { freed.push_back(world()->time().time); }
    std::vector<double> activated;
    std::vector<double> freed;
};

// A controller of one empty state "Idle" that declares the given parameters, for figures whose tests read the
// triggers and bools they are sent.
inline std::shared_ptr<const engine::AnimatorController> ParameterController(
    const std::vector<std::pair<std::string, engine::AnimatorParameterType>>& parameters) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->source = "test controller";
    for (const auto& [name, type] : parameters) {
        engine::AnimatorParameter parameter;
        parameter.name = name;
        parameter.type = type;
        controller->parameters.push_back(parameter);
    }
    engine::AnimatorState idle;
    idle.name = "Idle";
    engine::AnimatorLayer layer;
    layer.name = "Base";
    layer.states.push_back(idle);
    controller->layers.push_back(layer);
    std::string error;
    EXPECT_TRUE(engine::ResolveAnimatorController(*controller, error)) << error;
    return controller;
}

struct Emit {
    std::string name;
    double time;
    long long frame;
    MyUtilites::EventData data;
};

// The frame time of the tests: 60 frames a second, six physics steps of 0.01 s in every ten frames.
inline constexpr float kFrame = 1.0f / 60.0f;

class RailFixture : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        UseSettings(settings);
        static std::atomic<int> counter{0};
        _root = std::filesystem::temp_directory_path() /
                ("zentrik-rail-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(_root / "enemies");
        engine::Application::SetAssetsPath(_root.string());
        platform::SetAnalytics(&analytics);

        engine::RegisterEngineTypes(registry);
        Zentrik::RegisterEnemiesTypes(registry);
        Zentrik::RegisterPlayerTypes(registry);
        Zentrik::RegisterPathTypes(registry);
        registry.Enum<Zentrik::EnemyPuppet::BossKind>("BossKind")
            .Value("None", Zentrik::EnemyPuppet::BossKind::None)
            .Value("Ground", Zentrik::EnemyPuppet::BossKind::Ground)
            .Value("Flying", Zentrik::EnemyPuppet::BossKind::Flying);
        registry.Component<ProbeEnemy>("ProbeEnemy").Base<Zentrik::EnemyPuppet>().Field("_boss", &ProbeEnemy::_boss);
        registry.Component<ProbeHostage>("ProbeHostage");

        WriteEnemy("grunt", {{"_award", 10}});

        world = std::make_unique<engine::World>();
        world->CreateGameObject("EventManager")->AddComponent<MyUtilites::EventManager>();
        MyUtilites::EventManager::SetEmitObserver([this](const std::string& name, const MyUtilites::EventData& data) {
            events.push_back({name, world->time().time, world->time().frameCount, data});
        });
        Zentrik::EnemyPuppet::EnemyPuppets().clear();
    }

    void TearDown() override {
        MyUtilites::EventManager::SetEmitObserver({});
        // The scene goes before the player values its objects may still touch while they are destroyed.
        world.reset();
        Zentrik::EnemyPuppet::EnemyPuppets().clear();
        platform::SetAnalytics(nullptr);
        engine::Application::ResetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
        PrefsFixture::TearDown();
    }

    // enemies/<name>.json: one ProbeEnemy with the given fields.
    void WriteEnemy(const std::string& name, const json& fields) {
        json document = {
            {"objects", {{{"name", name}, {"components", {{{"type", "ProbeEnemy"}, {"fields", fields}}}}}}}};
        std::ofstream(_root / "enemies" / (name + ".json")) << document.dump();
    }
    static json EnemyRef(const std::string& name = "grunt") { return {{"asset", "enemies/" + name + ".json"}}; }

    // A station object: spawn-point children along x at the given z, one grunt template each, plus extra fields.
    static json Station(const std::string& id, int enemies, float z, json fields = json::object()) {
        json children = json::array();
        json templates = json::array();
        for (int i = 0; i < enemies; ++i) {
            children.push_back({{"id", id + "_p" + std::to_string(i)},
                                {"name", "Spawn " + std::to_string(i)},
                                {"transform", {{"position", {2.0f * static_cast<float>(i) - 3.0f, 0.0f, 4.0f}}}}});
            templates.push_back(EnemyRef());
        }
        if (!fields.contains("_prefEnemyForSpawn")) fields["_prefEnemyForSpawn"] = templates;
        return {{"id", id},
                {"name", id},
                {"transform", {{"position", {0.0f, 0.0f, z}}}},
                {"components", {{{"type", "SpawnPoint"}, {"id", id + "_sp"}, {"fields", fields}}}},
                {"children", children}};
    }

    // Instantiates scene objects (one object, or an array of roots); fails the test on a bad file.
    std::vector<engine::GameObject*> Build(const json& objects) {
        return zentrik_test::BuildScene(objects, registry, *world, _root.string(), _defs);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world->Step(kFrame);
    }
    // Steps frames until done() holds or the game seconds ran out; whether done() held.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 60.0) {
        const double end = world->time().time + maxSeconds;
        while (!done()) {
            if (world->time().time > end) return false;
            world->Step(kFrame);
        }
        return true;
    }
    void RunFor(double seconds) {
        const double end = world->time().time + seconds;
        while (world->time().time < end - 1e-9) world->Step(kFrame);
    }

    std::vector<Emit> EventsNamed(const std::string& name) const {
        std::vector<Emit> found;
        for (const Emit& e : events)
            if (e.name == name) found.push_back(e);
        return found;
    }
    const Emit* First(const std::string& name) const {
        for (const Emit& e : events)
            if (e.name == name) return &e;
        return nullptr;
    }

    template <class T>
    T* Find(const std::string& objectName) const {
        engine::GameObject* go = world->Find(objectName);
        return go ? go->GetComponent<T>() : nullptr;
    }

    // Income coefficient 0.1.
    Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
    platform::RecordingAnalytics analytics;
    engine::Registry registry;
    std::unique_ptr<engine::World> world;
    std::vector<Emit> events;

private:
    std::filesystem::path _root;
    std::vector<std::shared_ptr<const engine::TemplateDef>> _defs;
};

} // namespace rail_test
