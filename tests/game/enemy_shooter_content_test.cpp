// The game's gunman who shoots back (enemies/shooter.json) against the game's player rig: his bullet leaves the
// muzzle clear of his own body, is made under the level, flies to the rig's eye, takes a place among the live
// projectiles, and entering the rig plays the camera's hit overlay and the hit haptic once each, and nothing more
// (the player has no health). The rig's own shots never enter it. Fixed physics steps of 0.01 s, frames of 1/60 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/assets/template.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/puppet.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/world.h"
#include "game/combat/hit_interfaces.h"
#include "game/core/event_names.h"
#include "game/enemies/enemy_shooting_puppet.h"
#include "game/level/game_scene_manager.h"
#include "game/player/player.h"
#include "game/services/vibration_config.h"
#include "platform/services/haptics.h"
#include "tests/game/build_scene.h"
#include "tests/game/content_fixture.h"

namespace {

using nlohmann::json;
using Zentrik::EnemyShootingPuppet;
namespace Names = MyUtilites::EventNames;

constexpr float kFrame = 1.0f / 60.0f;

class EnemyShooterContentTest : public zentrik_test::ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        Ostrevan::VibrationConfig::ResetForTests();
        platform::SetHaptics(&haptics);
        MyUtilites::EventManager::SetEmitObserver(
            [this](const std::string& name, const MyUtilites::EventData&) { events.push_back(name); });
        // A level with its floor, the scene's camera rig with its overlay animator, and the scene manager that
        // holds the caps.
        Build(json::array(
            {{{"name", "Level"}, {"components", {{{"type", "Level"}}}}},
             {{"name", "Floor"},
              {"layer", engine::PhysicsLayers::NameToLayer("FLOOR")},
              {"transform", {{"position", {0, -0.5, 0}}}},
              {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {40, 1, 40}}}}}}}},
             {{"id", "cameraRig"},
              {"name", "CameraRig"},
              {"components", {{{"type", "CameraManager"}}}},
              {"children",
               {{{"name", "Main Camera"},
                 {"tag", "MainCamera"},
                 {"components",
                  {{{"type", "Camera"}},
                   {{"type", "Animator"},
                    {"fields", {{"controller", {{"asset", "anim/camera/camera.controller.json"}}}}}}}},
                 {"children", {{{"name", "rain"}}, {{"name", "rain_red"}}}}}}}},
             {{"name", "GameSceneManager"},
              {"components",
               {{{"type", "GameSceneManager"},
                 {"fields", {{"_cameraManager", {{"ref", "cameraRig"}, {"component", "CameraManager"}}}}}}}}}}));
        manager = Zentrik::GameSceneManager::Instance();
        ASSERT_TRUE(manager);
        redFlash = world->Find("Main Camera")->GetComponent<engine::Animator>();
    }
    void TearDown() override {
        MyUtilites::EventManager::SetEmitObserver({});
        world.reset();
        platform::SetHaptics(nullptr);
        Ostrevan::VibrationConfig::ResetForTests();
        ContentFixture::TearDown();
    }

    void Build(const json& objects) { zentrik_test::BuildScene(objects, registry, *world, ZENTRIK_ASSETS_DIR, _defs); }
    engine::GameObject* Make(const std::string& path, const engine::Vector3& at, float turnY = 0.0f) {
        std::string error;
        auto def = engine::LoadTemplateFile(ZENTRIK_ASSETS_DIR, path, registry, engine::TreeKind::Template, error);
        EXPECT_TRUE(def) << error;
        if (!def) return nullptr;
        _defs.push_back(def);
        engine::InstantiateDef where;
        where.position = at;
        where.rotation = engine::Math::Euler({0.0f, turnY, 0.0f});
        engine::GameObject* go = engine::Instantiate(*def, *world, where, &error);
        EXPECT_TRUE(go) << error;
        return go;
    }

    // Frames for the given game seconds; counts the hit overlay's flashes (entries into its state) on the way.
    void RunFor(double seconds) {
        const double end = world->time().time + seconds;
        while (world->time().time < end - 1e-9) {
            world->Step(kFrame);
            const bool flashing = redFlash->CurrentStateName(1) == "RedFlash";
            const float at = flashing ? redFlash->CurrentNormalizedTime(1) : 0.0f;
            if (flashing && (!_wasFlashing || at < _lastFlashAt)) ++flashes;
            _wasFlashing = flashing;
            _lastFlashAt = at;
        }
    }
    // Frames until the gunman's bullet is among the live projectiles, for at most the given seconds.
    bool RunUntilBullet(double seconds) {
        const double end = world->time().time + seconds;
        while (world->time().time < end) {
            RunFor(kFrame);
            const auto& pool = manager->PoolBullet();
            if (!pool.empty() && pool.back() && pool.back()->name() == "enemy_bullet(Clone)") return true;
        }
        return false;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const std::string& e : events) n += e == name;
        return n;
    }

    platform::RecordingHaptics haptics;
    std::vector<std::string> events;
    Zentrik::GameSceneManager* manager = nullptr;
    engine::Animator* redFlash = nullptr;
    int flashes = 0;

