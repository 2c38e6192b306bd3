// The seven kinds of station step (entries of a DoChaine list): slow motion, a wait, a look point, an enemy
// search, the camera clamp, and the two speed coefficients of the player rig.
//
// Each is a plain configured record; Init does nothing and Do is the step. The player steps act on the scene's
// Player (SetLookTarget and CameraType search the scene, the others take Player::Instance()) and end one frame
// later; with no player they do nothing and still end a frame later. A station given to SlowMo or
// CoeffPlayerSpeed is tested with SpawnPoint::HasAliveEnemy when the step runs. Main thread only.
#pragma once

#include "engine/runtime/ref.h"
#include "game/path/do_chaine.h"

namespace engine {
class Transform;
}

namespace Zentrik {

class SpawnPoint;

// Slows the game (the global time scale) while the given station, if any, still has a living enemy. A time scale
// of 0 or less would stop every scaled wait for good, so such a step only logs an error.
class SlowMo : public IChane {
public:
    void Init() override {}
    // When no station is given or it has a living enemy and the time scale differs: set it, emit
    // "CHANGE_TIME_SCALE" with it and end a frame later; otherwise end at once.
    engine::Routine Do() override;

    float _timeScale = 0.0f;
    engine::Ref<SpawnPoint> _enableOnlySpawnHasAliveEnemy;
};

// Waits _time seconds of scaled game time.
class Wait : public IChane {
public:
    void Init() override {}
    engine::Routine Do() override;

    float _time = 0.0f;
};

// Points the player's look at _target, or, without one, back at its enemy lock.
class SetLookTarget : public IChane {
public:
    void Init() override {}
    engine::Routine Do() override;

    engine::Ref<engine::Transform> _target;
};

// Makes the player look at its enemy lock (look point at the origin, capture flag set).
class TryFindEnemy : public IChane {
public:
    void Init() override {}
    engine::Routine Do() override;
};

enum class TypeCamera { CLAMP = 0, NORMAL = 1 };

// Blocks (CLAMP) or frees (NORMAL) the vertical part of the look while walking.
class CameraType : public IChane {
public:
    void Init() override {}
    engine::Routine Do() override;

    TypeCamera _typeCamera = TypeCamera::CLAMP;
};

// Sets the player's path speed multiplier: _newCoeff while the given station, if any, has a living enemy, else
// _newCoeffEnemyIsDead.
class CoeffPlayerSpeed : public IChane {
public:
    void Init() override {}
    engine::Routine Do() override;

    float _newCoeff = 1.0f;
    engine::Ref<SpawnPoint> _enableOnlySpawnHasAliveEnemy;
    float _newCoeffEnemyIsDead = 2.0f;
};

// Sets the player's look turning multiplier.
class CoeffPlayerSpeedCamera : public IChane {
public:
    void Init() override {}
    engine::Routine Do() override;

    float _newCoeff = 1.0f;
};

} // namespace Zentrik
