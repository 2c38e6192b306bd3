/*
 * Visits every root of a world and has each path driver found under it recompute its anchor
 * distances, counting the drivers as it goes.
 */
#include "game/path/do_update_templates.h"

#include "engine/runtime/world.h"
#include "game/path/path_manager.h"

namespace Zentrik {

int DoUpdateTemplates::BakeAllPointsAnchorForBezie(engine::World& world) {
    int baked = 0;
    for (engine::GameObject* root : world.AllRoots())
        for (PathManager* path : root->GetComponentsInChildren<PathManager>(true)) {
            path->FindDistanceAnchorPoints();
            ++baked;
        }
    return baked;
}

} // namespace Zentrik
