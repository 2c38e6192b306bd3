// ShootgunSuplayBullet: the shotgun shell. InitBullet spawns _countSupplayBullet pellets (ordinary bullets, each
// with its own roll, spray and live-cap entry) a random 0..2 ahead of the shell along the aim line, under the
// shell's parent, each aimed along the aim line plus its spread offset, then switches the shell off. The first
// pellet flies along the aim line; the first half of the others spread to one side (positive world x and z), the
// rest to the other; isHorizontal keeps the spread flat. Main thread only.
#pragma once

#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "game/combat/hit_interfaces.h"
#include "game/combat/prefab.h"

namespace Zentrik {

class ShootgunSuplayBullet : public engine::Behaviour, public IProjectiles {
public:
    void InitBullet(float damage, float force, const engine::Vector3& directionFly) override;

    // The spread offset (world axes) of pellet index out of count, drawn at random within its row of the table.
    static engine::Vector3 PelletOffset(int index, int count, bool horizontal);

private:
    friend struct CombatReflection;
    Prefab _prefBullet;
    int _countSupplayBullet = 0;
    bool isHorizontal = false;
};

} // namespace Zentrik
