// The game's gunman templates as ragdolls on a floor, spawned by a station as a level does: a killed gunman lies
// on the floor within 2 s and stays there, its body falls asleep, and a living one keeps its standing pose under
// its pin weight while it patrols. Fixed physics steps of 0.01 s, frames of 1/60 s, no wall clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/template.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/puppet.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/world.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/rig_compinent.h"
#include "game/path/spawn_point.h"
#include "tests/game/build_scene.h"
#include "tests/game/content_fixture.h"

namespace {

using nlohmann::json;
using Zentrik::EnemyPuppet;
using Zentrik::RigCompinent;

constexpr float kFrame = 1.0f / 60.0f;
// A pelvis centre this close to the floor lies on it (the pelvis box is 0.2 thick; standing, it is 1 above).
constexpr float kFloorBand = 0.35f;

class EnemyRagdollTest : public zentrik_test::ContentFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // A fresh world with a floor on layer "FLOOR" whose top is y = 0 and a station with one spawn point at the
    // origin.
    void NewScene() {
        NewWorld();
        Build({{{"name", "Floor"},
                {"layer", engine::PhysicsLayers::NameToLayer("FLOOR")},
                {"transform", {{"position", {0, -0.5, 0}}}},
                {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {40, 1, 40}}}}}}}},
               {{"name", "Station"},
                {"components",
                 {{{"type", "SpawnPoint"}, {"fields", {{"_prefEnemyForSpawn", {{{"asset", GetParam()}}}}}}}}},
                {"children", {{{"name", "Spawn 0"}}}}}});
    }

    // A fresh scene whose station spawns the template as a level's station does; returned once it has stood
    // for 1 s.
    EnemyPuppet* SpawnStanding() {
        NewScene();
        auto* station = world->Find("Station")->GetComponent<Zentrik::SpawnPoint>();
        station->DoSpawn();
        EXPECT_EQ(station->Enemys().size(), 1u);
        EnemyPuppet* enemy = station->Enemys().empty() ? nullptr : station->Enemys()[0].Get();
        if (!enemy || !enemy->GetPupet()) {
            ADD_FAILURE() << "no gunman with a ragdoll";
            return nullptr;
        }
        RunFor(1.0);
        EXPECT_GT(Height(*enemy, "head"), 1.5f) << "it stands";
        return enemy;
    }

    void Build(const json& objects) { zentrik_test::BuildScene(objects, registry, *world, ZENTRIK_ASSETS_DIR, _defs); }

    double Time() const { return world->time().time; }
    // Steps frames until at least the given game seconds have passed, calling each after every frame.
    void RunFor(double seconds, const std::function<void()>& each = {}) {
        const double end = Time() + seconds;
        while (Time() < end - 1e-9) {
            world->Step(kFrame);
            if (each) each();
        }
    }

    static engine::Rigidbody* Part(EnemyPuppet& enemy, const std::string& name) {
        return enemy.GetPupet()->GetPart(name);
    }
    static float Height(EnemyPuppet& enemy, const std::string& part) {
        return Part(enemy, part)->transform()->position().y;
    }
    // How far below its centre a part's collider reaches at least: a centre closer to the floor than half of
    // this has sunk into it.
    static float Thickness(const engine::Rigidbody& part) {
        if (auto* capsule = part.GetComponent<engine::CapsuleCollider>()) return capsule->radius();
        if (auto* box = part.GetComponent<engine::BoxCollider>()) {
            const engine::Vector3 half = box->size() * 0.5f;
            return std::min({half.x, half.y, half.z});
        }
        return 0.0f;
    }
    static RigCompinent* PartNamed(EnemyPuppet& enemy, const std::string& name) {
        for (const auto& rig : enemy.Rigs())
            if (rig && rig->gameObject()->name() == name) return rig.Get();
        return nullptr;
    }

    std::vector<std::shared_ptr<const engine::TemplateDef>> _defs;
};

// How the gunman dies: hits of damage 10 on a body part with the given push until it dies (a bullet of the
// default weapon pushes 1 along its flight), or Kill() at once. The gunman faces +z.
struct Death {
    const char* name;
    const char* part; // null: Kill()
    engine::Vector3 push{0.0f};
};

