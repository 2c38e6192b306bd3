// The shipped flying boss and its rocket, read with every type of the game: what the fight needs of the templates
// (routes, pylons, wreck, bursts, hammers, the rocket's strike), and a fight headless from the take-off to the
// hammers shown after the kill.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/template.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/boss_explosion.h"
#include "game/enemies/boss_fight_fly.h"
#include "game/enemies/enemy_collider_hit.h"
#include "game/enemies/enemy_rocket.h"
#include "game/enemies/enemy_template_check.h"
#include "game/enemies/rig_compinent.h"
#include "tests/game/content_fixture.h"

namespace {

engine::Ref<engine::Transform>& PlayerPoint() {
    static engine::Ref<engine::Transform> point;
    return point;
}
engine::Transform* PlayerTransform() { return PlayerPoint().Get(); }

class BossFlyContentTest : public zentrik_test::ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        PlayerPoint() = world->CreateGameObject("Player")->transform();
        PlayerPoint()->SetPosition({0.0f, 0.0f, -15.0f});
        Zentrik::EnemyPuppet::SetDefaultTargetSource(&PlayerTransform);
    }
    void TearDown() override {
        Zentrik::EnemyPuppet::SetDefaultTargetSource(nullptr);
        PlayerPoint() = {};
        ContentFixture::TearDown();
    }
    engine::GameObject* Make(const std::string& path) { return MakeEnemy(path); }
    // The child count of the object of that name under t (t included), or -1.
    static int Children(engine::Transform* t, const std::string& name) {
        if (t->gameObject()->name() == name) return t->childCount();
        for (int i = 0; i < t->childCount(); ++i)
            if (int found = Children(t->GetChild(i), name); found >= 0) return found;
        return -1;
    }
    static int Children(engine::GameObject* root, const std::string& name) { return Children(root->transform(), name); }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double end = world->time().time + seconds;
        while (!done()) {
            if (world->time().time > end) return false;
            world->Step(1.0f / 60.0f);
        }
        return true;
    }
};

// Three routes of 3 to 5 way points, two pylons, a wreck of 8 to 15 parts that do not fall before their time, an
// explosion of three bursts and three hammers it reveals, the hull on the enemy layer; the rocket strikes by code
// within its reach and flies at its target.
TEST_F(BossFlyContentTest, TheShippedFlyingBossAndItsRocketHoldWhatTheFightNeeds) {
    engine::GameObject* root = Make("enemies/boss_fly.json");
    ASSERT_TRUE(root);
    auto* boss = root->GetComponent<Zentrik::BossFightFly>();
    ASSERT_TRUE(boss);
    const int routes = Children(root, "routes");
    EXPECT_GE(routes, 2);
    EXPECT_LE(routes, 3);
    for (int r = 0; r < routes; ++r) {
        const int points = Children(root, "route_" + std::to_string(r));
        EXPECT_GE(points, 3) << r;
        EXPECT_LE(points, 5) << r;
    }
    EXPECT_EQ(Children(root, "pylon_0"), 2);
    EXPECT_EQ(Children(root, "pylon_1"), 2);
    const int parts = Children(root, "wreck");
    EXPECT_GE(parts, 8);
    EXPECT_LE(parts, 15);
    for (auto* body : root->GetComponentsInChildren<engine::Rigidbody>(true))
        if (!body->isKinematic()) {
            EXPECT_FALSE(body->useGravity()) << body->gameObject()->name();
        }
    EXPECT_EQ(Children(root, "bursts"), 3);
    EXPECT_EQ(Children(root, "hammers"), 3);
    auto* fx = root->GetComponentInChildren<Zentrik::BossExplosion>(true);
    ASSERT_TRUE(fx);
    EXPECT_TRUE(fx->revealHammers);
    ASSERT_FALSE(boss->Rigs().empty());
    EXPECT_EQ(boss->Rigs().front()->gameObject()->layer(), engine::LayerMask::NameToLayer("ENEMY"));

    engine::GameObject* rocketRoot = Make("enemies/boss_rocket.json");
    ASSERT_TRUE(rocketRoot);
    auto* rocket = rocketRoot->GetComponent<Zentrik::EnemyRocket>();
    ASSERT_TRUE(rocket);
    EXPECT_TRUE(rocket->selfAggre);
    auto* contact = rocketRoot->GetComponentInChildren<Zentrik::EnemyColliderHit>(true);
    ASSERT_TRUE(contact);
    EXPECT_TRUE(contact->isNotAnimationCallback) << "the rocket is gone before any clip could strike";
}

// Activated, the boss rises and launches two rockets; shot down they pay nothing; the boss shot to death explodes
// in front of the player, its wreck shows and its hammers come out one by one.
TEST_F(BossFlyContentTest, AHeadlessFightFromTheTakeOffToTheHammers) {
    engine::GameObject* root = Make("enemies/boss_fly.json");
    ASSERT_TRUE(root);
    auto* boss = root->GetComponent<Zentrik::BossFightFly>();
    boss->ActivatedEnemy(nullptr);
    ASSERT_TRUE(RunUntil([&] { return boss->Rockets().size() >= 2; }, 10.0));
    for (const auto& rocket : boss->Rockets()) {
        ASSERT_TRUE(rocket);
        rocket->Rigs().front()->Hit(5.0f, {0, 0, -100});
    }
    EXPECT_EQ(boss->LastRocket(), 0);
    auto* hull = boss->Rigs().front().Get();
    while (!boss->DidKill()) hull->Hit(10.0f, {0, 0, 100});
    auto* fx = root->GetComponentInChildren<Zentrik::BossExplosion>(true);
    ASSERT_TRUE(fx);
    EXPECT_NEAR(fx->transform()->position().y, PlayerTransform()->position().y, 1e-4f);
    ASSERT_TRUE(RunUntil(
        [&] {
            for (const auto& hammer : fx->Hammers())
                if (!hammer->gameObject()->activeSelf()) return false;
            return !fx->Hammers().empty();
        },
        3.0));
    engine::GameObject* wreck = world->Find("wreck");
    ASSERT_TRUE(wreck);
    EXPECT_TRUE(wreck->activeSelf());
}

} // namespace
