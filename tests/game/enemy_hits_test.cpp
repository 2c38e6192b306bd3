// The hit pipeline of an enemy: what a hit on each body part costs, armour, the head-hit rule, the kill that runs
// once, the push on the first body part, the reaction of the weapon in use and the last-hit push.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/puppet.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/log.h"
#include "game/combat/combat_types.h"
#include "game/combat/damage_popup.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"
#include "game/enemies/equipment.h"
#include "game/enemies/rig_compinent.h"
#include "game/level/data_game.h"
#include "tests/game/rail_fixture.h"
#include "tests/game/weapon_json.h"

namespace rail_test {
namespace {

using Zentrik::EnemyPuppet;
using Zentrik::RigCompinent;
namespace Names = MyUtilites::EventNames;

// An armour piece that counts its breaks.
class CountingArmour : public Zentrik::Equipment {
public:
    int breaks = 0;

protected:
    void ColliderIgnorEnemey() override {}
    void DestroyEqipment() override { ++breaks; }
};

json Body(const std::string& id, engine::Vector3 at, json rig, json extra = json::array(),
          json children = json::array()) {
    json components = json::array({{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}, {"mass", 1.0}}}},
                                   {{"type", "BoxCollider"}},
                                   {{"type", "RigCompinent"}, {"fields", rig}}});
    for (auto& c : extra) components.push_back(c);
    return {{"id", id},
            {"name", id},
            {"transform", {{"position", {at.x, at.y, at.z}}}},
            {"components", components},
            {"children", children}};
}

// Torso (x1.5, the first part), head (x2) under a helmet of 2 points, a right leg whose own collider goes off when
// hit, and a ragdoll driver; 100 hit points, two head hits to die, award 10.
class EnemyHitsTest : public RailFixture {
protected:
    void SetUp() override {
        RailFixture::SetUp();
        registry.Component<CountingArmour>("CountingArmour").Base<Zentrik::Equipment>();
        Zentrik::RegisterCombatTypes(registry);
        auto* data = world->CreateGameObject("DataGame")->AddComponent<Ostrevan::DataGame>();
        std::vector<Modules::Store::StoreWeaponSettings> weapons;
        for (int id : {0, 3, 7, 12, 13})
            weapons.push_back(zentrik_test::Weapon(zentrik_test::WeaponJson("W" + std::to_string(id), id)));
        data->SetWeapons(std::move(weapons));
    }

    void Select(const std::string& weapon) { Modules::Saves::Saves::SelectedStoreItem().SetValue(weapon); }

