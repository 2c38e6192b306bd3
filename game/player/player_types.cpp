/*
 * Registers the player rig and its look marker with the engine's registry, tying component and
 * field names to C++ members.
 */
#include "game/player/player_types.h"

#include "engine/assets/registry.h"
#include "game/level/camera_manager.h"
#include "game/player/player.h"
#include "game/player/point_look_smart.h"

namespace Zentrik {

// Both components name this struct as a friend, which is what lets it form pointers to their
// private fields; a free function doing the same would not compile.
struct PlayerReflection {
    static void Register(engine::Registry& r) {
        r.Component<Player>("Player")
            .Field("_speedPlayer", &Player::_speedPlayer)
            .Field("_curveSpeed", &Player::_curveSpeed)
            .Field("_curveSpeedAdditional", &Player::_curveSpeedAdditional)
            .Field("_cameraManager", &Player::_cameraManager)
            .Field("_head", &Player::_head)
            .Field("_pointEye", &Player::_pointEye)
            .Field("_lookSense", &Player::_lookSense)
            .Field("_vibrationConfigHit", &Player::_vibrationConfigHit);
        r.Component<PointLookSmart>("PointLookSmart").Field("pLookLocal", &PointLookSmart::pLookLocal);
    }
};

void RegisterPlayerTypes(engine::Registry& registry) { PlayerReflection::Register(registry); }

} // namespace Zentrik
