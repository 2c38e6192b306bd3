// PatrulPoints and PatrulLoop: the patrol routes some enemies walk before the player reaches their station.
//
// One PatrulPoints per level, under the level root. Its hierarchy is the route tree: child s (one per station,
// in station order) -> its child e (one per enemy of that station, in spawn order; optionally carrying a
// PatrulLoop) -> its children, the way points in order. GetPointsPatrul rebuilds the tree and the two flag lists
// (one entry per enemy route, over all stations in order) from the hierarchy on each call; a route object
// without PatrulLoop neither loops nor waits (aggressive). Only routes of two or more points are walked. Lives
// with its level. Main thread only; read the flag lists after GetPointsPatrul.
#pragma once

#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"

namespace Zentrik {

class PathManager;

// The flags of one enemy route.
class PatrulLoop : public engine::Component {
public:
    // The route loops instead of going back and forth.
    bool loop = false;
    // On activation the enemy leaves the route and goes for its target by itself.
    bool aggre = true;
};

class PatrulPoints : public engine::Component {
public:
    using Route = std::vector<engine::Ref<engine::Transform>>;

    // Per station, per enemy, the way points; rebuilt from the hierarchy (unchanged when there is no child).
    const std::vector<std::vector<Route>>& GetPointsPatrul();
    const std::vector<bool>& GetPointsLoop() const { return _loop; }
    const std::vector<bool>& GetPointsAgree() const { return _agree; }

private:
    friend struct PathReflection;

    void FindSpawns();

    std::vector<std::vector<Route>> _pointsPatruls;
    std::vector<bool> _loop;
    std::vector<bool> _agree;
    engine::Ref<PathManager> _pathManager;
};

} // namespace Zentrik
