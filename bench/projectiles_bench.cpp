// What live projectiles cost a frame: one headless frame at a station (three gunmen standing on the floor before
// a wall, the physics, animation and effect systems running) without projectiles, and the same frame with the
// caps full: 8 live bullets in flight and 10 bullet holes on the wall. Both run in one program, one after the
// other, on the same kind of scene; compare their medians (--benchmark_repetitions).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/station.h"
#include "engine/runtime/log.h"
#include "engine/runtime/ref.h"
#include "game/combat/bullet.h"

namespace {

constexpr float kFrame = bench::Station::kFrame;

// The station: three gunmen standing on the floor before a wall.
class Station : public bench::Station {
public:
    Station() : bench::Station("projectiles_bench") {
        if (!ready()) return;
        wall = world->CreateGameObject("wall");
        wall->transform()->SetPosition(engine::Vector3(0.0f, 2.0f, 6.0f));
        wall->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(20.0f, 4.0f, 1.0f));
        for (int i = 0; i < 3; ++i)
            Make("enemies/gunman.json", engine::Vector3(2.0f * static_cast<float>(i) - 2.0f, 0.0f, 4.0f));
        // The figures settle on their feet before anything is measured.
        for (int i = 0; i < 120; ++i) world->Step(kFrame);
    }

    // Ten holes on the wall, through the hole cap as bullets make them.
    void MakeHoles() {
        for (int i = 0; i < 10; ++i) {
            engine::GameObject* hole = Make("templates/projectiles/hole.json",
                                            engine::Vector3(0.5f * static_cast<float>(i) - 2.5f, 1.5f, 5.49f));
            if (!hole) return;
            hole->transform()->SetParent(wall->transform(), true);
            Zentrik::Bullet::HandlePoolDecale(hole->transform());
        }
    }
    // Eight bullets fired over the figures into the open (each lives 3 s).
    void Fire() {
        for (int i = 0; i < 8; ++i) {
            engine::GameObject* bullet = Make("templates/projectiles/bullet.json",
                                              engine::Vector3(0.3f * static_cast<float>(i) - 1.2f, 1.5f, -2.0f));
            if (!bullet) return;
            bullets.emplace_back(bullet);
            bullet->GetComponent<Zentrik::Bullet>()->InitBullet(10.0f, 300.0f, engine::Vector3(0.0f, 1.0f, 0.05f));
        }
    }
    int LiveBullets() const {
        int live = 0;
        for (const auto& b : bullets) live += (b && b->activeSelf()) ? 1 : 0;
        return live;
    }

    engine::GameObject* wall = nullptr;
    std::vector<engine::Ref<engine::GameObject>> bullets;
};

void BM_StationFrame(benchmark::State& state) {
    Station station;
    for (auto _ : state) station.world->Step(kFrame);
}

void BM_StationFrameWith8BulletsAnd10Holes(benchmark::State& state) {
    Station station;
    station.MakeHoles();
    station.Fire();
    station.world->Step(kFrame);
    for (auto _ : state) {
        // Bullets switch off after 3 s; a fresh volley keeps all eight in flight (outside the timing).
        if (station.LiveBullets() < 8) {
            state.PauseTiming();
            station.bullets.clear();
            station.Fire();
            station.world->Step(kFrame);
            state.ResumeTiming();
        }
        station.world->Step(kFrame);
    }
    if (station.manager->PoolDecale().size() != 10u)
        engine::Debug::LogError("projectiles_bench: the wall does not hold 10 holes");
}

} // namespace

BENCHMARK(BM_StationFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StationFrameWith8BulletsAnd10Holes)->Iterations(3000)->Unit(benchmark::kMicrosecond);
