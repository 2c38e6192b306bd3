// Scene objects from JSON for tests: one object or an array of roots, checked and made in the world at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/runtime/world.h"

namespace zentrik_test {

// Makes the objects (assets named in them are read from assetsRoot) and keeps their tree in defs, which must
// outlive them; fails the test on a bad file and then returns no roots.
inline std::vector<engine::GameObject*> BuildScene(const nlohmann::json& objects, const engine::Registry& registry,
                                                   engine::World& world, const std::string& assetsRoot,
                                                   std::vector<std::shared_ptr<const engine::TemplateDef>>& defs) {
    std::string error;
    nlohmann::json document;
    document["objects"] = objects.is_array() ? objects : nlohmann::json::array({objects});
    auto def = engine::ParseTemplate(document, "test scene", registry, engine::TreeKind::Scene, error, assetsRoot);
    EXPECT_TRUE(def) << error;
    std::vector<engine::GameObject*> roots;
    if (!def) return roots;
    defs.push_back(def);
    EXPECT_TRUE(engine::InstantiateScene(*def, world, roots, error)) << error;
    return roots;
}

} // namespace zentrik_test
