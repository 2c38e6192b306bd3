// The loading scene's canvas as it ships, with its panels and buttons, for the tests of the panels on it.
#pragma once

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "game/core/core_types.h"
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

} // namespace zentrik_test
