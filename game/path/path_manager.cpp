/*
 * Drives a level as a loop between walking and fighting. GoNextSpawnPoint picks the next stretch
 * from _currentSpawnIndex, a routine walks it leg by leg, and ActivatedSpawnPoint hands the
 * station a callback that advances the index and calls GoNextSpawnPoint again until no enemies lie
 * ahead and the win delay starts. Events cut into this loop: a hostage's death stops the routines,
 * and a revive re-enters it through PlayerRecover or RecoverAtFinish. _currentDistance is where
 * anchor searches begin, while _currentDistanceReached is where the next leg begins; only a revive
 * sets both.
 */
#include "game/path/path_manager.h"

#include <algorithm>

#include "engine/path/bezier_path.h"
#include "engine/path/vertex_path.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/enemies/boss_fight_fly.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/hostage.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"
#include "game/level/level_progress_bar.h"
#include "game/path/do_chaine.h"
#include "game/path/patrul_points.h"
#include "game/path/spawn_point.h"
#include "game/player/player.h"

namespace Zentrik {

namespace {

namespace Names = MyUtilites::EventNames;
using MyUtilites::EventData;
using MyUtilites::EventManager;

// Look-ahead offsets along the path while the player walks past the last fight.
constexpr float kLookAheadNear = 0.1f;
constexpr float kLookAheadFar = 0.2f;

// Counts list entries, living or dead, so it tells whether a station has a fight at all;
// HasAliveEnemy tells whether that fight is still open.
bool HoldsEnemies(const SpawnPoint* station) { return station && !station->Enemys().empty(); }

} // namespace

void PathManager::OnEnable() {
    EventManager::StartListening(Names::TAP_TO_PLAY, this, &PathManager::TapToPlay);
    EventManager::StartListening(Names::LEVEL_RECOVER, this, &PathManager::OnRecover);
    EventManager::StartListening(Names::ON_KILL_ENEMY, this, &PathManager::OnKillEnemy);
    EventManager::StartListening(Names::DEFEATE, this, &PathManager::OnDefeate);
    EventManager::StartListening(Names::KILL_HOSTAGE, this, &PathManager::OnKillHostage);
    EventManager::StartListening(Names::PLAYER_NEXT_POINT_SPAWN, this, &PathManager::GoNextSpawnpoint);
    EventManager::StartListening(Names::ADD_ENEMY_ON_SPAWN, this, &PathManager::OnAddEnemyOnSpawn);
}

// Mirrors OnEnable entry by entry. An event added to one list must be added to the other, or a
// disabled path would go on reacting to it.
void PathManager::OnDisable() {
    EventManager::StopListening(Names::TAP_TO_PLAY, this, &PathManager::TapToPlay);
    EventManager::StopListening(Names::LEVEL_RECOVER, this, &PathManager::OnRecover);
    EventManager::StopListening(Names::ON_KILL_ENEMY, this, &PathManager::OnKillEnemy);
    EventManager::StopListening(Names::DEFEATE, this, &PathManager::OnDefeate);
    EventManager::StopListening(Names::KILL_HOSTAGE, this, &PathManager::OnKillHostage);
    EventManager::StopListening(Names::PLAYER_NEXT_POINT_SPAWN, this, &PathManager::GoNextSpawnpoint);
    EventManager::StopListening(Names::ADD_ENEMY_ON_SPAWN, this, &PathManager::OnAddEnemyOnSpawn);
    // A leg walks this object's sampled path: it must not outlive the level it belongs to.
    if (Player* player = _player.Get(); player && player->MoveRoutine()) player->StopMove();
}

void PathManager::Start() {
    // The flying boss lengthens the win delay of the level it flies in.
    BossFightFly::SetWinDelaySink([](engine::World& world, float seconds) {
        if (PathManager* path = world.FindObjectOfType<PathManager>()) path->timeDelayWin = seconds;
    });
    _path = GetComponent<engine::BezierPath>();
    _currentSpawnIndex = 0;
    _currentDistance = 0.0f;
    if (!_path) {
        engine::Debug::LogError("PathManager '" + gameObject()->name() + "': no BezierPath on the path object");
        return;
    }
    BuildSpawns();

    // The search covers the parent's whole subtree, so PatrulPoints may sit beside the path object
    // as well as under it.
    engine::Transform* levelRoot = transform()->parent();
    engine::GameObject* searchRoot = levelRoot ? levelRoot->gameObject() : gameObject();
    PatrulPoints* patrol = searchRoot->GetComponentInChildren<PatrulPoints>();
    const std::vector<std::vector<PatrulPoints::Route>>* routes = patrol ? &patrol->GetPointsPatrul() : nullptr;
    // Gives the two flag references something to bind to when the level has no PatrulPoints.
    const std::vector<bool> noFlags;
    const std::vector<bool>& loops = patrol ? patrol->GetPointsLoop() : noFlags;
    const std::vector<bool>& aggres = patrol ? patrol->GetPointsAgree() : noFlags;

    int enemyNumber = 0;
    for (size_t i = 0; i < _spawns.size(); ++i) {
        SpawnPoint* station = _spawns[i].Get();
        if (!station) continue;
        station->DoSpawn();
        if (!station->DoChaine()) station->gameObject()->AddComponent<DoChaine>();
        // Routes are matched by station index. With routes for 3 stations, station 3 gets null,
        // and a station skipped above does not shift the routes of those after it.
        if (routes) station->SetPatrul(i < routes->size() ? &(*routes)[i] : nullptr, loops, aggres, enemyNumber);
    }

    _player = world()->FindObjectOfType<Player>();
    if (Player* player = _player.Get()) {
        player->transform()->SetPosition(_path->GetPoint(0));
        player->InitCamera();
    } else {
        engine::Debug::LogError("PathManager '" + gameObject()->name() + "': no Player in the scene");
    }
}

// Looks up the path component itself instead of using _path, because Spawns can call this before
// Start has cached it.
void PathManager::BuildSpawns() {
    _spawns.clear();
    const auto* path = GetComponent<engine::BezierPath>();
    if (!path) return;
    // With 5 children and 4 anchors only the first 4 children become stations; with 3 children the
    // last anchor has none.
    const int count = std::min(transform()->childCount(), path->NumAnchorPoints());
    for (int i = 0; i < count; ++i) {
        auto* station = transform()->GetChild(i)->gameObject()->GetComponent<SpawnPoint>();
        if (!station) {
            // Station i must stand at anchor i: a gap would shift every later station onto the wrong anchor.
            engine::Debug::LogError("PathManager '" + gameObject()->name() + "': child " + std::to_string(i) +
                                    " has no SpawnPoint; the stations end before it");
            break;
        }
        _spawns.emplace_back(station);
    }
}

const std::vector<engine::Ref<SpawnPoint>>& PathManager::Spawns() {
    if (_spawns.empty()) BuildSpawns();
    return _spawns;
}

const engine::VertexPath* PathManager::Path() const {
    const engine::BezierPath* path = _path.Get();
    if (!path) path = GetComponent<engine::BezierPath>();
    return path ? &path->path() : nullptr;
}

// Gives null for an index outside the list as well as for a station that is gone. Callers rely on
// this as their range check, since _currentSpawnIndex equals the station count once the last
// station is cleared.
SpawnPoint* PathManager::Station(int index) const {
    if (index < 0 || index >= StationCount()) return nullptr;
    return _spawns[static_cast<size_t>(index)].Get();
}

bool PathManager::AnyAliveEnemy() const {
    return std::any_of(_spawns.begin(), _spawns.end(),
                       [](const engine::Ref<SpawnPoint>& station) { return station && station->HasAliveEnemy(); });
}

// The null test comes first because a station without a hostage would otherwise compare equal to a
// null argument. The result -1 lies below every station index, which the comparisons in OnRecover
// rely on.
int PathManager::StationOfHostage(const Hostage* hostage) const {
    if (!hostage) return -1;
    for (int i = 0; i < StationCount(); ++i)
        if (SpawnPoint* station = Station(i); station && station->Hostage() == hostage) return i;
    return -1;
}

float PathManager::FindNearPoint(int indexAnchor) const {
    const engine::BezierPath* bezier = _path.Get();
    if (!bezier) bezier = GetComponent<engine::BezierPath>();
    if (!bezier || indexAnchor < 0 || indexAnchor >= bezier->NumAnchorPoints()) return 0.0f;
    const engine::VertexPath& path = bezier->path();
    // Anchors are every third control point of the cubic path, with two handles between
    // neighbours: anchor 2 is point 6.
    const engine::Vector3 anchor = bezier->GetPoint(indexAnchor * 3);
    const float length = path.length();
    // Stepping by multiplication keeps 0.05 steps exact over long paths, where summing would drift.
    for (int step = 0;; ++step) {
        const float distance = _currentDistance + static_cast<float>(step) * FIND_STEP;
        if (distance >= length) break;
        if (glm::distance(path.GetPointAtDistance(distance), anchor) < FIND_TOLERANCE) return distance;
    }
    return 0.0f;
}

std::vector<float> PathManager::FindDistanceAnchorPoints() {
    const engine::BezierPath* bezier = _path.Get();
    if (!bezier) bezier = GetComponent<engine::BezierPath>();
    _distanceAnchor.clear();
    if (!bezier) return _distanceAnchor;
    const int segments = bezier->NumSegments();
    // One entry per anchor, all starting at 0: 3 segments give 4 entries, of which entry 0 stays
    // 0, entries 1 and 2 are searched and the last takes the path length.
    _distanceAnchor.assign(static_cast<size_t>(segments) + 1, 0.0f);
    for (int i = 1; i < segments; ++i) _distanceAnchor[static_cast<size_t>(i)] = FindNearPoint(i);
    if (segments > 0) _distanceAnchor.back() = bezier->length();
    return _distanceAnchor;
}

void PathManager::TapToPlay() {
    // One walk per level: a second tap (the development replay) would run two walks over one player.
    if (_walkStarted) return;
    // Nothing in this class clears the flag, so after a loss the level goes on through OnRecover,
    // not through another tap.
    _walkStarted = true;
    StartCoroutine(WaitLevelProgressBar());
    GoNextSpawnPoint();
    if (Player* player = _player.Get()) player->LookingON();
}

engine::Routine PathManager::WaitLevelProgressBar() {
    // The bar registers when the in-level panel shows it, which may be after the walk began; the walk never
    // waits for it.
    while (true) {
        // Scene manager and bar are looked up afresh each frame, so either may appear late. The
        // enemies are counted only once the bar exists.
        const GameSceneManager* scene = GameSceneManager::Instance();
        if (LevelProgressBar* bar = scene ? scene->LevelProgressBar() : nullptr) {
            int enemies = 0;
            for (int i = 0; i < StationCount(); ++i)
                if (const SpawnPoint* station = Station(i)) enemies += static_cast<int>(station->Enemys().size());
            bar->CleareData();
            bar->Init(enemies);
            co_return;
        }
        co_await engine::NextFrame();
    }
}

// Chooses what follows from the first station at or after the current one that has a step list and
// the first that holds enemies. With 4 stations that all have lists, the current index at 1 and
// enemies only at 3, the result is MoveToEnemies(1, 3): the player walks to 1, 2 and 3, playing
// each list, and fights at 3. With no enemies ahead the remaining lists are played on the way to
// the win; with no station left the win delay starts at once.
void PathManager::GoNextSpawnPoint() {
    const int c = _currentSpawnIndex;
    const int n = StationCount();
    int indexChain = c;
    while (indexChain < n && !(Station(indexChain) && Station(indexChain)->DoChaine())) ++indexChain;
    int indexEnemy = c;
    while (indexEnemy < n && !HoldsEnemies(Station(indexEnemy))) ++indexEnemy;

    if (c >= n) {
        LookAtFinish();
        StartWinDelay();
        return;
    }
    bool enemiesAhead = false;
    for (int k = indexChain; k < n; ++k) enemiesAhead = enemiesAhead || HoldsEnemies(Station(k));
    if (!enemiesAhead) {
        _finishing = true;
        // The handle lets a revive see whether the finish is still under way. When this walk ends,
        // StartWinDelay replaces it with the handle of the delay.
        _finish = StartCoroutine(MoveToFinish(indexChain));
        return;
    }
    StartCoroutine(MoveToEnemies(indexChain, indexEnemy));
}

// Called before the walk starts, so the player already has the coming station's enemies while
// approaching. If no station from there on has a living enemy, the vertical look is blocked and
// UpdateTargetLook turns the view along the path.
void PathManager::SetNextEnemysTarget(int indexEnemy) {
    Player* player = _player.Get();
    SpawnPoint* station = Station(indexEnemy);
    if (!player || !station) return;
    player->SetEnemysTarget(station->Enemys());
    bool livingAhead = false;
    for (int k = indexEnemy; k < StationCount(); ++k)
        livingAhead = livingAhead || (Station(k) && Station(k)->HasAliveEnemy());
    if (!livingAhead) {
        player->BlockRotateCameraX = true;
        StartCoroutine(UpdateTargetLook());
    }
}

engine::Routine PathManager::MoveToEnemies(int indexChain, int indexEnemy) {
    const float target = FindNearPoint(indexEnemy);
    SetNextEnemysTarget(indexEnemy);
    for (int k = indexChain; k <= indexEnemy; ++k) co_await MoveToSpawn(k);
    // The index moves only on arrival. During the walk it stays at the station the stretch began
    // with, which is why OnKillHostage has to move it when a hostage dies on the way.
    _currentSpawnIndex = indexEnemy;
    _currentDistanceReached = target;
    ActivatedSpawnPoint(indexEnemy);
}

engine::Routine PathManager::MoveToSpawn(int index) {
    const float target = FindNearPoint(index);
    const engine::VertexPath* path = Path();
    if (Player* player = _player.Get(); player && path) {
        // The leg runs on the player, so its StopMove ends this walk too.
        co_await player->StartMove(*path, _currentDistanceReached, target);
    }
    // Advances even when no player or path was there to walk the leg, so the next leg starts from
    // this station in either case.
    _currentDistanceReached = target;
    if (SpawnPoint* station = Station(index)) {
        // The list runs on the station's DoChaine, so the station's "KILL_HOSTAGE" stop ends it with the walk.
        if (DoChaine* chain = station->DoChaine()) co_await chain->StartCoroutine(chain->PlaySequence());
    }
}

// Visits just the stations that have a step list, in order. The player is not walked to the finish
// object itself, which serves as a look point.
engine::Routine PathManager::MoveToFinish(int indexChain) {
    LookAtFinish();
    for (int k = indexChain; k < StationCount(); ++k)
        if (SpawnPoint* station = Station(k); station && station->DoChaine()) co_await MoveToSpawn(k);
    StartWinDelay();
}

void PathManager::StartWinDelay() {
    _finishing = true;
    _finish = StartCoroutine(WinDelay());
}

void PathManager::LookAtFinish() {
    Player* player = _player.Get();
    if (!player) return;
    engine::GameObject* finish = world()->FindWithTag("FINISH");
    player->finish = finish;
    if (finish)
        player->SetLookTarget(finish->transform()->position(), false);
    else
        player->LookingOFF();
}

// With the default delay the win comes 0.4 + 2 = 2.4 seconds after the start. Both waits run on
// scaled time, so at a time scale of 0.5 that is 4.8 real seconds. timeDelayWin is read as the
// first wait begins; a later change has no effect on it.
engine::Routine PathManager::WinDelay() {
    co_await engine::WaitForSeconds(timeDelayWin);
    EventManager::EmitEvent(Names::MISSION_END);
    co_await engine::WaitForSeconds(TIME_DELAY_WIN_SCREEN);
    const GameSceneManager* scene = GameSceneManager::Instance();
    if (LevelProgressBar* bar = scene ? scene->LevelProgressBar() : nullptr) bar->CleareData();
    const Ostrevan::LevelType type = scene ? scene->LevelType() : Ostrevan::LevelType::Normal;
    // A level lost in the meantime drops the win; its revive starts the delay again.
    if (auto* hub = Ostrevan::GameEvents::Instance()) _winRaised = hub->RaiseGameWin(type);
}

engine::Routine PathManager::UpdateTargetLook() {
    while (true) {
        Player* player = _player.Get();
        const engine::VertexPath* path = Path();
        if (!player || !path) co_return;
        const float d = player->CurrentDistanceOnPath();
        // Ends the routine before the far sample would pass the end of the path: with a length of
        // 10, a player at 9.9 would need a point at 10.1.
        if (d + kLookAheadFar >= path->length()) {
            player->LookingOFF();
            co_return;
        }
        const engine::Vector3 near = path->GetPointAtDistance(d + kLookAheadNear);
        engine::Vector3 ahead = path->GetPointAtDistance(d + kLookAheadFar) - near;
        // Dropping the height difference keeps the look level on slopes. Near (1, 2, 0) and far
        // (1.1, 2.3, 0) give the look point (1.1, 2, 0): the far position at the near height.
        ahead.y = 0.0f;
        player->SetLookTarget(near + ahead, false);
        co_await engine::NextFrame();
    }
}

void PathManager::ActivatedSpawnPoint(int index) {
    SpawnPoint* station = Station(index);
    if (!station) return;
    // The callback holds a Ref instead of this, so a station that reports after the path object is
    // gone does nothing.
    engine::Ref<PathManager> self(this);
    station->ActivatedEnemySpawnPoint([self] {
        if (PathManager* manager = self.Get()) manager->CallbackAllEnemyDead();
    });
    EventManager::EmitEvent(Names::ACTIVATED_SPAWN_POINT, index);
}

// The index must advance first, because GoNextSpawnPoint plans from it; otherwise it would choose
// the cleared station again. By the time "ALL_ENEMY_DESTROY" goes out, the next stretch or the win
// delay has already been started.
void PathManager::CallbackAllEnemyDead() {
    ++_currentSpawnIndex;
    GoNextSpawnPoint();
    if (!AnyAliveEnemy()) EventManager::EmitEvent(Names::ALL_ENEMY_DESTROY);
}

// Ends slow motion once the current station has no living enemy. At a scale of 0.3 with two
// enemies, the first kill changes nothing; the second restores 1, doubles the path speed and
// announces the new scale. At a scale of 1 or more nothing happens.
void PathManager::OnKillEnemy() {
    const SpawnPoint* station = Station(_currentSpawnIndex);
    if ((station && station->HasAliveEnemy()) || engine::Time::timeScale() >= 1.0f) return;
    engine::Time::SetTimeScale(1.0f);
    if (Player* player = _player.Get()) player->CoeffPlayerSpeed = 2.0f;
    EventManager::EmitEvent(Names::CHANGE_TIME_SCALE, 1.0f);
}

void PathManager::OnDefeate() {
    SpawnPoint* station = Station(_currentSpawnIndex);
    if (!station) return;
    // Iterates over a copy, so the loop stays valid even if freezing an enemy changes the
    // station's list.
    const auto enemies = station->Enemys();
    for (const auto& ref : enemies)
        if (EnemyPuppet* enemy = ref.Get()) enemy->SetFrosenState();
}

void PathManager::OnKillHostage(const EventData& data) {
    auto* hostage = data.AsObject<Hostage>();
    _hostageForRecover = hostage;
    Player* player = _player.Get();
    // Must be asked before StopMove below ends the leg. Only a death during a walk moves the fight
    // to the hostage's station; during a fight, or for a hostage of no station, the index stays.
    if (player && player->MoveRoutine()) {
        if (const int index = StationOfHostage(hostage); index >= 0) _currentSpawnIndex = index;
    }
    // The walk routines here go first, so none is left to carry on to the next station when
    // StopMove ends the player's leg.
    StopAllCoroutines();
    if (player) player->StopMove();
}

void PathManager::OnRecover() {
    // A hostage that died on the way to a station moved the revive to that station's fight.
    const bool hostageFight = _hostageForRecover && StationOfHostage(_hostageForRecover.Get()) >= _currentSpawnIndex &&
                              Station(_currentSpawnIndex);
    // While finishing, a revive resumes the finish unless a hostage at the current station or a
    // later one calls for a fight there.
    if (_finishing && !hostageFight) {
        RecoverAtFinish();
        return;
    }
    if (!Station(_currentSpawnIndex)) {
        engine::Debug::LogWarning("PathManager: a revive with no station left to fight at");
        return;
    }
    if (_hostageForRecover) {
        // With the current station 2 and the hostage at 4, stations 2, 3 and 4 are rebuilt. A
        // hostage at station 1, or at none (-1), leaves max at 2, so only station 2 is.
        const int h = StationOfHostage(_hostageForRecover.Get());
        // A hostage of no station, or of one already behind, rebuilds the current station alone.
        const int last = std::max(h, _currentSpawnIndex);
        for (int i = _currentSpawnIndex; i <= last; ++i) RebuildStation(i);
        PlayerRecover();
        // Cleared so that the next revive is not taken for another hostage case.
        _hostageForRecover = nullptr;
        return;
    }

    SpawnPoint* station = Station(_currentSpawnIndex);
    station->ReloadEnemy();
    // Read after ReloadEnemy, so the loop sees what the reload left. The first boss found settles
    // the revive without DoSpawn; a ground boss is also told to remove its small robots.
    const auto enemies = station->Enemys();
    for (const auto& ref : enemies) {
        EnemyPuppet* enemy = ref.Get();
        if (!enemy) continue;
        if (enemy->Boss() == EnemyPuppet::BossKind::Ground) {
            enemy->KillSmallRobot();
            PlayerRecover();
            return;
        }
        if (enemy->Boss() == EnemyPuppet::BossKind::Flying) {
            PlayerRecover();
            return;
        }
    }
    station->DoSpawn();
    PlayerRecover();
}

void PathManager::RebuildStation(int index) {
    SpawnPoint* station = Station(index);
    if (!station) return;
    station->ReloadEnemy();
    // A boss survives the reload as a child of its station; spawning again would count it as a spawn point and
    // put a second boss (or a missing template) there.
    for (const auto& ref : station->Enemys())
        if (ref && ref->Boss() != EnemyPuppet::BossKind::None) return;
    station->DoSpawn();
}

void PathManager::RecoverAtFinish() {
    _hostageForRecover = nullptr;
    // The hub has already accepted the win, so there is nothing to resume.
    if (_winRaised) return;
    // Revives the player where it stands, since no fight is left that would call for a station's
    // position.
    if (Player* player = _player.Get()) player->OnRecover(player->transform()->position());
    LookAtFinish();
    // A walk to the finish or a win delay still under way brings the win by itself, now that the level is
    // undecided again; one that a loss stopped or whose win was dropped starts the delay again.
    if (!_finish.IsRunning()) StartWinDelay();
}

// Puts player and path back at the current station and reopens its fight. Callers reload or
// rebuild the station first, because the enemy list handed to the player here must be the new one.
void PathManager::PlayerRecover() {
    SpawnPoint* station = Station(_currentSpawnIndex);
    if (!station) return;
    _finishing = false;
    const float d = FindNearPoint(_currentSpawnIndex);
    // Later anchor searches now start at this station and the next leg leaves from it. A second
    // revive here matches at the first step and yields the same distance again.
    _currentDistance = d;
    _currentDistanceReached = d;
    if (Player* player = _player.Get()) {
        player->SetEnemysTarget(station->Enemys());
        if (const engine::VertexPath* path = Path()) player->OnRecover(path->GetPointAtDistance(d));
    }
    engine::Ref<PathManager> self(this);
    station->ActivatedEnemySpawnPoint([self] {
        if (PathManager* manager = self.Get()) manager->CallbackAllEnemyDead();
    });
}

// Differs from GoNextSpawnPoint by one capital letter and starts no walk itself: it kills the
// current station's enemies, and the walk goes on when the station calls back.
void PathManager::GoNextSpawnpoint() {
    if (SpawnPoint* station = Station(_currentSpawnIndex)) station->KillAllEnemy();
}

void PathManager::OnAddEnemyOnSpawn() {
    if (SpawnPoint* station = Station(_currentSpawnIndex)) station->AddEnemys();
}

} // namespace Zentrik
