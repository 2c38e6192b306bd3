// The gunman who shoots back, on a fake clock with a seeded generator: when he fires, hides and stands up, where
// his bullet goes and with what, what a hit does to him, the timings re-read on "UPDATE_CONSTANTS", that a dead
// gunman (the beam's too) fires nothing, not even a shot under way, and the template fields he cannot do without.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/assets/template.h"
#include "engine/physics/puppet.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "game/combat/hit_interfaces.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"
#include "game/enemies/enemy_shooting_puppet.h"
#include "game/enemies/rig_compinent.h"
#include "game/level/data_game.h"
#include "tests/game/rail_fixture.h"
#include "tests/game/weapon_json.h"

namespace rail_test {
namespace {

using Modules::Saves::Saves;
using Zentrik::EnemyShootingPuppet;
using Zentrik::StateEnemyPuppet;
namespace Names = MyUtilites::EventNames;

// A projectile that records its shot.
class ProbeProjectile : public engine::Behaviour, public Zentrik::IProjectiles {
public:
    struct Shot {
        double time;
        float damage;
        float force;
        engine::Vector3 direction;
        engine::Vector3 position;
    };
    static std::vector<Shot>& Shots() {
        static std::vector<Shot> shots;
        return shots;
    }
    void InitBullet(float damage, float force, const engine::Vector3& directionFly) override {
        Shots().push_back({world()->time().time, damage, force, directionFly, transform()->position()});
    }
};

constexpr float kDamage = 3.0f;
// The gun at chest height, its muzzle half a metre ahead of its pivot, so a tilt moves the muzzle.
const engine::Vector3 kGunAt(0.0f, 1.4f, 0.3f);
const engine::Vector3 kMuzzleAt = kGunAt + engine::Vector3(0.0f, 0.0f, 0.5f);

class EnemyShootingTest : public RailFixture {
protected:
    void SetUp() override {
        RailFixture::SetUp();
        ProbeProjectile::Shots().clear();
        registry.Component<ProbeProjectile>("ProbeProjectile");
        engine::Random::InitState(11);
        // The game's own animator controller of the gunman and its clips, on a skeleton of one object.
        const std::string assets = engine::Application::assetsPath();
        std::filesystem::create_directories(assets + "/anim");
        for (const char* folder : {"/anim/humanoid", "/anim/shooter"})
            std::filesystem::copy(std::string(ZENTRIK_ASSETS_DIR) + folder, assets + folder);
        engine::AnimationSystem::Of(*world)->SetAssetsRoot(assets);
        std::filesystem::create_directories(assets + "/templates");
        std::ofstream(assets + "/templates/probe.json")
            << json{{"objects", {{{"name", "probe"}, {"components", {{{"type", "ProbeProjectile"}}}}}}}}.dump();
        _sink = engine::Debug::AddSink([this](engine::LogLevel, const std::string& line) {
            logs.push_back({line, world->time().time});
        });
    }
    void TearDown() override {
        engine::Debug::RemoveSink(_sink);
        RailFixture::TearDown();
    }

    static json GunmanFields() {
        return {{"_hitPoints", 20.0},
                {"_award", 10},
                {"selfAggre", false},
                {"_puppet", {{"ref", "gunman"}, {"component", "Puppet"}}},
                {"_damage", kDamage},
                {"_pointInstantianteGunEnd", {{"ref", "muzzle"}}},
                {"_templateBullet", {{"asset", "templates/probe.json"}}},
                {"_gunObject", {{"ref", "gun"}}}};
    }
    static json GunmanObject(const json& fields) {
        return {
            {"id", "gunman"},
            {"name", "Gunman"},
            {"components",
             {{{"type", "Puppet"}},
              {{"type", "EnemyShootingPuppet"}, {"fields", fields}},
              {{"type", "Animator"},
               {"fields", {{"controller", {{"asset", "anim/shooter/shooter.controller.json"}}}}}}}},
            {"children",
             {{{"name", "Torso"},
               {"transform", {{"position", {0, 1, 0}}}},
               {"components",
                {{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}},
                 {{"type", "BoxCollider"}},
                 {{"type", "RigCompinent"}, {"fields", {{"isPelvis", true}, {"_impulcePelvis", 0.0}}}}}}},
              {{"id", "gun"},
               {"name", "Gun"},
               {"transform", {{"position", {kGunAt.x, kGunAt.y, kGunAt.z}}}},
               {"children", {{{"id", "muzzle"}, {"name", "Muzzle"}, {"transform", {{"position", {0, 0, 0.5}}}}}}}}}}};
    }

