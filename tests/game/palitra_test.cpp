// Palettes: the draw without repeats and its new cycle, the bonus palette, black fog, what a palette leaves alone
// (slot mismatch, a disabled Coloring), the enemies' skins, the environment variants and floor stripes, and the
// load errors of palette files and environments. Render state is read from the world's settings, the renderers and
// the main camera, as a backend draws it.
#include "game/level/palitra.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_file.h"
#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/physics/physics_layers.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"
#include "game/enemies/enemy_puppet.h"
#include "game/game_types.h"
#include "game/level/coloring.h"
#include "game/level/level.h"
#include "game/level/palitra_manager.h"
#include "tests/game/build_scene.h"
#include "tests/game/content_fixture.h"
#include "tests/game/prefs_fixture.h"

namespace {

using engine::Color;
using engine::Material;
using nlohmann::json;
using Zentrik::Coloring;
using Zentrik::MaterialList;
using Zentrik::Palitra;
using Zentrik::PalitraManager;
using Zentrik::TypeMaterial;
namespace Names = MyUtilites::EventNames;

// Checks how palettes, environments and their files change what a world looks like, first with
// small hand-made scenes and then with the shipped content. In the first fixture a level start is
// the trigger: the manager picks a palette, and the registered pieces, fog, sky and camera follow.
// The manager and the pieces therefore have to exist before that start, while enemies get their
// skins later, on DID_INIT_ENEMY. The second fixture reads the real palettes and levels, so it
// fails when content and code drift apart.
constexpr Color kSceneFog{0.5f, 0.5f, 0.5f, 1.0f};
// The scene's fog, background and sky differ from those of the palettes made here, so a look left
// alone can be told from a painted one.
constexpr Color kSceneBackground{0.1f, 0.2f, 0.3f, 1.0f};
constexpr const char* kSceneSky = "sky/scene.png";

// What "DID_INIT_ENEMY" carries: the component on an enemy's root.
class EnemyRoot : public engine::Behaviour {};

// Makes a new material on each call, so equal names do not mean the same object; the hand-made
// tests compare names.
std::shared_ptr<Material> Named(const std::string& name) { return std::make_shared<Material>(name); }

// A palette whose floors take one material named "<name> floor", with its own fog and sky.
std::shared_ptr<const Palitra> MakePalitra(const std::string& name, Color fog = {0.9f, 0.8f, 0.7f, 1.0f}) {
    auto palitra = std::make_shared<Palitra>();
    // FLOOR and WALL get a list of one material each. TOWER gets none, which a test below uses as
    // the kind that a palette leaves out.
    palitra->SetMaterials(TypeMaterial::FLOOR, {Named(name + " floor")});
    palitra->SetMaterials(TypeMaterial::WALL, {Named(name + " wall")});
    auto enemy1 = std::make_shared<engine::SkinnedMesh>();
    enemy1->name = name + " enemy 1";
    auto enemy2 = std::make_shared<engine::SkinnedMesh>();
    enemy2->name = name + " enemy 2";
    palitra->SetMeshes(enemy1, enemy2);
    palitra->SetFog(fog);
    palitra->SetSpriteSkyBox("sky/" + name + ".png");
    return palitra;
}

class PalitraTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        UseSettings(settings);
        // A random suffix keeps test processes that run at the same time out of each other's
        // files.
        std::random_device seed;
        _root = std::filesystem::temp_directory_path() / ("zentrik-palettes-" + std::to_string(seed()));
        std::filesystem::create_directories(_root);
        engine::Application::SetAssetsPath(_root.string());
        // The layer a level's start looks for.
        Write("project/layers.json", R"({"layers": [{"index": 0, "name": "Default"}, {"index": 8, "name": "ENEMY"}]})");
        // Comes after the layers file is written and the assets path is set, so that a table kept
        // from an earlier test does not stand in for this one.
        engine::PhysicsLayers::ResetForTests();
        // Both sets of types are registered before a test builds a scene or loads a palette,
        // because JSON refers to components by type name.
        engine::RegisterEngineTypes(registry);
        Zentrik::RegisterGameTypes(registry);
        // Makes the draws repeatable. The tests with several palettes still do not rely on which
        // one comes first.
        engine::Random::InitState(7);

