// The flying boss, its rockets and its explosion: the take-off, the attacks at the hover point and at each way
// point (pylon 1 then pylon 0, the wait for every rocket), rockets shot down, reaching the player or exploding at
// the boss's death or a defeat, the pause until the revive, the wreck, the explosion's bursts and hammers, the health
// bar (and none), and the template faults a station reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/template.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "game/core/event_names.h"
#include "game/enemies/boss_explosion.h"
#include "game/enemies/boss_fight_fly.h"
#include "game/enemies/enemy_rocket.h"
#include "game/enemies/enemy_template_check.h"
#include "game/enemies/heath_bar.h"
#include "game/enemies/rig_compinent.h"
#include "game/player/player.h"
#include "tests/game/rail_fixture.h"

namespace rail_test {
namespace {

namespace Names = MyUtilites::EventNames;
using Zentrik::BossExplosion;
using Zentrik::BossFightFly;
using Zentrik::EnemyRocket;
using Zentrik::RigCompinent;

// A bar that records what its boss tells it.
class ProbeBar : public Zentrik::HeathBarView {
public:
    void Init(Zentrik::IHeathBar& boss) override {
        ++inits;
        max = boss.MaxHitPoint();
    }
    void UpdateHealthCounter(float health) override { updates.push_back(health); }
    int inits = 0;
    float max = -1.0f;
    std::vector<float> updates;
};

json Obj(const std::string& id, engine::Vector3 at, json components = json::array(), json children = json::array()) {
    return {{"id", id},
            {"name", id},
            {"transform", {{"position", {at.x, at.y, at.z}}}},
            {"components", components},
            {"children", children}};
}

// The rocket: its body carries the hull part, its collider (off until the drop ends) and the contact.
json RocketTree() {
    json hull = Obj("RocketHull", {0, 0, 0},
                    {{{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}},
                     {{"type", "CapsuleCollider"}, {"id", "rocket_collider"}, {"enabled", false}},
                     {{"type", "RigCompinent"}, {"fields", {{"isChest", true}}}}});
    json contact = Obj(
        "RocketContact", {0, 0, 0},
        {{{"type", "EnemyColliderHit"}, {"fields", {{"_distanceOnTrigger", 0.7}, {"isNotAnimationCallback", true}}}}});
    json rocket = Obj("Rocket", {0, 0, 0},
                      {{{"type", "EnemyRocket"},
                        {"fields",
                         {{"_hitPoints", 1.0},
                          {"_speedMove", 0.05},
                          {"_dummy", {{"ref", "RocketBody"}}},
                          {"_selfCollider", {{"ref", "rocket_collider"}}},
                          {"_particlesDeatch", {{"ref", "RocketBoom"}}},
                          {"_curveFall", {{{"time", 0}, {"value", 0.02}}, {{"time", 1}, {"value", 0.0}}}}}}}},
                      {Obj("RocketBody", {0, 0, 0}, json::array(), {hull, contact}),
                       Obj("RocketBoom", {0, 0, 0}, {{{"type", "ParticleSystem"}}})});
    rocket["children"][1]["active"] = false;
    return rocket;
}

// The boss at its root: the body 1 up with the hull first (where the wreck is placed), the look point and two
// pylons; one route of two way points 4 up; a wreck of three parts; the explosion with three bursts and three
// hammers.
json BossTree(json fields = json::object()) {
    json all = {{"_hitPoints", 30.0},
                {"_award", 50},
                {"_speedMove", 0.05},
                {"_dummy", {{"ref", "BossBody"}}},
                {"_prefForSpawn", {{"asset", "enemies/rocket.json"}}},
                {"_moveUpHeight", {0, 3, 0}},
                {"_pointLook", {{"ref", "Look"}}},
                {"_containerPath", {{"ref", "Routes"}}},
                {"_spareParts", {{"ref", "Wreck"}}},
                {"_pilonsRocket", {{{"ref", "Pylon0"}}, {{"ref", "Pylon1"}}}},
                {"_bossExplosionFX", {{"ref", "Fx"}}},
                {"_mr", {{"ref", "HullLook"}}},
                {"_curveHit", {{{"time", 0}, {"value", 1.0}}, {{"time", 5}, {"value", 0.0}}}}};
    all.update(fields);
    json body = Obj("BossBody", {0, 1, 0}, {{{"type", "Animator"}}},
                    {Obj("BossHull", {0, 0, 0},
                         {{{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}},
                          {{"type", "BoxCollider"}},
                          {{"type", "RigCompinent"}, {"fields", {{"isChest", true}}}}}),
                     Obj("Look", {0, 0.5, 0}), Obj("Pylon0", {-1, -0.5, 0}), Obj("Pylon1", {1, -0.5, 0}),
                     Obj("HullLook", {0, 0, 0},
                         {{{"type", "MeshFilter"}, {"fields", {{"mesh", "Capsule"}}}},
                          {{"type", "MeshRenderer"}, {"fields", {{"_materials", {{{"asset", "materials/hull.json"}}}}}}}})});
    json routes = Obj("Routes", {0, 0, 0}, json::array(),
                      {Obj("Route0", {0, 0, 0}, json::array(), {Obj("W0", {4, 4, 0}), Obj("W1", {-4, 4, 0})})});
    json parts = json::array();
    for (int i = 0; i < 3; ++i)
        parts.push_back(Obj("Part" + std::to_string(i), {static_cast<float>(i) - 1.0f, 0.5f, 0.0f},
                            {{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}}, {{"type", "BoxCollider"}}}));
    json wreck = Obj("Wreck", {0, 0, 0}, json::array(), parts);
    wreck["active"] = false;
    json bursts = json::array();
    json hammers = json::array();
    for (int i = 0; i < 3; ++i) {
        bursts.push_back(Obj("Burst" + std::to_string(i), {0, 0, 0},
                             {{{"type", "ParticleSystem"}, {"fields", {{"playOnAwake", false}}}}}));
        hammers.push_back(Obj("Hammer" + std::to_string(i), {0, 0, 0}));
    }
    json fx = Obj("Fx", {0, 0, 0},
                  {{{"type", "BossExplosion"},
                    {"fields",
                     {{"ExplosionRoot", {{"ref", "Bursts"}}},
                      {"HammerRoot", {{"ref", "Hammers"}}},
                      {"RobotHips", {{"ref", "BossBody"}}},
                      {"HummerEmiter", {{"ref", "Fx"}}}}}}},
                  {Obj("Bursts", {0, 0, 0}, json::array(), bursts), Obj("Hammers", {0, 0, 0}, json::array(), hammers)});
    fx["active"] = false;
    return Obj("Boss", {0, 0, 0}, {{{"type", "BossFightFly"}, {"fields", all}}}, {body, routes, wreck, fx});
}

class BossFlyTest : public RailFixture {
protected:
    void SetUp() override {
        RailFixture::SetUp();
        registry.Component<ProbeBar>("ProbeBar");
        std::ofstream(engine::Application::assetsPath() + "/enemies/rocket.json")
            << json{{"objects", {RocketTree()}}}.dump();
        std::filesystem::create_directories(engine::Application::assetsPath() + "/materials");
        std::ofstream(engine::Application::assetsPath() + "/materials/hull.json")
            << R"({"name": "Hull", "color": [0.3, 0.3, 0.4, 1], "floats": {"_Hit": 0}})";
        engine::Random::InitState(11);
    }

