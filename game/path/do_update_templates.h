// DoUpdateTemplates: the development tool that bakes the anchor distances of every path in a scene.
//
// BakeAllPointsAnchorForBezie runs PathManager::FindDistanceAnchorPoints on every path driver of the world,
// inactive ones included, so each keeps its anchors' distances along its sampled path. Main thread; not for
// use while a player walks a path (the walk reads those distances).
#pragma once

namespace engine {
class World;
}

namespace Zentrik {

class DoUpdateTemplates {
public:
    // How many path drivers were baked.
    static int BakeAllPointsAnchorForBezie(engine::World& world);
};

} // namespace Zentrik
