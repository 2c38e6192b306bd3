// BossFightFly: the flying boss. Its station's activation (the first only) lengthens the level's win delay to 2 s
// and starts the take-off: the skeleton root rises to its start + _moveUpHeight ("Fly"), the routes are read (each
// child of _containerPath one route, its children the way points in order; the container then stays with the level),
// the health bar shows, and 1 s later the first attack begins. Then it flies routes drawn at random for ever: to
// each way point (smoothed per physics step, banking into the motion; the pylons reload 1.2 s into the leg) and
// attacks there. An attack waits _timeDelayAttack s, launches a rocket from pylon 1, _delayBetweenMultyAttack s
// later one from pylon 0 (pylons alternate; one rocket only with _typeFireSingle, which every leg clears), waits
// until every rocket is gone and _timeDelayAfterKillAllRocket s more.
//
// Hits cost hit points (no hand or shield test) and flash "_Hit" on _mr along _curveHit for about 1 s; at 0 the boss
// is killed: its rockets explode, the award is paid, the explosion (DelayHammer 1.2) shows at (_pointLook x, the
// player's height, _pointLook z) facing the player, 0.3 s later the hull gives way to the wreck of _spareParts
// (spun and drawn together), which falls 0.5 s after. A defeat ("DEFEATE") explodes the rockets and lets the flight go
// on without launching until "LEVEL_RECOVER"; a revive keeps the boss as it is. Without a health bar it fights on
// (one log line). The player aims at _pointLook. Main thread only.
#pragma once

#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/math/math.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"
#include "game/combat/prefab.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/heath_bar.h"

namespace engine {
class Renderer;
class World;
} // namespace engine

namespace MyUtilites {
class EventData;
}

namespace Zentrik {

class BossExplosion;
class EnemyRocket;

class BossFightFly : public EnemyPuppet, public IHeathBar {
public:
    static constexpr float SMOOTHDAMP_ERROR = 0.3f;
    static constexpr float COEFF_SPEED_SMOOTH = 100.0f;
    // Time base of the hit flash.
    static constexpr float PERIOD = 0.2f;
    // Degrees of bank per unit of velocity along the boss's right.
    static constexpr float SPEED_LOOK = 1.3f;
    static constexpr float TIME_DELAY_MISSIONEND = 2.0f;
    static constexpr float TIME_DELAY_HUMMER_FX = 1.2f;
    // Smoothing time of the take-off, and the wait before the first attack.
    static constexpr float TIME_SMOOTH_TAKE_OFF = 0.7f;
    static constexpr float DELAY_FIRST_ATTACK = 1.0f;
    // Into each leg, the pylons are reloaded.
    static constexpr float DELAY_RELOAD_PILONS = 1.2f;
    // The boss looks this far above its target.
    static constexpr float HEIGHT_LOOK = 3.0f;
    // The wreck: after the explosion, the parts show; later they fall. Spin of each axis, and speed toward the centre.
    static constexpr float DELAY_SPARE_PARTS = 0.3f;
    static constexpr float DELAY_SPARE_PARTS_FALL = 0.5f;
    static constexpr float TORQUE_SPARE_PARTS = 400.0f;

    // Where the level flow's win delay is set: the path driver gives it (game/path builds on this folder).
    using WinDelaySink = void (*)(engine::World& world, float seconds);
    static void SetWinDelaySink(WinDelaySink sink);

    BossKind Boss() const override { return BossKind::Flying; }
    engine::Transform* AnimationTransform() override;
    // Where the boss looks: its target 3 up (its own root without one).
    engine::Vector3 TargetPointHead() const;

    // IHeathBar.
    float MaxHitPoint() const override { return _maxHitPoint; }
    void SetMaxHitPoint(float value) override { _maxHitPoint = value; }
    float GetHitPoint() const override { return _hitPoints; }
    HeathBarView* HealthBar() const { return _bossHealthCounter.Get(); }

    void ActivatedEnemy(engine::Transform* targetMove) override;
    void Kill() override;
    void SetFrosenState() override {}
    void OnHitCallBack(float damage, const engine::Vector3& impulse, RigCompinent* part) override;
    // Explodes every rocket still flying.
    void KillRocketRobot();

    // State for the level flow, the bot and tests.
    bool IsTakingOff() const { return _takingOff; }
    bool IsAttacking() const { return _attacking; }
    bool PauseAllRoutines() const { return _pauseAllRoutines; }
    // Rockets launched and not yet gone.
    int LastRocket() const { return _lastRocket; }
    int LostRocketOnPilons() const { return _lostRocketOnPilons; }
    // Every rocket launched (those gone answer null).
    const std::vector<engine::Ref<EnemyRocket>>& Rockets() const { return _rockets; }
    // The routes, read at the end of the take-off.
    const std::vector<std::vector<engine::Ref<engine::Transform>>>& Paths() const { return _paths; }
    // The way point the boss flies to or attacks at, or null.
    engine::Transform* CurrentPoint() const { return _currentPoint.Get(); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override {}

protected:
    friend struct EnemiesReflection;

    engine::Routine Move() override;
    engine::Routine InitBossHeath();
    engine::Routine TakeOff();
    engine::Routine MoveOnePath();
    engine::Routine Leg(engine::Ref<engine::Transform> point);
    engine::Routine ReloadPilons();
    engine::Routine Attack();
    engine::Routine MaterialBlick();
    engine::Routine PrepareSpareParts();
    void DoAttack();
    void ParserPath();
    void SetHit(float value);
    // The bar, configured or found in the scene (shown or not); logs once when there is none.
    HeathBarView* FindBar();
    // One physics step of the skeleton root toward goal; false once within SMOOTHDAMP_ERROR.
    bool SmoothStep(const engine::Vector3& goal, float smoothTime);

    void OnLose(const MyUtilites::EventData& data);
    void OnRecovery(const MyUtilites::EventData& data);
    void OnKillRocket(const MyUtilites::EventData& data);

    Prefab _prefForSpawn;
    engine::Vector3 _moveUpHeight{0.0f, 4.0f, 0.0f};
    float _timeDelayAttack = 2.0f;
    float _timeDelayAfterKillAllRocket = 1.0f;
    float _delayBetweenMultyAttack = 0.5f;
    engine::Ref<engine::Transform> _pointLook;
    engine::Ref<engine::Renderer> _mr;
    engine::AnimationCurve _curveHit;
    engine::Ref<engine::Transform> _containerPath;
    engine::Ref<engine::Transform> _spareParts;
    std::vector<engine::Ref<engine::Transform>> _pilonsRocket;
    engine::Ref<BossExplosion> _bossExplosionFX;
    engine::Ref<HeathBarView> _bossHealthCounter;
    bool _typeFireSingle = false;

    float _maxHitPoint = 0.0f;
    std::vector<std::vector<engine::Ref<engine::Transform>>> _paths;
    std::vector<engine::Ref<EnemyRocket>> _rockets;
    bool _lastRightPilon = false;
    engine::RoutineHandle _corBlick;
    int _lostRocketOnPilons = 2;
    int _lastRocket = 0;
    bool _pauseAllRoutines = false;
    bool _takingOff = false;
    bool _attacking = false;
    bool _barInit = false;
    bool _loggedNoBar = false;
    bool _listeningBoss = false;
    engine::Vector3 _velocity{0.0f};
    engine::Ref<engine::Transform> _currentPoint;
};

} // namespace Zentrik