    // The player at the origin, the boss's stand 15 ahead, a bar (hidden) when asked.
    BossFightFly* MakeBoss(json fields = json::object(), bool withBar = true) {
        json roots = json::array(
            {{{"name", "Player"},
              {"components",
               {{{"type", "Player"},
                 {"fields", {{"_speedPlayer", 0.5}, {"_curveSpeed", {{{"time", 0}, {"value", 1}}}}}}}}}},
             {{"name", "Stand"}, {"transform", {{"position", {0, 0, 15}}}}, {"children", {BossTree(fields)}}}});
        if (withBar) roots.push_back({{"name", "Bar"}, {"active", false}, {"components", {{{"type", "ProbeBar"}}}}});
        Build(roots);
        Find<engine::Animator>("BossBody")
            ->SetController(ParameterController(
                {{"Fly", engine::AnimatorParameterType::Trigger}, {"walk", engine::AnimatorParameterType::Bool}}));
        Frames(1);
        bar = FindBar();
        return Find<BossFightFly>("Boss");
    }
    ProbeBar* FindBar() const { return world->FindObjectOfType<ProbeBar>(true); }
    engine::Transform* Body() const { return world->Find("BossBody")->transform(); }
    engine::Vector3 PlayerAt() const { return Zentrik::Player::Instance()->transform()->position(); }
    size_t Count(const char* event) const { return EventsNamed(event).size(); }
    // Steps until the boss has launched count rockets; the game time then.
    double UntilLaunched(BossFightFly* boss, size_t count, double maxSeconds = 20.0) {
        EXPECT_TRUE(RunUntil([&] { return boss->Rockets().size() >= count; }, maxSeconds)) << count;
        return world->time().time;
    }
    void Shoot(EnemyRocket* rocket) {
        ASSERT_TRUE(rocket);
        rocket->Rigs().front()->Hit(5.0f, {0, 0, -100});
    }

