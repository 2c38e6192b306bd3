/*
 * Runs a timed cycle of standing, firing and hiding, driven from Update by comparing the world
 * clock with _lastTime. Leaving a timed state resets _lastTime, so the waits follow one another. A
 * shot is a separate chain of delayed calls, Fire to Aim to Launch, that runs beside the state
 * machine, and both late links check Alive again. Start leaves the state Idle, and the cycle
 * begins only when the timer set in ActivatedEnemy switches it to Attack. The point to shoot at
 * comes from one function pointer shared by all instances.
 */
#include "game/enemies/enemy_shooting_puppet.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/physics/puppet.h"
#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "game/combat/hit_interfaces.h"
#include "game/combat/surfaces.h"
#include "game/core/game_settings.h"
#include "game/core/saves.h"

namespace Zentrik {

namespace {

using Modules::Saves::Saves;

EnemyShootingPuppet::PointEyeSource& EyeSource() {
    // A static inside the function is set up on first use, so setting the source does not depend
    // on the order in which globals are initialised.
    static EnemyShootingPuppet::PointEyeSource source = nullptr;
    return source;
}

void SetMode(engine::Puppet* puppet, engine::PuppetMode mode) {
    if (puppet) puppet->SetMode(mode);
}

void Trigger(engine::Animator* anim, const char* name) {
    if (anim) anim->SetTrigger(name);
}

} // namespace

void EnemyShootingPuppet::SetPointEyeSource(PointEyeSource source) { EyeSource() = source; }

engine::Vector2 EnemyShootingPuppet::ShotOffset() {
    // The side drawn first is kept when x is drawn again. With x = -0.03 and y = 0.05, x is
    // redrawn from [-0.2, -0.1]; with x = -0.03 and y = 0.25 it stays as it is.
    float x = engine::Random::Range(-OFFSET_MAX_X, OFFSET_MAX_X);
    const float y = engine::Random::Range(-OFFSET_MAX_Y, OFFSET_MAX_Y);
    // A shot tilted little up or down is tilted well to the side.
    if (std::abs(y) < OFFSET_Y)
        x = x < 0.0f ? engine::Random::Range(-OFFSET_MAX_X, -OFFSET_X) : engine::Random::Range(OFFSET_X, OFFSET_MAX_X);
    return {x, y};
}

void EnemyShootingPuppet::OnUpdateConstans(const MyUtilites::EventData& data) {
    // The base goes first, ahead of the early return, so its own values are refreshed even when
    // there are no game settings.
    EnemyPuppet::OnUpdateConstans(data);
    // Scenes built without the game's settings have no player values; the defaults stand.
    if (!Ostrevan::GameSettings::Current()) return;
    _durationAfterShoot = Saves::TimeAfterShoot().Value();
    _durationBeforeShoot = Saves::TimeBeforeShoot().Value();
    _durationIsSit = Saves::TimeIsSit().Value();
    _timeHideHit = Saves::TimeHideHit().Value();
}

void EnemyShootingPuppet::UpdateHitHandler(const std::string&) {
    // Hits cost hit points and nothing more: no reaction, no push, no last-hit push.
    _onHitHandler = nullptr;
    // The name passed in is ignored, so every call ends in this same cleared state.
    _onLastHit = nullptr;
    _reaction = Reaction::None;
    _coeffPushBack = 0.0f;
}

void EnemyShootingPuppet::Start() {
    // The base's start is not run: no pin weight or forces to return to, since he has no hit reactions.
    isHit = false;
    StartCoroutine(CheckOnGround());
    SetMode(_puppet.Get(), engine::PuppetMode::Kinematic);
    _stateEnemyShooting = StateEnemyPuppet::Idle;
    // The rest pose of the gun. Aim multiplies a tilt onto the current rotation, and Update puts
    // this pose back on hiding; without that the tilts would add up from shot to shot.
    if (engine::Transform* gun = _gunObject.Get()) _lastRotation = gun->localRotation();
}

engine::Routine EnemyShootingPuppet::Move() { co_await engine::NextFrame(); }

void EnemyShootingPuppet::DrawShotWait() {
    // With _durationBeforeShoot at 1.3 the wait falls between 1.3 and 1.69 s.
    _durationRndShoot = engine::Random::Range(_durationBeforeShoot, _durationBeforeShoot * (1.0f + TIME_RND_PERCENT));
}

void EnemyShootingPuppet::ActivatedEnemy(engine::Transform* targetMove) {
    _isActivated = true;
    SetMode(_puppet.Get(), engine::PuppetMode::Active);
    // The wait, the state and the clock are set together, so the first wait is counted from the
    // moment Attack begins. Until the callback runs the state machine stays where it was.
    world()->timers().Delay(this, {}, TIME_START_ATACK, [this] {
        DrawShotWait();
        _stateEnemyShooting = StateEnemyPuppet::Attack;
        _lastTime = world()->time().time;
    });
    // A gunman without hit points is still marked activated and the timer is still set, but he
    // takes no target. Update puts him in Dead whatever state the timer chose.
    if (_hitPoints <= 0.0f) return;
    TakeTarget(targetMove);
    if (selfAggre) {
        StopMove();
        StopPatrul();
    }
}

void EnemyShootingPuppet::Update() {
    // The beam leaves a gunman with no hit points but not killed: dead all the same.
    if (!Alive()) {
        // Checked ahead of the switch on every update, so a state set later by a timer cannot
        // bring a dead gunman back into the cycle.
        _stateEnemyShooting = StateEnemyPuppet::Dead;
        return;
    }
    const double now = world()->time().time;
    const double since = now - _lastTime;
    // With the default durations, a shot started at 10.0 s leads to hiding at 11.5, standing up at
    // 13.3 and the next shot between 14.6 and 14.99, each up to a frame late.
    switch (_stateEnemyShooting) {
        case StateEnemyPuppet::Defense:
            if (since < _durationIsSit) return;
            DrawShotWait();
            _stateEnemyShooting = StateEnemyPuppet::Attack;
            SetMode(_puppet.Get(), engine::PuppetMode::Active);
            _lastTime = now;
            Trigger(_anim.Get(), "StandUp");
            if (engine::Puppet* puppet = _puppet.Get()) puppet->SetMappingWeight(MAPPING_STAND_UP);
            engine::Debug::Log("Up");
            return;
        case StateEnemyPuppet::Attack:
            if (since < _durationRndShoot) return;
            // Move here means the pause after a shot, not walking. It lasts _durationAfterShoot,
            // counted from the start of the shot.
            _stateEnemyShooting = StateEnemyPuppet::Move;
            Fire();
            _lastTime = now;
            return;
        case StateEnemyPuppet::Move:
            if (since < _durationAfterShoot) return;
            _stateEnemyShooting = StateEnemyPuppet::Defense;
            SetMode(_puppet.Get(), engine::PuppetMode::Kinematic);
            _lastTime = now;
            Trigger(_anim.Get(), "Hide");
            if (engine::Transform* gun = _gunObject.Get()) gun->SetLocalRotation(_lastRotation);
            engine::Debug::Log("Defense");
            return;
        case StateEnemyPuppet::ReceivedDamage:
            _lastTime = now;
            _stateEnemyShooting = _lastEnemyState;
            engine::Debug::Log("ReceivedDamage");
            return;
        case StateEnemyPuppet::Idle:
        case StateEnemyPuppet::Dead:
            return;
    }
}

void EnemyShootingPuppet::Fire() {
    engine::Debug::Log("Shoot");
    Trigger(_anim.Get(), "Shoot");
    // The bullet leaves 0.35 s after this call (0.05 to the aim, 0.3 more to the launch). The
    // chain checks that he is alive but not which state he is in, so _durationAfterShoot has to
    // stay longer than that for the bullet to leave before he hides; the default 1.5 does.
    world()->timers().Delay(this, {}, DELAY_AIM, [this] { Aim(); });
}

void EnemyShootingPuppet::Aim() {
    if (!Alive()) return;
    const engine::Vector2 offset = ShotOffset();
    engine::Transform* muzzle = _pointInstantianteGunEnd.Get();
    engine::Transform* eye = EyeSource() ? EyeSource()() : nullptr;
    // The aim is taken before the tilt: the tilt only shows.
    const engine::Vector3 toEye = muzzle && eye ? eye->position() - muzzle->position() : engine::Vector3(0.0f);
    // The x offset is used for both the first and the third angle. An offset of (0.15, 0.1)
    // becomes Euler(7.5, 5, 7.5), applied on top of the gun's current local rotation.
    if (engine::Transform* gun = _gunObject.Get())
        gun->SetLocalRotation(gun->localRotation() *
                              engine::Math::Euler(engine::Vector3(offset.x, offset.y, offset.x) * ROTATE_OFFSET));
    // Without a player to aim at there is nothing to shoot.
    if (glm::length(toEye) <= 0.0f) return;
    // The length test above also keeps normalize from dividing by zero. The direction is captured
    // by value, so a player who moves during the delay does not bend the shot, while Launch reads
    // the muzzle position afresh.
    world()->timers().Delay(this, {}, DELAY_BULLET, [this, direction = glm::normalize(toEye)] { Launch(direction); });
}

void EnemyShootingPuppet::Launch(engine::Vector3 direction) {
    engine::Transform* muzzle = _pointInstantianteGunEnd.Get();
    if (!Alive() || !muzzle) return;
    engine::GameObject* projectile = _templateBullet.Spawn(EffectParent(*world()), muzzle->position());
    if (!projectile) return;
    auto* bullet = projectile->GetComponent<IProjectiles>();
    if (!bullet) {
        // The object has already been spawned by now, so it is removed rather than left in the
        // level. The flag belongs to the instance: each gunman logs this error once, not at every
        // shot.
        world()->Destroy(projectile);
        if (!_reportedNoProjectile)
            engine::Debug::LogError("EnemyShootingPuppet '" + gameObject()->name() + "': the root of " +
                                    _templateBullet.path + " has no projectile component (IProjectiles)");
        _reportedNoProjectile = true;
        return;
    }
    bullet->InitBullet(_damage, FORCE_BULLET, direction);
}

} // namespace Zentrik