        world = std::make_unique<engine::World>();
        // The bus is created before the managers, pieces and levels, which reach each other
        // through its events.
        world->CreateGameObject("EventManager")->AddComponent<MyUtilites::EventManager>();
        engine::RenderSettings& look = engine::RenderSystem::Of(*world).settings();
        look.fogColor = kSceneFog;
        look.skybox = Named("Sky");
        look.skybox->SetMainTexture(kSceneSky);
        engine::GameObject* eye = world->CreateGameObject("Main Camera");
        eye->SetTag(engine::Camera::kMainCameraTag);
        camera = eye->AddComponent<engine::Camera>();
        camera->backgroundColor = kSceneBackground;
    }
    // The world goes first, while the files, layers and settings that its components may still use
    // are in place. The error_code form of remove_all keeps a failed delete from throwing during
    // teardown.
    void TearDown() override {
        world.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
        engine::PhysicsLayers::ResetForTests();
        engine::Application::ResetForTests();
        PrefsFixture::TearDown();
    }

    // Creates missing parent directories and truncates, so one path can be written again with new
    // text, as the loop over faulty palettes does.
    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((_root / path).parent_path());
        std::ofstream(_root / path, std::ios::trunc) << text;
    }

    PalitraManager* MakeManager(std::vector<std::shared_ptr<const Palitra>> all, std::shared_ptr<const Palitra> bonus) {
        engine::GameObject* object = world->CreateGameObject("PalitraManager");
        // The object stays inactive until the palettes are set. On an active object the manager
        // would wake inside AddComponent, find no palettes and report that as an error.
        object->SetActive(false);
        auto* manager = object->AddComponent<PalitraManager>();
        manager->SetPalitras(std::move(all), std::move(bonus));
        object->SetActive(true);
        return manager;
    }

    // A piece of a kind with slots plain materials.
    engine::MeshRenderer* Piece(const std::string& name, TypeMaterial kind, int slots = 1) {
        engine::GameObject* object = world->CreateGameObject(name);
        // Held inactive until the materials and the kind are in place, so that the Coloring
        // registers with the kind it is meant to have.
        object->SetActive(false);
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        MaterialList own;
        // The names mark an unpainted piece: as long as the first material is called "Floor own
        // 0", no palette has reached that floor.
        for (int i = 0; i < slots; ++i) own.push_back(Named(name + " own " + std::to_string(i)));
        renderer->SetSharedMaterials(own);
        object->AddComponent<Coloring>()->SetTypeMaterial(kind);
        object->SetActive(true);
        return renderer;
    }

    // A level of the type starts: "LEVEL_DID_LOAD" with it.
    void LevelStarts(Ostrevan::LevelType type = Ostrevan::LevelType::Normal) {
        engine::GameObject* object = world->CreateGameObject("Level");
        // The type is set before the level wakes, so that the manager sees Bonus or Boss, and not
        // a default, when it handles the event.
        object->SetActive(false);
        object->AddComponent<Zentrik::Level>()->SetLevelType(type);
        object->SetActive(true);
        // Activation alone is not enough: the frame lets the level's start run, and that start
        // sends the event. Levels from earlier calls stay in the world, but they have had their
        // start.
        world->Step(1.0f / 60.0f);
    }

    // The renderer must have at least one material, because front on an empty list is undefined.
    static std::string FirstName(const engine::Renderer* r) { return r->sharedMaterials().front()->name(); }
    const engine::RenderSettings& Look() { return engine::RenderSystem::Of(*world).settings(); }

    Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
    engine::Registry registry;
    std::unique_ptr<engine::World> world;
    engine::Camera* camera = nullptr;
    std::vector<std::shared_ptr<const engine::TemplateDef>> defs;
    std::filesystem::path _root;
};

TEST_F(PalitraTest, ThreeOrdinaryLevelsGetThreeDifferentPalettesThenANewCycleStarts) {
    // The three fogs differ and none is black, because a black one would leave the fog, sky and
    // background checked below unchanged.
    auto* manager = MakeManager(
        {MakePalitra("a", {0.9f, 0, 0, 1}), MakePalitra("b", {0, 0.9f, 0, 1}), MakePalitra("c", {0, 0, 0.9f, 1})},
        nullptr);
    engine::MeshRenderer* floor = Piece("Floor", TypeMaterial::FLOOR);
    engine::MeshRenderer* wall = Piece("Wall", TypeMaterial::WALL);
    Modules::Saves::Saves::Create(); // the records write their defaults when first made
    // Clears what creating the saves wrote, so that the empty log at the end speaks for the level
    // starts alone.
    store.ResetRecord();

    std::set<std::string> seen;
    for (int level = 0; level < 3; ++level) {
        LevelStarts();
        // One-letter palette names make the first character of the floor's material enough to tell
        // which palette was drawn.
        const std::string name = FirstName(floor).substr(0, 1);
        EXPECT_EQ(FirstName(floor), name + " floor");
        EXPECT_EQ(FirstName(wall), name + " wall") << "every kind from the same palette";
        // Fog, sky and background all follow the palette drawn.
        EXPECT_EQ(Look().fogColor, manager->CurrentPalitra()->FogColor());
        EXPECT_EQ(Look().skybox->mainTexture(), "sky/" + name + ".png");
        EXPECT_EQ(camera->backgroundColor, manager->CurrentPalitra()->FogColor());
        seen.insert(name);
        // One palette leaves the pool per level, so the counts run 2, 1, 0.
        EXPECT_EQ(manager->AvailableCount(), 2 - level);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));
    LevelStarts();
    // The pool was down to 0. The fourth start fills it with three again and takes one, which
    // leaves 2.
    EXPECT_EQ(manager->AvailableCount(), 2) << "the fourth level starts a full cycle";
    EXPECT_TRUE(store.Log().empty()) << "the cycle is not stored: " << testing::PrintToString(store.Log());
}