    ProbeBar* bar = nullptr;
};

// Take-off to within 0.3 of its start + _moveUpHeight with "Fly", the routes read and left with the level, the bar
// shown and given the boss; the first attack launches 1 s + 2 s after the take-off, from pylon 1, then 0.5 s later
// from pylon 0, both pylons off. Shot rockets pay nothing; 1 s after the last is gone the boss flies on, and at the
// way point attacks again 2.0 s (pylon 1) and 2.5 s (pylon 0) after arriving. The pylons are back 1.2 s into the leg.
TEST_F(BossFlyTest, TakesOffAndAttacksAtTheHoverPointAndAtEachWayPoint) {
    BossFightFly* boss = MakeBoss();
    ASSERT_TRUE(boss && bar);
    engine::GameObject* pylon0 = world->Find("Pylon0");
    engine::GameObject* pylon1 = world->Find("Pylon1");
    EXPECT_EQ(bar->inits, 1);
    EXPECT_FLOAT_EQ(bar->max, 30.0f);
    const engine::Vector3 hover = Body()->position() + engine::Vector3(0, 3, 0);
    boss->ActivatedEnemy(nullptr);
    EXPECT_TRUE(Find<engine::Animator>("BossBody")->GetBool("Fly"));
    ASSERT_TRUE(RunUntil([&] { return !boss->IsTakingOff(); }, 10.0));
    const double tookOff = world->time().time;
    EXPECT_LE(glm::distance(Body()->position(), hover), 0.3f + 1e-4f);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_EQ(bar->inits, 1) << "given the boss once";
    ASSERT_EQ(boss->Paths().size(), 1u);
    EXPECT_EQ(boss->Paths()[0].size(), 2u);
    EXPECT_EQ(world->Find("Routes")->transform()->parent(), world->Find("Stand")->transform());

    const double first = UntilLaunched(boss, 1);
    EXPECT_NEAR(first - tookOff, 3.0, 2 * kFrame);
    EXPECT_LT(glm::distance(boss->Rockets()[0]->transform()->position(), pylon1->transform()->position()), 1e-4f);
    EXPECT_FALSE(pylon1->activeSelf());
    EXPECT_TRUE(pylon0->activeSelf());
    const double second = UntilLaunched(boss, 2);
    EXPECT_NEAR(second - first, 0.5, 2 * kFrame);
    EXPECT_FALSE(pylon0->activeSelf());
    EXPECT_EQ(boss->LastRocket(), 2);

    const size_t cashBefore = Count(Names::CASH_ADD);
    Shoot(boss->Rockets()[0].Get());
    RunFor(0.5);
    EXPECT_EQ(boss->CurrentPoint(), nullptr) << "one rocket still flies";
    Shoot(boss->Rockets()[1].Get());
    const double cleared = world->time().time;
    EXPECT_EQ(Count(Names::KILL_ROCKET), 2u);
    EXPECT_EQ(Count(Names::CASH_ADD), cashBefore);
    EXPECT_EQ(Count(Names::ON_KILL_ENEMY), 0u);
    ASSERT_TRUE(RunUntil([&] { return boss->CurrentPoint() != nullptr; }, 5.0));
    EXPECT_NEAR(world->time().time - cleared, 1.0, 2 * kFrame);

    RunFor(1.1);
    EXPECT_FALSE(pylon0->activeSelf());
    RunFor(0.2);
    EXPECT_TRUE(pylon0->activeSelf() && pylon1->activeSelf()) << "reloaded 1.2 s into the leg";
    EXPECT_EQ(boss->LostRocketOnPilons(), 2);

    ASSERT_TRUE(RunUntil([&] { return boss->IsAttacking(); }, 20.0));
    const double arrived = world->time().time;
    EXPECT_LE(glm::distance(Body()->position(), boss->CurrentPoint()->position()), 0.3f + 1e-4f);
    const double third = UntilLaunched(boss, 3);
    EXPECT_NEAR(third - arrived, 2.0, 2 * kFrame);
    EXPECT_LT(glm::distance(boss->Rockets()[2]->transform()->position(), pylon1->transform()->position()), 1e-4f);
    const double fourth = UntilLaunched(boss, 4);
    EXPECT_NEAR(fourth - arrived, 2.5, 2 * kFrame);
}

// Two pellets of one shot in the same frame meet a rocket once: one "KILL_ROCKET", the boss counts it once, and the
// rocket is gone at the end of the frame with its particles left with the level.
TEST_F(BossFlyTest, ARocketExplodesOnceForSeveralPellets) {
    BossFightFly* boss = MakeBoss();
    boss->ActivatedEnemy(nullptr);
    UntilLaunched(boss, 2);
    engine::Ref<EnemyRocket> rocket = boss->Rockets()[0];
    Shoot(rocket.Get());
    Shoot(rocket.Get());
    rocket->Kill();
    EXPECT_EQ(Count(Names::KILL_ROCKET), 1u);
    EXPECT_EQ(boss->LastRocket(), 1) << "the other rocket still flies";
    Frames(1);
    EXPECT_FALSE(rocket);
    engine::GameObject* boom = world->Find("RocketBoom");
    ASSERT_TRUE(boom);
    EXPECT_EQ(boom->transform()->parent(), world->Find("Stand")->transform());
}

// A rocket left alone drops, waits and homes in, faster each step up to its speed; in reach of the player it raises
// "DEFEATE" once and is gone that frame. The defeat explodes the other rocket; the boss flies on but launches
// nothing until "LEVEL_RECOVER", then attacks again.
TEST_F(BossFlyTest, AnUnshotRocketDefeatsThePlayerOnceAndTheBossPausesUntilTheRevive) {
    BossFightFly* boss = MakeBoss({{"_delayBetweenMultyAttack", 6.0}});
    boss->ActivatedEnemy(nullptr);
    UntilLaunched(boss, 1);
    engine::Ref<EnemyRocket> rocket = boss->Rockets()[0];
    RunFor(0.2);
    EXPECT_FALSE(rocket->IsHoming()) << "dropping";
    RunFor(0.7);
    EXPECT_TRUE(rocket->IsHoming());
    ASSERT_TRUE(RunUntil([&] { return Count(Names::DEFEATE) > 0; }, 10.0));
    const long long frame = world->time().frameCount;
    EXPECT_FALSE(rocket) << "gone in the frame it arrived";
    EXPECT_EQ(EventsNamed(Names::DEFEATE)[0].frame, frame);
    EXPECT_TRUE(boss->PauseAllRoutines());
    EXPECT_EQ(boss->Rockets().size(), 1u) << "the second launch came during the loss: none";
    RunFor(5.0);
    EXPECT_EQ(Count(Names::DEFEATE), 1u);
    EXPECT_EQ(boss->Rockets().size(), 1u) << "no launch while the player is down";
    EXPECT_EQ(boss->LastRocket(), 0);

    MyUtilites::EventManager::EmitEvent(Names::LEVEL_RECOVER);
    EXPECT_FALSE(boss->PauseAllRoutines());
    UntilLaunched(boss, 2, 30.0);
    EXPECT_GT(boss->HitPoints(), 0.0f);
}

// A defeat during an attack's 2 s wait: the attack launches nothing then, nor after the revive.
TEST_F(BossFlyTest, ADefeatDuringTheAttacksDelayLaunchesNothing) {
    BossFightFly* boss = MakeBoss();
    boss->ActivatedEnemy(nullptr);
    ASSERT_TRUE(RunUntil([&] { return boss->IsAttacking(); }, 10.0));
    RunFor(1.0);
    MyUtilites::EventManager::EmitEvent(Names::DEFEATE);
    RunFor(2.0);
    EXPECT_TRUE(boss->Rockets().empty());
    MyUtilites::EventManager::EmitEvent(Names::LEVEL_RECOVER);
    RunFor(0.5);
    EXPECT_TRUE(boss->Rockets().empty()) << "the attack that began before the loss stays empty";
}

// Hits cost hit points and tell the bar; the killing hit pays once and explodes the flying rockets; the explosion
// shows at (_pointLook x, the player's height, _pointLook z) with DelayHammer 1.2; 0.3 s later the body is off and
// the wreck shows spun and drawn together, without gravity until 0.5 s later.
TEST_F(BossFlyTest, TheKillExplodesTheRocketsShowsTheExplosionAndThenTheWreck) {
    BossFightFly* boss = MakeBoss();
    boss->ActivatedEnemy(nullptr);
    UntilLaunched(boss, 2);
    RigCompinent* hull = Find<RigCompinent>("BossHull");
    hull->Hit(10.0f, {0, 0, 100});
    EXPECT_FLOAT_EQ(boss->HitPoints(), 20.0f);
    ASSERT_EQ(bar->updates.size(), 1u);
    EXPECT_FLOAT_EQ(bar->updates[0], 20.0f);
    EXPECT_EQ(Count(Names::CASH_ADD), 0u);

    const engine::Vector3 look = world->Find("Look")->transform()->position();
    hull->Hit(25.0f, {0, 0, 100});
    EXPECT_TRUE(boss->DidKill());
    EXPECT_FLOAT_EQ(bar->updates.back(), 0.0f) << "never below 0";
    EXPECT_EQ(Count(Names::KILL_ROCKET), 2u);
    EXPECT_EQ(Count(Names::CASH_ADD), 1u);
    EXPECT_EQ(Count(Names::ON_KILL_ENEMY), 1u);
    auto* fx = world->FindObjectOfType<BossExplosion>(true);
    ASSERT_TRUE(fx);
    EXPECT_TRUE(fx->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(fx->DelayHammer, BossFightFly::TIME_DELAY_HUMMER_FX);
    const engine::Vector3 at = fx->transform()->position();
    EXPECT_NEAR(glm::distance(at, engine::Vector3(look.x, PlayerAt().y, look.z)), 0.0f, 1e-4f);
    hull->Hit(25.0f, {0, 0, 100});
    EXPECT_EQ(Count(Names::CASH_ADD), 1u);

    engine::GameObject* body = Body()->gameObject();
    RunFor(0.25);
    EXPECT_TRUE(body->activeSelf());
    RunFor(0.1);
    EXPECT_FALSE(body->activeSelf());
    engine::GameObject* wreck = world->Find("Wreck");
    ASSERT_TRUE(wreck);
    EXPECT_EQ(wreck->transform()->parent(), world->Find("Stand")->transform());
    auto* part = Find<engine::Rigidbody>("Part0");
    ASSERT_TRUE(part);
    EXPECT_FALSE(part->useGravity());
    RunFor(0.5);
    EXPECT_TRUE(part->useGravity());
    for (const auto& rocket : boss->Rockets()) EXPECT_FALSE(rocket);
}

// The explosion plays its three bursts 0, 1, 2, 0, 1 one every 0.2 s and hides its hammers when switched on; told
// to, it shows hammer k at DelayHammer + 0.1 k. Switched on again it hides them and plays again.
TEST_F(BossFlyTest, TheExplosionBurstsRoundRobinAndRevealsTheHammersWhenTold) {
    MakeBoss();
    auto* fx = world->FindObjectOfType<BossExplosion>(true);
    ASSERT_TRUE(fx);
    for (bool reveal : {false, true}) {
        SCOPED_TRACE(reveal ? "revealed" : "hidden");
        fx->revealHammers = reveal;
        fx->DelayHammer = 1.2f;
        fx->gameObject()->SetActive(true);
        ASSERT_EQ(fx->Explosions().size(), 3u);
        ASSERT_EQ(fx->Hammers().size(), 3u);
        for (const auto& hammer : fx->Hammers()) EXPECT_FALSE(hammer->gameObject()->activeSelf());
        const double start = world->time().time;
        std::vector<std::pair<size_t, double>> plays;
        std::vector<double> shown(3, -1.0);
        while (world->time().time < start + 2.0) {
            Frames(1);
            for (size_t i = 0; i < 3; ++i) {
                // Each play is seen in its frame: the system is stopped again at once.
                if (fx->Explosions()[i]->isPlaying()) plays.emplace_back(i, world->time().time - start);
                fx->Explosions()[i]->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
                if (shown[i] < 0.0 && fx->Hammers()[i]->gameObject()->activeSelf())
                    shown[i] = world->time().time - start;
            }
        }
        ASSERT_EQ(plays.size(), 5u);
        const size_t order[] = {0, 1, 2, 0, 1};
        for (size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(plays[k].first, order[k]) << k;
            EXPECT_NEAR(plays[k].second - plays[0].second, 0.2 * static_cast<double>(k), 2 * kFrame) << k;
        }
        for (size_t k = 0; k < 3; ++k) {
            if (reveal)
                EXPECT_NEAR(shown[k], 1.2 + 0.1 * static_cast<double>(k), 2 * kFrame) << k;
            else
                EXPECT_LT(shown[k], 0.0) << k;
        }
        fx->gameObject()->SetActive(false);
    }
}

// Without a bar in the scene the boss fights on: one warning, the take-off and the first attack as usual.
TEST_F(BossFlyTest, WithoutABarTheBossFightsOnAfterOneLogLine) {
    engine::LogCapture log;
    BossFightFly* boss = MakeBoss(json::object(), false);
    boss->ActivatedEnemy(nullptr);
    UntilLaunched(boss, 2);
    boss->OnHitCallBack(5.0f, {0, 0, 0}, nullptr);
    EXPECT_FLOAT_EQ(boss->HitPoints(), 25.0f);
    size_t lines = 0;
    for (const auto& line : log.Lines())
        if (line.text.find("no health bar") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1u);
}

// The first activation sets the level's win delay to 2 s through the path driver's sink; a second does nothing
// more (the take-off is not restarted).
TEST_F(BossFlyTest, OnlyTheFirstActivationActsAndSetsTheWinDelay) {
    static float delay = -1.0f;
    static int calls = 0;
    delay = -1.0f;
    calls = 0;
    BossFightFly::SetWinDelaySink([](engine::World&, float seconds) {
        delay = seconds;
        ++calls;
    });
    BossFightFly* boss = MakeBoss();
    boss->ActivatedEnemy(nullptr);
    RunFor(0.3);
    const engine::Vector3 rising = Body()->position();
    boss->ActivatedEnemy(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(delay, 2.0f);
    EXPECT_LT(glm::distance(Body()->position(), rising), 1e-5f);
    EXPECT_TRUE(boss->IsTakingOff());
    BossFightFly::SetWinDelaySink(nullptr);
}

// The faults a station reports for a flying boss template, each at its field.
TEST_F(BossFlyTest, ABadFlyingBossTemplateIsALoadErrorAtItsField) {
    const auto routeless = [] {
        json tree = BossTree();
        tree["children"][1]["children"] = json::array();
        return tree;
    };
    const auto emptyRoute = [] {
        json tree = BossTree();
        tree["children"][1]["children"][0]["children"] = json::array();
        return tree;
    };
    const auto noBurst = [] {
        json tree = BossTree();
        for (auto& burst : tree["children"][3]["children"][0]["children"]) burst["components"] = json::array();
        return tree;
    };
    const struct {
        const char* name;
        json tree;
        std::string expected;
    } cases[] = {
        {"good", BossTree(), ""},
        {"no route", routeless(), "_containerPath: no route"},
        {"an empty route", emptyRoute(), "_containerPath: the route 'Route0' has no way point"},
        {"speed 0", BossTree({{"_speedMove", 0.0}}), "_speedMove: 0.0 must be above 0"},
        {"one pylon", BossTree({{"_pilonsRocket", {{{"ref", "Pylon0"}}}}}), "_pilonsRocket: needs two pylons"},
        {"no burst system", noBurst(), "ExplosionRoot: no burst system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto def = engine::ParseTemplate(json{{"objects", {c.tree}}}, "enemies/boss_fly.json", registry,
                                         engine::TreeKind::Template, error, engine::Application::assetsPath());
        ASSERT_TRUE(def) << error;
        const std::string fault = Zentrik::CheckEnemyTemplate(*def);
        if (c.expected.empty())
            EXPECT_EQ(fault, "");
        else
            EXPECT_NE(fault.find(c.expected), std::string::npos) << fault;
    }
}

// A hit flashes "_Hit" along _curveHit at the share of 0.2 s: 1 at once, falling to 0 over about a second; a second
// hit restarts the flash from its top.
TEST_F(BossFlyTest, AHitFlashesTheHullForAboutASecondAndANewHitRestartsIt) {
    BossFightFly* boss = MakeBoss();
    auto* renderer = Find<engine::MeshRenderer>("HullLook");
    ASSERT_TRUE(renderer);
    const auto hit = [&] { return renderer->material()->GetFloat("_Hit"); };
    RigCompinent* hull = Find<RigCompinent>("BossHull");
    hull->Hit(1.0f, {0, 0, 100});
    EXPECT_NEAR(hit(), 1.0f, 1e-4f);
    RunFor(0.5);
    EXPECT_NEAR(hit(), 1.0f - 0.5f / 0.2f / 5.0f, 0.05f);
    hull->Hit(1.0f, {0, 0, 100});
    EXPECT_NEAR(hit(), 1.0f, 1e-4f) << "restarted";
    RunFor(0.6);
    EXPECT_NEAR(hit(), 1.0f - 0.6f / 0.2f / 5.0f, 0.05f) << "from the top again";
    RunFor(0.6);
    const float over = hit();
    EXPECT_LT(over, 0.01f);
    RunFor(0.3);
    EXPECT_FLOAT_EQ(hit(), over) << "the flash is over after about a second";
    EXPECT_FLOAT_EQ(boss->HitPoints(), 28.0f);
}

// A hammer's flight sits at the explosion's emitter with blend 0 and at the hammer with blend 1; its visual is
// lifted by the hammer's own factor in [1, 2], once, not again each frame.
TEST_F(BossFlyTest, AHammerFliesFromTheEmitterToItsPlaceAndArcsItsOwnHeight) {
    Build({{"name", "Fx"},
           {"transform", {{"position", {0, 0, 0}}}},
           {"components", {{{"type", "BossExplosion"}, {"fields", {{"ExplosionRoot", {{"ref", "Emitter"}}}, {"HummerEmiter", {{"ref", "Emitter"}}}}}}}},
           {"children",
            {Obj("Emitter", {0, 1, 0}),
             Obj("Hammers", {0, 0, 0}, json::array(),
                 {Obj("Hammer", {3, 2, 0}, {{{"type", "Hammer"}}},
                      {Obj("Flight", {0, 0, 0}, json::array(), {Obj("Visual", {0, 1, 0})})})})}}});
    Frames(1);
    auto* hammer = Find<Zentrik::Hammer>("Hammer");
    ASSERT_TRUE(hammer);
    engine::Transform* flight = world->Find("Flight")->transform();
    engine::Transform* visual = world->Find("Visual")->transform();
    EXPECT_GE(hammer->Lift(), 1.0f);
    EXPECT_LE(hammer->Lift(), 2.0f);
    EXPECT_LT(glm::distance(hammer->EmitterPosition(), engine::Vector3(0, 1, 0)), 1e-5f);
    EXPECT_LT(glm::distance(flight->position(), engine::Vector3(0, 1, 0)), 1e-5f) << "blend 0: at the emitter";
    hammer->blend = 1.0f;
    Frames(3);
    EXPECT_LT(glm::distance(flight->position(), engine::Vector3(3, 2, 0)), 1e-5f) << "blend 1: at its place";
    EXPECT_NEAR(visual->localPosition().y, hammer->Lift(), 1e-5f);
}

} // namespace
} // namespace rail_test
