// The game's station for ragdoll_bench --station: living enemies from the game's templates on the grid of the
// scene, activated against a player spot in front of them, and 8 bullets of the default weapon kept in flight at
// them. One game frame of 1/60 s is the game's whole frame (behaviours, routines, the fixed steps due, animation,
// the ragdoll drivers, the render system's pass); it runs 0.6 physics steps of 0.01 s on average, the scene's step
// length. GameSide is what that station and the kinds' station (ragdoll_bench_kinds.h) share: the headless
// station with a level and a player spot, the enemies, the timing of a frame, the spent bullets' tidying. Part of
// ragdoll_bench alone: the measured marker it calls is defined in ragdoll_bench.cpp.
#pragma once

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <nlohmann/json.hpp>

#include "bench/ragdoll_bench_report.h"
#include "bench/ragdoll_bench_scene.h"
#include "bench/station.h"
#include "engine/assets/asset_file.h"
#include "engine/assets/template.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/puppet.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/combat/bullet.h"
#include "game/enemies/enemy_puppet.h"

// Marked out for callgrind: the work it wraps is what is counted.
extern "C" void station_measured_frame(void (*fn)(void*), void* self);

namespace bench::ragdoll {

// Where the player stands and fires from: far enough that walking enemies stay out of reach for the whole run.
const engine::Vector3 kPlayerSpot(0.0f, 1.6f, -20.0f);

// A game template with fields of its root's enemy component changed.
inline nlohmann::json Variant(const char* base, const char* component, const nlohmann::json& fields) {
    return {{"base", base}, {"overrides", {{{"at", ""}, {"component", component}, {"fields", fields}}}}};
}

// The enemies must live through the run: the variants keep the game's templates with hit points and head hits
// no run of bullets can use up.
inline nlohmann::json DurableFields() { return {{"_hitPoints", 1.0e6}, {"_countShotOnHeadForDead", 1.0e6}}; }
inline nlohmann::json DurableVariant(const char* base, const char* component = "EnemyPuppet") {
    return Variant(base, component, DurableFields());
}

// What the game's side of a run shares, whatever its enemies: the headless station with a level root and a player
// spot, the enemies made there, and the timing of one game frame. A side puts its own work of the frame (firing)
// in BeforeFrame, inside the timing, and its tidying in AfterFrame, outside it.
class GameSide {
public:
    GameSide() : _station("ragdoll_bench") {
        if (!_station.ready()) return;
        // As in play: the station's enemies under their station in the level, shots and hit effects under the level.
        _level = _station.MakeLevel();
        _stationRoot = _station.world->CreateGameObject("station")->transform();
        _stationRoot->SetParent(_level, false);
        _player = _station.world->CreateGameObject("player")->transform();
        _player->SetPosition(kPlayerSpot);
    }
    virtual ~GameSide() = default;
    GameSide(const GameSide&) = delete;
    GameSide& operator=(const GameSide&) = delete;

    bool ready() const { return _ready; }
    double time() const { return _station.world->time().time; }

    // One game frame with the side's own work; its time goes to frames when given, and the physics steps it ran
    // to steps.
    void Frame(std::vector<double>* frames, long long* steps) {
        const long long before = _physics->stepCount();
        auto t0 = std::chrono::steady_clock::now();
        station_measured_frame(
            [](void* self) {
                auto* side = static_cast<GameSide*>(self);
                side->BeforeFrame();
                side->_station.world->Step(bench::Station::kFrame);
            },
            this);
        auto t1 = std::chrono::steady_clock::now();
        if (frames) frames->push_back(Micros(t1 - t0));
        if (steps) *steps += _physics->stepCount() - before;
        AfterFrame();
    }

    // Enemies alive and not killed.
    int Living() const {
        int living = 0;
        for (const auto& ref : _enemies)
            if (const Zentrik::EnemyPuppet* enemy = ref.Get(); enemy && enemy->HitPoints() > 0.0f && !enemy->DidKill())
                ++living;
        return living;
    }
    int AwakeBodies() const {
        int awake = 0;
        for (const auto& ref : _enemies)
            if (const Zentrik::EnemyPuppet* enemy = ref.Get(); enemy && enemy->GetPupet())
                for (const engine::PuppetMuscle& m : enemy->GetPupet()->muscles())
                    if (btRigidBody* b = m.part->native(); b && b->isActive()) ++awake;
        return awake;
    }
    int Hits() const { return _hits; }
    int ContactPoints() const {
        int points = 0;
        btDispatcher* dispatcher = _physics->native()->getDispatcher();
        for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
            points += dispatcher->getManifoldByIndexInternal(m)->getNumContacts();
        return points;
    }

protected:
    virtual void BeforeFrame() {}
    virtual void AfterFrame() {}

    // A bullet that hit something or flew out switches itself off for good. In play a level holds a few dozen of
    // them; here thousands would pile up, so they go (outside the timing).
    void DropSpentBullets() {
        for (auto it = _live.begin(); it != _live.end();) {
            engine::GameObject* shot = it->Get();
            if (shot && shot->activeSelf()) {
                ++it;
                continue;
            }
            // A bullet that hit an enemy sticks to the body part.
            if (shot && shot->transform()->parent() != _level) ++_hits;
            if (shot) _station.world->DestroyImmediate(shot);
            it = _live.erase(it);
        }
    }

