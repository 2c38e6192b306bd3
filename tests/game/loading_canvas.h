// The loading scene's canvas as it ships, with its panels and buttons, for the tests of the panels on it: its JSON,
// the types it needs, a checked instantiation of it (or of a changed copy), and lookups under its panels.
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

// The object with the id "canvas" of assets/scenes/Loading.json; null JSON when there is none.
inline nlohmann::json LoadingCanvasJson() {
    const nlohmann::json scene =
        nlohmann::json::parse(std::ifstream(std::string(ZENTRIK_ASSETS_DIR) + "/scenes/Loading.json"));
    for (const auto& object : scene["objects"])
        if (object.value("id", "") == "canvas") return object;
    return {};
}

// Registers every component the canvas holds: the panels and result buttons, the revive button's
// rewarded-availability display, and the in-level panel's progress bar and its leave and replay buttons.
inline void RegisterCanvasTypes(engine::Registry& registry) {
    engine::RegisterEngineTypes(registry);
    Ostrevan::RegisterCoreTypes(registry);
    Ostrevan::RegisterMetaTypes(registry);
    Ostrevan::RegisterServicesTypes(registry);
    Zentrik::RegisterLevelTypes(registry);
}

// Checks a canvas object (the shipped one or a changed copy) as the file "Loading.json#canvas" and creates it in
// the world; null with error set when it does not load.
inline engine::GameObject* InstantiateCanvas(const nlohmann::json& canvasObject, const engine::Registry& registry,
                                             engine::World& world, std::string& error) {
    auto def = engine::ParseTemplate(nlohmann::json{{"objects", {canvasObject}}}, "Loading.json#canvas", registry,
                                     engine::TreeKind::Template, error);
    return def ? engine::Instantiate(*def, world, {}, &error) : nullptr;
}

// Registers the types into registry and makes the shipped canvas; null (with a test failure) when it cannot.
inline engine::GameObject* MakeLoadingCanvas(engine::Registry& registry, engine::World& world) {
    RegisterCanvasTypes(registry);
    const nlohmann::json canvasObject = LoadingCanvasJson();
    if (canvasObject.is_null()) {
        ADD_FAILURE() << "Loading.json has no object with the id \"canvas\"";
        return nullptr;
    }
    std::string error;
    engine::GameObject* canvas = InstantiateCanvas(canvasObject, registry, world, error);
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
