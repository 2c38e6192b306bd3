// Projectiles in a small physics world: the launch force and slow motion, the shotgun spread, rockets, blades
// pinning body parts to walls, holes, the two caps, a bullet ended inside its own contact, and a hit on the gunman.
#include "tests/game/projectiles_fixture.h"

namespace {

using namespace projectiles_test;

TEST_F(ProjectilesTest, EveryProjectileTheCatalogueNamesIsMadeWithAShotOnItsRoot) {
    json catalogue;
    std::string error;
    ASSERT_TRUE(engine::ReadAssetJson(ZENTRIK_ASSETS_DIR, "catalogue/weapons.json", catalogue, error)) << error;
    int named = 0;
    for (const json& weapon : catalogue.at("StorePages").at(0).at("Items")) {
        const std::string path = weapon.at("_templateBullet").get<std::string>();
        SCOPED_TRACE(path);
        engine::GameObject* go = Make(path, Vector3(0.0f, 50.0f * static_cast<float>(named++), 0.0f));
        ASSERT_TRUE(go);
        EXPECT_TRUE(go->GetComponent<Zentrik::IProjectiles>());
        EXPECT_EQ(go->layer(), engine::LayerMask::NameToLayer("BULLET"));
    }
    EXPECT_GT(named, 0);
}

// The force over one physics step is divided by the time scale, and slow motion shortens the step by the same
// factor: a bullet leaves at the same speed. A rocket's force is not divided, so it leaves slower.
TEST_F(ProjectilesTest, SlowMotionKeepsTheBulletSpeedButNotTheRocketSpeed) {
    struct Launch {
        float speed = 0.0f;
        float force = 0.0f;
    };
    auto launch = [&](const std::string& path, float timeScale) {
        world->time().timeScale = timeScale;
        world->time().fixedDeltaTime = 0.01f * timeScale;
        engine::GameObject* go = Fire(path, Vector3(0.0f, 100.0f, 0.0f), Vector3(0, 0, 1));
        const long long before = world->time().fixedStepCount;
        Steps(1);
        EXPECT_EQ(world->time().fixedStepCount, before + 1);
        Launch out;
        out.speed = glm::length(go->GetComponent<engine::Rigidbody>()->velocity());
        if (auto* bullet = go->GetComponent<Bullet>()) out.force = bullet->SpeedBulletFly();
        world->DestroyImmediate(go);
        return out;
    };
    const float base = Modules::Saves::Saves::SpeedBulletFly().Value();
    const Launch normal = launch(kBullet, 1.0f);
    const Launch slow = launch(kBullet, 0.5f);
    EXPECT_FLOAT_EQ(normal.force, base);
    EXPECT_FLOAT_EQ(slow.force, 2.0f * base);
    ASSERT_GT(normal.speed, 10.0f);
    EXPECT_NEAR(slow.speed, normal.speed, normal.speed * 1e-3f);

    const float rocketNormal = launch(kRocket, 1.0f).speed;
    const float rocketSlow = launch(kRocket, 0.5f).speed;
    ASSERT_GT(rocketNormal, 1.0f);
    EXPECT_NEAR(rocketSlow, 0.5f * rocketNormal, rocketNormal * 1e-3f);
}

struct SpreadCase {
    int index;
    int count;
    bool horizontal;
    Vector3 lo;
    Vector3 hi;
};

// Each offset drawn many times stays in its row of the table and reaches both ends of it.
TEST_F(ProjectilesTest, ShotgunOffsetsFollowTheSpreadTable) {
    const std::vector<SpreadCase> cases = {
        {0, 10, true, Vector3(0.0f), Vector3(0.0f)},
        {0, 1, false, Vector3(0.0f), Vector3(0.0f)},
        {1, 10, true, Vector3(0.0f, -0.005f, 0.0f), Vector3(0.09f, 0.005f, 0.09f)},
        {4, 10, false, Vector3(0.0f, -0.06f, 0.0f), Vector3(0.07f, 0.06f, 0.07f)},
        {5, 10, true, Vector3(-0.09f, -0.005f, -0.09f), Vector3(0.0f, 0.005f, 0.0f)},
        {9, 10, false, Vector3(-0.07f, -0.06f, -0.07f), Vector3(0.0f, 0.06f, 0.0f)},
        {1, 2, false, Vector3(-0.07f, -0.06f, -0.07f), Vector3(0.0f, 0.06f, 0.0f)},
    };
    for (const SpreadCase& c : cases) {
        SCOPED_TRACE("pellet " + std::to_string(c.index) + " of " + std::to_string(c.count) +
                     (c.horizontal ? " horizontal" : " vertical"));
        Vector3 seenLo(1e9f), seenHi(-1e9f);
        for (int draw = 0; draw < 2000; ++draw) {
            const Vector3 o = Zentrik::ShootgunSuplayBullet::PelletOffset(c.index, c.count, c.horizontal);
            seenLo = glm::min(seenLo, o);
            seenHi = glm::max(seenHi, o);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(seenLo[axis], c.lo[axis] - 1e-6f) << "axis " << axis;
            EXPECT_LE(seenHi[axis], c.hi[axis] + 1e-6f) << "axis " << axis;
            const float span = c.hi[axis] - c.lo[axis];
            EXPECT_NEAR(seenHi[axis] - seenLo[axis], span, span * 0.05f + 1e-6f) << "axis " << axis;
        }
    }
}

// A hit effect goes under the level in play, so it is released with the level and does not pile up for the run.
TEST_F(ProjectilesTest, AHitEffectLivesUnderTheLevelAndGoesWithIt) {
    engine::GameObject* level =
        Build({{"name", "Level"},
               {"components", {{{"type", "Level"}}}},
               {"children",
                {{{"name", "ground"},
                  {"components",
                   {{{"type", "Floor"},
                     {"fields", {{"_prefParticles", {{"asset", "templates/projectiles/hit_effect.json"}}}}}}}}}}}})
            .front();
    engine::GameObject* ground = world->Find("ground");
    const int before = level->transform()->childCount();
    ground->GetComponent<Zentrik::Floor>()->HitParticles(ground->transform());
    ASSERT_EQ(level->transform()->childCount(), before + 1);
    engine::Ref<engine::GameObject> effect(level->transform()->GetChild(before)->gameObject());
    world->Destroy(level);
    Steps(1);
    EXPECT_FALSE(effect) << "released with its level";
}

// A shell of 10 pellets: each pellet takes a live-cap entry, so the shell's own first two are switched off; the
// pellets start up to 2 ahead under the shell's parent and the shell switches itself off.
TEST_F(ProjectilesTest, AShellSpawnsItsPelletsUnderItsParentAndTheCapTakesItsFirstTwo) {
    engine::GameObject* level =
        Build({{"name", "Level"},
               {"children",
                {{{"name", "shell"},
                  {"transform", {{"position", {0.0f, 100.0f, 0.0f}}}},
                  {"components",
                   {{{"type", "ShootgunSuplayBullet"},
                     {"fields", {{"_prefBullet", {{"asset", kBullet}}}, {"_countSupplayBullet", 10}}}}}}}}}})
            .front();
    engine::GameObject* shell = world->Find("shell");
    auto* shotgun = shell->GetComponent<Zentrik::ShootgunSuplayBullet>();
    shotgun->InitBullet(10.0f, 300.0f, Vector3(0, 0, 1));
    EXPECT_FALSE(shell->activeSelf());
    std::vector<engine::GameObject*> pellets;
    for (int i = 0; i < level->transform()->childCount(); ++i) {
        engine::GameObject* child = level->transform()->GetChild(i)->gameObject();
        if (child != shell) pellets.push_back(child);
    }
    ASSERT_EQ(pellets.size(), 10u);
    EXPECT_FALSE(pellets[0]->activeSelf());
    EXPECT_FALSE(pellets[1]->activeSelf());
    EXPECT_EQ(CountActive(pellets), 8);
    for (auto* pellet : pellets) {
        const Vector3 ahead = pellet->transform()->position() - Vector3(0.0f, 100.0f, 0.0f);
        EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
        EXPECT_GE(ahead.z, -1e-4f);
        EXPECT_LE(ahead.z, 2.0f + 1e-4f);
    }
    // The first pellet is aimed along the aim line; its own roll and spray come after.
    EXPECT_EQ(pellets[0]->GetComponent<Bullet>()->StartDirectionFly(), Vector3(0, 0, 1));
}

TEST_F(ProjectilesTest, TheCapsKeepEightLiveProjectilesAndTenHolesDroppingTheOldest) {
    std::vector<engine::GameObject*> bullets;
    for (int i = 0; i < 10; ++i)
        bullets.push_back(
            Fire(i % 2 ? kBlade : kBullet, Vector3(5.0f * static_cast<float>(i), 100.0f, 0.0f), Vector3(0, 0, 1)));
    EXPECT_FALSE(bullets[0]->activeSelf());
    EXPECT_FALSE(bullets[1]->activeSelf());
    EXPECT_EQ(CountActive(bullets), 8);
    EXPECT_EQ(manager->PoolBullet().size(), 8u);
    // A destroyed entry leaves the queue without effect; the next launch still switches off only the oldest.
    world->DestroyImmediate(bullets[2]);
    world->FlushDestructions();
    bullets.erase(bullets.begin() + 2);
    bullets.push_back(Fire(kBullet, Vector3(0.0f, 200.0f, 0.0f), Vector3(0, 0, 1)));
    EXPECT_EQ(CountActive(bullets), 8);

    std::vector<engine::GameObject*> holes;
    for (int i = 0; i < 11; ++i) {
        holes.push_back(world->CreateGameObject("hole " + std::to_string(i)));
        Bullet::HandlePoolDecale(holes.back()->transform());
    }
    EXPECT_FALSE(holes[0]->activeSelf());
    EXPECT_EQ(CountActive(holes), 10);
    EXPECT_EQ(Holes(), 10);
}

// A bullet that hits nothing switches itself off after 3 s of game time; "DEFEATE" takes live bullets' colliders.
TEST_F(ProjectilesTest, ABulletSwitchesOffAfterThreeSecondsAndLosesItsColliderOnADefeat) {
    engine::GameObject* bullet = Fire(kBullet, Vector3(0.0f, 100.0f, 0.0f), Vector3(0, 0, 1));
    auto* collider = bullet->GetComponent<engine::Collider>();
    MyUtilites::EventManager::EmitEvent(MyUtilites::EventNames::DEFEATE);
    EXPECT_FALSE(collider->enabled());
    Steps(295);
    EXPECT_TRUE(bullet->activeSelf());
    Steps(10);
    EXPECT_FALSE(bullet->activeSelf());
}

struct HoleCase {
    const char* layer;
    int holes;
};

// A bullet makes a hole in a wall (a child of the wall, 0.01 out of it, facing into it), none in an enemy, a dead
// body or a hostage; it switches off on every hit.
TEST_F(ProjectilesTest, ABulletHoleGoesOnAWallAndNeverOnAnEnemyTheDeadOrAHostage) {
    const std::vector<HoleCase> cases = {{"Default", 1}, {"FLOOR", 1}, {"ENEMY", 0}, {"DEAD", 0}, {"HOSTAGE", 0}};
    float x = 0.0f;
    for (const HoleCase& c : cases) {
        SCOPED_TRACE(c.layer);
        const int before = Holes();
        engine::GameObject* wall = Wall(std::string("wall ") + c.layer, Vector3(x, 1.0f, 5.5f), c.layer);
        engine::GameObject* bullet = Fire(kBullet, Vector3(x, 1.0f, 0.0f), Vector3(0, 0, 1));
        Steps(10);
        EXPECT_FALSE(bullet->activeSelf());
        ASSERT_EQ(Holes() - before, c.holes);
        if (c.holes) {
            engine::Transform* hole = manager->PoolDecale().back().Get();
            ASSERT_TRUE(hole);
            EXPECT_EQ(hole->parent(), wall->transform());
            EXPECT_NEAR(hole->position().z, 5.0f - 0.01f, 0.005f);
            EXPECT_GT(hole->forward().z, 0.99f) << "it faces into the wall";
            EXPECT_TRUE(bullet->GetComponent<Bullet>()->DidCreateDecale());
        }
        x += 10.0f;
    }
}

// The wall's Hit destroys the bullet at once, inside the bullet's contact callback: the bullet stops there (no
// hole for a bullet that is gone), and the caps pass over its entry later.
TEST_F(ProjectilesTest, ABulletDestroyedInsideItsOwnContactStopsThere) {
    engine::GameObject* wall =
        Wall("wall", Vector3(0.0f, 1.0f, 5.5f), "Default", json::array({{{"type", "BulletEndingWall"}}}));
    auto* ender = wall->GetComponent<BulletEndingWall>();
    engine::GameObject* bullet = Fire(kBullet, Vector3(0.0f, 1.0f, 0.0f), Vector3(0, 0, 1));
    ender->victim = bullet;
    engine::Ref<engine::GameObject> gone(bullet);
    Steps(10);
    EXPECT_EQ(ender->hits, 1);
    EXPECT_FALSE(gone);
    EXPECT_EQ(Holes(), 0);
    for (int i = 0; i < 9; ++i) Fire(kBullet, Vector3(0.0f, 100.0f + static_cast<float>(i), 0.0f), Vector3(0, 0, 1));
    Steps(2);
    EXPECT_EQ(manager->PoolBullet().size(), 8u);
}

// A rocket blows its blast sphere once at its position with its damage, leaves its explosion and is destroyed; a
// rocket without a sphere passes the contact by.
TEST_F(ProjectilesTest, ARocketBlowsItsSphereOnContactAndOneWithoutDoesNothing) {
    Wall("wall", Vector3(0.0f, 1.0f, 1.5f), "Default", json::array(), Vector3(20, 4, 1));
    engine::GameObject* rocket = Fire(kRocket, Vector3(0.0f, 1.0f, 0.0f), Vector3(0, 0, 1), 40.0f);
    world->DestroyImmediate(rocket->GetComponent<Zentrik::SphereDestroyed>());
    std::vector<BlastCall> calls;
    rocket->AddComponent<ProbeSphere>()->calls = &calls;
    engine::Ref<engine::GameObject> fired(rocket);
    engine::GameObject* bare = Fire(kRocket, Vector3(5.0f, 1.0f, 0.0f), Vector3(0, 0, 1));
    world->DestroyImmediate(bare->GetComponent<Zentrik::SphereDestroyed>());
    Steps(30);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].damage, 40.0f);
    EXPECT_NEAR(calls[0].position.z, 1.0f - 0.25f, 0.1f);
    world->FlushDestructions();
    EXPECT_FALSE(fired);
    EXPECT_TRUE(world->Find("explosion(Clone)"));
    EXPECT_TRUE(bare->activeSelf()) << "no sphere: nothing happens";
    EXPECT_EQ(manager->PoolBullet().size(), 0u) << "rockets take no cap entry";
}

