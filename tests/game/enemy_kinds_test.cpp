// The drone and the balloon rider: the drone's sector path, flight, strike, hits, kill and removal; the rider's
// balloon, death flight, explosion and award, its push away from its target and its patrol on a hit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/physics/puppet.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/random.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"
#include "game/enemies/enemy_ballon_puppet.h"
#include "game/enemies/enemy_fly.h"
#include "game/enemies/rig_compinent.h"
#include "game/level/data_game.h"
#include "tests/game/rail_fixture.h"
#include "tests/game/weapon_json.h"

namespace rail_test {
namespace {

namespace Names = MyUtilites::EventNames;
using Zentrik::EnemyBallonPuppet;
using Zentrik::EnemyFly;
using Zentrik::RigCompinent;

// A controller that declares the given triggers and bools.
std::shared_ptr<const engine::AnimatorController> Controller(const std::vector<std::string>& triggers,
                                                             const std::vector<std::string>& bools = {}) {
    std::vector<std::pair<std::string, engine::AnimatorParameterType>> parameters;
    for (const auto& name : triggers) parameters.emplace_back(name, engine::AnimatorParameterType::Trigger);
    for (const auto& name : bools) parameters.emplace_back(name, engine::AnimatorParameterType::Bool);
    return ParameterController(parameters);
}

json Point(const std::string& name, engine::Vector3 at) {
    return {{"name", name}, {"transform", {{"position", {at.x, at.y, at.z}}}}};
}

class EnemyKindsTest : public RailFixture {
protected:
    void SetUp() override {
        RailFixture::SetUp();
        // A weapon in use, so hits have a reaction and a push.
        auto* data = world->CreateGameObject("DataGame")->AddComponent<Ostrevan::DataGame>();
        std::vector<Modules::Store::StoreWeaponSettings> weapons;
        weapons.push_back(zentrik_test::Weapon(zentrik_test::WeaponJson("W0", 0)));
        data->SetWeapons(std::move(weapons));
        Modules::Saves::Saves::SelectedStoreItem().SetValue("W0");
        engine::Random::InitState(11);
    }

    engine::Transform* MakePoint(const std::string& name, engine::Vector3 at, json components = json::array()) {
        Build({{"name", name}, {"transform", {{"position", {at.x, at.y, at.z}}}}, {"components", components}});
        return world->Find(name)->transform();
    }

    // A drone at the origin facing +z: its body 0.2 up, one way point 2 to each side.
    EnemyFly* MakeDrone(json fields = json::object()) {
        json all = {{"_hitPoints", 10.0},
                    {"_award", 10},
                    {"_speedMove", 0.06},
                    {"_delayAgree", 0.2},
                    {"DelayMoveSector", 0.1},
                    {"_dummy", {{"ref", "body"}}},
                    {"_droneExplosion", {{"ref", "explosion"}}},
                    {"_rightContainer", {{"ref", "right"}}},
                    {"_leftContainer", {{"ref", "left"}}}};
        all.update(fields);
        Build({{"name", "Stand"},
               {"children",
                {{{"id", "drone"},
                  {"name", "Drone"},
                  {"components", {{{"type", "EnemyFly"}, {"fields", all}}}},
                  {"children",
                   {{{"id", "body"},
                     {"name", "Body"},
                     {"transform", {{"position", {0, 0.2, 0}}}},
                     {"components", {{{"type", "Animator"}}}},
                     {"children",
                      {{{"name", "Hull"},
                        {"components",
                         {{{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}, {"mass", 2.0}}}},
                          {{"type", "BoxCollider"}},
                          {{"type", "RigCompinent"}, {"fields", {{"isChest", true}}}}}}},
                       {{"name", "Contact"},
                        {"components",
                         {{{"type", "EnemyColliderHit"},
                           {"fields", {{"_distanceOnTrigger", 1.8}, {"isNotAnimationCallback", true}}}}}}}}}},
                    {{"id", "explosion"}, {"name", "Explosion"}, {"active", false}},
                    {{"id", "right"}, {"name", "Right"}, {"children", {Point("r0", {2, 0, 0})}}},
                    {{"id", "left"}, {"name", "Left"}, {"children", {Point("l0", {-2, 0, 0})}}}}}}}}});
        Find<engine::Animator>("Body")->SetController(Controller({"Fly", "selfHit", "idle", "hit"}, {"walk"}));
        Frames(1);
        return Find<EnemyFly>("Drone");
    }
    engine::Transform* Body() { return world->Find("Body")->transform(); }
    engine::Animator* DroneAnim() { return Find<engine::Animator>("Body"); }
    size_t Count(const char* event) const { return EventsNamed(event).size(); }
};