// The engine's sleeping rule is Bullet's, on motion smoothed over 0.1 s: a body whose speed stays under 0.8 m/s and
// whose spin stays under 1 rad/s (the default sleepThreshold of 0.32 J/kg) for 2 s in a row is ready to sleep, and
// a ragdoll, one island through its joints and contacts, falls asleep when every part is ready at once. A corpse
// that falls in under a second and settles in another therefore sleeps about 4 s after the kill; 6 s leaves room
// for a roll.
TEST_P(EnemyRagdollTest, AKilledGunmanLiesOnTheFloorWithinTwoSecondsStaysThereAndFallsAsleep) {
    const Death deaths[] = {
        {"Kill()", nullptr},
        {"chest from the front", "chest", {0, 0, -1}},
        {"chest from behind", "chest", {0, 0, 1}},
        {"chest from the left", "chest", {-1, 0, 0}},
        {"head from the front", "head", {0, 0, -1}},
        {"right shin from the side", "shin_r", {1, 0, 0}},
        {"left forearm from behind", "forearm_l", {0, 0, 1}},
        {"pelvis from the right", "pelvis", {1, 0, 0}},
        // A push as hard as a blast's: the body lands with an arm whose joints jolt it now and then, and sleeps
        // only because the sleeping rule looks at smoothed motion.
        {"head from behind, pushed hard", "head", {0, 0, 500}},
    };
    for (const Death& death : deaths) {
        SCOPED_TRACE(death.name);
        EnemyPuppet* enemy = SpawnStanding();
        ASSERT_TRUE(enemy);
        const double killedAt = Time();
        if (!death.part) {
            enemy->Kill();
        } else {
            RigCompinent* part = PartNamed(*enemy, death.part);
            ASSERT_TRUE(part);
            for (int shot = 0; shot < 10 && enemy->HitPoints() > 0.0f; ++shot) part->Hit(10.0f, death.push);
        }
        ASSERT_TRUE(enemy->DidKill());
        EXPECT_EQ(enemy->GetPupet()->state(), engine::PuppetState::Dead);
        EXPECT_EQ(enemy->GetPupet()->mode(), engine::PuppetMode::Disabled);

        double onFloorAt = -1.0, asleepAt = -1.0;
        float highestAfter = 0.0f; // of the pelvis, from 2 s after the kill
        std::string sunk, wokeUp;
        RunFor(12.0, [&] {
            const float pelvis = Height(*enemy, "pelvis");
            if (onFloorAt < 0.0 && pelvis < kFloorBand) onFloorAt = Time();
            if (Time() >= killedAt + 2.0) highestAfter = std::max(highestAfter, pelvis);
            bool asleep = true;
            for (const engine::PuppetMuscle& m : enemy->GetPupet()->muscles()) {
                asleep = asleep && m.part->IsSleeping();
                // Once the body has come to rest, no part lies in the floor.
                const float centre = m.part->transform()->position().y;
                if (onFloorAt >= 0.0 && Time() > onFloorAt + 1.0 && centre < 0.5f * Thickness(*m.part) && sunk.empty())
                    sunk = m.part->gameObject()->name() + " at " + std::to_string(centre);
            }
            if (asleep && asleepAt < 0.0) asleepAt = Time();
            if (!asleep && asleepAt >= 0.0 && wokeUp.empty()) wokeUp = std::to_string(Time() - killedAt);
        });
        ASSERT_GE(onFloorAt, 0.0) << "pelvis at " << Height(*enemy, "pelvis");
        EXPECT_LE(onFloorAt - killedAt, 2.0);
        EXPECT_LT(highestAfter, kFloorBand) << "from 2 s after the kill on, the pelvis stays on the floor";
        EXPECT_EQ(sunk, "") << "a part sank into the floor";
        ASSERT_GE(asleepAt, 0.0) << "the corpse never fell asleep";
        EXPECT_LE(asleepAt - killedAt, 6.0);
        EXPECT_EQ(wokeUp, "") << "the corpse woke up again";
        // The killing hit's reaction and the skeleton held under the pelvis do not stand it up.
        EXPECT_EQ(enemy->GetPupet()->pinWeight(), 0.0f);
        EXPECT_LT(Height(*enemy, "head"), kFloorBand);
    }
}