struct NailCase {
    const char* name;
    json part;     // RigCompinent flags
    bool nailable; // the wall carries NailedWall
    bool nailed;
    float lift;
};

// A blade hits a body part standing 1 in front of a wall; the pinning ray finds the wall behind it. A hand hangs 0.7
// above the wall hit, any other part 0.3, pushed out of the wall by the part's size, and is drawn there; the enemy
// dies 6 s later. A wall without the marker, or a leg, pins nothing.
TEST_F(ProjectilesTest, ABladePinsABodyPartToANailedWallAtThePartsHeight) {
    const std::vector<NailCase> cases = {
        {"hand", {{"isHands", true}}, true, true, 0.7f},
        {"chest", {{"isChest", true}}, true, true, 0.3f},
        {"plain floor", {{"isChest", true}}, false, false, 0.0f},
        {"leg", {{"isLegsL", true}}, true, false, 0.0f},
    };
    const float radius = 0.2f;
    float x = 0.0f;
    for (const NailCase& c : cases) {
        SCOPED_TRACE(c.name);
        json wallExtra = c.nailable ? json::array({{{"type", "NailedWall"}}}) : json::array({{{"type", "Floor"}}});
        Wall(std::string("wall ") + c.name, Vector3(x, 1.0f, 3.5f), "FLOOR", wallExtra);
        Build({{"name", std::string("enemy ") + c.name},
               {"transform", {{"position", {x, 0.0f, 0.0f}}}},
               {"components", {{{"type", "EnemyPuppet"}}}},
               {"children",
                {{{"name", std::string("part ") + c.name},
                  {"layer", engine::LayerMask::NameToLayer("ENEMY")},
                  {"transform", {{"position", {0.0f, 1.0f, 2.0f}}}},
                  {"components",
                   {{{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}},
                    {{"type", "SphereCollider"}, {"fields", {{"radius", radius}}}},
                    {{"type", "RigCompinent"}, {"fields", c.part}}}}}}}});
        auto* part = world->Find(std::string("part ") + c.name)->GetComponent<Zentrik::RigCompinent>();
        ASSERT_TRUE(part->Owner());
        engine::GameObject* blade = Fire(kBlade, Vector3(x, 1.0f, 0.0f), Vector3(0, 0, 1), 1.0f);
        Steps(10);
        EXPECT_EQ(blade->transform()->parent(), part->transform()) << "the blade sticks in the part";
        EXPECT_TRUE(blade->activeSelf());
        ASSERT_EQ(part->IsNailed(), c.nailed);
        if (c.nailed) {
            EXPECT_TRUE(part->IsNailedRig());
            EXPECT_NEAR(part->NailedPosition().y, 1.0f + c.lift, 1e-3f);
            EXPECT_NEAR(part->NailedPosition().z, 3.0f - radius, 0.05f) << "pushed out of the wall";
            Steps(20);
            EXPECT_LT(glm::distance(part->Rb()->position(), part->NailedPosition()), 1e-4f) << "drawn to the nail";
            // The enemy dies 6 s after its first part was nailed.
            Steps(550);
            EXPECT_FALSE(part->Owner()->DidKill());
            Steps(50);
            EXPECT_TRUE(part->Owner()->DidKill());
        }
        x += 10.0f;
    }
}

