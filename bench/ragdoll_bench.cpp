// The ragdoll scene run twice in one process, through plain Bullet and through our physics layer, interleaved
// step by step, to compare what one physics step costs. The scene: N humanoids of 11 bodies and 10 joints on
// a ground box, the even ones pulled toward a swaying standing pose, the odd ones limp, and a small fast
// projectile every 0.1 s at a random part. Prints per size
//   figures=N ours_us=... bullet_us=... ratio=...
// (medians of one physics step each: firing, driving and simulating), then the details of both sides, and when
// the two simulations part (one side lets ragdoll bodies sleep that the other keeps awake, so from there on they
// do different work) the step where they did and the figures over the timed steps before it.
// --describe prints the body and joint tables; --figures=N, --steps=S, --warmup=W, --rest=R (steps without shots
// at the end, 0 to skip) and --side=bullet|ours|both shorten runs under callgrind (toggle on
// bench_measured_drive/_physics and ours_measured_drive/_physics).
// --station runs the game's station instead of our layer's copy of the scene: 12 living enemies (--figures) from
// the game's templates, 8 of the default weapon's bullets kept in flight at them, one 1/60 s game frame after
// another, against the plain-Bullet scene with as many figures, and prints
//   station enemies=N game_us_per_step=... bullet_us_per_step=... ratio=...
// (the median 0.1 s of simulated time of each side over its 10 physics steps), then both per simulated second
// and what the station did (callgrind: toggle on station_measured_frame and bench_measured_drive/_physics).
// --kinds does the same with the enemy kinds' station: 4 drones flying their sectors, 3 balloon riders carried off
// by their balloons and 3 gunmen shooting at the player spot, against the scene with 10 figures, and prints
//   kinds drones=4 riders=3 gunmen=3 figures=10 game_us_per_step=... bullet_us_per_step=... ratio=...
// The figure and the plain-Bullet scene are in ragdoll_bench_scene.h, the station in ragdoll_bench_station.h, the
// kinds' station in ragdoll_bench_kinds.h, the timings and side reports in ragdoll_bench_report.h; this file
// holds our layer's copy of the scene and the runs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <sys/resource.h>

#include <btBulletDynamicsCommon.h>

#include "bench/logged_errors.h"
#include "bench/ragdoll_bench_kinds.h"
#include "bench/ragdoll_bench_report.h"
#include "bench/ragdoll_bench_scene.h"
#include "bench/ragdoll_bench_station.h"
#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/puppet.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"

// Marked out for callgrind: the work they wrap is what is counted. The scene and station headers call theirs;
// all five live here, in the one translation unit of the program.
extern "C" __attribute__((noinline)) void bench_measured_drive(void (*fn)(void*), void* self) { fn(self); }
extern "C" __attribute__((noinline)) void bench_measured_physics(void (*fn)(void*), void* self) { fn(self); }
extern "C" __attribute__((noinline)) void ours_measured_drive(void (*fn)(void*), void* self) { fn(self); }
extern "C" __attribute__((noinline)) void ours_measured_physics(void (*fn)(void*), void* self) { fn(self); }
extern "C" __attribute__((noinline)) void station_measured_frame(void (*fn)(void*), void* self) { fn(self); }

namespace bench::ragdoll {
namespace {

// Our layer: the humanoid template with its driver, projectiles as objects, one World step per physics step.

class OursScene {
public:
    OursScene(int figures, const engine::TemplateDef& figure) : _figures(figures), _random(12345) {
        using namespace engine;
        _world.time().fixedDeltaTime = kStep;
        GameObject* ground = _world.CreateGameObject("ground");
        ground->transform()->SetPosition(Vector3(0.0f, -0.5f, 0.0f));
        ground->AddComponent<BoxCollider>()->SetSize(Vector3(100.0f, 1.0f, 100.0f));
        for (int i = 0; i < figures; ++i) {
            const btVector3 root = RootOf(i, figures);
            InstantiateDef where;
            where.position = Vector3(root.x(), root.y(), root.z());
            std::string error;
            GameObject* made = Instantiate(figure, _world, where, &error);
            if (!made) {
                std::fprintf(stderr, "ragdoll_bench: %s\n", error.c_str());
                std::exit(1);
            }
            Puppet* puppet = made->GetComponent<Puppet>();
            if (IsPinned(i)) {
                puppet->SetPinWeight(kPinWeight);
            } else {
                puppet->SetState(PuppetState::Dead);
            }
            _puppets.push_back(puppet);
            _dummies.push_back(made->transform()->Find("_dummy"));
            for (const PuppetMuscle& m : puppet->muscles()) _parts.insert(m.part.Get());
        }
        _physics = PhysicsWorld::Of(_world);
    }