private:
    std::vector<std::shared_ptr<const engine::TemplateDef>> _defs;
    bool _wasFlashing = false;
    float _lastFlashAt = 0.0f;
};

TEST_F(EnemyShooterContentTest, HisBulletReachesTheRigAndPlaysTheOverlayAndTheHapticOnceAndNothingMore) {
    engine::GameObject* rig = Make("rigs/player.json", {0.0f, 0.0f, 8.0f}, 180.0f);
    engine::GameObject* shooter = Make("enemies/shooter.json", {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(rig && shooter);
    auto* gunman = shooter->GetComponent<EnemyShootingPuppet>();
    ASSERT_TRUE(gunman);
    RunFor(0.5);
    const float hitPoints = gunman->HitPoints();
    gunman->ActivatedEnemy(nullptr);
    // Eight of the player's bullets fly off into the sky (for 3 s) before his first bullet leaves, 1.3 to 1.69 s
    // after activation and 0.35 s after its trigger: his takes the place of the oldest.
    RunFor(1.0);
    std::vector<engine::GameObject*> own;
    for (int i = 0; i < 8; ++i) {
        own.push_back(Make("templates/projectiles/bullet.json", {5.0f, 3.0f, 0.0f}));
        ASSERT_TRUE(own.back());
        own.back()->GetComponent<Zentrik::IProjectiles>()->InitBullet(1.0f, 100.0f, {0.0f, 1.0f, 0.0f});
    }
    ASSERT_TRUE(RunUntilBullet(1.5));
    ASSERT_EQ(manager->PoolBullet().size(), 8u);
    EXPECT_EQ(manager->PoolBullet().back()->name(), "enemy_bullet(Clone)");
    EXPECT_EQ(manager->PoolBullet().back()->transform()->parent(), world->Find("Level")->transform())
        << "made under the level, which releases it";
    EXPECT_FALSE(own.front()->activeSelf()) << "the oldest projectile made room";
    EXPECT_TRUE(own.back()->activeSelf());
    RunFor(2.5);
    EXPECT_FLOAT_EQ(gunman->HitPoints(), hitPoints) << "the muzzle is clear of his own body";
    EXPECT_EQ(flashes, 1);
    EXPECT_EQ(haptics.Played(), (std::vector<platform::HapticType>{platform::HapticType::MediumImpact}));
    EXPECT_EQ(Count(Names::DEFEATE), 0);
    EXPECT_EQ(Count(Names::KILL_HOSTAGE), 0);
    EXPECT_EQ(gunman->State(), Zentrik::StateEnemyPuppet::Defense) << "he hides after the shot";
    // Killed while hidden, his kinematic body is let go and falls as any corpse.
    gunman->Kill();
    RunFor(0.1);
    for (const engine::PuppetMuscle& muscle : gunman->GetPupet()->muscles())
        EXPECT_FALSE(muscle.part->isKinematic()) << muscle.part->gameObject()->name();
}

// The rig's own bullets and blades leave from muzzles ahead of its trigger: none enters it.
TEST_F(EnemyShooterContentTest, TheRigsOwnShotsNeverEnterIt) {
    engine::GameObject* rig = Make("rigs/player.json", {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(rig);
    RunFor(0.1);
    int shots = 0;
    rig->VisitSubtree([&](engine::GameObject* go) {
        if (go->name() != "_pointInstantiante") return;
        for (const char* projectile : {"templates/projectiles/bullet.json", "templates/projectiles/blade.json"}) {
            engine::GameObject* shot = Make(projectile, go->transform()->position());
            auto* flying = shot ? shot->GetComponent<Zentrik::IProjectiles>() : nullptr;
            ASSERT_TRUE(flying);
            flying->InitBullet(1.0f, 100.0f, rig->transform()->forward());
            ++shots;
        }
    });
    EXPECT_GE(shots, 20);
    RunFor(0.5);
    EXPECT_EQ(flashes, 0);
    EXPECT_TRUE(haptics.Played().empty());
}

} // namespace