    EnemyPuppet* MakeEnemy(const std::string& armour = "Helmet", json extraFields = json::object(),
                           json headExtra = json::array()) {
        const json armourFields = {{"_maxHealth", 2},
                                   {"_impulceArmorBreak", 5},
                                   {"_parentCollider", {{"ref", "Head"}, {"component", "BoxCollider"}}}};
        const json helmet = {
            {"id", "Holder"},
            {"name", "Holder"},
            {"children",
             {Body("Helmet", {0, 2, 0}, json::object(), json::array({{{"type", armour}, {"fields", armourFields}}}))}}};
        json fields = {{"_hitPoints", 100.0},
                       {"_countShotOnHeadForDead", 2.0},
                       {"_award", 10},
                       {"_puppet", {{"ref", "enemy"}, {"component", "Puppet"}}},
                       {"_constaceForce", {{{"ref", "Torso"}, {"component", "ConstantForce"}}}}};
        fields.update(extraFields);
        Build({{"id", "enemy"},
               {"name", "Enemy"},
               {"components", {{{"type", "Puppet"}}, {{"type", "ProbeEnemy"}, {"fields", fields}}}},
               {"children",
                {Body("Torso", {0, 1, 0}, {{"isChest", true}, {"isPelvis", true}, {"_coeffdamag", 1.5}},
                      json::array({{{"type", "ConstantForce"}, {"fields", {{"force", {1, 0, 0}}}}}})),
                 Body("Head", {3, 1, 0}, {{"isHead", true}, {"_coeffdamag", 2.0}}, headExtra, {helmet}),
                 Body("Leg", {6, 1, 0},
                      {{"isLegsR", true},
                       {"_collidersForDisableAfterHit", {{{"ref", "Leg"}, {"component", "BoxCollider"}}}}})}}});
        Frames(1);
        return Find<ProbeEnemy>("Enemy");
    }
    RigCompinent* Part(const std::string& name) { return Find<RigCompinent>(name); }
    // The game's layers that the effects look for, and empty effect templates under effects/.
    void UseLayersAndEffects() {
        const std::string assets = engine::Application::assetsPath();
        std::filesystem::create_directories(assets + "/project");
        std::filesystem::create_directories(assets + "/effects");
        std::ofstream(assets + "/project/layers.json") << json{
            {"layers",
             {{{"index", 0}, {"name", "Default"}},
              {{"index", 11}, {"name", "FLOOR"}},
              {{"index", 12}, {"name", "BULLET"}},
              {{"index", 15}, {"name", "DECALE_COLLIDER"}}}}}.dump();
        for (const char* effect : {"oil", "sparks", "death"})
            std::ofstream(assets + "/effects/" + effect + ".json") << json{{"objects", {{{"name", effect}}}}}.dump();
        std::ofstream(assets + "/effects/popup.json")
            << json{{"objects",
                     {{{"name", "popup"}, {"components", {{{"type", "TextMesh"}}, {{"type", "DamagePopup"}}}}}}}}
                   .dump();
        engine::PhysicsLayers::Load(assets + "/project/layers.json");
    }
    int Named(const std::string& name) const {
        int count = 0;
        for (engine::GameObject* root : world->AllRoots())
            root->VisitSubtree([&](engine::GameObject* go) { count += go->name() == name + "(Clone)"; });
        return count;
    }
    engine::Rigidbody* BodyOf(const std::string& name) { return Find<engine::Rigidbody>(name); }
    size_t Count(const char* event) const { return EventsNamed(event).size(); }
};

struct HitCase {
    const char* name;
    std::vector<std::pair<const char*, float>> hits;
    float hitPoints;
    bool killed;
    int helmetHealth;
};