TEST_F(PalitraTest, ABonusLevelTakesTheBonusPaletteAndLeavesTheCycleOrDrawsLikeAnyLevelWithoutOne) {
    auto* manager = MakeManager({MakePalitra("a"), MakePalitra("b"), MakePalitra("c")}, MakePalitra("gold"));
    engine::MeshRenderer* floor = Piece("Floor", TypeMaterial::FLOOR);
    // An ordinary start first takes one of three palettes, leaving 2. The bonus start must keep
    // that 2, and the boss start then brings it to 1.
    LevelStarts();
    LevelStarts(Ostrevan::LevelType::Bonus);
    EXPECT_EQ(FirstName(floor), "gold floor");
    EXPECT_EQ(Look().skybox->mainTexture(), "sky/gold.png");
    EXPECT_EQ(manager->AvailableCount(), 2) << "the cycle is untouched";
    LevelStarts(Ostrevan::LevelType::Boss);
    EXPECT_NE(FirstName(floor), "gold floor");
    EXPECT_EQ(manager->AvailableCount(), 1);

    // Setting palettes again starts a new cycle with the new list: two palettes less one draw
    // gives the 1 below.
    manager->SetPalitras({MakePalitra("a"), MakePalitra("b")}, nullptr);
    LevelStarts(Ostrevan::LevelType::Bonus);
    EXPECT_EQ(manager->AvailableCount(), 1) << "without a bonus palette a bonus level draws from the cycle";
    EXPECT_NE(FirstName(floor), "Floor own 0") << "and is drawn in it";
    // Sent without a sender, so there is no level to ask for its type. The draw still happens and
    // takes the last of the two palettes.
    MyUtilites::EventManager::EmitEvent(Names::LEVEL_DID_LOAD);
    EXPECT_EQ(manager->AvailableCount(), 0) << "a start that names no level draws as an ordinary one";
}