    // An enemy of def at a place on the floor under the station, facing the player when asked (else the
    // template's way, +z); null (logged) when the template makes none, or none with a ragdoll when ragdoll is asked
    // for.
    Zentrik::EnemyPuppet* MakeEnemy(const std::shared_ptr<const engine::TemplateDef>& def, const btVector3& root,
                                    bool ragdoll = true, bool facePlayer = false) {
        const engine::Vector3 at(root.x(), root.y(), root.z());
        std::optional<engine::Quaternion> facing;
        if (facePlayer)
            facing = engine::Math::LookRotation(engine::Vector3(kPlayerSpot.x - at.x, 0.0f, kPlayerSpot.z - at.z));
        engine::GameObject* made = _station.Make(def, at, _stationRoot, facing);
        auto* enemy = made ? made->GetComponent<Zentrik::EnemyPuppet>() : nullptr;
        if (!enemy || (ragdoll && !enemy->GetPupet())) {
            engine::Debug::LogError("ragdoll_bench: an enemy template made no enemy" +
                                    std::string(ragdoll ? " with a ragdoll" : ""));
            return nullptr;
        }
        _enemies.emplace_back(enemy);
        return enemy;
    }

    // The figures settle on their feet, then the player reaches the station; the side is ready from here.
    void SettleAndActivate() {
        for (int i = 0; i < 120; ++i) _station.world->Step(bench::Station::kFrame);
        for (const auto& enemy : _enemies) enemy->ActivatedEnemy(_player);
        _physics = engine::PhysicsWorld::Of(*_station.world);
        _ready = true;
    }

    bench::Station _station;
    engine::Transform* _level = nullptr;
    engine::Transform* _stationRoot = nullptr;
    engine::Transform* _player = nullptr;
    engine::PhysicsWorld* _physics = nullptr;
    std::vector<engine::Ref<Zentrik::EnemyPuppet>> _enemies;
    // Bullets fired and not yet spent, and those of the spent ones that hit an enemy.
    std::vector<engine::Ref<engine::GameObject>> _live;
    int _hits = 0;

private:
    bool _ready = false;
};

class StationScene : public GameSide {
public:
    explicit StationScene(int enemies) : _random(12345) {
        if (!_station.ready() || !ReadWeapon()) return;
        // Even places stand (the gunman), odd ones walk to the player (the walker), as the scene pins its even
        // figures and lets the odd ones go.
        auto standing = _station.Parse(DurableVariant("enemies/gunman.json"), "bench gunman");
        auto walking = _station.Parse(DurableVariant("enemies/walker.json"), "bench walker");
        _bullet = _station.Load(_bulletTemplate);
        if (!standing || !walking || !_bullet) return;
        for (int i = 0; i < enemies; ++i)
            if (!MakeEnemy(IsPinned(i) ? standing : walking, RootOf(i, enemies))) return;
        SettleAndActivate();
    }

    int Walking() const {
        int walking = 0;
        for (const auto& ref : _enemies)
            if (const Zentrik::EnemyPuppet* enemy = ref.Get(); enemy && enemy->IsWalking()) ++walking;
        return walking;
    }
    // Enemies that react to hits as the weapon in use makes them (none here: no weapon is in use).
    int Reacting() const {
        int reacting = 0;
        for (const auto& ref : _enemies)
            if (const Zentrik::EnemyPuppet* enemy = ref.Get();
                enemy && enemy->CurrentReaction() != Zentrik::EnemyPuppet::Reaction::None)
                ++reacting;
        return reacting;
    }
    int Fired() const { return _fired; }

protected:
    void BeforeFrame() override { TopUp(); }
    void AfterFrame() override { DropSpentBullets(); }

private:
    // The default weapon of the catalogue: its damage, push and bullet template, as its shots hand them over.
    bool ReadWeapon() {
        nlohmann::json doc;
        std::string error;
        if (!engine::ReadAssetJson(ZENTRIK_ASSETS_DIR, "catalogue/weapons.json", doc, error)) {
            engine::Debug::LogError("ragdoll_bench: " + error);
            return false;
        }
        for (const auto& page : doc.value("StorePages", nlohmann::json::array()))
            for (const auto& item : page.value("Items", nlohmann::json::array()))
                if (item.value("_id", "") == "Default") {
                    _damage = item.value("_damage", 0.0f);
                    _push = item.value("_impulseBullet", 0.0f);
                    _bulletTemplate = item.value("_templateBullet", "");
                }
        if (_bulletTemplate.empty() || _damage <= 0.0f) {
            engine::Debug::LogError("ragdoll_bench: catalogue/weapons.json has no \"Default\" weapon with a bullet");
            return false;
        }
        return true;
    }

    // Fires until 8 bullets are live, each at the centre of a body part drawn as the scene draws its targets (a
    // launch past the game's cap of 8 switches the oldest off, as it does in play).
    void TopUp() {
        using namespace engine;
        int live = 0;
        for (const auto& ref : _live) live += ref && ref->activeSelf() ? 1 : 0;
        for (; live < kProjectileCap; ++live) {
            const unsigned r1 = _random();
            const unsigned r2 = _random();
            Zentrik::EnemyPuppet* enemy = _enemies[r1 % _enemies.size()].Get();
            const auto& muscles = enemy->GetPupet()->muscles();
            const Vector3 aim = muscles[r2 % muscles.size()].part->worldCenterOfMass();
            GameObject* shot = _station.Make(_bullet, kPlayerSpot, _level);
            auto* bullet = shot ? shot->GetComponent<Zentrik::Bullet>() : nullptr;
            if (!bullet) {
                engine::Debug::LogError("ragdoll_bench: the weapon's bullet template made no bullet");
                std::exit(1);
            }
            bullet->InitBullet(_damage, _push, Math::Normalize(aim - kPlayerSpot));
            _live.emplace_back(shot);
            ++_fired;
        }
    }

    std::mt19937 _random;
    float _damage = 0.0f;
    float _push = 0.0f;
    std::string _bulletTemplate;
    std::shared_ptr<const engine::TemplateDef> _bullet;
    int _fired = 0;
};

} // namespace bench::ragdoll