// With a fixed way point on each side, the path steps 1/12, 2/12 and 3/12 of the horizontal way to the target
// beyond the way points, right, left, right.
TEST_F(EnemyKindsTest, DroneSectorPointsStepTowardTheTarget) {
    EnemyFly* drone = MakeDrone();
    drone->ActivatedEnemy(MakePoint("Goal", {0, 3, 12}));
    const std::vector<engine::Vector3> points = drone->SectorPoints();
    const std::vector<engine::Vector3> expected = {{2, 0, 1}, {-2, 0, 2}, {2, 0, 3}};
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i) EXPECT_NEAR(glm::distance(points[i], expected[i]), 0.0f, 1e-4f) << i;
}

// Take-off to 1.5 above its start, the three sector goals 1.5 above their points in order (the marker "Target"
// standing in for the target), then the dive at 1.5 above a hostage, which its strike kills once; it then hovers.
TEST_F(EnemyKindsTest, DroneFliesItsSectorsAndDivesAtAHostageItKills) {
    EnemyFly* drone = MakeDrone();
    engine::Transform* hostage = MakePoint("Hostage", {0, 0, 12}, {{{"type", "Hostage"}}});
    drone->ActivatedEnemy(hostage);
    EXPECT_TRUE(DroneAnim()->GetBool("Fly"));
    EXPECT_TRUE(drone->IsTakingOff());
    ASSERT_TRUE(RunUntil([&] { return !drone->IsTakingOff(); }, 10.0));
    EXPECT_NEAR(Body()->position().y, 1.7f, 0.31f) << "took off 1.5";
    ASSERT_TRUE(drone->LocalTarget());
    EXPECT_EQ(drone->LocalTarget()->name(), "Target");
    EXPECT_EQ(drone->LocalTarget()->transform()->parent(), world->Find("Stand")->transform());

    const std::vector<engine::Vector3> goals = {{2, 1.5, 1}, {-2, 1.5, 2}, {2, 1.5, 3}};
    size_t reached = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (reached < goals.size() && glm::distance(Body()->position(), goals[reached]) <= 0.3f) ++reached;
            return !EventsNamed(Names::KILL_HOSTAGE).empty();
        },
        30.0));
    EXPECT_EQ(reached, goals.size()) << "every sector in order before the dive";
    EXPECT_LT(glm::distance(Body()->position(), hostage->position() + EnemyFly::OFFSET_TARGET_POINT), 1.8f);
    const engine::Vector3 hovering = Body()->position();
    RunFor(1.0);
    EXPECT_EQ(Count(Names::KILL_HOSTAGE), 1u);
    EXPECT_EQ(Count(Names::DEFEATE), 0u);
    EXPECT_LT(glm::distance(Body()->position(), hovering), 1e-4f) << "it hovers where its strike reached";
    EXPECT_GT(drone->HitPoints(), 0.0f);
}

