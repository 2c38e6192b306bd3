// SpawnPoint: one station of the level's path — the enemies that fight the player at one anchor of the path.
//
// Every child of the station at spawn time is a spawn point: DoSpawn puts enemy template i at child i (its
// position + _offsetRespawn, its rotation) as a child of the station. When the player arrives the path driver
// calls ActivatedEnemySpawnPoint: the enemies are activated (at once, or each after its own delay when there is
// exactly one delay per enemy), the station's hostages are activated, and a check runs once per physics step
// until no enemy has hit points left; then the hostages are freed and, _delayEventDeadallEnemy seconds later,
// the callback runs and the station's routines stop. ReloadEnemy removes the enemies before a rebuild after a
// revive (a boss stays) and emits "ON_RELOAD_ENEMY" with the number of dead ones removed. "KILL_HOSTAGE" stops
// the station's routines and its step list. Lives with its level. Main thread only. Give a station no children
// but its spawn points: every child is one, and needs a template.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"

namespace engine {
struct TemplateDef;
}

namespace Zentrik {

class DoChaine;
class EnemyPuppet;
class Hostage;

// An enemy template as a station holds it: the file it came from and its checked tree (null when none is set).
struct EnemyTemplate {
    std::string path;
    std::shared_ptr<const engine::TemplateDef> def;
};

class SpawnPoint : public engine::Behaviour {
public:
    // Spawns the enemies at the children (nothing without children); the enemy list starts anew.
    void DoSpawn();
    // Applies this station's patrol routes; routes (may be null) holds one way-point list per enemy, loops and
    // aggres are indexed by enemyNumber, which grows by one per enemy of the station.
    void SetPatrul(const std::vector<std::vector<engine::Ref<engine::Transform>>>* routes,
                   const std::vector<bool>& loops, const std::vector<bool>& aggres, int& enemyNumber);
    // Activates the enemies and hostages and starts the all-down check; callback runs once the station is clear.
    void ActivatedEnemySpawnPoint(std::function<void()> callback);
    // Some enemy of the station has hit points above 0.
    bool HasAliveEnemy() const;
    // Kills every enemy of the station (debug).
    void KillAllEnemy();
    // Spawns the templates once more next to the present enemies and activates the new ones (debug).
    void AddEnemys();
    // Removes the enemies before a rebuild: stops the check, destroys every enemy up to the first boss.
    void ReloadEnemy();

    // The spawned enemies, in spawn order (destroyed ones test false).
    const std::vector<engine::Ref<EnemyPuppet>>& Enemys() const { return _enememys; }
    // The spawn points found by the last DoSpawn.
    const std::vector<engine::Ref<engine::Transform>>& PointSpawns() const { return _pointsSpawn; }
    // The station's own hostage, or null.
    Zentrik::Hostage* Hostage() const;
    // The station's step list, or null.
    Zentrik::DoChaine* DoChaine() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PathReflection;

    engine::GameObject* SpawnEnemy(size_t index, engine::Transform* point);
    void ActivateEnemy(EnemyPuppet* enemy, size_t index);
    engine::Routine DelayActivated(engine::Ref<EnemyPuppet> enemy, size_t index, float delaySeconds);
    engine::Routine CheckingEnemy();
    void OnKillHostage();

    engine::Vector3 _offsetRespawn{0.0f, 0.03f, 0.0f};
    std::vector<EnemyTemplate> _prefEnemyForSpawn;
    std::vector<engine::Ref<engine::Transform>> _pointsSpawn;
    std::vector<float> _delayActivatedEnemy;
    float _delayEventDeadallEnemy = 0.75f;
    std::vector<engine::Ref<EnemyPuppet>> _enememys;
    std::vector<engine::Ref<engine::Transform>> _hostage;
    engine::Ref<Zentrik::Hostage> _hostageOnSpawn;
    engine::RoutineHandle _corCheckingEnemy;
    std::function<void()> _callBackAllEnemyDeadDelay;
};

} // namespace Zentrik
