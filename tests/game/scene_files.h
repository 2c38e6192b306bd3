// Test scenes on disk: a throw-away assets folder with a build list and plain scene files, a scene manager over
// it, and a frame loop that waits for asynchronous loads without assuming how many frames they take.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/registry.h"
#include "engine/runtime/scene_manager.h"
#include "engine/runtime/world.h"

namespace zentrik_test {

// A folder with project/build.json listing the scenes, and scenes/<name>.json with one empty root object each,
// named "<name>Root". Removed when the object dies.
class SceneFiles {
public:
    explicit SceneFiles(const std::vector<std::string>& scenes) {
        std::random_device seed;
        _root = std::filesystem::temp_directory_path() / ("zentrik-scenes-" + std::to_string(seed()));
        std::filesystem::create_directories(_root / "project");
        std::filesystem::create_directories(_root / "scenes");
        std::ofstream(_root / "project" / "build.json") << nlohmann::json{{"scenes", scenes}}.dump();
        for (const std::string& name : scenes)
            std::ofstream(_root / "scenes" / (name + ".json"))
                << nlohmann::json{{"objects", {{{"name", name + "Root"}}}}}.dump();
    }
    ~SceneFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    std::string Root() const { return _root.string(); }

private:
    std::filesystem::path _root;
};

// Steps the world until done() holds or a generous number of frames passed; scene files are read on a worker
// thread, so the loop yields a little between frames. Returns whether done() held.
inline bool StepUntil(engine::World& world, float dt, const std::function<bool()>& done, int maxFrames = 5000) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        world.Step(dt);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

} // namespace zentrik_test