// A scene torn down after the bus went: its colorings have nobody to tell, and say nothing.
TEST_F(PalitraTest, AColoringThatOutlivesTheBusGoesQuietly) {
    engine::MeshRenderer* floor = Piece("Floor", TypeMaterial::FLOOR);
    engine::LogCapture log;
    // DestroyImmediate removes the bus now and not at the end of a frame, so the calls below
    // already run without one.
    world->DestroyImmediate(world->Find("EventManager"));
    // Disabling and enabling go through both unregistering and registering, the two moments at
    // which a coloring would speak to the bus.
    floor->GetComponent<Coloring>()->SetEnabled(false);
    floor->GetComponent<Coloring>()->SetEnabled(true);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(PalitraTest, BlackFogRecoloursButLeavesFogSkyAndBackground) {
    // Black stands for no fog in a palette. The floor is still painted, but the three values of
    // the look must keep what SetUp gave them.
    MakeManager({MakePalitra("night", {0, 0, 0, 1})}, nullptr);
    engine::MeshRenderer* floor = Piece("Floor", TypeMaterial::FLOOR);
    LevelStarts();
    EXPECT_EQ(FirstName(floor), "night floor");
    EXPECT_EQ(Look().fogColor, kSceneFog);
    EXPECT_EQ(Look().skybox->mainTexture(), kSceneSky);
    EXPECT_EQ(camera->backgroundColor, kSceneBackground);
}

TEST_F(PalitraTest, RenderersItCannotFitAndDisabledColoringsAreLeftAsTheyAre) {
    auto* manager = MakeManager({MakePalitra("a")}, nullptr);
    // Two slots against a floor list of one material. A partial repaint would change the first
    // slot, and a plain assignment would shrink the renderer to one; the checks below catch both.
    engine::MeshRenderer* twoSlots = Piece("Window", TypeMaterial::FLOOR, 2);
    engine::MeshRenderer* enemyKind = Piece("Skin", TypeMaterial::ENEMY_0);
    engine::MeshRenderer* unlisted = Piece("Tower", TypeMaterial::TOWER);
    engine::MeshRenderer* off = Piece("Off", TypeMaterial::FLOOR);
    engine::MeshRenderer* on = Piece("On", TypeMaterial::FLOOR);
    off->GetComponent<Coloring>()->SetEnabled(false);
    // Five pieces were made and one was disabled, so disabling must take a coloring out of the
    // manager's list at once.
    EXPECT_EQ(manager->ColoringCount(), 4);
    LevelStarts();
    EXPECT_EQ(FirstName(twoSlots), "Window own 0") << "one material for two slots";
    EXPECT_EQ(twoSlots->materialCount(), 2);
    EXPECT_EQ(FirstName(enemyKind), "Skin own 0") << "the enemies' kinds have no list";
    EXPECT_EQ(FirstName(unlisted), "Tower own 0") << "a kind the palette leaves out";
    EXPECT_EQ(FirstName(off), "Off own 0");
    EXPECT_EQ(FirstName(on), "a floor");

    // Enabled again it is registered again and coloured by the next level.
    off->GetComponent<Coloring>()->SetEnabled(true);
    // With a single palette each start begins a new cycle, so the same palette is drawn again and
    // the piece is painted this time.
    LevelStarts();
    EXPECT_EQ(FirstName(off), "a floor");
}

TEST_F(PalitraTest, AnEnemyWearsTheSkinOfItsKindFromTheLevelsPalette) {
    auto* manager = MakeManager({MakePalitra("a")}, nullptr);
    // Builds an enemy in two objects: the component sent with the event sits on the root, while
    // the renderer and its ColoringMesh sit on a child. The manager thus has to search below the
    // sender to find the skin.
    auto enemy = [&](const std::string& name, TypeMaterial kind) {
        engine::GameObject* root = world->CreateGameObject(name);
        root->AddComponent<EnemyRoot>();
        engine::GameObject* model = world->CreateGameObject("model");
        model->transform()->SetParent(root->transform());
        auto* skin = model->AddComponent<engine::SkinnedMeshRenderer>();
        model->AddComponent<Zentrik::ColoringMesh>()->SetTypeMaterial(kind);
        return std::pair{root, skin};
    };
    auto [early, earlySkin] = enemy("Early", TypeMaterial::ENEMY_2);
    MyUtilites::EventManager::EmitEvent(Names::DID_INIT_ENEMY, early->GetComponent<EnemyRoot>());
    EXPECT_EQ(earlySkin->sharedMesh, nullptr) << "set up before the first palette: the template's skin";

    LevelStarts();
    // A palette holds two enemy meshes for three kinds: ENEMY_0 and ENEMY_1 share the first, and
    // ENEMY_2 has the second.
    const struct {
        TypeMaterial kind;
        const char* mesh;
    } cases[] = {{TypeMaterial::ENEMY_0, "a enemy 1"},
                 {TypeMaterial::ENEMY_1, "a enemy 1"},
                 {TypeMaterial::ENEMY_2, "a enemy 2"}};
    for (const auto& c : cases) {
        auto [root, skin] = enemy("Enemy", c.kind);
        MyUtilites::EventManager::EmitEvent(Names::DID_INIT_ENEMY, root->GetComponent<EnemyRoot>());
        ASSERT_NE(skin->sharedMesh, nullptr);
        EXPECT_EQ(skin->sharedMesh->name, c.mesh);
        // Compares addresses, so a renderer that drew a copy or an older mesh would fail even with
        // equal content.
        EXPECT_EQ(&skin->drawnParts(), &skin->sharedMesh->parts) << "the worn mesh is what is drawn";
    }
    auto [none, noneSkin] = enemy("Plain", TypeMaterial::FLOOR);
    MyUtilites::EventManager::EmitEvent(Names::DID_INIT_ENEMY, none->GetComponent<EnemyRoot>());
    EXPECT_EQ(noneSkin->sharedMesh, nullptr) << "a piece kind has no skin";
    (void)manager;
}

TEST_F(PalitraTest, TheEnvironmentShowsTheStoredVariantWithItsFogAndHidesAllForAValueWithout) {
    defs.clear();
    // The position in _environment is the value that is stored, and the two fog lists run parallel
    // to it: value 0 is City with fog from 14 to 70, value 1 is Sea with fog from 8 to 40.
    zentrik_test::BuildScene(json::parse(R"({"id": "env", "name": "Environment",
        "components": [{"type": "Environment", "fields": {"_environment": [{"ref": "v0"}, {"ref": "v1"}],
                        "_fogStart": [14, 8], "_fogEnd": [70, 40]}}],
        "children": [{"id": "v0", "name": "City"}, {"id": "v1", "name": "Sea"},
                     {"name": "Stripes", "components": [{"type": "FloorPalitra"}],
                      "children": [{"name": "Stripe"}, {"name": "Other"}]}]})"),
                             registry, *world, _root.string(), defs);
    world->Step(1.0f / 60.0f);
    engine::Transform* root = world->Find("Environment")->transform();
    engine::GameObject* city = root->Find("City")->gameObject();
    engine::GameObject* sea = root->Find("Sea")->gameObject();
    engine::GameObject* stripe = root->Find("Stripes")->Find("Stripe")->gameObject();
    EXPECT_TRUE(city->activeSelf() && !sea->activeSelf()) << "variant 0 by default";
    EXPECT_FLOAT_EQ(Look().fogStartDistance, 14.0f);
    EXPECT_TRUE(stripe->activeSelf()) << "stripes shown by default";

    engine::LogCapture log;
    // The order of the cases matters. Values 5 and -1 follow value 1, so the 8 and 40 they expect
    // are its distances left in place, and the closing 0 shows that a valid value works again
    // afterwards.
    const struct {
        int value;
        bool city, sea;
        float start, end;
    } cases[] = {
        {1, false, true, 8, 40}, {5, false, false, 8, 40}, {-1, false, false, 8, 40}, {0, true, false, 14, 70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The value is stored first, and the event then makes the Environment read it. In the
        // other order it would still see the old variant.
        Modules::Saves::Saves::TypeEnvironment().SetValue(c.value);
        MyUtilites::EventManager::EmitEvent(Names::UPDATE_CONSTANTS);
        EXPECT_EQ(city->activeSelf(), c.city);
        EXPECT_EQ(sea->activeSelf(), c.sea);
        EXPECT_FLOAT_EQ(Look().fogStartDistance, c.start) << "a value without a variant keeps the fog";
        EXPECT_FLOAT_EQ(Look().fogEndDistance, c.end);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u) << "one warning for each value without a variant";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TYPE_ENVIRONMENT 5 has no variant"));

    Modules::Saves::Saves::FloorStripes().SetValue(false);
    MyUtilites::EventManager::EmitEvent(Names::UPDATE_CONSTANTS);
    EXPECT_FALSE(stripe->activeSelf());
    EXPECT_TRUE(root->Find("Stripes")->Find("Other")->gameObject()->activeSelf())
        << "only the first child is the stripes";
}

TEST_F(PalitraTest, FogListsUnlikeTheVariantsAreReportedOnceAndChangeNothing) {
    engine::LogCapture log;
    zentrik_test::BuildScene(json::parse(R"({"name": "Broken",
        "components": [{"type": "Environment", "fields": {"_environment": [{"ref": "v0"}, {"ref": "v1"}],
                        "_fogStart": [14, 8], "_fogEnd": [70]}}],
        "children": [{"id": "v0", "name": "City"}, {"id": "v1", "name": "Sea"}]})"),
                             registry, *world, _root.string(), defs);
    // Asks for variant 1, so that a component which switched in spite of the faulty lists would
    // hide City and be noticed.
    Modules::Saves::Saves::TypeEnvironment().SetValue(1);
    world->Step(1.0f / 60.0f);
    MyUtilites::EventManager::EmitEvent(Names::UPDATE_CONSTANTS);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Environment on 'Broken': _fogEnd: 1 distances for 2 variants"));
    // The first frame and the event both come after the fault is there and could each raise it
    // again; the count holds the component to one report.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(world->Find("Broken")->transform()->Find("City")->gameObject()->activeSelf())
        << "left as the file made it";
    // SetUp changes the colour of the fog but not its distances, so a default RenderSettings gives
    // the expected value.
    EXPECT_FLOAT_EQ(Look().fogEndDistance, engine::RenderSettings{}.fogEndDistance);
}