// A blade that hits a wall faces into it and switches off 8 s later; one that hits a live part stays on it, and
// takes the enemy's dead material when the hit kills.
TEST_F(ProjectilesTest, ABladeStaysInAWallForEightSecondsAndTakesTheDeadMaterialOnAKill) {
    engine::GameObject* blade = Fire(kBlade, Vector3(0.0f, 1.0f, 0.0f), Vector3(0, 0, 1));
    Wall("wall", Vector3(0.0f, 1.0f, 3.5f), "FLOOR");
    Steps(10);
    auto* near = blade->GetComponent<Zentrik::BulletNearFight>();
    ASSERT_TRUE(near->SelfDisableForTimer());
    EXPECT_GT(blade->transform()->forward().z, 0.99f);
    EXPECT_FALSE(blade->GetComponent<engine::Collider>()->enabled());
    Steps(790);
    EXPECT_TRUE(blade->activeSelf());
    Steps(20);
    EXPECT_FALSE(blade->activeSelf());

    Build({{"name", "enemy"},
           {"transform", {{"position", {10.0f, 0.0f, 0.0f}}}},
           {"components",
            {{{"type", "EnemyPuppet"},
              {"fields", {{"_hitPoints", 5.0}, {"_materialsForDead", {{"asset", "levels/materials/red.json"}}}}}}}},
           {"children",
            {{{"name", "part"},
              {"layer", engine::LayerMask::NameToLayer("ENEMY")},
              {"transform", {{"position", {0.0f, 1.0f, 2.0f}}}},
              {"components",
               {{{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}},
                {{"type", "SphereCollider"}, {"fields", {{"radius", 0.2}}}},
                {{"type", "RigCompinent"}, {"fields", {{"isChest", true}}}}}}}}}});
    auto* enemy = world->Find("enemy")->GetComponent<Zentrik::EnemyPuppet>();
    engine::GameObject* killer = Fire(kBlade, Vector3(10.0f, 1.0f, 0.0f), Vector3(0, 0, 1), 5.0f);
    Steps(10);
    EXPECT_TRUE(enemy->DidKill());
    EXPECT_EQ(killer->transform()->parent(), world->Find("part")->transform());
    auto* renderer = killer->transform()->Find("visual")->gameObject()->GetComponent<engine::Renderer>();
    ASSERT_TRUE(renderer->sharedMaterial());
    EXPECT_EQ(renderer->sharedMaterial()->color(), enemy->MaterialForDead()->color());
    Steps(400);
    EXPECT_TRUE(killer->activeSelf()) << "a blade in an enemy has no timer";
}

