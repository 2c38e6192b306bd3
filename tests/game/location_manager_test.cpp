// The locations of the game scene: files checked as they load (a bad or repeated one left out with one error),
// the current location and the ones after it.
#include "game/meta/location_manager.h"

#include <gtest/gtest.h>

#include "engine/assets/engine_types.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "game/core/saves.h"
#include "game/game_types.h"
#include "tests/game/prefs_fixture.h"

namespace {

using Modules::Saves::Saves;

class LocationManagerTest : public zentrik_test::PrefsFixture {
protected:
    // The settings, the assets path and the registered types are all in place before a manager
    // exists, because Make already loads the files.
    void SetUp() override {
        PrefsFixture::SetUp();
        UseSettings(settings);
        engine::Application::SetAssetsPath(ZENTRIK_ASSETS_DIR);
        engine::RegisterEngineTypes(registry);
        Zentrik::RegisterGameTypes(registry);
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        // Destroys the managers while the settings and the application paths they were made under
        // are still set.
        world.reset();
        engine::Application::ResetForTests();
        PrefsFixture::TearDown();
    }

    // The object is switched off while the component is added and given its files, and loading
    // happens as it is switched on again. Adding the component to an active object would start it
    // before it has its list. The world owns the result.
    Zentrik::LocationManager* Make(std::vector<std::string> paths) {
        engine::GameObject* object = world->CreateGameObject("LocationManager");
        object->SetActive(false);
        auto* manager = object->AddComponent<Zentrik::LocationManager>();
        std::vector<engine::AssetRef> files;
        for (auto& path : paths) files.push_back({path});
        manager->SetLocationFiles(files);
        object->SetActive(true);
        return manager;
    }

    static std::vector<std::string> Ids(const Zentrik::LocationManager& manager) {
        std::vector<std::string> ids;
        for (const auto& location : manager.Locations()) ids.push_back(location->Id());
        return ids;
    }

    Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
    engine::Registry registry;
    std::unique_ptr<engine::World> world;
};

TEST_F(LocationManagerTest, ABadOrRepeatedFileIsLeftOutWithOneErrorAndTheRestKeepTheirOrder) {
    // The capture has to exist before Make, since the files are read and their errors logged
    // inside that call.
    engine::LogCapture log;
    auto* manager = Make({"locations/harbour.json", "locations/missing.json", "locations/garden.json",
                          "locations/harbour.json", "locations/pieces/garden_tree.json", "locations/workshop.json"});
    EXPECT_EQ(Ids(*manager), (std::vector<std::string>{"harbour", "garden", "workshop"}));
    // Six paths give three locations and three errors: the missing file, the second harbour and
    // the piece template, which is not a location. A rejected file does not stop those after it.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "missing.json"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'harbour' is the id of an earlier location"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "garden_tree.json: /objects"));
}

TEST_F(LocationManagerTest, TheCurrentLocationAndTheOnesAfterIt) {
    auto* manager = Make({"locations/harbour.json", "locations/garden.json", "locations/workshop.json"});
    EXPECT_EQ(manager->GetCurrentLocationId(), "harbour") << "the first while nothing is stored";
    EXPECT_TRUE(manager->IsNextLocationAvailable("garden"));
    EXPECT_FALSE(manager->IsNextLocationAvailable("workshop"));
    // The unknown id counts as position -1, so the next position is 0.
    EXPECT_EQ(manager->GetNextLocation("nowhere")->Id(), "harbour") << "an unknown id stands before the first";
    manager->GetNextLocationSave();
    EXPECT_EQ(Saves::Location().Value(), "garden");
    EXPECT_EQ(manager->GetCurrentLocation()->Id(), "garden");
    // Moves the stored id from garden to workshop, the last one, so the next call has nowhere to
    // go.
    manager->GetNextLocationSave();
    // Begins here so that the messages checked below come from the calls that fail.
    engine::LogCapture log;
    manager->GetNextLocationSave();
    EXPECT_EQ(Saves::Location().Value(), "workshop") << "nothing follows the last";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Next location doesn't exist"));
    // A stored id that matches no location gives null and an error. It does not fall back to the
    // first location, as an unset id does.
    Saves::Location().SetValue("gone");
    EXPECT_EQ(manager->GetCurrentLocation(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Location gone doesn't exist"));
}

} // namespace
