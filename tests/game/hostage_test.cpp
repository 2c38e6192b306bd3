// The hostage figure (assets/enemies/hostage.json) in a small physics world: its death by a strike (announced once,
// the dead colour, the fall), its freeing, the revival that brings every hostage back, the colliders going at the
// level's last kill, and bullets and blades that meet it.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/render/renderer.h"
#include "game/enemies/hostage.h"
#include "game/enemies/rig_call_back.h"
#include "tests/game/projectiles_fixture.h"

namespace {

using namespace projectiles_test;
using Zentrik::Hostage;
namespace Names = MyUtilites::EventNames;

class HostageTest : public ProjectilesTest {
protected:
    void SetUp() override {
        ProjectilesTest::SetUp();
        MyUtilites::EventManager::SetEmitObserver([this](const std::string& name, const MyUtilites::EventData& data) {
            if (name == Names::KILL_HOSTAGE) kills.push_back(data.AsObject<Hostage>());
        });
        Wall("floor", Vector3(0.0f, -0.5f, 0.0f), "FLOOR", json::array(), Vector3(40, 1, 40));
    }
    void TearDown() override {
        MyUtilites::EventManager::SetEmitObserver({});
        ProjectilesTest::TearDown();
    }

    // A hostage standing at x, awake and posed by its animator.
    Hostage* MakeHostage(float x) {
        engine::GameObject* go = Make("enemies/hostage.json", Vector3(x, 0.0f, 0.0f));
        if (!go) return nullptr;
        Steps(3);
        return go->GetComponent<Hostage>();
    }
    static engine::Transform* Part(Hostage* h, const char* name) {
        for (const auto& part : h->Parts())
            if (part && part->gameObject()->name() == name) return part->transform();
        return nullptr;
    }
    static bool Sign(Hostage* h) { return h->transform()->Find("help_sign")->gameObject()->activeSelf(); }
    static engine::Animator* Anim(Hostage* h) { return h->gameObject()->GetComponentInChildren<engine::Animator>(); }
    static int Kinematic(Hostage* h) {
        int n = 0;
        for (const auto& part : h->Parts()) n += part->RigidBody()->isKinematic() ? 1 : 0;
        return n;
    }
    static engine::Color Colour(Hostage* h) {
        return h->gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>()->sharedMaterial()->color();
    }
    void Emit(const char* name) { MyUtilites::EventManager::EmitEvent(name); }
    int HitEffects() const {
        int n = 0;
        for (engine::GameObject* root : world->AllRoots())
            root->VisitSubtree([&](engine::GameObject* go) { n += go->name() == "hit_effect(Clone)" ? 1 : 0; });
        return n;
    }

    std::vector<Hostage*> kills;
};

TEST_F(HostageTest, TwoStrikesKillItOnceAndItFallsAsARagdollInItsDeadColour) {
    Hostage* h = MakeHostage(0.0f);
    ASSERT_TRUE(h);
    ASSERT_EQ(h->Parts().size(), 11u);
    EXPECT_EQ(Kinematic(h), 11) << "the animator carries the standing figure";
    EXPECT_FALSE(Sign(h)) << "the sign waits for the station";
    h->Activated();
    EXPECT_TRUE(Sign(h));
    EXPECT_TRUE(h->IsActivated());
    const engine::Color alive = Colour(h);
    const float standing = Part(h, "pelvis")->position().y;
    EXPECT_NEAR(standing, 1.0f, 0.1f);

    h->Kill();
    h->Kill();
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0], h);
    EXPECT_TRUE(h->IsDead());
    EXPECT_FALSE(Anim(h)->enabled());
    EXPECT_EQ(Kinematic(h), 0);
    EXPECT_FALSE(Sign(h));
    EXPECT_NE(Colour(h), alive);
    Steps(200);
    EXPECT_LT(Part(h, "pelvis")->position().y, 0.5f) << "the body lies on the floor";
    EXPECT_EQ(kills.size(), 1u);
}

TEST_F(HostageTest, FreeingPassesOverTheDeadAndAFreedHostageCanStillBeKilled) {
    Hostage* dead = MakeHostage(0.0f);
    Hostage* freed = MakeHostage(3.0f);
    ASSERT_TRUE(dead && freed);
    dead->Activated();
    freed->Activated();
    dead->Kill();
    dead->Free();
    freed->Free();
    Steps(30);
    EXPECT_FALSE(dead->IsFree());
    EXPECT_NE(Anim(dead)->CurrentStateName(), "Free");
    EXPECT_TRUE(freed->IsFree());
    EXPECT_FALSE(Sign(freed));
    EXPECT_EQ(Anim(freed)->CurrentStateName(), "Free");

    freed->Kill();
    EXPECT_TRUE(freed->IsDead());
    EXPECT_EQ(kills, (std::vector<Hostage*>{dead, freed}));
}