TEST_F(PalitraTest, PaletteFilesLoadWholeOrAreAnErrorNamingTheFileAndTheField) {
    Write("m/floor.json", R"({"name": "Floor", "color": [1, 0, 0, 1]})");
    Write("m/skin.json", R"({"name": "Skin", "parts": [{"mesh": "Cube", "bone": 0, "color": [0, 1, 0]}]})");
    // Plain text is enough here, because loading a palette does not decode the picture. A missing
    // file is an error, though, as one of the cases below shows.
    Write("sky/p.png", "not read here");
    const std::string good = R"({"_materialsFloor": [{"asset": "m/floor.json"}], "_materialsEnemy_2": {"asset":
        "m/skin.json"}, "_fog": [0.2, 0.3, 0.4, 1], "_spriteSkyBox": "sky/p.png"})";
    Write("palettes/good.json", good);
    std::string error;
    auto palitra = Zentrik::LoadPalitra(registry, "palettes/good.json", &error);
    ASSERT_NE(palitra, nullptr) << error;
    ASSERT_EQ(palitra->GetMaterials(TypeMaterial::FLOOR)->size(), 1u);
    EXPECT_EQ(palitra->GetMaterials(TypeMaterial::FLOOR)->front()->color(), (Color{1, 0, 0, 1}));
    // An empty list and null mean different things. WALL is a kind with a list that this file
    // leaves out, while ENEMY_0 is a kind that has no list at all and wears a mesh instead.
    EXPECT_TRUE(palitra->GetMaterials(TypeMaterial::WALL)->empty());
    EXPECT_EQ(palitra->GetMaterials(TypeMaterial::ENEMY_0), nullptr);
    // The part's colour was written with three numbers, and the alpha is filled in as 1.
    EXPECT_EQ(palitra->GetMesh(TypeMaterial::ENEMY_2)->parts.at(0).color, (Color{0, 1, 0, 1}));
    // Null covers two cases for meshes: an enemy kind that the file does not mention, and a piece
    // kind such as FLOOR, which cannot have one.
    EXPECT_EQ(palitra->GetMesh(TypeMaterial::ENEMY_0), nullptr);
    EXPECT_EQ(palitra->GetMesh(TypeMaterial::FLOOR), nullptr);
    EXPECT_EQ(palitra->FogColor(), (Color{0.2f, 0.3f, 0.4f, 1}));
    Write("palettes/plain.json", "{}");
    auto plain = Zentrik::LoadPalitra(registry, "palettes/plain.json", &error);
    ASSERT_NE(plain, nullptr) << error;
    EXPECT_TRUE(plain->FogIsBlack()) << "a palette without fog leaves the fog alone";

    // Each text holds one fault, and where is what must follow the file name in the message, down
    // to the list index for a nested field. A misspelt key counts as a fault too and is not
    // skipped.
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {R"({"_materialsFloor": [{"asset": "m/none.json"}]})", ": /_materialsFloor/0/asset: "},
        {R"({"_materialsEnemy_1": {"asset": "m/floor.json"}})", ": /_materialsEnemy_1: mesh \"m/floor.json\": "},
        {R"({"_fog": "grey"})", ": /_fog: "},
        {R"({"_spriteSkyBox": "sky/none.png"})", ": /_spriteSkyBox: the picture \"sky/none.png\" cannot be read"},
        {R"({"_materialsFlor": []})", ": /_materialsFlor: "},
        {"[1, 2]", ": expected an object"},
    };
    const std::string file = engine::AssetFileName(_root.string(), "palettes/bad.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Write("palettes/bad.json", c.text);
        // The string is not cleared between rounds, so each failed load has to replace the message
        // of the one before.
        EXPECT_EQ(Zentrik::LoadPalitra(registry, "palettes/bad.json", &error), nullptr);
        // rfind with position 0 can only match at the very start, which makes this a test for a
        // prefix; the rest of the message stays free.
        EXPECT_EQ(error.rfind(file + c.where, 0), 0u) << error;
    }
}