class EnemyHitTableTest : public EnemyHitsTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(EnemyHitTableTest, AHitCostsWhatItsPartAndArmourSay) {
    const HitCase& c = GetParam();
    EnemyPuppet* enemy = MakeEnemy();
    for (const auto& [part, damage] : c.hits) Part(part)->Hit(damage, {0, 0, 1});
    EXPECT_FLOAT_EQ(enemy->HitPoints(), c.hitPoints);
    EXPECT_EQ(enemy->DidKill(), c.killed);
    EXPECT_EQ(Find<Zentrik::Helmet>("Helmet")->Health(), c.helmetHealth);
    EXPECT_EQ(Count(Names::CASH_ADD), c.killed ? 1u : 0u);
    EXPECT_EQ(Count(Names::ON_KILL_ENEMY), c.killed ? 1u : 0u);
    if (c.killed) {
        EXPECT_LT(First(Names::CASH_ADD), First(Names::ON_KILL_ENEMY)) << "paid before it is counted";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Parts, EnemyHitTableTest,
    ::testing::Values(
        HitCase{"TorsoScalesByItsFactor", {{"Torso", 30}}, 55, false, 2},
        HitCase{"HeadDoubles", {{"Head", 10}}, 80, false, 2},
        HitCase{"SecondHeadHitKillsWhateverIsLeft", {{"Head", 1}, {"Head", 1}}, 0, true, 2},
        HitCase{"HelmetTakesOnePointAndTheEnemyNothing", {{"Helmet", 1000}}, 100, false, 1},
        HitCase{"BrokenHelmetStillShields", {{"Helmet", 1000}, {"Helmet", 1000}, {"Helmet", 1}}, 100, false, -1},
        HitCase{"HitPointsRunOut", {{"Torso", 60}, {"Leg", 20}}, 0, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// After the first kill every other way to die does nothing more.
TEST_F(EnemyHitsTest, EveryLaterKillPathDoesNothing) {
    const std::vector<std::pair<const char*, std::function<void(EnemyPuppet*)>>> paths = {
        {"Kill", [](EnemyPuppet* e) { e->Kill(); }},
        {"a hit",
         [this](EnemyPuppet*) {
             Part("Torso")->Hit(1000, {0, 0, 1});
         }},
        {"a head hit",
         [this](EnemyPuppet*) {
             Part("Head")->Hit(1, {0, 0, 1});
         }},
        {"a blast",
         [](EnemyPuppet* e) {
             e->Explosive({0, 100, 0});
         }},
        {"the beam", [](EnemyPuppet* e) { e->KillFlyEnemy(); }},
    };
    for (const auto& [name, path] : paths) {
        SCOPED_TRACE(name);
        EnemyPuppet* enemy = MakeEnemy();
        Part("Torso")->Hit(1000, {0, 0, 1});
        ASSERT_TRUE(enemy->DidKill());
        path(enemy);
        Frames(2);
        EXPECT_EQ(Count(Names::CASH_ADD), 1u);
        EXPECT_EQ(Count(Names::ON_KILL_ENEMY), 1u);
        EXPECT_EQ(enemy->HitPoints(), 0.0f);
        world->Destroy(enemy->gameObject());
        Frames(1);
        events.clear();
    }
}

struct ReactionCase {
    const char* weapon;
    EnemyPuppet::Reaction reaction;
    float coeffPushBack;
    bool lastHit;
};

// Chosen one after another on one enemy, so an unknown weapon shows it keeps the coefficient chosen before.
TEST_F(EnemyHitsTest, TheWeaponInUseChoosesTheReaction) {
    using R = EnemyPuppet::Reaction;
    EnemyPuppet* enemy = MakeEnemy();
    for (const ReactionCase& c : {ReactionCase{"W3", R::Shotgun, EnemyPuppet::COEFF_SHOTGUN_PUSHBACK, true},
                                  ReactionCase{"W12", R::NearFight, EnemyPuppet::COEFF_SIZE_PUSHBACK, true},
                                  ReactionCase{"W7", R::Shotgun, EnemyPuppet::COEFF_SHOTGUN_PUSHBACK, true},
                                  ReactionCase{"W13", R::None, EnemyPuppet::COEFF_SHOTGUN_PUSHBACK, false},
                                  ReactionCase{"W0", R::NearFight, EnemyPuppet::COEFF_SIZE_PUSHBACK, true},
                                  ReactionCase{"NoSuchWeapon", R::None, EnemyPuppet::COEFF_SIZE_PUSHBACK, false}}) {
        SCOPED_TRACE(c.weapon);
        Select(c.weapon);
        MyUtilites::EventManager::EmitEvent(Names::UPDATE_CONSTANTS);
        EXPECT_EQ(enemy->CurrentReaction(), c.reaction);
        EXPECT_FLOAT_EQ(enemy->CoeffPushBack(), c.coeffPushBack);
        EXPECT_EQ(enemy->HasLastHit(), c.lastHit);
    }
}

// Every hit, on any part, draws the first body part toward the target by |impulse| x the reaction's coefficient.
TEST_F(EnemyHitsTest, AHitDrawsTheFirstPartTowardTheTarget) {
    Select("W0");
    EnemyPuppet* enemy = MakeEnemy();
    Build({{"id", "T"}, {"name", "Target"}, {"transform", {{"position", {0, 0, 10}}}}});
    enemy->ActivatedEnemy(world->Find("Target")->transform());
    engine::Rigidbody* torso = BodyOf("Torso");
    const struct {
        const char* part;
        engine::Vector3 impulse;
        float moved;
    } cases[] = {{"Torso", {0, 0, -1000}, 0.08f}, {"Leg", {1000, 0, 0}, 0.08f}, {"Head", {0, 0, 0}, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        const engine::Vector3 before = torso->position();
        Part(c.part)->Hit(1, c.impulse);
        const engine::Vector3 moved = torso->position() - before;
        EXPECT_NEAR(moved.z, c.moved, 1e-5f);
        EXPECT_NEAR(moved.x, 0.0f, 1e-5f);
    }
}

// A hit takes a patrolling enemy off its route; the reaction stops the walk while the figure is down and, once it
// has recovered, the enemy walks on (close range: part way through the recovery; shotgun: after it).
TEST_F(EnemyHitsTest, AHitLeavesThePatrolAndTheEnemyWalksOnAfterItsReaction) {
    for (const char* weapon : {"W0", "W3"}) {
        SCOPED_TRACE(weapon);
        Select(weapon);
        EnemyPuppet* enemy = MakeEnemy("Helmet", {{"selfAggre", false}});
        Build({{"name", "Target"}, {"transform", {{"position", {0, 0, 10}}}}});
        Build({{"name", "A"}, {"transform", {{"position", {0, 0, 0}}}}});
        Build({{"name", "B"}, {"transform", {{"position", {0, 0, 5}}}}});
        enemy->patrulPoints = {world->Find("A")->transform(), world->Find("B")->transform()};
        enemy->StartPatrul();
        enemy->ActivatedEnemy(world->Find("Target")->transform());
        ASSERT_TRUE(enemy->IsPatrolling());
        ASSERT_FALSE(enemy->IsWalking());
        Part("Torso")->Hit(1, {0, 0, 1});
        EXPECT_FALSE(enemy->IsPatrolling());
        EXPECT_FALSE(enemy->IsWalking()) << "down while the reaction runs";
        RunFor(0.9);
        EXPECT_FALSE(enemy->IsWalking());
        RunFor(1.5);
        EXPECT_TRUE(enemy->IsWalking());
        for (const char* name : {"Enemy", "Target", "A", "B"}) world->Destroy(world->Find(name));
        Frames(1);
    }
}

// A development aid: the W key throws the pelvis over about the world's forward axis and logs how far it leans.
TEST_F(EnemyHitsTest, TheWKeyThrowsThePelvisOverAndLogsItsLean) {
    MakeEnemy("Helmet", {{"_pelvis", {{"ref", "Torso"}}}});
    engine::LogCapture log;
    engine::InputSystem::Of(*world).scripted().KeyPress(engine::Key::W);
    Frames(3);
    EXPECT_GT(std::abs(BodyOf("Torso")->angularVelocity().z), 1.0f);
    EXPECT_EQ(BodyOf("Head")->angularVelocity(), engine::Vector3(0.0f));
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "pelvis lean ("));
}

// A bullet on the helmet: the head under it gets 70 along the shot, the helmet 3 along it and its break impulse up.
// A shot at rest (zero impulse) pushes nothing and leaves no broken number behind.
TEST_F(EnemyHitsTest, ABulletOnArmourPushesTheArmourAndThePartUnderIt) {
    for (const engine::Vector3 impulse : {engine::Vector3(0, 0, 400), engine::Vector3(0)}) {
        SCOPED_TRACE(impulse.z);
        EnemyPuppet* enemy = MakeEnemy();
        Part("Helmet")->Hit(5, impulse);
        Frames(10);
        const float along = impulse.z > 0.0f ? 1.0f : 0.0f;
        const engine::Vector3 head = BodyOf("Head")->velocity();
        const engine::Vector3 helmet = BodyOf("Helmet")->velocity();
        EXPECT_NEAR(head.z, 70.0f * along, 0.5f);
        EXPECT_NEAR(helmet.z, 3.0f * along, 0.05f);
        EXPECT_NEAR(helmet.y, 5.0f, 0.05f);
        EXPECT_TRUE(std::isfinite(BodyOf("Torso")->position().x));
        EXPECT_EQ(enemy->HitPoints(), 100.0f);
        world->Destroy(enemy->gameObject());
        Frames(1);
    }
}

// The killing hit arms one last push: the hit part twice the impulse, the first part up, a physics step later.
TEST_F(EnemyHitsTest, TheKillingHitGivesOneLastPushUp) {
    for (const char* weapon : {"W0", "NoSuchWeapon"}) {
        SCOPED_TRACE(weapon);
        Select(weapon);
        EnemyPuppet* enemy = MakeEnemy();
        const bool armed = enemy->HasLastHit();
        Part("Leg")->Hit(1000, {0, 0, 0});
        EXPECT_FALSE(enemy->HasLastHit()) << "once per choice of reaction";
        Frames(10);
        if (armed) {
            EXPECT_GT(BodyOf("Torso")->velocity().y, 10.0f);
        } else {
            EXPECT_EQ(BodyOf("Torso")->velocity().y, 0.0f);
        }
        world->Destroy(enemy->gameObject());
        Frames(1);
    }
}

// Regression: the close-range reaction, which also runs on the killing hit, gave the corpse its constant forces back.
TEST_F(EnemyHitsTest, AKilledEnemysConstantForcesStayOff) {
    Select("W0");
    MakeEnemy();
    auto* force = Find<engine::ConstantForce>("Torso");
    Part("Torso")->Hit(10, {0, 0, 1});
    EXPECT_EQ(force->force(), engine::Vector3(0.0f)) << "the kick of the reaction";
    RunFor(0.5);
    EXPECT_EQ(force->force(), engine::Vector3(1, 0, 0)) << "a living enemy gets them back";
    Part("Torso")->Hit(1000, {0, 0, 1});
    RunFor(0.5);
    EXPECT_EQ(force->force(), engine::Vector3(0.0f));
}

TEST_F(EnemyHitsTest, ALegHitSwitchesItsCollidersOffForAMoment) {
    MakeEnemy();
    auto* collider = Find<engine::BoxCollider>("Leg");
    Part("Leg")->Hit(1, {0, 0, 1});
    EXPECT_FALSE(collider->enabled());
    RunFor(0.25);
    EXPECT_FALSE(collider->enabled());
    RunFor(0.1);
    EXPECT_TRUE(collider->enabled());
}

// Regression: every bullet on a broken piece broke it again (re-parenting it and restarting its shrink).
TEST_F(EnemyHitsTest, ABrokenArmourPieceBreaksOnce) {
    EnemyPuppet* enemy = MakeEnemy("CountingArmour");
    for (int i = 0; i < 4; ++i) Part("Helmet")->Hit(1, {0, 0, 1});
    EXPECT_EQ(Find<CountingArmour>("Helmet")->breaks, 1);
    EXPECT_EQ(enemy->HitPoints(), 100.0f);
}

// Oil runs out on the floor under the pelvis on a head-shot kill only, and stays with what it lies on.
TEST_F(EnemyHitsTest, AHeadShotKillPoursOilUnderThePelvis) {
    UseLayersAndEffects();
    Build({{"name", "Stage"},
           {"children",
            {{{"name", "Ground"},
              {"layer", 11},
              {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {40, 0.2, 40}}}}}}}}}}});
    for (const char* killer : {"Torso", "Head"}) {
        SCOPED_TRACE(killer);
        EnemyPuppet* enemy = MakeEnemy("Helmet", {{"_particlesOil", {{"asset", "effects/oil.json"}}}});
        Part(killer)->Hit(1000, {0, 0, 1});
        if (std::string(killer) == "Head") Part(killer)->Hit(1, {0, 0, 1});
        ASSERT_TRUE(enemy->DidKill());
        engine::GameObject* oil = world->Find("oil(Clone)");
        if (std::string(killer) == "Torso") {
            EXPECT_EQ(oil, nullptr);
        } else {
            ASSERT_NE(oil, nullptr);
            EXPECT_EQ(oil->transform()->parent(), world->Find("Stage")->transform());
            EXPECT_NEAR(oil->transform()->position().y, 0.1f, 1e-3f);
        }
        world->Destroy(enemy->gameObject());
        Frames(1);
    }
}