// The revival brings back every hostage: the killed one where and as it started, standing (its parts kinematic
// again on its posed bones), the freed one at idle with its sign and still free, one never reached with its sign.
TEST_F(HostageTest, ARevivalRestoresEveryHostageFreedOnesToo) {
    Hostage* killed = MakeHostage(0.0f);
    Hostage* freed = MakeHostage(3.0f);
    Hostage* waiting = MakeHostage(6.0f);
    ASSERT_TRUE(killed && freed && waiting);
    const engine::Color alive = Colour(killed);
    const engine::Quaternion turn = killed->transform()->rotation();
    killed->Activated();
    killed->Kill();
    Steps(200);
    killed->transform()->SetPositionAndRotation(Vector3(0.0f, 0.0f, 2.0f), engine::Math::Euler(Vector3(0, 90, 0)));
    freed->Activated();
    freed->Free();
    Steps(30);

    Emit(Names::LEVEL_RECOVER);
    Steps(30);
    EXPECT_FALSE(killed->IsDead());
    EXPECT_NEAR(glm::length(killed->transform()->position()), 0.0f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(killed->transform()->rotation(), turn)), 1.0f, 1e-4f);
    EXPECT_EQ(Colour(killed), alive);
    EXPECT_TRUE(Sign(killed));
    EXPECT_TRUE(Anim(killed)->enabled());
    EXPECT_EQ(Kinematic(killed), 11);
    EXPECT_NEAR(Part(killed, "pelvis")->position().y, 1.0f, 0.1f) << "posed by the animator again";
    EXPECT_NEAR(Part(killed, "head")->position().y, Part(waiting, "head")->position().y, 0.1f);
    EXPECT_FLOAT_EQ(killed->HitPoints(), 100.0f);

    EXPECT_TRUE(freed->IsFree());
    EXPECT_TRUE(Sign(freed));
    EXPECT_EQ(Anim(freed)->CurrentStateName(), "Idle");
    EXPECT_TRUE(Sign(waiting));
    EXPECT_FALSE(waiting->IsActivated());

    // Struck again after the revival, it dies again.
    killed->Kill();
    EXPECT_EQ(kills.size(), 2u);
}

TEST_F(HostageTest, TheLastKillOfTheLevelSwitchesEveryPartsColliderOff) {
    Hostage* h = MakeHostage(0.0f);
    ASSERT_TRUE(h);
    Emit(Names::ALL_ENEMY_DESTROY);
    for (const auto& part : h->Parts()) EXPECT_FALSE(part->Collider()->enabled()) << part->gameObject()->name();
    // A bullet now passes through to the wall behind.
    const Vector3 chest = Part(h, "chest")->position();
    Wall("wall", Vector3(chest.x, chest.y, 3.5f), "Default");
    Fire(kBullet, Vector3(chest.x, chest.y + 0.1f, -2.0f), Vector3(0, 0, 1));
    Steps(20);
    EXPECT_EQ(Holes(), 1);
}

// A bullet or a blade on a hostage's part shows the part's hit effect and stops there: no hole, no harm, nothing
// reaches the wall behind.
TEST_F(HostageTest, BulletsAndBladesOnAHostageShowTheEffectAndStopWithoutHarm) {
    for (const std::string& projectile : {kBullet, kBlade}) {
        SCOPED_TRACE(projectile);
        const float x = projectile == kBullet ? 0.0f : 10.0f;
        Hostage* h = MakeHostage(x);
        ASSERT_TRUE(h);
        h->Activated();
        const Vector3 chest = Part(h, "chest")->position();
        Wall("wall", Vector3(x, chest.y, 3.5f), "Default");
        const int effects = HitEffects();
        engine::GameObject* shot = Fire(projectile, Vector3(x, chest.y + 0.1f, -2.0f), Vector3(0, 0, 1), 500.0f);
        Steps(20);
        EXPECT_FALSE(shot->activeSelf());
        EXPECT_EQ(HitEffects(), effects + 1);
        EXPECT_EQ(Holes(), 0);
        EXPECT_FALSE(h->IsDead());
        EXPECT_FLOAT_EQ(h->HitPoints(), 100.0f);
        EXPECT_EQ(Kinematic(h), 11);
        EXPECT_TRUE(Sign(h));
    }
    EXPECT_TRUE(kills.empty());
}

// The set-up operations: the parts made afresh, one on every rigid body's object, and the masses halved and doubled.
TEST_F(HostageTest, TheSetUpPutsOnePartOnEveryBodyAndHalvesOrDoublesTheMasses) {
    Hostage* h = MakeHostage(0.0f);
    ASSERT_TRUE(h);
    h->InitRigCallBack();
    world->Step(0.0f);
    const auto bodies = h->gameObject()->GetComponentsInChildren<engine::Rigidbody>(true);
    ASSERT_EQ(h->Parts().size(), bodies.size());
    EXPECT_EQ(h->gameObject()->GetComponentsInChildren<Zentrik::RigCallBack>(true).size(), bodies.size());
    for (size_t i = 0; i < bodies.size(); ++i) {
        ASSERT_TRUE(h->Parts()[i]);
        EXPECT_EQ(h->Parts()[i]->RigidBody(), bodies[i]);
    }
    auto* pelvis = Part(h, "pelvis")->gameObject()->GetComponent<engine::Rigidbody>();
    const float mass = pelvis->mass();
    h->ReduseMass();
    EXPECT_FLOAT_EQ(pelvis->mass(), mass / 2.0f);
    h->AddMass();
    h->AddMass();
    EXPECT_FLOAT_EQ(pelvis->mass(), mass * 2.0f);
}

} // namespace