// A bullet on the gunman: the part scales the damage by its factor and hands it to the enemy, which loses hit
// points and is killed once at 0; the part is pushed along the shot; a later bullet on the dead part makes no hole.
TEST_F(ProjectilesTest, ABulletOnTheGunmansPartLowersItsHitPointsAndPushesThePart) {
    // Two gunmen side by side take the same bullet; only the first bullet carries a push.
    engine::GameObject* gunman = Make("enemies/gunman.json", Vector3(0.0f));
    engine::GameObject* still = Make("enemies/gunman.json", Vector3(5.0f, 0.0f, 0.0f));
    ASSERT_TRUE(gunman && still);
    auto* enemy = gunman->GetComponent<Zentrik::EnemyPuppet>();
    ASSERT_EQ(enemy->Rigs().size(), 11u) << "every body part carries a RigCompinent";
    const float start = enemy->HitPoints();
    auto fire = [&](engine::GameObject* target, const char* partName, float damage, float force) {
        const Vector3 at = target->transform()->Find(partName)->position();
        Fire(kBullet, Vector3(at.x, at.y, at.z - 1.0f), Vector3(0, 0, 1), damage, force);
    };
    auto chestOf = [](engine::GameObject* target) {
        return target->transform()->Find("chest")->gameObject()->GetComponent<engine::Rigidbody>();
    };
    fire(gunman, "chest", 4.0f, 300.0f);
    fire(still, "chest", 4.0f, 0.0f);
    // The contact of a fast body is reported the step after it reaches the part; the push lands the step after.
    Steps(3);
    EXPECT_FLOAT_EQ(enemy->HitPoints(), start - 4.0f);
    // The chest's push: 300 / 30000 x its coefficient 100000 = 1000 N over one step of 0.01 s.
    const float expected = 1000.0f * 0.01f / chestOf(gunman)->mass();
    EXPECT_NEAR(chestOf(gunman)->velocity().z - chestOf(still)->velocity().z, expected, 0.3f * expected);

    fire(gunman, "head", 4.0f, 300.0f);
    Steps(2);
    EXPECT_FLOAT_EQ(enemy->HitPoints(), start - 12.0f) << "the head doubles the damage";
    EXPECT_FALSE(enemy->DidKill());
    fire(gunman, "chest", 100.0f, 300.0f);
    Steps(2);
    EXPECT_TRUE(enemy->DidKill());
    EXPECT_EQ(enemy->HitPoints(), 0.0f);
    EXPECT_EQ(gunman->transform()->Find("chest")->gameObject()->layer(), engine::LayerMask::NameToLayer("DEAD"));
    fire(gunman, "chest", 100.0f, 300.0f);
    Steps(5);
    EXPECT_EQ(enemy->HitPoints(), 0.0f);
    EXPECT_EQ(Holes(), 0) << "no hole on the dead";
}

