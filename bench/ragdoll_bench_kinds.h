// The enemy kinds' station for ragdoll_bench --kinds: 4 drones flying their sectors at the player spot, 3 balloon
// riders carried off by their balloons (shot before the timing) and 3 gunmen shooting at the player spot, from the
// game's templates, on the game side of the run (GameSide). Part of ragdoll_bench alone.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <nlohmann/json.hpp>

#include "bench/ragdoll_bench_scene.h"
#include "bench/ragdoll_bench_station.h"
#include "engine/runtime/log.h"
#include "game/combat/bullet.h"
#include "game/enemies/enemy_ballon_puppet.h"
#include "game/enemies/enemy_fly.h"
#include "game/enemies/enemy_shooting_puppet.h"
#include "game/enemies/equipment.h"
#include "game/enemies/rig_compinent.h"

namespace bench::ragdoll {

constexpr int kDrones = 4;
constexpr int kRiders = 3;
constexpr int kGunmen = 3;
constexpr int kKinds = kDrones + kRiders + kGunmen;

class KindsScene : public GameSide {
public:
    // flightSeconds: how long the riders' flight must last (the whole run after the station is made).
    explicit KindsScene(float flightSeconds) {
        if (!_station.ready()) return;
        // Durable like the station's enemies: the gunmen's shots may cross the drones and riders. The drones fly
        // more sectors than the run lasts (a sector takes about 2 s), so none reaches its dive.
        nlohmann::json drone = DurableFields(), rider = DurableFields();
        drone["_countSectors"] = kDroneSectors;
        rider["_durationDeath"] = flightSeconds;
        auto drones = _station.Parse(Variant("enemies/drone.json", "EnemyFly", drone), "bench drone");
        auto riders = _station.Parse(Variant("enemies/balloon_rider.json", "EnemyBallonPuppet", rider), "bench rider");
        auto gunmen = _station.Parse(DurableVariant("enemies/shooter.json", "EnemyShootingPuppet"), "bench shooter");
        if (!drones || !riders || !gunmen) return;
        // All facing the player, as a level places them: the gunmen in a row before the player, the riders behind
        // them, the drones off to the side so the gunmen's lines of fire stay clear of the zig-zags.
        for (int i = 0; i < kGunmen; ++i)
            if (!MakeEnemy(gunmen, btVector3(1.5f * static_cast<float>(i - 1), 0.0f, 0.0f), true, true)) return;
        for (int i = 0; i < kRiders; ++i)
            if (!MakeEnemy(riders, btVector3(1.5f * static_cast<float>(i - 1), 0.0f, 3.0f), true, true)) return;
        for (int i = 0; i < kDrones; ++i)
            if (!MakeEnemy(drones,
                           btVector3(5.0f + 2.0f * static_cast<float>(i % 2), 0.0f, 3.0f * static_cast<float>(i / 2)),
                           false, true))
                return;
        s_eye = _player;
        Zentrik::EnemyShootingPuppet::SetPointEyeSource([] { return s_eye; });
        SettleAndActivate();
        // Each balloon takes the bullets it can bear, the way a bullet hits a part: its flight begins.
        for (const auto& ref : _enemies) {
            auto* rider = dynamic_cast<Zentrik::EnemyBallonPuppet*>(ref.Get());
            auto* balloon = rider ? rider->gameObject()->GetComponentInChildren<Zentrik::Ballon>() : nullptr;
            auto* part = balloon ? balloon->GetComponent<Zentrik::RigCompinent>() : nullptr;
            if (!rider) continue;
            if (!part) {
                engine::Debug::LogError("ragdoll_bench: the balloon rider has no balloon to shoot");
                _broken = true;
                return;
            }
            while (balloon->IsAlive()) part->Hit(1.0f, engine::Vector3(0.0f, 0.0f, 100.0f));
        }
        _sectors.assign(_enemies.size(), Sectors{});
    }
    ~KindsScene() override {
        Zentrik::EnemyShootingPuppet::SetPointEyeSource(nullptr);
        s_eye = nullptr;
    }

    bool ready() const { return GameSide::ready() && !_broken; }

    // Riders in their flight, drones in their sectors (every one has its sector marker and has not flown them
    // all), gunmen's bullets made; the fewest sectors a drone has begun.
    int Flying() const {
        int flying = 0;
        for (const auto& ref : _enemies)
            if (auto* rider = dynamic_cast<const Zentrik::EnemyBallonPuppet*>(ref.Get()); rider && rider->IsFly())
                ++flying;
        return flying;
    }
    int InSectors() const {
        int in = 0;
        for (size_t i = 0; i < _enemies.size(); ++i)
            if (auto* drone = dynamic_cast<const Zentrik::EnemyFly*>(_enemies[i].Get());
                drone && drone->LocalTarget() && _sectors[i].begun > 0 && _sectors[i].begun < kDroneSectors)
                ++in;
        return in;
    }
    int FewestSectors() const {
        int fewest = kDroneSectors;
        for (size_t i = 0; i < _enemies.size(); ++i)
            if (dynamic_cast<const Zentrik::EnemyFly*>(_enemies[i].Get())) fewest = std::min(fewest, _sectors[i].begun);
        return fewest;
    }
    int Fired() const { return _fired; }

protected:
    // Outside the timing: the gunmen's new bullets are tracked, spent ones go, and each drone's sector goal is
    // watched (a new goal is a new sector).
    void AfterFrame() override {
        for (int c = 0; c < _level->childCount(); ++c) {
            engine::GameObject* child = _level->GetChild(c)->gameObject();
            if (!child->GetComponent<Zentrik::Bullet>()) continue;
            if (std::none_of(_live.begin(), _live.end(), [&](const auto& ref) { return ref.Get() == child; })) {
                _live.emplace_back(child);
                ++_fired;
            }
        }
        DropSpentBullets();
        for (size_t i = 0; i < _enemies.size(); ++i) {
            auto* drone = dynamic_cast<const Zentrik::EnemyFly*>(_enemies[i].Get());
            const engine::GameObject* marker = drone ? drone->LocalTarget() : nullptr;
            if (!marker) continue;
            const engine::Vector3 goal = marker->transform()->position();
            if (_sectors[i].begun == 0 || goal != _sectors[i].goal) ++_sectors[i].begun;
            _sectors[i].goal = goal;
        }
    }

private:
    static constexpr int kDroneSectors = 40;
    inline static engine::Transform* s_eye = nullptr;

    struct Sectors {
        int begun = 0;
        engine::Vector3 goal{0.0f};
    };
    std::vector<Sectors> _sectors;
    int _fired = 0;
    bool _broken = false;
};

} // namespace bench::ragdoll
