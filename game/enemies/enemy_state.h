// The states of the enemy kinds that run their own state machine (the gunman, the balloon rider).
#pragma once

namespace Zentrik {

enum class StateEnemyPuppet { Idle = 0, Defense = 1, Move = 2, Attack = 3, Dead = 4, ReceivedDamage = 5 };

} // namespace Zentrik