// A hit below the hit points plays "selfHit" and costs only points; the killing hit pays once, shows the explosion,
// drops the body and 0.1 s later leaves the explosion with the level and switches the drone off, out of the
// registry. Later hits do nothing.
TEST_F(EnemyKindsTest, DroneHitsCostPointsAndItsKillRemovesIt) {
    EnemyFly* drone = MakeDrone();
    drone->ActivatedEnemy(MakePoint("Goal", {0, 0, 12}));
    RigCompinent* hull = Find<RigCompinent>("Hull");
    hull->Hit(4.0f, {0, 0, 100});
    EXPECT_FLOAT_EQ(drone->HitPoints(), 6.0f);
    EXPECT_TRUE(DroneAnim()->GetBool("selfHit"));
    EXPECT_EQ(Count(Names::ON_KILL_ENEMY), 0u);

    hull->Hit(6.0f, {0, 0, 100});
    EXPECT_TRUE(drone->DidKill());
    EXPECT_EQ(Count(Names::CASH_ADD), 1u);
    EXPECT_EQ(Count(Names::ON_KILL_ENEMY), 1u);
    EXPECT_TRUE(DroneAnim()->GetBool("idle"));
    engine::GameObject* explosion = world->Find("Explosion");
    ASSERT_TRUE(explosion);
    EXPECT_TRUE(explosion->activeSelf());
    auto* body = Find<engine::Rigidbody>("Hull");
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(body->useGravity());
    hull->Hit(50.0f, {0, 0, 100});
    drone->Kill();
    EXPECT_EQ(Count(Names::ON_KILL_ENEMY), 1u);
    EXPECT_EQ(Count(Names::CASH_ADD), 1u);

    RunFor(0.05);
    EXPECT_TRUE(drone->gameObject()->activeSelf()) << "still there before 0.1 s";
    RunFor(0.1);
    EXPECT_FALSE(drone->gameObject()->activeSelf());
    EXPECT_NE(explosion->transform()->parent(), drone->transform()) << "the explosion stays with the level";
    for (const auto& ref : Zentrik::EnemyPuppet::EnemyPuppets()) EXPECT_NE(ref.Get(), drone);
}

// A kill, a nail or the beam stops every move, whether it comes during the take-off, a sector or the dive: the body
// holds still.
TEST_F(EnemyKindsTest, AKilledOrNailedDroneHoldsStill) {
    enum class End { Kill, Nail, Beam };
    const struct {
        const char* name;
        bool duringTakeOff;
        End end;
    } cases[] = {{"killed taking off", true, End::Kill},  {"killed in a sector", false, End::Kill},
                 {"nailed taking off", true, End::Nail},  {"nailed in a sector", false, End::Nail},
                 {"crushed taking off", true, End::Beam}, {"crushed in a sector", false, End::Beam}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyFly* drone = MakeDrone();
        drone->ActivatedEnemy(MakePoint("Goal", {0, 0, 12}));
        if (c.duringTakeOff) {
            Frames(3);
            ASSERT_TRUE(drone->IsTakingOff());
        } else {
            ASSERT_TRUE(RunUntil([&] { return drone->IsWalking() && Body()->position().x > 0.5f; }, 10.0));
        }
        if (c.end == End::Nail)
            Find<RigCompinent>("Hull")->SetNailed(Body()->position());
        else if (c.end == End::Kill)
            drone->Kill();
        else
            drone->KillFlyEnemy();
        const engine::Vector3 held = Body()->position();
        RunFor(c.end == End::Kill ? 0.08 : 2.0);
        EXPECT_LT(glm::distance(Body()->position(), held), 1e-4f);
        world->DestroyImmediate(world->Find("Stand"));
        world->DestroyImmediate(world->Find("Goal"));
        Frames(1);
    }
}

TEST_F(EnemyKindsTest, TheDronesMarkerGoesWithTheDrone) {
    EnemyFly* drone = MakeDrone();
    drone->ActivatedEnemy(MakePoint("Goal", {0, 0, 12}));
    ASSERT_TRUE(RunUntil([&] { return drone->LocalTarget() != nullptr; }, 10.0));
    world->Destroy(drone->gameObject());
    Frames(2);
    EXPECT_EQ(world->Find("Target"), nullptr);
}

// A revive takes the station's enemies away at once and counts its children as spawn points in the same frame: the
// marker must be gone from under the station by then.
TEST_F(EnemyKindsTest, TheDronesMarkerLeavesItsStationAtOnce) {
    EnemyFly* drone = MakeDrone();
    drone->ActivatedEnemy(MakePoint("Goal", {0, 0, 12}));
    ASSERT_TRUE(RunUntil([&] { return drone->LocalTarget() != nullptr; }, 10.0));
    engine::Transform* station = drone->LocalTarget()->transform()->parent();
    ASSERT_TRUE(station);
    world->DestroyImmediate(drone->gameObject());
    for (const engine::Transform* child : station->children()) EXPECT_NE(child->gameObject()->name(), "Target");
}

