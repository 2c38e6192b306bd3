#include "game/enemies/enemies_types.h"

#include "engine/assets/registry.h"
#include "engine/physics/puppet.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/hostage.h"

namespace Zentrik {

struct EnemiesReflection {
    static void Register(engine::Registry& r) {
        r.Component<EnemyPuppet>("EnemyPuppet")
            .Field("_hitPoints", &EnemyPuppet::_hitPoints)
            .Field("_speedMove", &EnemyPuppet::_speedMove)
            .Field("_award", &EnemyPuppet::_award)
            .Field("_puppet", &EnemyPuppet::_puppet)
            .Field("_dummy", &EnemyPuppet::_dummy)
            .Field("selfAggre", &EnemyPuppet::selfAggre)
            .Field("isLoopPatrul", &EnemyPuppet::isLoopPatrul)
            .Field("patrulPoints", &EnemyPuppet::patrulPoints);
        r.Component<Hostage>("Hostage");
    }
};

void RegisterEnemiesTypes(engine::Registry& registry) { EnemiesReflection::Register(registry); }

} // namespace Zentrik