// The armoured gunman: bullets at the head meet the helmet, which loses a point each and costs the enemy nothing;
// the third breaks it, and the head behind takes the shots again.
TEST_F(ProjectilesTest, TheArmouredGunmansHelmetTakesTheBulletsAtTheHead) {
    engine::GameObject* gunman = Make("enemies/gunman_armoured.json", Vector3(0.0f));
    ASSERT_TRUE(gunman);
    auto* enemy = gunman->GetComponent<Zentrik::EnemyPuppet>();
    engine::Transform* helmetAt = gunman->transform()->Find("head")->Find("helmet_holder")->Find("helmet");
    ASSERT_TRUE(enemy && helmetAt);
    auto* helmet = helmetAt->gameObject()->GetComponent<Zentrik::Helmet>();
    ASSERT_TRUE(helmet);
    Steps(1);
    const float start = enemy->HitPoints();
    auto fireAtHead = [&] {
        const Vector3 at = gunman->transform()->Find("head")->position();
        Fire(kBullet, Vector3(at.x, at.y + 0.06f, at.z - 1.0f), Vector3(0, 0, 1), 4.0f, 0.0f);
        Steps(3);
    };
    for (int health : {2, 1, 0}) {
        fireAtHead();
        EXPECT_EQ(helmet->Health(), health);
        EXPECT_FLOAT_EQ(enemy->HitPoints(), start);
    }
    EXPECT_TRUE(helmet->IsBroken());
}

} // namespace