// A rider on a floor: pelvis and head parts under a ragdoll driver, a skeleton root carrying the balloon (3 points)
// with its jet, and the explosion.
class BalloonRiderTest : public EnemyKindsTest {
protected:
    EnemyBallonPuppet* MakeRider(json fields = json::object()) {
        Build({{"name", "Floor"},
               {"transform", {{"position", {0, -0.5, 0}}}},
               {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {40, 1, 40}}}}}}}});
        json all = {{"_hitPoints", 20.0},
                    {"_award", 15},
                    {"selfAggre", false},
                    {"_puppet", {{"ref", "rider"}, {"component", "Puppet"}}},
                    {"_dummy", {{"ref", "dummy"}}},
                    {"_pelvis", {{"ref", "pelvis"}}},
                    {"_durationDeath", 1.0},
                    {"_durationExplosion", 0.5},
                    {"_speedFly", 2.0},
                    {"_balloon", {{"ref", "balloon"}}},
                    {"_Jet_FX", {{"ref", "jet"}, {"component", "ParticleSystem"}}},
                    {"_Explosion_FX", {{"ref", "boom"}, {"component", "ParticleSystem"}}}};
        all.update(fields);
        const json body = {{"type", "Rigidbody"}, {"fields", {{"useGravity", false}, {"mass", 1.0}}}};
        Build({{"id", "rider"},
               {"name", "Rider"},
               {"components",
                {{{"type", "Puppet"}, {"fields", {{"pinWeight", 1.0}}}},
                 {{"type", "EnemyBallonPuppet"}, {"fields", all}}}},
               {"children",
                {{{"id", "pelvis"},
                  {"name", "Pelvis"},
                  {"transform", {{"position", {0, 1, 0}}}},
                  {"components",
                   {body, {{"type", "BoxCollider"}}, {{"type", "RigCompinent"}, {"fields", {{"isPelvis", true}}}}}}},
                 {{"name", "Head"},
                  {"transform", {{"position", {0, 1.7, 0}}}},
                  {"components",
                   {body, {{"type", "BoxCollider"}}, {{"type", "RigCompinent"}, {"fields", {{"isHead", true}}}}}}},
                 {{"id", "dummy"},
                  {"name", "Dummy"},
                  {"components", {{{"type", "Animator"}}}},
                  {"children",
                   {{{"id", "balloon"},
                     {"name", "Balloon"},
                     {"transform", {{"position", {0, 2.8, 0}}}},
                     {"components",
                      {{{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}},
                       {{"type", "SphereCollider"}},
                       {{"type", "RigCompinent"}},
                       {{"type", "Ballon"}, {"fields", {{"_maxHealth", 3}}}}}},
                     {"children",
                      {{{"id", "jet"},
                        {"name", "Jet"},
                        {"components", {{{"type", "ParticleSystem"}, {"fields", {{"playOnAwake", false}}}}}}}}}},
                    {{"id", "boom"},
                     {"name", "Boom"},
                     {"active", false},
                     {"components", {{{"type", "ParticleSystem"}}}}}}}}}}});
        Find<engine::Animator>("Dummy")->SetController(Controller({}, {"walk"}));
        Frames(1);
        return Find<EnemyBallonPuppet>("Rider");
    }
};

