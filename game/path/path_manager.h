// PathManager: the rail of one level — it walks the player from station to station along the level's Bezier path,
// plays each station's step list on arrival, fights at the stations that hold enemies and turns the cleared path
// into a win.
//
// It sits on the level's path object next to an engine::BezierPath; the stations (SpawnPoint) are the first
// min(children, anchors) children of that object, station i at anchor i. At start every station spawns its
// enemies (and gets an empty DoChaine when it has none), the patrol routes of the level's PatrulPoints are applied
// and the player is placed at the first anchor. "TAP_TO_PLAY" starts the walk, and sets up the scene manager's
// level progress bar with the level's enemy count as soon as there is one (the walk does not wait for it); after
// the last station it waits timeDelayWin, emits "MISSION_END", waits TIME_DELAY_WIN_SCREEN, clears the bar and
// raises GameEvents::OnGameWin with the level's type. "KILL_HOSTAGE" stops every walk, "LEVEL_RECOVER" rebuilds the
// current fight after a revive, "DEFEATE" freezes the current station. A level lost after its last fight (while walking
// to the finish or during the win delay) has its win dropped by the hub; a revive then resumes the finish, so the win
// comes again. Lives and dies with its level. Main thread only; never move the path object while the player walks (the
// legs read the sampled path).
#pragma once

#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"

namespace engine {
class BezierPath;
class VertexPath;
} // namespace engine

namespace MyUtilites {
class EventData;
}

namespace Zentrik {

class Hostage;
class Player;
class SpawnPoint;

class PathManager : public engine::Behaviour {
public:
    // Seconds between "MISSION_END" and the win.
    static constexpr float TIME_DELAY_WIN_SCREEN = 2.0f;
    // Step and tolerance of the anchor search along the sampled path.
    static constexpr float FIND_STEP = 0.05f;
    static constexpr float FIND_TOLERANCE = 0.1f;

    // Seconds between leaving the last station and "MISSION_END"; the flying boss raises it to 2.
    float timeDelayWin = 0.4f;

    // The stations in path order (built on the first request when set-up has not run yet).
    const std::vector<engine::Ref<SpawnPoint>>& Spawns();
    // The sampled path, or null without a Bezier path on the object.
    const engine::VertexPath* Path() const;
    // The path distance of the last station reached; each leg starts there.
    float CurrentDistance() const { return _currentDistanceReached; }
    // The station being approached or fought at.
    int CurrentSpawnIndex() const { return _currentSpawnIndex; }
    // The hostage whose death ended the attempt, or null.
    Zentrik::Hostage* HostageForRecover() const { return _hostageForRecover.Get(); }

    // The first distance from the search start, in FIND_STEP steps, whose path point lies within
    // FIND_TOLERANCE of anchor indexAnchor; 0 when none does.
    float FindNearPoint(int indexAnchor) const;
    // Bakes the anchor distances: 0, the inner anchors as FindNearPoint finds them, the path length.
    std::vector<float> FindDistanceAnchorPoints();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    friend struct PathReflection;

    void BuildSpawns();
    SpawnPoint* Station(int index) const;
    int StationCount() const { return static_cast<int>(_spawns.size()); }
    bool AnyAliveEnemy() const;
    int StationOfHostage(const Zentrik::Hostage* hostage) const;

    void TapToPlay();
    void OnRecover();
    void OnKillEnemy();
    void OnDefeate();
    void OnKillHostage(const MyUtilites::EventData& data);
    void GoNextSpawnpoint();
    void OnAddEnemyOnSpawn();

    void GoNextSpawnPoint();
    void SetNextEnemysTarget(int indexEnemy);
    void LookAtFinish();
    void ActivatedSpawnPoint(int index);
    void CallbackAllEnemyDead();
    void RebuildStation(int index);
    void PlayerRecover();
    void RecoverAtFinish();
    void StartWinDelay();

    engine::Routine WaitLevelProgressBar();
    engine::Routine MoveToEnemies(int indexChain, int indexEnemy);
    engine::Routine MoveToSpawn(int index);
    engine::Routine MoveToFinish(int indexChain);
    engine::Routine WinDelay();
    engine::Routine UpdateTargetLook();

    engine::Ref<engine::BezierPath> _path;
    engine::Ref<Player> _player;
    std::vector<engine::Ref<SpawnPoint>> _spawns;
    int _currentSpawnIndex = 0;
    float _currentDistance = 0.0f;
    float _currentDistanceReached = 0.0f;
    engine::Ref<Zentrik::Hostage> _hostageForRecover;
    std::vector<float> _distanceAnchor;
    bool _walkStarted = false;
    // Past the last fight: the walk to the finish or the win delay has begun.
    bool _finishing = false;
    // The hub heard this level's win.
    bool _winRaised = false;
    engine::RoutineHandle _finish;
};

} // namespace Zentrik
