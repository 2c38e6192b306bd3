// Test locations written as the location file is, over the shipped diorama and piece templates: Spot, Level and
// LocationJson build the JSON, ReadLocation checks it like a shipped file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/registry.h"
#include "game/meta/location.h"

namespace zentrik_test {

// A spot with one piece of assets/locations/pieces/ (none when piece is empty).
inline nlohmann::json Spot(int id, const std::string& piece = "", bool tutorial = false) {
    nlohmann::json entities = nlohmann::json::array();
    if (!piece.empty()) entities.push_back({{"_entity", {{"asset", "locations/pieces/" + piece + ".json"}}}});
    return {{"_id", id}, {"_poistionScreen", {id * 100, 0, 0}}, {"_entities", entities}, {"_isTutorial", tutorial}};
}

inline nlohmann::json Level(int number, int cost, std::vector<nlohmann::json> spots, std::vector<int> hide = {}) {
    nlohmann::json hides = nlohmann::json::array();
    for (int key : hide) hides.push_back({{"_level", key}});
    return {{"_level", number}, {"_cost", cost}, {"_entityData", spots}, {"_hideEntityData", hides}};
}

inline nlohmann::json LocationJson(const std::string& id, std::vector<nlohmann::json> levels) {
    return {{"_id", id},
            {"_name", "Test " + id},
            {"_locationComponent", {{"asset", "locations/diorama.json"}}},
            {"_levels", levels}};
}

// Levels of spot ids: {{0}, {0, 1, 2}, {0}} with the costs given (no pieces).
inline nlohmann::json PlainLocation(const std::vector<std::vector<int>>& spots, const std::vector<int>& costs) {
    std::vector<nlohmann::json> levels;
    for (size_t i = 0; i < spots.size(); ++i) {
        std::vector<nlohmann::json> entries;
        for (int id : spots[i]) entries.push_back(Spot(id));
        levels.push_back(Level(static_cast<int>(i), costs[i], entries));
    }
    return LocationJson("plain", levels);
}

inline std::unique_ptr<Zentrik::Location> ReadLocation(const nlohmann::json& json, const engine::Registry& registry,
                                                       std::string* error = nullptr) {
    std::string why;
    auto location = Zentrik::ReadLocationFile(json, registry, ZENTRIK_ASSETS_DIR, why);
    if (error) *error = why;
    return location;
}

} // namespace zentrik_test
