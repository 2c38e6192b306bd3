// PointLookSmart: a look marker that trails a configured point on the ground plane during a flying-boss fight.
//
// Each frame, only while both a flying boss and the player rig exist (both found when it starts), the marker
// eases toward pLookLocal's x and z once it is more than 2 units away from it on the ground plane; its own
// height never changes. Main thread only. Do not move the marker's height expecting it to follow.
#pragma once

#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"

namespace Zentrik {

class Player;

class PointLookSmart : public engine::Behaviour {
public:
    static constexpr float kFollowDistance = 2.0f;
    static constexpr float kFollowSpeed = 2.6f;

    // The marker's ground projection: its x and z at height 0.
    engine::Vector3 ProjSelf() const;

    void Start() override;
    void Update() override;

protected:
    // The flying boss of the level, or null. No flying boss exists yet, so nothing is found: the boss fight
    // overrides this lookup when it arrives, and until then the marker stays put.
    virtual engine::Component* FindBossFly() const { return nullptr; }

private:
    friend struct PlayerReflection;

    engine::Ref<engine::Transform> pLookLocal;
    engine::Ref<engine::Component> _bossFly;
    engine::Ref<Player> _player;
};

} // namespace Zentrik
