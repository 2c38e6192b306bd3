// The shipped canvas of the loading scene, with its panels and buttons, made in a test's world with every type the
// panels carry registered; for the tests of the result panels.
#pragma once

#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "game/core/core_types.h"
#include "game/core/panel.h"
#include "game/level/level_types.h"
#include "game/meta/meta_types.h"
#include "game/services/services_types.h"

namespace zentrik_test {

// Registers the types into registry and makes the canvas; null (with a test failure) when it cannot.
inline engine::GameObject* MakeLoadingCanvas(engine::Registry& registry, engine::World& world) {
    engine::RegisterEngineTypes(registry);
    Ostrevan::RegisterCoreTypes(registry);
    Ostrevan::RegisterMetaTypes(registry);
    // The revive button carries the rewarded-availability display.
    Ostrevan::RegisterServicesTypes(registry);
    // The in-level panel carries the level's progress bar and its leave and replay buttons.
    Zentrik::RegisterLevelTypes(registry);

    nlohmann::json scene =
        nlohmann::json::parse(std::ifstream(std::string(ZENTRIK_ASSETS_DIR) + "/scenes/Loading.json"));
    nlohmann::json canvasObject;
    for (const auto& object : scene["objects"])
        if (object.value("id", "") == "canvas") canvasObject = object;
    if (canvasObject.is_null()) {
        ADD_FAILURE() << "Loading.json has no object with the id \"canvas\"";
        return nullptr;
    }
    std::string error;
    auto def = engine::ParseTemplate(nlohmann::json{{"objects", {canvasObject}}}, "Loading.json#canvas", registry,
                                     engine::TreeKind::Template, error);
    if (!def) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    engine::GameObject* canvas = engine::Instantiate(*def, world, {}, &error);
    if (!canvas) ADD_FAILURE() << error;
    return canvas;
}

// The object at path ("Group/Child", names of direct children) under the canvas panel of the id, shown or not.
inline engine::GameObject* FindUnderPanel(engine::GameObject* canvas, int panelId, const std::string& path) {
    for (engine::Transform* child : canvas->transform()->children()) {
        auto* panel = child->gameObject()->GetComponent<Ostrevan::Panel>();
        if (!panel || panel->Id() != panelId) continue;
        engine::Transform* at = child;
        for (size_t from = 0; at && from <= path.size();) {
            const size_t to = std::min(path.find('/', from), path.size());
            at = at->Find(path.substr(from, to - from));
            from = to + 1;
        }
        return at ? at->gameObject() : nullptr;
    }
    return nullptr;
}

} // namespace zentrik_test
