/*
 * Runs the fight at one station, from spawning its enemies to reporting that they are down.
 * DoSpawn fills _pointsSpawn and _enememys, SetPatrul may then send enemies on their routes, and
 * ActivatedEnemySpawnPoint wakes them and starts CheckingEnemy, which ends in the stored callback.
 * These steps share _enememys, whose Refs test false once an enemy is destroyed, so the loops test
 * each entry before use. ReloadEnemy and OnKillHostage both end the check before it can report.
 */
#include "game/path/spawn_point.h"

#include <algorithm>

#include "engine/assets/template.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/hostage.h"
#include "game/path/do_chaine.h"

namespace Zentrik {

namespace {

namespace Names = MyUtilites::EventNames;
using MyUtilites::EventManager;

Hostage* HostageOn(const engine::Ref<engine::Transform>& entry) {
    engine::Transform* t = entry.Get();
    return t ? t->gameObject()->GetComponent<Hostage>() : nullptr;
}

} // namespace

Hostage* SpawnPoint::Hostage() const { return _hostageOnSpawn.Get(); }

DoChaine* SpawnPoint::DoChaine() const { return GetComponent<Zentrik::DoChaine>(); }

void SpawnPoint::OnEnable() { EventManager::StartListening(Names::KILL_HOSTAGE, this, &SpawnPoint::OnKillHostage); }

void SpawnPoint::OnDisable() { EventManager::StopListening(Names::KILL_HOSTAGE, this, &SpawnPoint::OnKillHostage); }

void SpawnPoint::DoSpawn() {
    engine::Transform* self = transform();
    if (self->childCount() == 0) return;
    _pointsSpawn.clear();
    // The points are copied before anything spawns, because SpawnEnemy parents enemies to this
    // same station and they would otherwise be taken for points.
    for (engine::Transform* child : self->children()) _pointsSpawn.emplace_back(child);
    _enememys.clear();
    if (_pointsSpawn.size() > _prefEnemyForSpawn.size())
        engine::Debug::LogError("SpawnPoint '" + gameObject()->name() + "': " + std::to_string(_pointsSpawn.size()) +
                                " spawn points but " + std::to_string(_prefEnemyForSpawn.size()) +
                                " enemy templates; the points without a template stay empty");
    // With 3 points and 2 templates the third point stays empty; with 2 points and 3 templates the
    // third template is not used.
    const size_t count = std::min(_pointsSpawn.size(), _prefEnemyForSpawn.size());
    for (size_t i = 0; i < count; ++i) SpawnEnemy(i, _pointsSpawn[i].Get());
}

// The index must be below the number of templates; both callers bound it by the smaller of the
// point and template counts.
engine::GameObject* SpawnPoint::SpawnEnemy(size_t index, engine::Transform* point) {
    const EnemyTemplate& enemyTemplate = _prefEnemyForSpawn[index];
    if (!point) return nullptr;
    if (!enemyTemplate.def) {
        engine::Debug::LogError("SpawnPoint '" + gameObject()->name() + "': enemy template " + std::to_string(index) +
                                " is not set");
        return nullptr;
    }
    // The offset is added as it is, not turned by the point's rotation: with the default offset a
    // point at height 1 spawns its enemy at 1.03.
    engine::InstantiateDef where;
    where.parent = transform();
    where.position = point->position() + _offsetRespawn;
    where.rotation = point->rotation();
    engine::GameObject* spawned = engine::Instantiate(*enemyTemplate.def, *world(), where);
    if (!spawned) return nullptr;
    // An instance without EnemyPuppet stays in the world but not in _enememys, so it is neither
    // activated here nor waited for by the check.
    if (auto* enemy = spawned->GetComponent<EnemyPuppet>())
        _enememys.emplace_back(enemy);
    else
        engine::Debug::LogError("SpawnPoint '" + gameObject()->name() + "': template " + enemyTemplate.path +
                                " has no EnemyPuppet on its root");
    return spawned;
}

void SpawnPoint::SetPatrul(const std::vector<std::vector<engine::Ref<engine::Transform>>>* routes,
                           const std::vector<bool>& loops, const std::vector<bool>& aggres, int& enemyNumber) {
    // enemyNumber also advances for enemies skipped by the continue below. If the first station
    // has 2 enemies and one has no usable route, the second station still starts at flag 2.
    for (size_t i = 0; i < _enememys.size(); ++i, ++enemyNumber) {
        EnemyPuppet* enemy = _enememys[i].Get();
        if (!enemy || !routes || i >= routes->size() || (*routes)[i].size() <= 1) continue;
        // A flag list shorter than the enemy count gives the enemies past its end the flags of a route object
        // without PatrulLoop.
        const auto number = static_cast<size_t>(enemyNumber);
        enemy->isLoopPatrul = number < loops.size() ? loops[number] : false;
        enemy->selfAggre = number < aggres.size() ? aggres[number] : true;
        enemy->patrulPoints = (*routes)[i];
        enemy->StartPatrul();
    }
}

void SpawnPoint::ActivatedEnemySpawnPoint(std::function<void()> callback) {
    _callBackAllEnemyDeadDelay = std::move(callback);
    if (Zentrik::Hostage* own = _hostageOnSpawn.Get()) own->Activated();

    // Delays count only as a complete set: 3 enemies with 3 delays wake one by one, while 3
    // enemies with 2 delays wake at once and the delays are ignored.
    if (_delayActivatedEnemy.size() != _enememys.size()) {
        for (size_t i = 0; i < _enememys.size(); ++i)
            if (EnemyPuppet* enemy = _enememys[i].Get()) ActivateEnemy(enemy, i);
    } else {
        for (size_t i = 0; i < _enememys.size(); ++i)
            StartCoroutine(DelayActivated(_enememys[i], i, _delayActivatedEnemy[i]));
    }

    // Two checks would call the path driver twice and skip a station.
    if (_corCheckingEnemy) StopCoroutine(_corCheckingEnemy);
    // The check looks at hit points, not at activation, so an enemy still waiting for its delay
    // already keeps the station from being clear.
    _corCheckingEnemy = StartCoroutine(CheckingEnemy());

    for (const auto& entry : _hostage)
        if (Zentrik::Hostage* hostage = HostageOn(entry)) hostage->Activated();
}

// Enemy i is given entry i of _hostage as its target, or null when the list is shorter or the
// entry is gone.
void SpawnPoint::ActivateEnemy(EnemyPuppet* enemy, size_t index) {
    engine::Transform* target = index < _hostage.size() ? _hostage[index].Get() : nullptr;
    enemy->ActivatedEnemy(target);
}

// The Ref is passed by value so that the coroutine keeps its own copy; a reference into _enememys
// would dangle after DoSpawn clears the list.
engine::Routine SpawnPoint::DelayActivated(engine::Ref<EnemyPuppet> enemy, size_t index, float delaySeconds) {
    co_await engine::WaitForSeconds(delaySeconds);
    // An enemy removed by a rebuild meanwhile is not replaced by its successor at the same index.
    if (EnemyPuppet* alive = enemy.Get()) ActivateEnemy(alive, index);
}

engine::Routine SpawnPoint::CheckingEnemy() {
    while (HasAliveEnemy()) co_await engine::WaitForFixedUpdate();

    for (const auto& entry : _hostage)
        if (Zentrik::Hostage* hostage = HostageOn(entry)) hostage->Free();
    if (Zentrik::Hostage* own = _hostageOnSpawn.Get()) own->Free();

    if (_delayEventDeadallEnemy != 0.0f) co_await engine::WaitForSeconds(_delayEventDeadallEnemy);

    // The copy keeps the callable alive while it runs, even if it leads to a new callback being
    // stored in this station.
    const auto callback = _callBackAllEnemyDeadDelay;
    if (callback) callback();
    _corCheckingEnemy = {};
    // Ends delayed activations that are still waiting, such as those of enemies killed early. It
    // comes last because the check is itself one of these routines.
    StopAllCoroutines();
}

// Destroyed enemies and those at 0 hit points both count as down. An empty list gives false, so a
// station without enemies is clear at the first test.
bool SpawnPoint::HasAliveEnemy() const {
    return std::any_of(_enememys.begin(), _enememys.end(), [](const engine::Ref<EnemyPuppet>& ref) {
        const EnemyPuppet* enemy = ref.Get();
        return enemy && enemy->HitPoints() > 0.0f;
    });
}

void SpawnPoint::KillAllEnemy() {
    // Iterating over a copy keeps the loop valid should something that reacts to a kill change
    // _enememys.
    const auto enemies = _enememys;
    for (const auto& ref : enemies)
        if (EnemyPuppet* enemy = ref.Get()) enemy->Kill();
}

void SpawnPoint::AddEnemys() {
    if (transform()->childCount() == 0) return;
    const size_t before = _enememys.size();
    // Uses the points saved by DoSpawn, since the station's children now include enemies too.
    const size_t count = std::min(_pointsSpawn.size(), _prefEnemyForSpawn.size());
    for (size_t i = 0; i < count; ++i) SpawnEnemy(i, _pointsSpawn[i].Get());
    // Subtracting before restarts the numbering for the new group: with 3 enemies present, the new
    // one at index 3 gets the target of index 0.
    for (size_t i = before; i < _enememys.size(); ++i)
        if (EnemyPuppet* enemy = _enememys[i].Get()) ActivateEnemy(enemy, i - before);
}

void SpawnPoint::ReloadEnemy() {
    // The check has to stop first, or it would take the removed enemies for beaten ones and run
    // the callback.
    if (_corCheckingEnemy) StopCoroutine(_corCheckingEnemy);
    _corCheckingEnemy = {};

    const auto prune = [this] { std::erase_if(_enememys, [](const engine::Ref<EnemyPuppet>& e) { return !e; }); };
    int dead = 0;
    const auto enemies = _enememys;
    for (const auto& ref : enemies) {
        EnemyPuppet* enemy = ref.Get();
        if (!enemy) continue;
        switch (enemy->Boss()) {
            // A boss ends the reload at once: enemies listed before it are already destroyed,
            // those after it are not visited, and ON_RELOAD_ENEMY is not emitted.
            case EnemyPuppet::BossKind::Ground:
                enemy->KillSmallRobot();
                prune();
                return;
            case EnemyPuppet::BossKind::Flying:
                prune();
                return;
            case EnemyPuppet::BossKind::None:
                break;
        }
        // Only enemies already down are counted, though living ones are removed as well: 4 enemies
        // with 1 still alive emit 3.
        if (enemy->HitPoints() <= 0.0f) ++dead;
        // Out of the station first, so the rebuild's spawn points are the station's own children again.
        enemy->transform()->SetParent(transform()->parent());
        engine::DestroyImmediate(enemy->gameObject());
    }
    prune();
    EventManager::EmitEvent(Names::ON_RELOAD_ENEMY, dead);
}

void SpawnPoint::OnKillHostage() {
    // This ends the check too, so the callback does not run for this fight. The step list's
    // routines belong to the DoChaine component and need their own stop.
    StopAllCoroutines();
    _corCheckingEnemy = {};
    if (Zentrik::DoChaine* chain = DoChaine()) chain->StopAllCoroutines();
}

} // namespace Zentrik