// A patrolling gunman that nothing hits keeps standing at its template's pin weight: over a lap of its route
// (starting, as in the levels, on the point it was spawned at), turns on the spot included, its head, pelvis and
// shins stay near their heights at rest, the head over the pelvis.
TEST_P(EnemyRagdollTest, APatrollingGunmanKeepsItsStandingPose) {
    const struct {
        const char* name;
        bool loop;
        std::vector<std::string> lap; // the way points in the order the skeleton reaches them
    } routes[] = {
        {"loop", true, {"A", "B", "C", "A"}},
        {"back and forth", false, {"A", "B", "C", "B", "A"}},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        EnemyPuppet* enemy = SpawnStanding();
        ASSERT_TRUE(enemy);
        const float restHead = Height(*enemy, "head"), restPelvis = Height(*enemy, "pelvis");
        const float restShin = std::min(Height(*enemy, "shin_l"), Height(*enemy, "shin_r"));
        EXPECT_EQ(enemy->GetPupet()->pinWeight(), 1.0f) << "the template's pin weight";

        // Three points at floor height, the first one under the spawn point (a level's spawn is 0.03 above its
        // floor).
        Build({{{"name", "A"}, {"transform", {{"position", {0, 0, 0}}}}},
               {{"name", "B"}, {"transform", {{"position", {1.5, 0, 0}}}}},
               {{"name", "C"}, {"transform", {{"position", {1.5, 0, 1.5}}}}}});
        std::vector<std::vector<engine::Ref<engine::Transform>>> points{
            {world->Find("A")->transform(), world->Find("B")->transform(), world->Find("C")->transform()}};
        int enemyNumber = 0;
        world->Find("Station")->GetComponent<Zentrik::SpawnPoint>()->SetPatrul(&points, {route.loop}, {false},
                                                                               enemyNumber);
        ASSERT_TRUE(enemy->IsPatrolling());

        std::vector<std::string> reached;
        float worstHead = 0.0f, worstPelvis = 0.0f, worstShin = 0.0f, worstLean = 0.0f, worstHelmet = 0.0f;
        engine::Transform* skeleton = enemy->AnimationTransform();
        // The armoured gunman's helmet rides on its head.
        engine::GameObject* helmet = nullptr;
        enemy->gameObject()->VisitSubtree([&](engine::GameObject* go) {
            if (go->name() == "helmet") helmet = go;
        });
        RunFor(40.0, [&] {
            if (reached.size() >= route.lap.size()) return;
            for (const char* name : {"A", "B", "C"}) {
                const engine::Vector3 at = world->Find(name)->transform()->position();
                if (glm::distance(skeleton->position(), at) < 1e-4f && (reached.empty() || reached.back() != name))
                    reached.emplace_back(name);
            }
            const engine::Vector3 head = Part(*enemy, "head")->transform()->position();
            const engine::Vector3 pelvis = Part(*enemy, "pelvis")->transform()->position();
            const float shin = std::min(Height(*enemy, "shin_l"), Height(*enemy, "shin_r"));
            worstHead = std::max(worstHead, std::abs(head.y - restHead));
            worstPelvis = std::max(worstPelvis, std::abs(pelvis.y - restPelvis));
            worstShin = std::max(worstShin, std::abs(shin - restShin));
            worstLean = std::max(worstLean, glm::length(engine::Vector3(head.x - pelvis.x, 0.0f, head.z - pelvis.z)));
            if (helmet) worstHelmet = std::max(worstHelmet, glm::distance(helmet->transform()->position(), head));
        });
        ASSERT_EQ(reached, route.lap) << "a whole lap";
        EXPECT_TRUE(enemy->IsPatrolling());
        EXPECT_LT(worstHead, 0.08f);
        EXPECT_LT(worstPelvis, 0.08f);
        EXPECT_LT(worstShin, 0.05f);
        EXPECT_LT(worstLean, 0.15f) << "the head stays over the pelvis";
        EXPECT_LT(worstHelmet, 0.1f) << "the helmet stays on the head";
        EXPECT_EQ(enemy->GetPupet()->pinWeight(), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Gunmen, EnemyRagdollTest,
                         ::testing::Values("enemies/gunman.json", "enemies/gunman_armoured.json"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).find("armoured") != std::string::npos ? "Armoured"
                                                                                                  : "Plain";
                         });

} // namespace