TEST_F(PalitraTest, AManagerWithoutUsablePalettesReportsItOnceAndLeavesEveryLevelAsItIs) {
    Write("palettes/good.json", "{}");
    Write("palettes/bad.json", R"({"_fog": 3})");
    // In the last two cases good.json loads, yet one bad entry or a bad bonus palette is enough to
    // stop the manager from painting at all.
    const struct {
        const char* fields;
        const char* error;
    } cases[] = {
        {R"({})", "PalitraManager on 'Palettes': _allPalitra: no palettes"},
        {R"({"_allPalitra": [{"asset": "palettes/good.json"}, {"asset": "palettes/bad.json"}]})",
         "PalitraManager on 'Palettes': _allPalitra/1: "},
        {R"({"_allPalitra": [{"asset": "palettes/good.json"}], "_palitraBonus": {"asset": "palettes/bad.json"}})",
         "PalitraManager on 'Palettes': _palitraBonus: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        engine::LogCapture log;
        auto roots = zentrik_test::BuildScene(
            json{{"name", "Palettes"},
                 {"components", {{{"type", "PalitraManager"}, {"fields", json::parse(c.fields)}}}}},
            registry, *world, _root.string(), defs);
        ASSERT_EQ(roots.size(), 1u);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
        engine::MeshRenderer* floor = Piece("Floor", TypeMaterial::FLOOR);
        LevelStarts();
        EXPECT_EQ(FirstName(floor), "Floor own 0");
        EXPECT_EQ(Look().fogColor, kSceneFog);
        // Both objects go before the next round. A manager left alive would make the next one a
        // duplicate, which leaves without reading its palettes and so without the expected error.
        world->DestroyImmediate(roots[0]);
        world->DestroyImmediate(floor->gameObject());
    }
}

TEST_F(PalitraTest, ASecondManagerGoesAtOnceAndTheFirstKeepsItsCycle) {
    auto* first = MakeManager({MakePalitra("a"), MakePalitra("b")}, nullptr);
    LevelStarts();
    engine::LogCapture log;
    // Added to an active object, so it wakes at once and without palettes. No error in the log
    // shows that it left before looking for them.
    world->CreateGameObject("Second")->AddComponent<PalitraManager>();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << "the duplicate reads no palettes";
    EXPECT_EQ(world->Find("Second"), nullptr);
    EXPECT_EQ(PalitraManager::Instance(), first);
    LevelStarts();
    // Two palettes and two level starts give 0. Had the second manager taken over, Instance would
    // differ and this count would have stayed at 1.
    EXPECT_EQ(first->AvailableCount(), 0) << "one draw per level, not two";
}

// The shipped palettes and levels, read with every type of the game.
class PalitraContentTest : public zentrik_test::ContentFixture {
protected:
    static json ReadAsset(const std::string& path) { return zentrik_test::ReadShippedAsset(path); }
    // The palette manager's fields in the game scene.
    static json ManagerFields() {
        // Looks at the scene's top-level objects and not at their children, so the manager has to
        // sit on a top-level object to be found.
        const json scene = ReadAsset("scenes/Game.json");
        for (const json& object : scene.at("objects"))
            for (const json& c : object.value("components", json::array()))
                if (c.at("type") == "PalitraManager") return c.at("fields");
        ADD_FAILURE() << "the game scene has no PalitraManager";
        return json::object();
    }
    // Uses EXPECT because googletest's ASSERT macros cannot be used in a function that returns a
    // value. A failed load is reported here and the null goes on to the caller.
    std::shared_ptr<const Palitra> Load(const json& ref) {
        std::string error;
        auto palitra = Zentrik::LoadPalitra(registry, ref.at("asset").get<std::string>(), &error);
        EXPECT_NE(palitra, nullptr) << error;
        return palitra;
    }
    // Every level file's pieces, with the kind each names ("" for none).
    static std::vector<std::pair<std::string, std::string>> Pieces(const json& level) {
        std::vector<std::pair<std::string, std::string>> out;
        // Builds a path for failure messages, such as "/floors/3" or "/environment/variants/1/0".
        // A piece without a kind is kept with an empty text, so that a test can point at it.
        auto add = [&](const json& list, const std::string& where) {
            for (size_t i = 0; i < list.size(); ++i)
                out.emplace_back(where + "/" + std::to_string(i), list[i].value("coloring", ""));
        };
        for (const char* key : {"floors", "walls", "props", "floorStripes"})
            if (level.contains(key)) add(level.at(key), std::string("/") + key);
        if (level.contains("environment"))
            for (size_t v = 0; v < level["environment"]["variants"].size(); ++v)
                add(level["environment"]["variants"][v], "/environment/variants/" + std::to_string(v));
        return out;
    }
};

TEST_F(PalitraContentTest, TheGameHasThreeDifferentPalettesAndABonusOneForEveryKindItsLevelsUse) {
    const json fields = ManagerFields();
    ASSERT_GE(fields.at("_allPalitra").size(), 3u);
    std::vector<std::shared_ptr<const Palitra>> palettes;
    for (const json& ref : fields.at("_allPalitra")) palettes.push_back(Load(ref));
    // The bonus palette joins the list, so the loop below holds it to the same rules as the
    // ordinary ones.
    palettes.push_back(Load(fields.at("_palitraBonus")));
    std::set<std::string> kinds;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZENTRIK_ASSETS_DIR) + "/levels"))
        if (entry.path().extension() == ".json") {
            const json level = ReadAsset("levels/" + entry.path().filename().string());
            // JSON files in the directory that do not declare the level format are passed over.
            if (level.value("format", "") == "level")
                for (const auto& [where, kind] : Pieces(level)) kinds.insert(kind);
        }
    ASSERT_FALSE(kinds.empty());
    std::set<std::string> fogs, floors;
    // Levels name a kind as text. The registry's table turns it into the enum value, so a misspelt
    // kind in a level fails the lookup below.
    const engine::EnumInfo* names = registry.FindEnum(typeid(TypeMaterial));
    ASSERT_NE(names, nullptr);
    for (const auto& palitra : palettes) {
        ASSERT_NE(palitra, nullptr);
        EXPECT_FALSE(palitra->FogIsBlack());
        EXPECT_FALSE(palitra->SpriteSkyBox().empty());
        // The colour becomes text so that it can go into a set. Alpha is left out, so two fogs
        // that differ in alpha alone count as the same.
        fogs.insert(
            json(std::vector<float>{palitra->FogColor().r, palitra->FogColor().g, palitra->FogColor().b}).dump());
        floors.insert(palitra->GetMaterials(TypeMaterial::FLOOR)->at(0)->path());
        // Every piece of every level is one material slot, and its kind has one material in every palette.
        for (const std::string& kind : kinds) {
            SCOPED_TRACE(kind);
            ASSERT_TRUE(names->values.count(kind));
            const MaterialList* list = palitra->GetMaterials(static_cast<TypeMaterial>(names->values.at(kind)));
            ASSERT_NE(list, nullptr);
            // The count has to be exactly one, because the manager leaves a renderer alone when
            // the list and its slots differ in number.
            EXPECT_EQ(list->size(), 1u);
        }
        for (TypeMaterial enemy : {TypeMaterial::ENEMY_0, TypeMaterial::ENEMY_2})
            EXPECT_EQ(palitra->GetMesh(enemy)->parts.size(), 11u) << "a skin for the humanoid's eleven bones";
    }
    // A set drops duplicates, so equal sizes mean that no two palettes share a fog, and likewise
    // for the floors below.
    EXPECT_EQ(fogs.size(), palettes.size());
    EXPECT_EQ(floors.size(), palettes.size());
}