    void Step(int k, SideReport* report) {
        _k = k;
        auto t0 = std::chrono::steady_clock::now();
        ours_measured_drive([](void* self) { static_cast<OursScene*>(self)->Drive(); }, this);
        auto t1 = std::chrono::steady_clock::now();
        ours_measured_physics([](void* self) { static_cast<OursScene*>(self)->_world.Step(kStep); }, this);
        auto t2 = std::chrono::steady_clock::now();
        if (report) report->AddStep(t0, t1, t2);
        ScanHits();
    }

    void Finish(int lastStep, SideReport& report) {
        report.CountShots(_shots, lastStep - kHitCountMarginSteps);
        for (int i = 0; i < _figures; ++i) {
            for (const engine::PuppetMuscle& m : _puppets[static_cast<size_t>(i)]->muscles()) {
                btRigidBody* b = m.part->native();
                if (!b || !b->isActive()) continue;
                ++report.awake;
                ++(IsPinned(i) ? report.awakePinned : report.awakeLimp);
            }
            if (IsPinned(i)) {
                report.headHeightSum += _puppets[static_cast<size_t>(i)]->muscles()[2].part->worldCenterOfMass().y;
                ++report.headCount;
            }
        }
        btDispatcher* dispatcher = _physics->native()->getDispatcher();
        for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
            report.contacts += dispatcher->getManifoldByIndexInternal(m)->getNumContacts();
    }

    long long stepsRun() const { return _physics->stepCount(); }
    void StopFiring() { _firing = false; }
    int AwakeBodies() const {
        int awake = 0;
        for (const engine::Puppet* puppet : _puppets)
            for (const engine::PuppetMuscle& m : puppet->muscles())
                if (btRigidBody* b = m.part->native(); b && b->isActive()) ++awake;
        return awake;
    }

private:
    void Drive() {
        if (_firing && _k % kFireEverySteps == 0) Fire();
        const float t = kStep * static_cast<float>(_k);
        for (int i = 0; i < _figures; i += 2) {
            float dx = 0.0f, vx = 0.0f;
            Sway(i, t, dx, vx);
            _dummies[static_cast<size_t>(i)]->SetLocalPosition(engine::Vector3(dx, 0.0f, 0.0f));
        }
    }

    void Fire() {
        using namespace engine;
        const unsigned r1 = _random();
        const unsigned r2 = _random();
        const int figure = static_cast<int>(r1 % static_cast<unsigned>(_figures));
        const int part = static_cast<int>(r2 % static_cast<unsigned>(kBodyCount));
        const Vector3 aim =
            _puppets[static_cast<size_t>(figure)]->muscles()[static_cast<size_t>(part)].part->worldCenterOfMass();
        if (static_cast<int>(_projectiles.size()) >= kProjectileCap) {
            _shotOf.erase(_projectiles.front().body);
            if (GameObject* oldest = _projectiles.front().object.Get()) _world.DestroyImmediate(oldest);
            _projectiles.pop_front();
        }
        const Vector3 muzzle(kMuzzle.x(), kMuzzle.y(), kMuzzle.z());
        GameObject* shot = _world.CreateGameObject("projectile");
        shot->transform()->SetPosition(muzzle);
        Rigidbody* body = shot->AddComponent<Rigidbody>();
        body->SetMass(0.05f);
        body->SetAngularDrag(0.0f);
        body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        shot->AddComponent<SphereCollider>()->SetRadius(0.03f);
        body->SetVelocity(Math::Normalize(aim - muzzle) * kMuzzleSpeed);
        _shotOf[body] = static_cast<int>(_shots.size());
        _shots.push_back({_k, false});
        _projectiles.push_back({shot, body});
    }

