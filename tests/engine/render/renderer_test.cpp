/*
 * Checks what renderers draw with: materials shared through their files or copied per renderer,
 * and skins made of rigid parts that follow bones. Most tests write small JSON files to a
 * temporary asset folder, parse a template that names them, instantiate it and inspect the
 * components. Loading one path twice must give the same object, which is what makes sharing work.
 * Bad files are tried both through a template and by loading them directly, since the two ways may
 * report the failure differently.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../content_fixture.h"
#include "engine/assets/template.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"

using namespace engine;
using content_test::TempAssets;

namespace {

class RenderMaterialTest : public ::testing::Test {
protected:
    // The types must be registered before a template can name them, and the assets path set before
    // Material::Load or SkinnedMesh::Load is given a relative path.
    void SetUp() override {
        RegisterEngineTypes(registry);
        assets.Write("materials/enemy.json", R"({"name": "Enemy", "color": [1, 0, 0], "texture": "textures/skin.png",
            "textureOffset": [0.25, 0.5], "floats": {"_Hit": 0.5}})");
        Application::SetAssetsPath(assets.root());
    }
    // The assets path is application-wide state and would otherwise reach later tests. This runs
    // before the fixture's members are destroyed, so the world outlives the reset.
    void TearDown() override { Application::ResetForTests(); }

    // Content errors come back as a null result with the reason in error. Text that is not JSON at
    // all makes nlohmann::json::parse throw instead, so the templates given here must be well
    // formed.
    std::shared_ptr<const TemplateDef> Parse(const std::string& text, std::string& error) {
        return ParseTemplate(nlohmann::json::parse(text), "crowd.json", registry, TreeKind::Template, error,
                             assets.root());
    }

    // Members are destroyed in reverse order: the world goes first, while the registry and the
    // asset folder still exist.
    TempAssets assets;
    Registry registry;
    World world;
};

TEST_F(RenderMaterialTest, SharedByFileAndCopiedPerRenderer) {
    std::string error;
    auto def = Parse(R"({"objects": [{"name": "Crowd", "children": [
        {"name": "A", "components": [{"type": "MeshFilter", "fields": {"mesh": "Capsule"}},
            {"type": "MeshRenderer", "fields": {"_materials": [{"asset": "materials/enemy.json"}]}}]},
        {"name": "B", "components": [{"type": "SkinnedMeshRenderer",
            "fields": {"_materials": [{"asset": "materials/enemy.json"}, null], "sortingOrder": 3}}]}]}]})",
                     error);
    ASSERT_TRUE(def) << error;
    GameObject* crowd = Instantiate(*def, world);
    ASSERT_TRUE(crowd);
    // Renderer is the common base, so this finds both the MeshRenderer on A and the
    // SkinnedMeshRenderer on B, in child order.
    auto renderers = crowd->GetComponentsInChildren<Renderer>();
    ASSERT_EQ(renderers.size(), 2u);
    Renderer* a = renderers[0];
    Renderer* b = renderers[1];
    EXPECT_EQ(crowd->transform()->GetChild(0)->gameObject()->GetComponent<MeshFilter>()->primitive(),
              PrimitiveType::Capsule);
    EXPECT_EQ(b->materialCount(), 2);
    EXPECT_EQ(b->sortingOrder, 3);

    // One file, one material: what the file says, held by both.
    std::shared_ptr<Material> shared = a->sharedMaterial();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared, b->sharedMaterial());
    EXPECT_EQ(shared->name(), "Enemy");
    EXPECT_EQ(shared->path(), "materials/enemy.json");
    EXPECT_EQ(shared->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(shared->mainTexture(), "textures/skin.png");
    EXPECT_EQ(shared->mainTextureOffset(), Vector2(0.25f, 0.5f));
    EXPECT_EQ(shared->mainTextureScale(), Vector2(1.0f));
    EXPECT_FLOAT_EQ(shared->GetFloat("_Hit"), 0.5f);
    EXPECT_TRUE(shared->HasProperty("_Hit"));
    EXPECT_FALSE(shared->HasProperty("_Other"));
    // Loading by path gives the very object the template put in the renderers, so a change made to
    // it would show on both.
    EXPECT_EQ(Material::Load("materials/enemy.json"), shared);

    // A renderer's own copy changes that renderer only, and stays its own.
    std::shared_ptr<Material> own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name(), "Enemy (Instance)");
    own->SetFloat("_Hit", 1.0f);
    own->SetTextureOffset(Material::kMainTexture, {0.75f, 0});
    EXPECT_FLOAT_EQ(shared->GetFloat("_Hit"), 0.5f);
    EXPECT_EQ(shared->mainTextureOffset(), Vector2(0.25f, 0.5f));
    EXPECT_EQ(b->sharedMaterial(), shared);
    // Asking again returns the copy made the first time, with its changes, and not a new one.
    EXPECT_EQ(a->material(), own);

    // Every slot gets a copy, an empty one a plain material; assigning shared materials drops the copies.
    auto copies = b->materials();
    // The null in the template still takes up a slot, so there are two copies.
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], shared);
    ASSERT_TRUE(copies[1]);
    EXPECT_EQ(b->materials(), copies);
    // The list also sets the number of slots, here one instead of two. The next call to material()
    // has to make a new copy, since the earlier ones are gone.
    b->SetSharedMaterials({shared});
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_NE(b->material(), shared);
}

TEST_F(RenderMaterialTest, BadMaterialFilesAreNamed) {
    // A colour of two numbers is too short, and the error must name both the file and the key at
    // fault.
    assets.Write("materials/broken.json", R"({"color": [1, 0], "floats": {"_Hit": 0}})");
    std::string error;
    auto def = Parse(R"({"objects": [{"name": "Box", "components": [
        {"type": "MeshRenderer", "fields": {"_materials": [{"asset": "materials/broken.json"}]}}]}]})",
                     error);
    EXPECT_FALSE(def);
    EXPECT_NE(error.find("materials/broken.json"), std::string::npos) << error;
    EXPECT_NE(error.find("\"color\""), std::string::npos) << error;

    def = Parse(R"({"objects": [{"name": "Box", "components": [
        {"type": "MeshRenderer", "fields": {"_materials": [{"asset": "materials/missing.json"}]}}]}]})",
                error);
    EXPECT_FALSE(def);
    EXPECT_NE(error.find("materials/missing.json"), std::string::npos) << error;

    // Loaded at run time, a bad file logs and still gives a material to draw with.
    LogCapture log;
    auto plain = Material::Load("materials/broken.json");
    ASSERT_TRUE(plain);
    // White is the default colour; nothing of the broken \"color\" entry is kept. A template
    // naming the same file fails instead, as shown above.
    EXPECT_EQ(plain->color(), (Color{1, 1, 1, 1}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "materials/broken.json"));
}

TEST(RenderSkinTest, RigidPartsFollowTheirBones) {
    World world;
    GameObject* figure = world.CreateGameObject("Figure");
    GameObject* pelvis = world.CreateGameObject("pelvis", figure->transform());
    GameObject* chest = world.CreateGameObject("chest", pelvis->transform());
    pelvis->transform()->SetLocalPosition({0, 1, 0});
    chest->transform()->SetLocalPosition({0, 0.3f, 0});
    auto* skin = figure->AddComponent<SkinnedMeshRenderer>();
    skin->bones = {pelvis, chest};
    skin->rootBone = pelvis;
    MeshPart torso;
    torso.mesh = "Cube";
    // An index into bones, so 1 means the chest.
    torso.bone = 1;
    torso.position = {0, 0.1f, 0};
    torso.scale = {0.4f, 0.3f, 0.2f};
    skin->parts = {torso};

    // With w = 1 the part's origin picks up the translation, giving its place in the world. The
    // checks that use w = 0 drop the translation and give a turned and scaled axis.
    auto at = [&](int part) { return Vector3(skin->GetPartMatrix(part) * Vector4(0, 0, 0, 1)); };
    // The heights add up along the chain: pelvis 1, chest 0.3 and the part's own 0.1 make 1.4.
    EXPECT_LT(glm::length(at(0) - Vector3(0, 1.4f, 0)), 1e-5f);
    // Turning the chest turns and carries the part; the pelvis bone alone does not move it off the chest.
    chest->transform()->SetLocalEulerAngles({0, 0, 90});
    // A quarter turn about Z takes the part's offset (0, 0.1) to (-0.1, 0), measured from the
    // chest at y = 1.3. The part's x axis then points up, with its scale of 0.4 as its length.
    EXPECT_LT(glm::length(at(0) - Vector3(-0.1f, 1.3f, 0)), 1e-5f);
    EXPECT_LT(glm::length(Vector3(skin->GetPartMatrix(0) * Vector4(1, 0, 0, 0)) - Vector3(0, 0.4f, 0)), 1e-5f);

    // A destroyed bone leaves the part on the renderer's own object.
    world.DestroyImmediate(chest);
    // The destroyed chest reads as null here although its slot in bones was not cleared by hand.
    // The part then keeps its offset of 0.1 from the figure, which stands at the origin.
    EXPECT_EQ(skin->GetBone(1), nullptr);
    EXPECT_LT(glm::length(at(0) - Vector3(0, 0.1f, 0)), 1e-5f);
    // An index past the last part gives the identity matrix.
    EXPECT_EQ(skin->GetPartMatrix(5), Matrix4x4(1.0f));
}

// A shared skin: its parts (with their vertex colours) are drawn in place of the renderer's own, and a renderer
// changes its look by wearing another; a bad mesh file fails the template that names it, naming the file.
TEST_F(RenderMaterialTest, ARendererWearsASharedSkinAndDrawsItsParts) {
    // The second part leaves out mesh, position, scale and colour, to show their defaults; bone
    // has none and must be given.
    assets.Write("skins/blue.json", R"({"name": "Blue", "parts": [
        {"mesh": "Capsule", "bone": 0, "position": [0, 0.5, 0], "scale": [1, 2, 1], "color": [0, 0, 1]},
        {"bone": 0, "rotation": [0, 0, 90]}]})");
    std::string error;
    // The renderer has one part of its own and the skin has two, so the count tells which list is
    // drawn. Its only bone is the figure itself, at the origin.
    auto def = Parse(R"({"objects": [{"id": "f", "name": "Figure", "components": [{"type": "SkinnedMeshRenderer",
        "fields": {"parts": [{"mesh": "Cube", "bone": 0}], "bones": [{"ref": "f"}],
                   "sharedMesh": {"asset": "skins/blue.json"}}}]}]})",
                     error);
    ASSERT_TRUE(def) << error;
    GameObject* figure = Instantiate(*def, world);
    ASSERT_TRUE(figure);
    auto* skin = figure->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(skin->sharedMesh);
    EXPECT_EQ(skin->sharedMesh, SkinnedMesh::Load("skins/blue.json")) << "one file, one mesh";
    const std::vector<MeshPart>& drawn = skin->drawnParts();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].mesh, "Capsule");
    EXPECT_EQ(drawn[0].color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(drawn[1].mesh, "Cube") << "a part's mesh is a cube unless named";
    EXPECT_EQ(drawn[1].color, (Color{1, 1, 1, 1})) << "and white";
    EXPECT_LT(glm::length(Vector3(skin->GetPartMatrix(0) * Vector4(0, 0, 0, 1)) - Vector3(0, 0.5f, 0)), 1e-5f)
        << "posed as the worn mesh says";
    // A quarter turn about Z takes the x axis to y, and the length stays 1 because scale defaults
    // to 1.
    EXPECT_LT(glm::length(Vector3(skin->GetPartMatrix(1) * Vector4(1, 0, 0, 0)) - Vector3(0, 1, 0)), 1e-5f);
    skin->sharedMesh.reset();
    ASSERT_EQ(skin->drawnParts().size(), 1u) << "without one, its own parts";

    // Each message names the place inside the file, such as /parts/0 for the first part, besides
    // the key at fault.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {{R"({"parts": [{"mesh": "Cube"}]})", "/parts/0: \"bone\" is missing"},
                 {R"({"parts": [{"bone": 0, "color": [1]}]})", "/parts/0: \"color\""},
                 {R"({"parts": [{"bone": -1}]})", "/parts/0: \"bone\""},
                 {R"({"skin": []})", "unknown key \"skin\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each round writes new text to the same path and expects the message for that text, so a
        // failed load must not be remembered.
        assets.Write("skins/bad.json", c.text);
        def = Parse(R"({"objects": [{"name": "F", "components": [{"type": "SkinnedMeshRenderer",
            "fields": {"sharedMesh": {"asset": "skins/bad.json"}}}]}]})",
                    error);
        EXPECT_FALSE(def);
        EXPECT_NE(error.find("skins/bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Loaded directly, a bad skin gives null and fills error, unlike Material::Load above,
        // which gives a plain material.
        EXPECT_EQ(SkinnedMesh::Load("skins/bad.json", {}, &error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

} // namespace