    // The player rig 10 m ahead, its eye 1.6 m up, and the gunman at the origin; one frame lets both start.
    EnemyShootingPuppet* MakeGunman(const json& fields = GunmanFields()) {
        Build(
            json::array({{{"name", "Rig"},
                          {"transform", {{"position", {0, 0, 10}}}},
                          {"components", {{{"type", "Player"}, {"fields", {{"_pointEye", {{"ref", "eye"}}}}}}}},
                          {"children", {{{"id", "eye"}, {"name", "Eye"}, {"transform", {{"position", {0, 1.6, 0}}}}}}}},
                         GunmanObject(fields)}));
        Frames(1);
        auto* gunman = Find<EnemyShootingPuppet>("Gunman");
        if (gunman) _start = gunman->transform()->Find("Gun")->localRotation();
        return gunman;
    }
    engine::Vector3 Eye() const { return world->Find("Eye")->transform()->position(); }
    engine::Puppet* PuppetOf(EnemyShootingPuppet* g) const { return g->GetPupet(); }
    std::string AnimState(EnemyShootingPuppet* g) const {
        return g->gameObject()->GetComponent<engine::Animator>()->CurrentStateName();
    }

    // The game time of the n-th (from 0) log line that reads line, or -1.
    double LogTime(const std::string& line, int n = 0) const {
        for (const auto& [text, time] : logs)
            if (text == line && n-- == 0) return time;
        return -1.0;
    }
    // Frames until the n-th log line that reads line, then the frame after it (the animator sees the trigger).
    double RunUntilLog(const std::string& line, int n = 0, double maxSeconds = 10.0) {
        EXPECT_TRUE(RunUntil([&] { return LogTime(line, n) >= 0.0; }, maxSeconds)) << line << " #" << n;
        Frames(1);
        return LogTime(line, n);
    }

