/*
 * Apart from the plain wait, the steps look up the player or the time scale at the moment they
 * run, change it and hand control back to the waiting list. Nothing is restored afterwards, so a
 * setting holds until another step or other code changes it. StationAllows is the test shared by
 * the two steps that may depend on a station.
 */
#include "game/path/chain_steps.h"

#include <cmath>
#include <string>

#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/path/spawn_point.h"
#include "game/player/player.h"

namespace Zentrik {

namespace {

// The station a step depends on allows it: none was given, or it still has a living enemy.
bool StationAllows(const engine::Ref<SpawnPoint>& station) {
    SpawnPoint* spawn = station.Get();
    return !spawn || spawn->HasAliveEnemy();
}

Player* ScenePlayer() {
    engine::World* world = engine::World::Current();
    return world ? world->FindObjectOfType<Player>() : nullptr;
}

} // namespace

engine::Routine SlowMo::Do() {
    // The negated test also catches NaN, for which the comparison is false; positive infinity
    // passes it and is left to isfinite.
    if (!(_timeScale > 0.0f) || !std::isfinite(_timeScale)) {
        engine::Debug::LogError("SlowMo: time scale " + std::to_string(_timeScale) +
                                " would stop the game; step skipped");
        co_return;
    }
    // A scale equal to the current one ends the step here, so repeating a 0.3 step emits no second
    // event.
    if (!StationAllows(_enableOnlySpawnHasAliveEnemy) || engine::Time::timeScale() == _timeScale) co_return;
    // Set before the event goes out, so a listener that reads the time scale sees the new value.
    engine::Time::SetTimeScale(_timeScale);
    MyUtilites::EventManager::EmitEvent(MyUtilites::EventNames::CHANGE_TIME_SCALE, _timeScale);
    co_await engine::NextFrame();
}

engine::Routine Wait::Do() { co_await engine::WaitForSeconds(_time); }

engine::Routine SetLookTarget::Do() {
    if (Player* player = ScenePlayer()) {
        if (engine::Transform* target = _target.Get())
            player->SetLookTarget(target->position(), false);
        else
            player->SetLookTarget(engine::Vector3(0.0f), true);
    }
    co_await engine::NextFrame();
}

engine::Routine TryFindEnemy::Do() {
    if (Player* player = Player::Instance()) player->SetLookTarget(engine::Vector3(0.0f), true);
    co_await engine::NextFrame();
}

engine::Routine CameraType::Do() {
    if (Player* player = ScenePlayer()) player->BlockRotateCameraX = _typeCamera == TypeCamera::CLAMP;
    co_await engine::NextFrame();
}

engine::Routine CoeffPlayerSpeed::Do() {
    // With the default 1 and 2, a living enemy or no station at all gives 1, a cleared station
    // gives 2.
    if (Player* player = Player::Instance())
        player->CoeffPlayerSpeed = StationAllows(_enableOnlySpawnHasAliveEnemy) ? _newCoeff : _newCoeffEnemyIsDead;
    co_await engine::NextFrame();
}

engine::Routine CoeffPlayerSpeedCamera::Do() {
    if (Player* player = Player::Instance()) player->CoeffPlayerSpeedCamera = _newCoeff;
    co_await engine::NextFrame();
}

} // namespace Zentrik