// Each bullet on the balloon costs it one point and the rider nothing; the third carries the rider off: state Dead,
// pin 0.2, no walk, the jet on, the figure climbing for _durationDeath while shots change nothing; _durationExplosion
// after the climb it explodes and is killed, paid once.
TEST_F(BalloonRiderTest, TheBalloonsLastPointCarriesTheRiderOffToItsExplosion) {
    EnemyBallonPuppet* rider = MakeRider();
    rider->ActivatedEnemy(MakePoint("Player", {0, 0, 10}));
    RigCompinent* balloon = Find<RigCompinent>("Balloon");
    engine::GameObject* balloonObject = balloon->gameObject();
    for (int hit = 1; hit <= 2; ++hit) {
        balloon->Hit(5.0f, {0, 0, 100});
        EXPECT_EQ(Find<Zentrik::Ballon>("Balloon")->Health(), 3 - hit);
        EXPECT_EQ(rider->State(), Zentrik::StateEnemyPuppet::Idle);
    }
    EXPECT_FLOAT_EQ(rider->HitPoints(), 20.0f);
    balloon->Hit(5.0f, {0, 0, 100});
    const double brokeAt = world->time().time;
    EXPECT_EQ(rider->State(), Zentrik::StateEnemyPuppet::Dead);
    EXPECT_TRUE(rider->IsFly());
    EXPECT_FLOAT_EQ(rider->GetPupet()->pinWeight(), EnemyBallonPuppet::PIN_FLY);
    EXPECT_FALSE(Find<engine::Animator>("Dummy")->GetBool("walk"));
    EXPECT_TRUE(Find<engine::ParticleSystem>("Jet")->isPlaying());

    float lastY = rider->transform()->position().y;
    while (world->time().time - brokeAt < 0.9) {
        Frames(1);
        const float y = rider->transform()->position().y;
        EXPECT_GE(y, lastY);
        lastY = y;
        Find<RigCompinent>("Pelvis")->Hit(100.0f, {0, 0, 100});
    }
    EXPECT_GT(lastY, 0.5f) << "it climbed";
    EXPECT_FLOAT_EQ(rider->HitPoints(), 20.0f) << "shots in the flight do nothing";
    EXPECT_EQ(Count(Names::CASH_ADD), 0u);

    ASSERT_TRUE(RunUntil([&] { return rider->DidKill(); }, 5.0));
    const double killedAfter = world->time().time - brokeAt;
    EXPECT_GE(killedAfter, 1.0 + 0.5 - kFrame);
    EXPECT_LE(killedAfter, 1.0 + 0.5 + 3 * kFrame);
    RunFor(1.0);
    EXPECT_EQ(Count(Names::CASH_ADD), 1u);
    EXPECT_EQ(Count(Names::ON_KILL_ENEMY), 1u);
    EXPECT_FALSE(rider->IsFly());
    EXPECT_FALSE(balloonObject->activeSelf());
    engine::GameObject* boom = world->Find("Boom");
    EXPECT_TRUE(boom->activeSelf());
    EXPECT_NE(boom->transform()->parent(), world->Find("Dummy")->transform()) << "the explosion stays with the level";
}

// A body hit pushes the first body part away from the target, by |impulse| x the reaction's coefficient.
TEST_F(BalloonRiderTest, ABodyHitPushesTheRiderAwayFromItsTarget) {
    EnemyBallonPuppet* rider = MakeRider();
    rider->ActivatedEnemy(MakePoint("Player", {0, 0, 10}));
    auto* pelvis = Find<engine::Rigidbody>("Pelvis");
    const float before = pelvis->position().z;
    Find<RigCompinent>("Pelvis")->Hit(1.0f, {0, 0, -1000});
    EXPECT_NEAR(pelvis->position().z - before, -1000.0f * rider->CoeffPushBack(), 1e-4f);
    EXPECT_GT(rider->CoeffPushBack(), 0.0f);
}

// A hit starts the rider's patrol, never a walk at its target.
TEST_F(BalloonRiderTest, AHitStartsThePatrolNotAWalk) {
    EnemyBallonPuppet* rider = MakeRider();
    rider->patrulPoints = {MakePoint("A", {0, 0, 0}), MakePoint("B", {2, 0, 0})};
    rider->ActivatedEnemy(MakePoint("Player", {0, 0, 10}));
    EXPECT_FALSE(rider->IsPatrolling());
    Find<RigCompinent>("Pelvis")->Hit(1.0f, {0, 0, 100});
    EXPECT_TRUE(rider->IsPatrolling());
    RunFor(1.0);
    EXPECT_TRUE(rider->IsPatrolling());
    const engine::Vector3 at = world->Find("Dummy")->transform()->position();
    EXPECT_GT(at.x, 0.1f) << "along its route";
    EXPECT_LT(std::abs(at.z), 1e-3f) << "not toward the player";
}

} // namespace
} // namespace rail_test