// A bullet off the skin strikes sparks; the head-shot kill shows the death effect once, later bullets sparks again.
TEST_F(EnemyHitsTest, TheHeadShotDeathEffectShowsOnce) {
    UseLayersAndEffects();
    MakeEnemy("Helmet", json::object(),
              json::array({{{"type", "HitMultiParticles"},
                            {"fields",
                             {{"_particleOil", {{"asset", "effects/oil.json"}}},
                              {"_particleSparks", {{"asset", "effects/sparks.json"}}},
                              {"_particleDeath", {{"asset", "effects/death.json"}}}}}}}));
    Build({{"name", "Shot"}, {"layer", 12}, {"transform", {{"position", {3, 1, -0.5}}}}});
    engine::Transform* shot = world->Find("Shot")->transform();
    Part("Head")->HitParticles(shot);
    EXPECT_EQ(Named("sparks"), 1);
    Part("Head")->Hit(1000, {0, 0, 1});
    Part("Head")->HitParticles(shot);
    Part("Head")->HitParticles(shot);
    EXPECT_EQ(Named("death"), 1);
    EXPECT_EQ(Named("sparks"), 2);
    EXPECT_EQ(Named("oil"), 0) << "no skin behind the point";
}

// A kill by a head shot shows "HEADSHOT" 0.8 above the head part, as a critical hit drawn over earlier popups; a head
// hit that leaves the enemy alive, a kill elsewhere and a head hit on the dead show none.
TEST_F(EnemyHitsTest, AHeadShotKillShowsHeadshotAboveTheHead) {
    UseLayersAndEffects();
    const struct {
        const char* name;
        std::vector<std::pair<const char*, float>> hits;
        bool popup;
    } cases[] = {{"HeadHitAlive", {{"Head", 1}}, false},
                 {"BodyKillThenHead", {{"Torso", 1000}, {"Head", 1}}, false},
                 {"HeadShotKill", {{"Head", 1}, {"Head", 1}}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyPuppet* enemy = MakeEnemy("Helmet", {{"_damagePopup", {{"asset", "effects/popup.json"}}}});
        const int order = Zentrik::DamagePopup::SortingOrder();
        const engine::Vector3 head = Part("Head")->transform()->position();
        for (const auto& [part, damage] : c.hits) Part(part)->Hit(damage, {0, 0, 1});
        ASSERT_EQ(Named("popup"), c.popup ? 1 : 0);
        if (c.popup) {
            const engine::GameObject* popup = world->Find("popup(Clone)");
            EXPECT_EQ(popup->transform()->position(), head + engine::Vector3(0, 0.8f, 0));
            const auto* text = popup->GetComponent<engine::TextMesh>();
            EXPECT_EQ(text->text, "HEADSHOT");
            EXPECT_EQ(text->fontSize, 45);
            EXPECT_EQ(text->sortingOrder, order + 1);
            world->Destroy(world->Find("popup(Clone)"));
        }
        world->Destroy(enemy->gameObject());
        Frames(1);
    }
}

TEST_F(EnemyHitsTest, TheBeamLetsTheFigureGoLimpWithoutPaying) {
    EnemyPuppet* enemy = MakeEnemy();
    Build({{"name", "Beam"}, {"tag", "Bean"}, {"components", {{{"type", "BoxCollider"}}}}});
    Part("Leg")->OnTriggerEnter(Find<engine::BoxCollider>("Beam"));
    EXPECT_EQ(enemy->GetPupet()->pinWeight(), 0.0f);
    EXPECT_EQ(enemy->GetPupet()->state(), engine::PuppetState::Dead);
    EXPECT_EQ(enemy->HitPoints(), 100.0f);
    EXPECT_TRUE(events.empty() || Count(Names::CASH_ADD) == 0u);
}

} // namespace
} // namespace rail_test