    struct LogLine {
        std::string text;
        double time;
    };
    std::vector<LogLine> logs;
    engine::Quaternion _start = engine::Math::Identity();

private:
    int _sink = -1;
};

// The frame loop rounds every wait up to a whole frame, and a delayed step may take one more.
constexpr double kLate = 2.0 * kFrame + 1e-6;

TEST_F(EnemyShootingTest, ShootsHidesAndStandsUpOnTheDefaultTimings) {
    EnemyShootingPuppet* gunman = MakeGunman();
    ASSERT_TRUE(gunman);
    EXPECT_EQ(gunman->State(), StateEnemyPuppet::Idle);
    EXPECT_EQ(PuppetOf(gunman)->mode(), engine::PuppetMode::Kinematic) << "he waits kinematic";

    const double activated = world->time().time;
    gunman->ActivatedEnemy(nullptr);
    EXPECT_EQ(PuppetOf(gunman)->mode(), engine::PuppetMode::Active);
    Frames(2);
    EXPECT_EQ(gunman->State(), StateEnemyPuppet::Attack);
    EXPECT_GE(gunman->DurationRndShoot(), 1.3f);
    EXPECT_LE(gunman->DurationRndShoot(), 1.69f);

    const double shot = RunUntilLog("Shoot");
    EXPECT_GE(shot - activated, gunman->DurationRndShoot() - 1e-6);
    EXPECT_LE(shot - activated, gunman->DurationRndShoot() + kLate);
    EXPECT_EQ(AnimState(gunman), "Shoot");
    EXPECT_EQ(gunman->State(), StateEnemyPuppet::Move);

    // The bullet 0.35 s after the trigger, aimed from where the muzzle was before the gun turned.
    ASSERT_TRUE(RunUntil([] { return !ProbeProjectile::Shots().empty(); }, 1.0));
    const ProbeProjectile::Shot& bullet = ProbeProjectile::Shots().front();
    EXPECT_GE(bullet.time - shot, 0.35 - 1e-6);
    EXPECT_LE(bullet.time - shot, 0.35 + kLate);
    EXPECT_FLOAT_EQ(bullet.damage, kDamage);
    EXPECT_FLOAT_EQ(bullet.force, 10000.0f);
    EXPECT_LT(glm::length(bullet.direction - glm::normalize(Eye() - kMuzzleAt)), 1e-5f);
    const engine::Vector3 muzzleNow = world->Find("Muzzle")->transform()->position();
    EXPECT_GT(glm::distance(muzzleNow, kMuzzleAt), 0.01f) << "the gun turned";
    EXPECT_LT(glm::distance(bullet.position, muzzleNow), 1e-5f) << "made at the muzzle";

    const double hid = RunUntilLog("Defense");
    EXPECT_GE(hid - shot, 1.5 - 1e-6);
    EXPECT_LE(hid - shot, 1.5 + kLate);
    EXPECT_EQ(gunman->State(), StateEnemyPuppet::Defense);
    EXPECT_EQ(PuppetOf(gunman)->mode(), engine::PuppetMode::Kinematic);
    EXPECT_EQ(AnimState(gunman), "Hide");
    EXPECT_LT(engine::Math::Angle(world->Find("Gun")->transform()->localRotation(), _start), 1e-3f)
        << "the gun back as it was";
    EXPECT_FLOAT_EQ(PuppetOf(gunman)->mappingWeight(), 1.0f);

    const double up = RunUntilLog("Up");
    EXPECT_GE(up - hid, 1.8 - 1e-6);
    EXPECT_LE(up - hid, 1.8 + kLate);
    EXPECT_EQ(gunman->State(), StateEnemyPuppet::Attack);
    EXPECT_EQ(PuppetOf(gunman)->mode(), engine::PuppetMode::Active);
    EXPECT_EQ(AnimState(gunman), "StandUp");
    EXPECT_FLOAT_EQ(PuppetOf(gunman)->mappingWeight(), 0.2f);

    // And round again.
    const double again = RunUntilLog("Shoot", 1);
    EXPECT_GE(again - up, 1.3 - 1e-6);
    EXPECT_LE(again - up, 1.69 + kLate);
}

TEST_F(EnemyShootingTest, AShotTiltedLittleUpOrDownIsTiltedWellToTheSide) {
    int steep = 0;
    for (int i = 0; i < 4000; ++i) {
        const engine::Vector2 offset = EnemyShootingPuppet::ShotOffset();
        ASSERT_LE(std::abs(offset.x), 0.2f);
        ASSERT_LE(std::abs(offset.y), 0.3f);
        if (std::abs(offset.y) >= 0.2f) {
            ++steep;
            continue;
        }
        ASSERT_GE(std::abs(offset.x), 0.1f) << offset.x << ", " << offset.y;
    }
    EXPECT_GT(steep, 0);
    EXPECT_LT(steep, 4000);
}

// A hit costs hit points and does nothing else: with a weapon in use that makes other enemies react and pushes
// their first body part, his stays where it is (its own push is off in this figure).
TEST_F(EnemyShootingTest, AHitCostsHitPointsAndPushesNothing) {
    auto* data = world->CreateGameObject("DataGame")->AddComponent<Ostrevan::DataGame>();
    std::vector<Modules::Store::StoreWeaponSettings> weapons;
    weapons.push_back(zentrik_test::Weapon(zentrik_test::WeaponJson("W0", 0)));
    data->SetWeapons(std::move(weapons));
    Saves::SelectedStoreItem().SetValue("W0");
    EnemyShootingPuppet* gunman = MakeGunman();
    ASSERT_TRUE(gunman);
    gunman->ActivatedEnemy(nullptr);
    Frames(1);
    auto* torso = Find<Zentrik::RigCompinent>("Torso");
    auto* body = Find<engine::Rigidbody>("Torso");
    ASSERT_TRUE(torso && body);
    const engine::Vector3 before = body->position();
    torso->Hit(4.0f, {0.0f, 0.0f, 5000.0f});
    EXPECT_FLOAT_EQ(gunman->HitPoints(), 16.0f);
    EXPECT_EQ(gunman->CurrentReaction(), Zentrik::EnemyPuppet::Reaction::None);
    EXPECT_FALSE(gunman->HasLastHit());
    Frames(30);
    EXPECT_LT(glm::distance(body->position(), before), 1e-5f);
    EXPECT_LT(glm::length(body->velocity()), 1e-5f);
    torso->Hit(100.0f, {0.0f, 0.0f, 5000.0f});
    EXPECT_TRUE(gunman->DidKill());
    EXPECT_EQ(EventsNamed(Names::ON_KILL_ENEMY).size(), 1u);
}

// The three waits are the stored ones once "UPDATE_CONSTANTS" was heard, and the defaults until then.
TEST_F(EnemyShootingTest, StoredTimingsApplyOnUpdateConstants) {
    for (const bool heard : {false, true}) {
        SCOPED_TRACE(heard ? "heard" : "not heard");
        EnemyShootingPuppet* gunman = MakeGunman();
        ASSERT_TRUE(gunman);
        Saves::TimeBeforeShoot().SetValue(0.5f);
        Saves::TimeAfterShoot().SetValue(0.4f);
        Saves::TimeIsSit().SetValue(0.6f);
        if (heard) MyUtilites::EventManager::EmitEvent(Names::UPDATE_CONSTANTS);
        const double activated = world->time().time;
        gunman->ActivatedEnemy(nullptr);
        const double shot = RunUntilLog("Shoot");
        const double hid = RunUntilLog("Defense");
        const double up = RunUntilLog("Up");
        const double before = heard ? 0.5 : 1.3, after = heard ? 0.4 : 1.5, sit = heard ? 0.6 : 1.8;
        EXPECT_GE(shot - activated, before - 1e-6);
        EXPECT_LE(shot - activated, before * 1.3 + kLate);
        EXPECT_NEAR(hid - shot, after, kLate);
        EXPECT_NEAR(up - hid, sit, kLate);
        world->Destroy(gunman->gameObject());
        world->Destroy(world->Find("Rig"));
        Frames(1);
        logs.clear();
        Saves::TimeBeforeShoot().SetValue(1.3f);
        Saves::TimeAfterShoot().SetValue(1.5f);
        Saves::TimeIsSit().SetValue(1.8f);
    }
}

// Dead by a kill or by the beam, before the shot or while it is under way: no bullet leaves, and he stays dead.
TEST_F(EnemyShootingTest, ADeadGunmanFiresNothingNotEvenAShotUnderWay) {
    struct Case {
        const char* name;
        bool beam;
        double afterShot; // seconds after "Shoot" the death comes; negative: before the shot
    };
    const Case cases[] = {
        {"killed before the shot", false, -1.0},
        {"beam before the shot", true, -1.0},
        {"killed before the aim", false, 0.02},
        {"beam before the aim", true, 0.02},
        {"killed between the aim and the bullet", false, 0.2},
        {"beam between the aim and the bullet", true, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyShootingPuppet* gunman = MakeGunman();
        ASSERT_TRUE(gunman);
        gunman->ActivatedEnemy(nullptr);
        if (c.afterShot < 0.0) {
            RunFor(0.5);
        } else {
            RunUntilLog("Shoot");
            RunFor(c.afterShot - kFrame);
        }
        ASSERT_TRUE(ProbeProjectile::Shots().empty());
        if (c.beam)
            gunman->KillFlyEnemy();
        else
            gunman->Kill();
        RunFor(6.0);
        EXPECT_TRUE(ProbeProjectile::Shots().empty());
        EXPECT_EQ(LogTime("Shoot", c.afterShot < 0.0 ? 0 : 1), -1.0);
        EXPECT_EQ(LogTime("Defense"), -1.0);
        EXPECT_EQ(gunman->State(), StateEnemyPuppet::Dead);
        world->Destroy(gunman->gameObject());
        world->Destroy(world->Find("Rig"));
        Frames(1);
        logs.clear();
    }
}

// A bullet template whose root is no projectile is reported once, with its file, and leaves nothing in the scene.
TEST_F(EnemyShootingTest, ABulletTemplateThatCannotFlyIsReportedOnceAndLeavesNothing) {
    const std::string assets = engine::Application::assetsPath();
    std::ofstream(assets + "/templates/stone.json") << json{{"objects", {{{"name", "stone"}}}}}.dump();
    json fields = GunmanFields();
    fields["_templateBullet"] = {{"asset", "templates/stone.json"}};
    EnemyShootingPuppet* gunman = MakeGunman(fields);
    ASSERT_TRUE(gunman);
    engine::LogCapture log;
    gunman->ActivatedEnemy(nullptr);
    RunUntilLog("Shoot", 1);
    RunFor(0.5);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "templates/stone.json")) << "names the file";
    EXPECT_EQ(world->Find("stone(Clone)"), nullptr);
}

// A gunman's template without its muzzle, bullet or gun does not load; the error names the file and the field.
TEST_F(EnemyShootingTest, ATemplateWithoutMuzzleBulletOrGunIsRefusedNamingTheField) {
    for (const char* field : {"_pointInstantianteGunEnd", "_templateBullet", "_gunObject"}) {
        SCOPED_TRACE(field);
        json fields = GunmanFields();
        fields.erase(field);
        const std::string assets = engine::Application::assetsPath();
        std::ofstream(assets + "/enemies/shooter.json") << json{{"objects", {GunmanObject(fields)}}}.dump();
        std::string error;
        EXPECT_FALSE(
            engine::LoadTemplateFile(assets, "enemies/shooter.json", registry, engine::TreeKind::Template, error));
        const std::string expected = "/objects/0/components/1/fields/" + std::string(field) + ": must be set";
        EXPECT_NE(error.find("shooter.json: " + expected), std::string::npos) << error;
    }
}

} // namespace
} // namespace rail_test