TEST_F(PalitraContentTest, EveryPieceOfEveryLevelIsColouredAndEveryLevelHasTwoEnvironmentsAndStripes) {
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZENTRIK_ASSETS_DIR) + "/levels")) {
        if (entry.path().extension() != ".json") continue;
        const json level = ReadAsset("levels/" + entry.path().filename().string());
        if (level.value("format", "") != "level") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++levels;
        for (const auto& [where, kind] : Pieces(level)) EXPECT_NE(kind, "") << where;
        ASSERT_TRUE(level.contains("environment"));
        EXPECT_EQ(level["environment"]["variants"].size(), 2u) << "the debug page switches between two";
        EXPECT_FALSE(level.value("floorStripes", json::array()).empty());
    }
    // Without this lower bound an empty directory, or files that no longer declare the format,
    // would let the loop pass without checking a level.
    EXPECT_GE(levels, 10);
}

// A shipped level played under the game's palettes: its pieces, decorations and enemies in the palette drawn.
TEST_F(PalitraContentTest, AShippedLevelsPiecesAndEnemiesWearThePaletteItIsGiven) {
    const json fields = ManagerFields();
    std::vector<std::shared_ptr<const Palitra>> palettes;
    for (const json& ref : fields.at("_allPalitra")) palettes.push_back(Load(ref));
    // The manager is in place before the level is built, and it is inactive until its palettes are
    // set, because the level's start in the frame below is what makes it draw.
    engine::GameObject* holder = world->CreateGameObject("PalitraManager");
    holder->SetActive(false);
    auto* manager = holder->AddComponent<PalitraManager>();
    manager->SetPalitras(palettes, Load(fields.at("_palitraBonus")));
    holder->SetActive(true);

    std::string error;
    auto def = engine::LoadTemplateFile(ZENTRIK_ASSETS_DIR, "levels/Docks_02.json", registry,
                                        engine::TreeKind::Template, error);
    ASSERT_TRUE(def) << error;
    engine::GameObject* root = engine::Instantiate(*def, *world, {}, &error);
    ASSERT_TRUE(root) << error;
    world->Step(1.0f / 60.0f);
    const Palitra* palitra = manager->CurrentPalitra();
    ASSERT_NE(palitra, nullptr) << "the level's start drew a palette";

    int coloured = 0;
    // The argument true takes in inactive objects, such as the environment variant that is hidden.
    // They must be painted as well, or switching variants would show plain pieces.
    for (Coloring* coloring : root->GetComponentsInChildren<Coloring>(true)) {
        const MaterialList* list = palitra->GetMaterials(coloring->TypeMaterialOf());
        ASSERT_NE(list, nullptr);
        // The lists hold shared pointers, so equality means the very material objects of the
        // palette and not just equal names.
        EXPECT_EQ(coloring->GetComponent<engine::Renderer>()->sharedMaterials(), *list)
            << coloring->gameObject()->name();
        ++coloured;
    }
    EXPECT_GT(coloured, 20) << "pieces, decorations and stripes";

    int enemies = 0;
    // The list of puppets is static and can hold empty entries, which are passed over.
    for (const auto& enemy : Zentrik::EnemyPuppet::EnemyPuppets()) {
        if (!enemy) continue;
        auto* skin = enemy->gameObject()->GetComponentInChildren<Zentrik::ColoringMesh>(true);
        ASSERT_NE(skin, nullptr) << enemy->gameObject()->name();
        auto* renderer = skin->GetComponent<engine::SkinnedMeshRenderer>();
        // Compares the mesh objects themselves: the renderer must hold the palette's own mesh for
        // the kind that its ColoringMesh names.
        EXPECT_EQ(renderer->sharedMesh, palitra->GetMesh(skin->TypeMaterialOf())) << enemy->gameObject()->name();
        ++enemies;
    }
    EXPECT_GT(enemies, 0) << "the stations spawn after the level drew its palette";
    // With nothing stored the value is 0, so the first variant is the one shown.
    EXPECT_TRUE(root->transform()->Find("Environment")->GetChild(0)->gameObject()->activeSelf());
}

} // namespace
