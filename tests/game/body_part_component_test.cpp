/*
 * Checks how a weapon's props are hung on the body parts of a figure and taken off again. The
 * fixture writes two small prop files to a temporary folder and makes that folder and its registry
 * the current ones, because Init is given only the weapon and has to find the files and types
 * through them. The test builds a figure from a template, reads a weapon with four props, calls
 * Init and then Reset. Between them the props cover a part listed twice, a part without a
 * transform and a part that is not listed.
 */
#include "game/store/body_part_component.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/store/entity_settings.h"
#include "game/store/prop_component.h"
#include "game/store/store_types.h"
#include "weapon_json.h"

namespace {

using Modules::Store::BodyPartComponent;

// A throw-away assets folder with two props: a mask that carries a PropComponent and a glove that does not.
class BodyPartComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        // The random number keeps test runs at the same time out of each other's folder.
        root = std::filesystem::temp_directory_path() / ("zentrik-props-" + std::to_string(seed()));
        std::filesystem::create_directories(root / "props");
        // The stream is a temporary, so the file is written and closed by the end of the
        // statement.
        std::ofstream(root / "props" / "mask.json")
            << nlohmann::json{{"objects", {{{"name", "Mask"}, {"components", {{{"type", "PropComponent"}}}}}}}}.dump();
        std::ofstream(root / "props" / "glove.json") << nlohmann::json{{"objects", {{{"name", "Glove"}}}}}.dump();
        engine::Application::SetAssetsPath(root.string());
        engine::RegisterEngineTypes(registry);
        Modules::Store::RegisterStoreTypes(registry);
        engine::Registry::SetCurrent(&registry);
    }
    void TearDown() override {
        // The current registry is a member of this fixture, so the pointer is cleared before the
        // member dies.
        engine::Registry::SetCurrent(nullptr);
        engine::Application::ResetForTests();
        std::error_code ignored;
        // With an error code, a failed removal does not throw out of the tear-down.
        std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path root;
    // Declared before the world: members die in reverse order, so the world and its objects go
    // first.
    engine::Registry registry;
    engine::World world;
};

TEST_F(BodyPartComponentTest, PlacesEachPropUnderItsPartAndResetRemovesTheMarkedOnes) {
    // The figure as a file configures it: the head and the right hand are set, the left hand's transform is not,
    // and the hip is not listed.
    const nlohmann::json figure = {
        {"objects",
         {{{"name", "Figure"},
           {"components",
            {{{"type", "BodyPartComponent"},
              {"fields",
               {{"_bodyParts",
                 {{{"part", "Head"}, {"transform", {{"ref", "head"}}}},
                  {{"part", "RightHand"}, {"transform", {{"ref", "hand"}}}},
                  {{"part", "Head"}, {"transform", {{"ref", "hand"}}}},
                  {{"part", "LeftHand"}, {"transform", nullptr}}}}}}}}},
           {"children", {{{"id", "head"}, {"name", "head"}}, {{"id", "hand"}, {"name", "hand"}}}}}}}};
    std::string error;
    auto def = engine::ParseTemplate(figure, "figure.json", registry, engine::TreeKind::Template, error);
    ASSERT_TRUE(def) << error;
    engine::GameObject* object = engine::Instantiate(*def, world, {}, &error);
    ASSERT_TRUE(object) << error;
    auto* body = object->GetComponent<BodyPartComponent>();
    ASSERT_NE(body, nullptr);
    // All four entries are kept as written, including the second Head and the LeftHand without a
    // transform.
    ASSERT_EQ(body->BodyParts().size(), 4u);
    const Modules::Store::IBodyPart& asBody = *body;
    EXPECT_EQ(asBody.GetComponent<BodyPartComponent>(), body);

    nlohmann::json json = zentrik_test::WeaponJson("Ninja", 0);
    // Four props, of which two can be placed: Head and RightHand. LeftHand has no transform, and
    // Hip has no entry and gives the warning checked below.
    json["_props"] = {{"Head", "props/mask.json"},
                      {"RightHand", "props/glove.json"},
                      {"LeftHand", "props/mask.json"},
                      {"Hip", "props/glove.json"}};
    auto ninja = Modules::Store::WeaponData::FromJson(json, &error);
    ASSERT_TRUE(ninja) << error;

    engine::LogCapture log;
    body->Init(*ninja);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no body part Hip for the prop props/glove.json"));
    ASSERT_EQ(body->PlacedProps().size(), 2u);
    engine::GameObject* mask = body->PlacedProps()[0].Get();
    engine::GameObject* glove = body->PlacedProps()[1].Get();
    ASSERT_TRUE(mask && glove);
    EXPECT_EQ(mask->name(), "Mask(Clone)");
    EXPECT_EQ(mask->transform()->parent()->gameObject()->name(), "head") << "the first entry of the part";
    EXPECT_EQ(glove->transform()->parent()->gameObject()->name(), "hand");
    // The count of 1 is the glove alone. It also shows that the mask was not placed a second time
    // through the second Head entry, which points to this same hand.
    EXPECT_EQ(world.Find("hand")->transform()->children().size(), 1u) << "nothing placed for the unset left hand";

    body->Reset();
    // The step lets the removal take effect before the world is searched.
    world.Step(0.02f);
    EXPECT_TRUE(body->PlacedProps().empty());
    EXPECT_EQ(world.Find("Mask(Clone)"), nullptr);
    // Looked up in the world by name, since the component's own list is empty by now.
    EXPECT_NE(world.Find("Glove(Clone)"), nullptr) << "a prop without a PropComponent is only forgotten";
}

} // namespace