    void ScanHits() {
        btDispatcher* dispatcher = _physics->native()->getDispatcher();
        for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
            btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
            auto* a = static_cast<engine::Rigidbody*>(manifold->getBody0()->getUserPointer());
            auto* b = static_cast<engine::Rigidbody*>(manifold->getBody1()->getUserPointer());
            // Static colliders carry a Collider, not a Rigidbody: only body-body pairs can be hits.
            if (manifold->getBody0()->isStaticObject() || manifold->getBody1()->isStaticObject()) continue;
            auto shotA = _shotOf.find(a), shotB = _shotOf.find(b);
            int shot = -1;
            if (shotA != _shotOf.end() && _parts.count(b)) shot = shotA->second;
            if (shotB != _shotOf.end() && _parts.count(a)) shot = shotB->second;
            if (shot < 0) continue;
            for (int c = 0; c < manifold->getNumContacts(); ++c) {
                if (manifold->getContactPoint(c).getDistance() < 0.01f) {
                    _shots[static_cast<size_t>(shot)].touched = true;
                    break;
                }
            }
        }
    }

    int _figures;
    int _k = 0;
    bool _firing = true;
    std::mt19937 _random;
    engine::World _world;
    engine::PhysicsWorld* _physics = nullptr;
    std::vector<engine::Puppet*> _puppets;
    std::vector<engine::Transform*> _dummies;
    std::unordered_set<const engine::Rigidbody*> _parts;
    std::unordered_map<const engine::Rigidbody*, int> _shotOf;
    struct Projectile {
        engine::Ref<engine::GameObject> object;
        const engine::Rigidbody* body;
    };
    std::deque<Projectile> _projectiles;
    std::vector<Shot> _shots;
};

void Describe() {
    std::printf("bodies (centre above the root; inertia from calculateLocalInertia)\n");
    std::printf("%-3s %-12s %-8s %-22s %6s %-20s %s\n", "#", "body", "shape", "size", "mass", "centre",
                "local inertia");
    for (int b = 0; b < kBodyCount; ++b) {
        const BodySpec& s = kBodies[b];
        auto shape = MakeShape(s);
        btVector3 inertia;
        shape->calculateLocalInertia(s.mass, inertia);
        char size[96];
        if (s.shape == Shape::Box)
            std::snprintf(size, sizeof size, "half (%.3g, %.3g, %.3g)", s.a, s.b, s.c);
        else
            std::snprintf(size, sizeof size, "r %.3g, len %.3g", s.a, s.b);
        std::printf("%-3d %-12s %-8s %-22s %6.1f (%5.2f, %4.2f, %4.2f)   (%.4g, %.4g, %.4g)\n", b, s.name,
                    s.shape == Shape::Box ? "box" : "capsule", size, s.mass, s.centre.x(), s.centre.y(), s.centre.z(),
                    inertia.x(), inertia.y(), inertia.z());
    }
    std::printf("\njoints (pivot above the root; frame axes in world space at rest)\n");
    std::printf("%-11s %-10s %-24s %-20s %-36s %s\n", "joint", "type", "A -> B", "pivot", "x / y / z", "limits");
    auto axis = [](const btVector3& v) {
        char out[64];
        std::snprintf(out, sizeof out, "(%g,%g,%g)", v.x() == 0 ? 0.0f : v.x(), v.y() == 0 ? 0.0f : v.y(),
                      v.z() == 0 ? 0.0f : v.z());
        return std::string(out);
    };
    for (const JointSpec& j : kJoints) {
        char link[64], limits[96], pivot[64];
        std::snprintf(link, sizeof link, "%s -> %s", kBodies[j.a].name, kBodies[j.b].name);
        std::snprintf(pivot, sizeof pivot, "(%.2f, %.2f, %.2f)", j.pivot.x(), j.pivot.y(), j.pivot.z());
        if (j.type == JointType::ConeTwist)
            std::snprintf(limits, sizeof limits, "swing1 %.2f swing2 %.2f twist %.2f", j.l0, j.l1, j.l2);
        else
            std::snprintf(limits, sizeof limits, "setLimit(%.2f, %.2f)", j.l0, j.l1);
        std::printf("%-11s %-10s %-24s %-20s %-36s %s\n", j.name,
                    j.type == JointType::ConeTwist ? "cone-twist" : "hinge", link, pivot,
                    (axis(j.x) + " / " + axis(j.y) + " / " + axis(j.z)).c_str(), limits);
    }
}

// Bullet's hinge angle, in the rest frames of a joint, when the child turns by angle about world axis.
float HingeAngleAfterTurn(const JointSpec& j, const btVector3& axis, float angle) {
    const btMatrix3x3 basis(j.x.x(), j.y.x(), j.z.x(), j.x.y(), j.y.y(), j.z.y(), j.x.z(), j.y.z(), j.z.z());
    btBoxShape shape(btVector3(0.1f, 0.1f, 0.1f));
    btRigidBody a(1.0f, nullptr, &shape, btVector3(1, 1, 1));
    btRigidBody b(1.0f, nullptr, &shape, btVector3(1, 1, 1));
    a.setWorldTransform(btTransform(btQuaternion::getIdentity(), kBodies[j.a].centre));
    const btQuaternion turn(axis, angle);
    const btVector3 centre = j.pivot + quatRotate(turn, kBodies[j.b].centre - j.pivot);
    b.setWorldTransform(btTransform(turn, centre));
    btHingeConstraint hinge(a, b, btTransform(basis, j.pivot - kBodies[j.a].centre),
                            btTransform(basis, j.pivot - kBodies[j.b].centre), false);
    return hinge.getHingeAngle(a.getWorldTransform(), b.getWorldTransform());
}

// Flexion must read as a positive angle: the shin turning so the foot goes back (about +x), the forearm so
// the hand goes forward (about -x).
bool CheckHingeSigns() {
    const float knee = HingeAngleAfterTurn(kJoints[8], btVector3(1, 0, 0), 0.3f);
    const float elbow = HingeAngleAfterTurn(kJoints[4], btVector3(-1, 0, 0), 0.3f);
    const bool ok = std::fabs(knee - 0.3f) < 1e-3f && std::fabs(elbow - 0.3f) < 1e-3f;
    std::printf("hinge signs: knee flexed 0.3 reads %.3f, elbow flexed 0.3 reads %.3f: %s\n", knee, elbow,
                ok ? "ok" : "WRONG");
    return ok;
}

struct Options {
    std::vector<int> figures{1, 4, 12, 24};
    int warmup = 200;
    int steps = 2000;
    int rest = 500; // steps without shots at the end, after which the limp figures should sleep
    bool bullet = true;
    bool ours = true;
    bool station = false; // the game's station against the scene instead of our layer's copy of the scene
    bool kinds = false;   // the enemy kinds' station against the scene
};

void PrintDetail(const char* side, const SideReport& r, int figures) {
    const int limp = figures / 2 * kBodyCount;
    std::printf(
        "  %-6s drive_us=%.1f physics_us=%.1f p95_us=%.1f awake=%d (pinned %d, limp %d of %d) contacts=%d "
        "hits=%d/%d head_y=%.3f\n",
        side, r.drive.Median(), r.physics.Median(), r.total.P95(), r.awake, r.awakePinned, r.awakeLimp, limp,
        r.contacts, r.touched, r.counted, r.headCount ? r.headHeightSum / r.headCount : 0.0);
}

void RunSize(int figures, const Options& options, const engine::TemplateDef& figure) {
    SideReport bullet, ours;
    std::unique_ptr<BulletScene> bulletScene;
    std::unique_ptr<OursScene> oursScene;
    if (options.bullet) bulletScene = std::make_unique<BulletScene>(figures);
    if (options.ours) oursScene = std::make_unique<OursScene>(figures, figure);
    const int last = options.warmup + options.steps - 1;
    // The first step after which the two sides had different ragdoll bodies awake, and those counts.
    int parted = -1, partedBullet = 0, partedOurs = 0;
    for (int k = 0; k <= last; ++k) {
        SideReport* b = k >= options.warmup ? &bullet : nullptr;
        SideReport* o = k >= options.warmup ? &ours : nullptr;
        // Turn about, so neither side always runs on the caches the other one left.
        if (k % 2 == 0) {
            if (bulletScene) bulletScene->Step(k, b);
            if (oursScene) oursScene->Step(k, o);
        } else {
            if (oursScene) oursScene->Step(k, o);
            if (bulletScene) bulletScene->Step(k, b);
        }
        if (parted < 0 && bulletScene && oursScene) {
            partedBullet = bulletScene->AwakeBodies();
            partedOurs = oursScene->AwakeBodies();
            if (partedBullet != partedOurs) parted = k;
        }
    }
    if (bulletScene) bulletScene->Finish(last, bullet);
    if (oursScene) oursScene->Finish(last, ours);
    const double b = bullet.total.Median(), o = ours.total.Median();
    std::printf("figures=%d ours_us=%.1f bullet_us=%.1f ratio=%.2f\n", figures, o, b, b > 0.0 ? o / b : 0.0);
    if (bulletScene) PrintDetail("bullet", bullet, figures);
    if (oursScene) PrintDetail("ours", ours, figures);
    // Once one side has put bodies to sleep that the other keeps awake, the two do different work and the ratio
    // above compares unlike things; the steps before that are the comparable ones.
    if (parted >= 0) {
        const size_t same = parted > options.warmup ? static_cast<size_t>(parted - options.warmup) : 0;
        Samples bulletSame, oursSame;
        bulletSame.values.assign(bullet.total.values.begin(), bullet.total.values.begin() + static_cast<long>(same));
        oursSame.values.assign(ours.total.values.begin(), ours.total.values.begin() + static_cast<long>(same));
        const double bs = bulletSame.Median(), os = oursSame.Median();
        if (same == 0)
            std::printf(
                "  the sides part at step %d (ragdoll bodies awake: bullet=%d ours=%d), before any timed step\n",
                parted, partedBullet, partedOurs);
        else
            std::printf(
                "  the sides part at step %d (ragdoll bodies awake: bullet=%d ours=%d); over the %zu timed steps "
                "before: ours_us=%.1f bullet_us=%.1f ratio=%.2f\n",
                parted, partedBullet, partedOurs, same, os, bs, bs > 0.0 ? os / bs : 0.0);
    }

    // Then the shooting stops: corpses left alone go to sleep.
    const int kRestSteps = options.rest;
    if (kRestSteps == 0) return;
    SideReport bulletRest, oursRest;
    if (bulletScene) bulletScene->StopFiring();
    if (oursScene) oursScene->StopFiring();
    for (int k = last + 1; k <= last + kRestSteps; ++k) {
        if (bulletScene) bulletScene->Step(k, nullptr);
        if (oursScene) oursScene->Step(k, nullptr);
    }
    if (bulletScene) bulletScene->Finish(last + kRestSteps, bulletRest);
    if (oursScene) oursScene->Finish(last + kRestSteps, oursRest);
    std::printf(
        "  after %.0f s without shots: awake limp bodies bullet=%d ours=%d of %d, awake pinned bullet=%d "
        "ours=%d\n",
        kRestSteps * kStep, bulletRest.awakeLimp, oursRest.awakeLimp, figures / 2 * kBodyCount, bulletRest.awakePinned,
        oursRest.awakePinned);
    if (bulletScene && bulletScene->stepsRun() != last + kRestSteps + 1)
        std::printf("  bullet ran %d substeps in %d steps\n", bulletScene->stepsRun(), last + kRestSteps + 1);
    if (oursScene && oursScene->stepsRun() != last + kRestSteps + 1)
        std::printf("  ours ran %lld physics steps in %d frames\n", oursScene->stepsRun(), last + kRestSteps + 1);
    std::fflush(stdout);
}

// The game's side against the scene with as many figures, in one run: each step of the scene (0.01 s), then the
// game frames (1/60 s) that bring the game to the same simulated time, turn about. The two do not step alike (the
// game runs 6 physics steps in every 10 frames), so both are summed over windows of 0.1 s of simulated time (10
// scene steps, 6 game frames with 10 physics steps in them) and compared per physics step and per simulated
// second; the ratio is that of the median windows. headline starts the first line; detail(livingAtStart) prints
// what the game's side did and logs what makes its figures invalid.
template <class Game, class Detail>
void RunAgainstScene(Game& game, int figures, const Options& options, const std::string& headline, Detail detail) {
    BulletScene bulletScene(figures);
    int defeats = 0, kills = 0;
    MyUtilites::EventManager::SetEmitObserver([&](const std::string& name, const MyUtilites::EventData&) {
        if (name == "DEFEATE") ++defeats;
        if (name == "ON_KILL_ENEMY") ++kills;
    });
    SideReport bullet;
    std::vector<double> frames, gameWindowSums, bulletWindowSums;
    double gameWindow = 0.0, bulletWindow = 0.0;
    long long steps = 0, framesRun = 0;
    int livingAtStart = 0;
    const int last = options.warmup + options.steps - 1;
    for (int k = 0; k <= last; ++k) {
        const bool timed = k >= options.warmup;
        if (k == options.warmup) livingAtStart = game.Living();
        auto frame = [&] {
            // The frames due by the end of this step: 0.6 a step, exactly 6 in every 10 steps.
            for (const long long due = (static_cast<long long>(k) + 1) * 6 / 10; framesRun < due; ++framesRun) {
                game.Frame(timed ? &frames : nullptr, timed ? &steps : nullptr);
                if (timed) gameWindow += frames.back();
            }
        };
        auto scene = [&] {
            bulletScene.Step(k, timed ? &bullet : nullptr);
            if (timed) bulletWindow += bullet.total.values.back();
        };
        if (k % 2 == 0) {
            scene();
            frame();
        } else {
            frame();
            scene();
        }
        if (timed && (k + 1) % 10 == 0) {
            gameWindowSums.push_back(gameWindow);
            bulletWindowSums.push_back(bulletWindow);
            gameWindow = bulletWindow = 0.0;
        }
    }
    MyUtilites::EventManager::SetEmitObserver({});
    bulletScene.Finish(last, bullet);

    Samples gameWindows{gameWindowSums}, sceneWindows{bulletWindowSums};
    double gameSum = 0.0, bulletSum = 0.0;
    for (double v : frames) gameSum += v;
    for (double v : bullet.total.values) bulletSum += v;
    const double seconds = kStep * static_cast<double>(options.steps);
    const double gameStep = gameWindows.Median() / 10.0, sceneStep = sceneWindows.Median() / 10.0;
    std::printf("%s game_us_per_step=%.1f bullet_us_per_step=%.1f ratio=%.2f\n", headline.c_str(), gameStep, sceneStep,
                sceneStep > 0.0 ? gameStep / sceneStep : 0.0);
    std::printf(
        "  game   per simulated second: median %.2f ms, mean %.2f ms; per physics step: mean %.1f us over %lld steps "
        "in %zu frames (frame median %.1f us)\n",
        gameWindows.Median() * 10.0 / 1000.0, gameSum / seconds / 1000.0,
        steps > 0 ? gameSum / static_cast<double>(steps) : 0.0, steps, frames.size(), Samples{frames}.Median());
    std::printf(
        "  bullet per simulated second: median %.2f ms, mean %.2f ms; per physics step: mean %.1f us over %d steps "
        "(step median %.1f us)\n",
        sceneWindows.Median() * 10.0 / 1000.0, bulletSum / seconds / 1000.0,
        bulletSum / static_cast<double>(options.steps), options.steps, bullet.total.Median());
    std::printf("  ratio of the means %.2f\n", bulletSum > 0.0 ? gameSum / bulletSum : 0.0);
    detail(livingAtStart);
    PrintDetail("bullet", bullet, figures);
    // A figure measured while enemies died or the attempt was lost measures another scene.
    if (livingAtStart != figures || game.Living() != figures || kills > 0)
        engine::Debug::LogError("ragdoll_bench: enemies died during the run (" + std::to_string(kills) + " kills)");
    if (defeats > 0) engine::Debug::LogError("ragdoll_bench: an enemy reached the player");
    if (steps != options.steps)
        engine::Debug::LogError("ragdoll_bench: the game ran " + std::to_string(steps) + " physics steps in the " +
                                std::to_string(options.steps) + " steps of the scene");
    std::fflush(stdout);
}

void RunStation(int figures, const Options& options) {
    StationScene station(figures);
    if (!station.ready()) return;
    RunAgainstScene(station, figures, options, "station enemies=" + std::to_string(figures), [&](int livingAtStart) {
        std::printf(
            "  game   enemies living %d of %d at the start of the timing, %d at the end, %d walking; ragdoll bodies "
            "awake %d; contacts=%d; bullets fired %d, %d of them hit an enemy; %d with a hit reaction\n",
            livingAtStart, figures, station.Living(), station.Walking(), station.AwakeBodies(), station.ContactPoints(),
            station.Fired(), station.Hits(), station.Reacting());
    });
}

// The enemy kinds against the scene with one figure for each enemy, a drone included: see bench/README.md.
void RunKinds(const Options& options) {
    // The riders fly from the station's making to past the run's end (2 s of settling come before the warm-up).
    KindsScene kinds(kStep * static_cast<float>(options.warmup + options.steps) + 3.0f);
    if (!kinds.ready()) return;
    const std::string headline = "kinds drones=" + std::to_string(kDrones) + " riders=" + std::to_string(kRiders) +
                                 " gunmen=" + std::to_string(kGunmen) + " figures=" + std::to_string(kKinds);
    RunAgainstScene(kinds, kKinds, options, headline, [&](int livingAtStart) {
        std::printf(
            "  game   enemies living %d of %d at the start of the timing, %d at the end; riders flying %d of %d, "
            "drones in their sectors %d of %d (the fewest sectors begun %d); gunmen's bullets %d, %d of them hit "
            "an enemy; ragdoll bodies awake %d; contacts=%d\n",
            livingAtStart, kKinds, kinds.Living(), kinds.Flying(), kRiders, kinds.InSectors(), kDrones,
            kinds.FewestSectors(), kinds.Fired(), kinds.Hits(), kinds.AwakeBodies(), kinds.ContactPoints());
        if (kinds.Flying() != kRiders || kinds.InSectors() != kDrones || kinds.Fired() == 0)
            engine::Debug::LogError("ragdoll_bench: the kinds were not all at their work to the end of the run");
    });
}

bool ParseOptions(int argc, char** argv, Options& o, bool& describe) {
    bool figuresGiven = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--describe") == 0) {
            describe = true;
        } else if (std::strncmp(a, "--figures=", 10) == 0) {
            o.figures = {std::atoi(a + 10)};
            figuresGiven = true;
        } else if (std::strncmp(a, "--steps=", 8) == 0) {
            o.steps = std::atoi(a + 8);
        } else if (std::strncmp(a, "--warmup=", 9) == 0) {
            o.warmup = std::atoi(a + 9);
        } else if (std::strncmp(a, "--rest=", 7) == 0) {
            o.rest = std::atoi(a + 7);
        } else if (std::strcmp(a, "--station") == 0) {
            o.station = true;
        } else if (std::strcmp(a, "--kinds") == 0) {
            o.kinds = true;
        } else if (std::strncmp(a, "--side=", 7) == 0) {
            o.bullet = std::strcmp(a + 7, "ours") != 0;
            o.ours = std::strcmp(a + 7, "bullet") != 0;
        } else {
            std::fprintf(stderr, "unknown option %s\n", a);
            return false;
        }
    }
    // The kinds' station has its own count of enemies.
    if (o.kinds && (o.station || figuresGiven)) return false;
    if (o.station && !figuresGiven) o.figures = {12};
    for (int n : o.figures)
        if (n < 1) return false;
    return o.steps > 0 && o.warmup >= 0 && o.rest >= 0;
}

} // namespace
} // namespace bench::ragdoll

