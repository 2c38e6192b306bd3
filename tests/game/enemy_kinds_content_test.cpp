// The shipped drone and balloon rider and the levels that use them, read with every type of the game: what each
// kind needs of its template, and where the levels put them and the stage props.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/template.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_layers.h"
#include "game/combat/stage_props.h"
#include "game/enemies/enemy_ballon_puppet.h"
#include "game/enemies/enemy_collider_hit.h"
#include "game/enemies/enemy_fly.h"
#include "game/enemies/enemy_template_check.h"
#include "game/enemies/rig_compinent.h"
#include "game/path/path_manager.h"
#include "game/path/spawn_point.h"
#include "tests/game/content_fixture.h"

namespace {

class EnemyKindsContentTest : public zentrik_test::ContentFixture {
protected:
    engine::GameObject* Make(const std::string& path) { return MakeEnemy(path); }
};

// The drone's first body part is its hull on the enemy layer, its contact reaches past the 1.5 its dive stops above
// the target, and each side has a way point.
TEST_F(EnemyKindsContentTest, TheDroneCanBeShotAndReachesWhatItDivesAt) {
    engine::GameObject* root = Make("enemies/drone.json");
    ASSERT_TRUE(root);
    auto* drone = root->GetComponent<Zentrik::EnemyFly>();
    ASSERT_TRUE(drone);
    ASSERT_FALSE(drone->Rigs().empty());
    EXPECT_EQ(drone->Rigs().front()->gameObject()->layer(), engine::LayerMask::NameToLayer("ENEMY"));
    auto* contact = root->GetComponentInChildren<Zentrik::EnemyColliderHit>();
    ASSERT_TRUE(contact);
    EXPECT_GE(contact->_distanceOnTrigger, 1.6f);
    EXPECT_GT(drone->TimeSmoothDamp(), 0.0f);
    EXPECT_LE(drone->TimeSmoothDamp(), 1.0f) << "a sector takes about a second, not many";
    drone->ActivatedEnemy(root->transform());
    EXPECT_EQ(drone->SectorPoints().size(), 3u);
}

// Three bullets on the shipped balloon carry the rider off; its body is the gunman's.
TEST_F(EnemyKindsContentTest, TheRidersBalloonTakesThreeBullets) {
    engine::GameObject* root = Make("enemies/balloon_rider.json");
    ASSERT_TRUE(root);
    auto* rider = root->GetComponent<Zentrik::EnemyBallonPuppet>();
    ASSERT_TRUE(rider);
    EXPECT_EQ(root->GetComponents<Zentrik::EnemyPuppet>().size(), 1u) << "the gunman's enemy made way for the rider";
    auto* balloon = root->GetComponentInChildren<Zentrik::Ballon>();
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->Health(), 3);
    auto* part = balloon->GetComponent<Zentrik::RigCompinent>();
    ASSERT_TRUE(part);
    for (int i = 0; i < 3; ++i) part->Hit(10.0f, {0, 0, 100});
    EXPECT_EQ(rider->State(), Zentrik::StateEnemyPuppet::Dead);
    EXPECT_EQ(rider->HitPoints(), 20.0f);
}

// Riders stand in Rooftop_01 with the landing place, drones in Rooftop_02 and Market_01, the screen in Market_01.
TEST_F(EnemyKindsContentTest, TheLevelsHoldTheirKindsAndProps) {
    const struct {
        const char* level;
        bool riders, drones, landingPlace, screen;
    } cases[] = {{"levels/Rooftop_01.json", true, false, true, false},
                 {"levels/Rooftop_02.json", false, true, false, false},
                 {"levels/Market_01.json", false, true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        std::string error;
        auto def = engine::LoadTemplateFile(ZENTRIK_ASSETS_DIR, c.level, registry, engine::TreeKind::Template, error);
        ASSERT_TRUE(def) << error;
        engine::GameObject* root = engine::Instantiate(*def, *world, {}, &error);
        ASSERT_TRUE(root) << error;
        world->Step(1.0f / 60.0f);
        int riders = 0, drones = 0;
        for (const auto& station : root->GetComponentInChildren<Zentrik::PathManager>()->Spawns())
            for (const auto& enemy : station->Enemys()) {
                riders += dynamic_cast<Zentrik::EnemyBallonPuppet*>(enemy.Get()) != nullptr;
                drones += dynamic_cast<Zentrik::EnemyFly*>(enemy.Get()) != nullptr;
            }
        EXPECT_EQ(riders > 0, c.riders);
        EXPECT_EQ(drones > 0, c.drones);
        EXPECT_EQ(root->GetComponentInChildren<Zentrik::HelicopterPlace>() != nullptr, c.landingPlace);
        EXPECT_EQ(root->GetComponentInChildren<Zentrik::TVScreen>() != nullptr, c.screen);
        world->DestroyImmediate(root);
    }
}

} // namespace
