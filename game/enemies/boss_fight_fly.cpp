/*
 * Runs the flying boss's fight as a chain of coroutines. ActivatedEnemy starts TakeOff, which
 * climbs, collects the routes, shows the health bar and attacks once, then hands over to
 * MoveOnePath; that flies random routes point by point, with an attack at the end of a leg. Attack
 * and the event handlers share _lastRocket, the count of rockets in the air, and
 * _pauseAllRoutines, which holds fire between a defeat and the revive. Kill stops the whole chain
 * and starts PrepareSpareParts, which swaps the boss for an explosion and loose parts.
 */
#include "game/enemies/boss_fight_fly.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/enemies/boss_explosion.h"
#include "game/enemies/enemy_rocket.h"
#include "game/enemies/rig_compinent.h"

namespace Zentrik {

namespace {

namespace Names = MyUtilites::EventNames;
using MyUtilites::EventManager;

// One sink shared by all bosses, null until SetWinDelaySink is called; ActivatedEnemy skips a null
// one.
BossFightFly::WinDelaySink& Sink() {
    static BossFightFly::WinDelaySink sink = nullptr;
    return sink;
}

} // namespace

void BossFightFly::SetWinDelaySink(WinDelaySink sink) { Sink() = sink; }

engine::Transform* BossFightFly::AnimationTransform() {
    if (engine::Transform* look = _pointLook.Get()) return look;
    return EnemyPuppet::AnimationTransform();
}

// The point SmoothStep turns the boss towards: HEIGHT_LOOK above the target's position, or the
// boss's own position without a target.
engine::Vector3 BossFightFly::TargetPointHead() const {
    if (const engine::Transform* target = _target.Get())
        return target->position() + engine::Vector3(0.0f, HEIGHT_LOOK, 0.0f);
    return transform()->position();
}

void BossFightFly::Start() {
    // No ground check: the boss flies.
    _maxHitPoint = _hitPoints;
    StartCoroutine(InitBossHeath());
}

void BossFightFly::OnEnable() {
    EnemyPuppet::OnEnable();
    // The flag pairs the three registrations with their removal, so that repeated calls neither
    // add nor remove a handler twice.
    if (_listeningBoss) return;
    _listeningBoss = true;
    EventManager::StartListening(Names::DEFEATE, this, &BossFightFly::OnLose);
    EventManager::StartListening(Names::LEVEL_RECOVER, this, &BossFightFly::OnRecovery);
    EventManager::StartListening(Names::KILL_ROCKET, this, &BossFightFly::OnKillRocket);
}

void BossFightFly::OnDisable() {
    EnemyPuppet::OnDisable();
    if (!_listeningBoss) return;
    _listeningBoss = false;
    EventManager::StopListening(Names::DEFEATE, this, &BossFightFly::OnLose);
    EventManager::StopListening(Names::LEVEL_RECOVER, this, &BossFightFly::OnRecovery);
    EventManager::StopListening(Names::KILL_ROCKET, this, &BossFightFly::OnKillRocket);
}

// The found bar is kept, so the search is repeated only while there is none. OnHitCallBack reads
// the kept reference without searching.
HeathBarView* BossFightFly::FindBar() {
    if (!_bossHealthCounter)
        if (HeathBarView* found = world()->FindObjectOfType<HeathBarView>(true)) _bossHealthCounter = found;
    return _bossHealthCounter.Get();
}

// Shares _barInit with TakeOff: whichever finds the bar first calls Init, and the other leaves it
// alone.
engine::Routine BossFightFly::InitBossHeath() {
    // The bar may come with the level after the boss: it is looked for each frame until the take-off shows it.
    while (!_barInit && !_takingOff && !_isActivated) {
        if (HeathBarView* bar = FindBar()) {
            bar->Init(*this);
            _barInit = true;
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void BossFightFly::ActivatedEnemy(engine::Transform* targetMove) {
    if (_isActivated) return;
    // The sink is told before arming, so it hears the delay even when ActivateAndArm then refuses.
    if (WinDelaySink sink = Sink()) sink(*world(), TIME_DELAY_MISSIONEND);
    if (!ActivateAndArm(targetMove)) return;
    StopMove();
    _corMove = StartCoroutine(TakeOff());
}

// Ends after one fixed step: the boss's flight is driven by TakeOff and MoveOnePath instead.
engine::Routine BossFightFly::Move() { co_await engine::WaitForFixedUpdate(); }

// Moves _dummy one fixed step towards the goal and turns it to the target; false once it is within
// SMOOTHDAMP_ERROR or there is no dummy, which ends the callers' loops. Call it once per fixed
// step, as it advances by fixedDeltaTime, and zero _velocity before a new goal, as the speed is
// carried from call to call.
bool BossFightFly::SmoothStep(const engine::Vector3& goal, float smoothTime) {
    engine::Transform* dummy = _dummy.Get();
    if (!dummy || glm::distance(dummy->position(), goal) <= SMOOTHDAMP_ERROR) return false;
    dummy->SetPosition(
        engine::Math::SmoothDamp(dummy->position(), goal, _velocity, smoothTime, world()->time().fixedDeltaTime));
    const engine::Vector3 look = TargetPointHead() - dummy->position();
    // A zero vector has no direction to look in, so the rotation is then left as it is.
    if (glm::dot(look, look) > 0.0f) dummy->SetRotation(engine::Math::LookRotation(look));
    return true;
}

engine::Routine BossFightFly::TakeOff() {
    _takingOff = true;
    engine::Transform* dummy = _dummy.Get();
    // The goal is fixed before the climb; taken anew at each step it would rise with the boss and
    // never be reached.
    const engine::Vector3 hover = (dummy ? dummy->position() : transform()->position()) + _moveUpHeight;
    _velocity = engine::Vector3(0.0f);
    if (engine::Animator* anim = _anim.Get()) anim->SetTrigger("Fly");
    while (SmoothStep(hover, TIME_SMOOTH_TAKE_OFF)) co_await engine::WaitForFixedUpdate();
    ParserPath();
    if (HeathBarView* bar = FindBar()) {
        bar->gameObject()->SetActive(true);
        // InitBossHeath stops looking once the take-off begins, so a bar that came later gets its
        // Init here.
        if (!_barInit) bar->Init(*this);
        _barInit = true;
    } else if (!_loggedNoBar) {
        _loggedNoBar = true;
        engine::Debug::LogWarning(gameObject()->name() + ": no health bar in the scene; the boss fights without one");
    }
    _takingOff = false;
    co_await engine::WaitForSeconds(DELAY_FIRST_ATTACK);
    co_await Attack();
    // The first attack has to finish before the routes begin. The flight runs as a coroutine of
    // its own, and _corMove now refers to it instead of to this one.
    _corMove = StartCoroutine(MoveOnePath());
}

void BossFightFly::ParserPath() {
    _paths.clear();
    engine::Transform* container = _containerPath.Get();
    if (!container) return;
    for (int i = 0; i < container->childCount(); ++i) {
        engine::Transform* route = container->GetChild(i);
        std::vector<engine::Ref<engine::Transform>> points;
        for (int j = 0; j < route->childCount(); ++j) points.emplace_back(route->GetChild(j));
        // A route without points is kept as an empty list; MoveOnePath skips it when it is drawn.
        _paths.push_back(std::move(points));
    }
    // The routes stay where they are while the boss flies.
    container->SetParent(transform()->parent(), true);
}

engine::Routine BossFightFly::MoveOnePath() {
    // Without this check a boss whose routes are all empty would go on drawing for ever.
    const bool anyPoint = std::any_of(_paths.begin(), _paths.end(), [](const auto& route) { return !route.empty(); });
    if (!anyPoint) {
        // A load check keeps this from a level; a boss built without routes hovers where it is.
        engine::Debug::LogError(gameObject()->name() + ": no route with a way point; the boss hovers");
        co_return;
    }
    while (true) {
        // A fresh draw for each pass, so the same route can come twice in a row. The upper bound
        // has to be exclusive: with three routes the index is 0, 1 or 2.
        const auto& route = _paths[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_paths.size())))];
        if (route.empty()) {
            co_await engine::WaitForFixedUpdate();
            continue;
        }
        // A copy, because the loop is suspended during each leg and a call of ParserPath would
        // clear the list that route refers to.
        const auto points = route;
        for (const auto& point : points) {
            // Makes the attack at the leg's end fire twice, and lets ReloadPilons refill whatever
            // is left on the pylons.
            _typeFireSingle = false;
            co_await Leg(point);
        }
    }
}

engine::Routine BossFightFly::Leg(engine::Ref<engine::Transform> point) {
    _currentPoint = point;
    engine::Transform* dummy = _dummy.Get();
    if (!dummy || !point) co_return;
    _velocity = engine::Vector3(0.0f);
    // A load check keeps the speed above 0; without one the legs take the take-off's time.
    const float smoothTime = _speedMove > 0.0f
                                 ? glm::distance(dummy->position(), point->position()) / _speedMove / COEFF_SPEED_SMOOTH
                                 : TIME_SMOOTH_TAKE_OFF;
    // Runs alongside the flight, so the pylons are refilled on the way and the leg does not wait
    // for them.
    StartCoroutine(ReloadPilons());
    // The way point may be destroyed during the flight; the leg then ends early and still attacks.
    while (point && SmoothStep(point->position(), smoothTime)) {
        if (engine::Transform* body = _dummy.Get()) {
            // The roll follows the sideways speed: none in straight flight, and opposite signs to
            // the left and to the right. SmoothStep sets the rotation anew before this, so the
            // roll does not add up from step to step.
            const float bank = glm::dot(body->right(), _velocity) * SPEED_LOOK;
            body->SetRotation(engine::Math::AngleAxis(bank, body->forward()) * body->rotation());
        }
        co_await engine::WaitForFixedUpdate();
    }
    co_await Attack();
}

engine::Routine BossFightFly::ReloadPilons() {
    co_await engine::WaitForSeconds(DELAY_RELOAD_PILONS);
    // In single fire a reload waits until the pylons are empty: with two pylons the first shot
    // leaves 1 and nothing happens, the second leaves 0 and both come back.
    if (_lostRocketOnPilons != 0 && _typeFireSingle) co_return;
    for (const auto& pilon : _pilonsRocket)
        if (pilon) pilon->gameObject()->SetActive(true);
    _lostRocketOnPilons = static_cast<int>(_pilonsRocket.size());
}

// Fires one or two rockets and returns once they are gone and the closing delay is over, so the
// boss stays at its point meanwhile. While paused it gives up one frame and fires nothing, and the
// flight goes on.
engine::Routine BossFightFly::Attack() {
    if (_pauseAllRoutines) {
        co_await engine::NextFrame();
        co_return;
    }
    _attacking = true;
    co_await engine::WaitForSeconds(_timeDelayAttack);
    DoAttack();
    if (!_typeFireSingle) {
        co_await engine::WaitForSeconds(_delayBetweenMultyAttack);
        DoAttack();
    }
    while (_lastRocket > 0) co_await engine::NextFrame();
    co_await engine::WaitForSeconds(_timeDelayAfterKillAllRocket);
    _attacking = false;
}

void BossFightFly::DoAttack() {
    // A defeat that came during the attack's wait lets nothing fly until the revive.
    if (_pauseAllRoutines || _pilonsRocket.size() < 2) return;
    engine::Transform* pilon = _pilonsRocket[_lastRightPilon ? 0 : 1].Get();
    // Switched before the null check, so a missing pylon costs its own turn and the next shot
    // comes from the other one.
    _lastRightPilon = !_lastRightPilon;
    if (!pilon) return;
    --_lostRocketOnPilons;
    pilon->gameObject()->SetActive(false);
    // Spawned under the boss's parent, so the rocket does not move along with the boss.
    engine::GameObject* made = _prefForSpawn.Spawn(transform()->parent(), pilon->position(), pilon->rotation());
    EnemyRocket* rocket = made ? made->GetComponent<EnemyRocket>() : nullptr;
    if (!rocket) {
        if (made) engine::Destroy(made);
        engine::Debug::LogError(gameObject()->name() + ": the rocket template makes no rocket");
        return;
    }
    // Counted before the launch: if KILL_ROCKET came first, the clamp in OnKillRocket would
    // swallow it and Attack would wait for a rocket already gone.
    ++_lastRocket;
    _rockets.emplace_back(rocket);
    rocket->ActivatedEnemy(_target.Get());
}

void BossFightFly::KillRocketRobot() {
    // Works on a copy, so the loop stays valid if a dying rocket's events lead back to _rockets.
    const auto rockets = _rockets;
    for (const auto& ref : rockets)
        if (EnemyRocket* rocket = ref.Get()) rocket->Kill();
    std::erase_if(_rockets, [](const engine::Ref<EnemyRocket>& r) { return !r; });
}

void BossFightFly::OnLose(const MyUtilites::EventData&) {
    // Set before the rockets die, so that nothing their end sets off can fire a new one.
    _pauseAllRoutines = true;
    KillRocketRobot();
}

void BossFightFly::OnRecovery(const MyUtilites::EventData&) {
    // Clears the count of rockets whose KILL_ROCKET did not come; otherwise an Attack begun before
    // the defeat would go on waiting for them.
    _lastRocket = 0;
    _pauseAllRoutines = false;
}

// Kept at 0 or above: an event arriving after OnRecovery's reset would make it -1, the next rocket
// would bring it to 0, and Attack would not wait for that rocket.
void BossFightFly::OnKillRocket(const MyUtilites::EventData&) { _lastRocket = std::max(0, _lastRocket - 1); }

void BossFightFly::SetHit(float value) {
    if (engine::Renderer* renderer = _mr.Get())
        if (auto material = renderer->material()) material->SetFloat("_Hit", value);
}

void BossFightFly::OnHitCallBack(float damage, const engine::Vector3&, RigCompinent* part) {
    // Several hits can land before the boss is gone; those after the deadly one must not start the
    // death again.
    if (_didKill || _hitPoints <= 0.0f) return;
    _hitPoints -= damage;
    // The bar gets no negative value: 10 points less a hit of 15 leave -5, shown as 0.
    if (HeathBarView* bar = _bossHealthCounter.Get()) bar->UpdateHealthCounter(std::max(_hitPoints, 0.0f));
    if (_hitPoints <= 0.0f) {
        if (engine::Rigidbody* body = part ? part->Rb() : nullptr)
            body->SetConstraints(engine::RigidbodyConstraints::None);
        Kill();
        return;
    }
    if (_corBlick) {
        StopCoroutine(_corBlick);
        // The stopped blink may have left _Hit in the middle of its curve.
        SetHit(0.0f);
    }
    _corBlick = StartCoroutine(MaterialBlick());
}

// Runs for one second of game time, reading the curve at t / PERIOD. The last value written stays
// on the material, so the curve has to end unlit.
engine::Routine BossFightFly::MaterialBlick() {
    for (float t = 0.0f; t < 1.0f; t += world()->time().deltaTime) {
        SetHit(_curveHit.Evaluate(t / PERIOD));
        co_await engine::NextFrame();
    }
}

void BossFightFly::Kill() {
    if (_didKill) return;
    KillRocketRobot();
    EnemyPuppet::Kill();
    // Must come before PrepareSpareParts is started, or it would be stopped too. The flags are
    // cleared by hand below because the coroutines that would have cleared them are gone.
    StopAllCoroutines();
    _corMove = {};
    _corBlick = {};
    _takingOff = false;
    _attacking = false;
    if (gameObject()->activeInHierarchy()) StartCoroutine(PrepareSpareParts());
}

engine::Routine BossFightFly::PrepareSpareParts() {
    const engine::Transform* player = DefaultTarget();
    if (BossExplosion* explosion = _bossExplosionFX.Get()) {
        // Delay, place and rotation are set before the object is switched on, because
        // BossExplosion::OnEnable starts the effect.
        explosion->DelayHammer = TIME_DELAY_HUMMER_FX;
        const engine::Transform* look = _pointLook ? _pointLook.Get() : transform();
        engine::Vector3 at = look->position();
        // Lowered or raised to the player's height, which keeps the facing level: a look point at
        // (2, 6, 0) and a player at (0, 1, 5) give the place (2, 1, 0) and the direction (-2, 0,
        // 5).
        if (player) at.y = player->position().y;
        engine::Transform* fx = explosion->transform();
        fx->SetPosition(at);
        if (player) {
            const engine::Vector3 way = player->position() - at;
            if (glm::dot(way, way) > 0.0f) fx->SetRotation(engine::Math::LookRotation(way));
        }
        explosion->gameObject()->SetActive(true);
    }
    co_await engine::WaitForSeconds(DELAY_SPARE_PARTS);

    if (engine::Transform* dummy = _dummy.Get()) dummy->gameObject()->SetActive(false);
    engine::Transform* spare = _spareParts.Get();
    if (!spare) co_return;
    // Held as references, since a part may be destroyed during the wait before the fall.
    std::vector<engine::Ref<engine::Rigidbody>> parts;
    for (engine::Rigidbody* body : spare->gameObject()->GetComponentsInChildren<engine::Rigidbody>(true))
        parts.emplace_back(body);
    const engine::Animator* anim = _anim.Get();
    const engine::Transform* model = anim ? anim->transform() : nullptr;
    if (model && model->childCount() > 0) {
        const engine::Transform* first = model->GetChild(0);
        // The parts take over the pose of the model's first child, so they appear where the boss
        // was last seen.
        spare->SetPosition(first->position());
        spare->SetRotation(first->rotation());
    }
    spare->gameObject()->SetActive(true);
    // Moved out to the boss's parent with the world pose kept, so the parts no longer depend on
    // the boss's object.
    spare->SetParent(transform()->parent(), true);
    for (const auto& ref : parts) {
        engine::Rigidbody* body = ref.Get();
        if (!body) continue;
        const float r = TORQUE_SPARE_PARTS;
        body->AddTorque({engine::Random::Range(-r, r), engine::Random::Range(-r, r), engine::Random::Range(-r, r)});
        // Speed 1 against the part's local position: a part at (0, 2, 0) gets (0, -1, 0).
        body->SetVelocity(-engine::Math::Normalize(body->transform()->localPosition()));
    }
    co_await engine::WaitForSeconds(DELAY_SPARE_PARTS_FALL);
    for (const auto& ref : parts)
        if (engine::Rigidbody* body = ref.Get()) body->SetUseGravity(true);
    co_await engine::NextFrame();
}

} // namespace Zentrik