int main(int argc, char** argv) {
    bench::LoggedErrors errors;
    engine::Application::SetAssetsPath(ZENTRIK_ASSETS_DIR);
    bench::ragdoll::Options options;
    bool describe = false;
    if (!bench::ragdoll::ParseOptions(argc, argv, options, describe)) {
        std::fprintf(stderr,
                     "usage: ragdoll_bench [--describe] [--station | --kinds] [--figures=N] [--steps=S] [--warmup=W] "
                     "[--rest=R] [--side=bullet|ours|both]\n");
        return 2;
    }
    if (describe) {
        bench::ragdoll::Describe();
        std::printf("\n");
        return bench::ragdoll::CheckHingeSigns() ? 0 : 1;
    }
    if (options.kinds) {
        bench::ragdoll::RunKinds(options);
    } else if (options.station) {
        for (int n : options.figures) bench::ragdoll::RunStation(n, options);
    } else {
        engine::Registry registry;
        engine::RegisterEngineTypes(registry);
        engine::RegisterPuppetTypes(registry);
        std::string error;
        auto figure = engine::LoadTemplateFile(ZENTRIK_ASSETS_DIR, "figures/humanoid.json", registry,
                                               engine::TreeKind::Template, error);
        if (!figure) {
            engine::Debug::LogError("ragdoll_bench: " + error);
            return errors.ExitCode(1);
        }
        for (int n : options.figures) bench::ragdoll::RunSize(n, options, *figure);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_rss_kb=%ld\n", usage.ru_maxrss);
    return errors.ExitCode(0);
}
