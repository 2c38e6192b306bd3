/*
 * Checks the humanoid clips, figure template and controller on disk against one skeleton table
 * held in code. The fixture builds that skeleton under `_dummy` and records each bone's path; clip
 * curves may name only those paths, and the template must have exactly the same set. The last test
 * then plays the controller on the built skeleton, stepping the world and judging poses by where
 * bone segments point. Its stages share one animator, so each begins in the state the stage before
 * left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/assets/asset_file.h"
#include "engine/runtime/world.h"

using namespace engine;

namespace {

// One row of the skeleton table. A parent has to stand above its children, because SetUp looks it
// up among the bones already made.
struct BoneDef {
    const char* name;
    const char* parent; // "" for the figure's root
    Vector3 position;   // joint pivot, relative to the parent bone
};

// The humanoid skeleton under `_dummy`: bone origins at the joint pivots, rest rotations identity.
constexpr BoneDef kSkeleton[] = {
    {"pelvis", "", {0.0f, 1.0f, 0.0f}},
    {"chest", "pelvis", {0.0f, 0.10f, 0.0f}},
    {"head", "chest", {0.0f, 0.40f, 0.0f}},
    {"upper_arm_l", "chest", {0.24f, 0.36f, 0.0f}},
    {"forearm_l", "upper_arm_l", {0.0f, -0.30f, 0.0f}},
    {"upper_arm_r", "chest", {-0.24f, 0.36f, 0.0f}},
    {"forearm_r", "upper_arm_r", {0.0f, -0.30f, 0.0f}},
    {"thigh_l", "pelvis", {0.10f, -0.08f, 0.0f}},
    {"shin_l", "thigh_l", {0.0f, -0.44f, 0.0f}},
    {"thigh_r", "pelvis", {-0.10f, -0.08f, 0.0f}},
    {"shin_r", "thigh_r", {0.0f, -0.44f, 0.0f}},
};

// Ends in a slash because file names are appended to it directly.
const std::string kFolder = "anim/humanoid/";

class AnimHumanoidTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationSystem::Of(world)->SetAssetsRoot(ZENTRIK_ASSETS_DIR);
        dummy = world.CreateGameObject("_dummy");
        // The empty entry stands for `_dummy` itself, so a bone without a parent gets a path with
        // no leading slash: "pelvis", then "pelvis/chest", then "pelvis/chest/head".
        std::map<std::string, std::string> paths{{"", ""}};
        for (const BoneDef& b : kSkeleton) {
            // at() throws if a row names a parent that has not been created yet.
            Transform* parent = *b.parent ? bones.at(b.parent) : dummy->transform();
            GameObject* bone = world.CreateGameObject(b.name, parent);
            bone->transform()->SetLocalPosition(b.position);
            bones[b.name] = bone->transform();
            paths[b.name] = paths.at(b.parent).empty() ? b.name : paths.at(b.parent) + "/" + b.name;
            bonePaths.insert(paths[b.name]);
        }
    }

    // Where the bone's segment points (its local down axis) in the figure's space.
    Vector3 Down(const char* bone) const {
        // Subtracting the bone's own origin leaves a pure direction, so a moving pelvis does not
        // affect it. At rest it is (0, -1, 0); with the thigh swung forward by an angle, z is the
        // sine of that angle.
        return dummy->transform()->InverseTransformPoint(bones.at(bone)->TransformPoint({0, -1, 0})) -
               dummy->transform()->InverseTransformPoint(bones.at(bone)->position());
    }
    Vector3 Up(const char* bone) const { return -Down(bone); }

    World world;
    GameObject* dummy = nullptr;
    // Keyed by bare name, not by path, so bone names must be unique in the table.
    std::map<std::string, Transform*> bones;
    std::set<std::string> bonePaths;
};

TEST_F(AnimHumanoidTest, EveryClipLoadsAndAnimatesOnlyBonesOfTheSkeleton) {
    AnimationSystem* system = AnimationSystem::Of(world);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZENTRIK_ASSETS_DIR) + "/" + kFolder)) {
        const std::string file = entry.path().filename().string();
        // The folder also holds the controller, which is not a clip.
        if (!file.ends_with(".clip.json")) continue;
        std::string error;
        auto clip = system->LoadClip(kFolder + file, error);
        ASSERT_TRUE(clip) << error;
        names.insert(clip->name);
        EXPECT_FALSE(clip->curves.empty()) << file;
        for (const ClipCurve& curve : clip->curves)
            EXPECT_TRUE(bonePaths.contains(curve.path)) << file << " animates \"" << curve.path << "\"";
    }
    // Set equality fails on a missing clip as well as on an extra one, so a new clip in the folder
    // must be listed here too.
    EXPECT_EQ(names, (std::set<std::string>{"idle", "walk", "run", "shoot", "hit", "getting_up", "fly"}));
}

// Collects the paths of every object below node, as the animator names them.
void CollectPaths(const nlohmann::json& node, const std::string& prefix, std::set<std::string>& out) {
    // A node without "children" yields an empty array, which ends the recursion.
    for (const nlohmann::json& child : node.value("children", nlohmann::json::array())) {
        // The starting node's own name is left out, so paths begin below it, as they do in
        // bonePaths.
        const std::string path = prefix.empty() ? child.value("name", "") : prefix + "/" + child.value("name", "");
        out.insert(path);
        CollectPaths(child, path, out);
    }
}

TEST_F(AnimHumanoidTest, TheFigureTemplateHasTheSkeletonTheClipsAnimate) {
    nlohmann::json figure;
    std::string error;
    ASSERT_TRUE(ReadJsonFile(std::string(ZENTRIK_ASSETS_DIR) + "/figures/humanoid.json", figure, error)) << error;
    const nlohmann::json& root = figure.at("objects").at(0);
    // Hides the fixture's member of the same name: this one points into the parsed JSON, which
    // must outlive it. Only direct children of the root object are searched.
    const nlohmann::json* dummy = nullptr;
    if (root.contains("children"))
        for (const nlohmann::json& child : root["children"])
            if (child.value("name", "") == "_dummy") dummy = &child;
    ASSERT_TRUE(dummy) << "the figure has no _dummy";
    std::set<std::string> paths;
    CollectPaths(*dummy, "", paths);
    EXPECT_EQ(paths, bonePaths);
}

TEST_F(AnimHumanoidTest, ControllerHasTheGameParametersAndDrivesTheSkeleton) {
    auto* animator = dummy->AddComponent<Animator>();
    animator->controller = AssetRef{kFolder + "humanoid.controller.json"};
    const AnimatorController* controller = animator->runtimeController();
    ASSERT_TRUE(controller);
    const std::map<std::string, AnimatorParameterType> expected{
        {"Shoot", AnimatorParameterType::Trigger},     {"hit", AnimatorParameterType::Trigger},
        {"gettingUp", AnimatorParameterType::Trigger}, {"walk", AnimatorParameterType::Bool},
        {"Run", AnimatorParameterType::Bool},          {"Fly", AnimatorParameterType::Bool}};
    for (const auto& [name, type] : expected) {
        const int index = controller->FindParameter(name);
        // A negative index means the parameter is absent; the assertion stops the test before it
        // is used as a subscript.
        ASSERT_GE(index, 0) << name;
        EXPECT_EQ(controller->parameters[index].type, type) << name;
    }

    // A power of two, so steps add up exactly in floating point: 64 of them make one second.
    const float dt = 1.0f / 64.0f;
    world.Step(dt);
    EXPECT_EQ(animator->CurrentClipName(), "idle");
    EXPECT_NEAR(bones.at("pelvis")->localPosition().y, 1.0f, 1e-5f);

    // Walking swings the left thigh forward and back by about 25 degrees (sin 25 = 0.42).
    animator->SetBool("walk", true);
    // Both extremes start at zero and are gathered over 128 steps, two seconds of walking. The
    // tolerance accepts peaks between about 23 and 27 degrees.
    float forward = 0.0f, back = 0.0f;
    for (int i = 0; i < 128; ++i) {
        world.Step(dt);
        forward = std::max(forward, Down("thigh_l").z);
        back = std::min(back, Down("thigh_l").z);
    }
    EXPECT_EQ(animator->CurrentClipName(), "walk");
    EXPECT_NEAR(forward, 0.42f, 0.03f);
    EXPECT_NEAR(back, -0.42f, 0.03f);

    // Shooting raises the right arm forward, then the figure goes back to its idle-and-walk cycle.
    animator->SetBool("walk", false);
    // The walk flag is cleared first, so that the figure settles in idle rather than walk once the
    // shot is over.
    animator->SetTrigger("Shoot");
    for (int i = 0; i < 16; ++i) world.Step(dt);
    EXPECT_EQ(animator->CurrentClipName(), "shoot");
    // A quarter of a second in, the arm must be within about 18 degrees of straight ahead, since
    // cos 18 is about 0.95.
    EXPECT_GT(Down("upper_arm_r").z, 0.95f);
    for (int i = 0; i < 48; ++i) world.Step(dt);
    EXPECT_EQ(animator->CurrentClipName(), "idle");

    // Getting up starts lying on the back (body along -z, low) and ends standing.
    animator->SetTrigger("gettingUp");
    // One step only, so the pose is checked while the clip is still at its beginning.
    world.Step(dt);
    EXPECT_EQ(animator->CurrentClipName(), "getting_up");
    EXPECT_LT(Up("pelvis").z, -0.99f);
    EXPECT_LT(bones.at("pelvis")->localPosition().y, 0.2f);
    for (int i = 0; i < 128; ++i) world.Step(dt);
    EXPECT_EQ(animator->CurrentClipName(), "idle");
    EXPECT_GT(Up("pelvis").y, 0.999f);
    EXPECT_NEAR(bones.at("pelvis")->localPosition().y, 1.0f, 1e-4f);

    // Flying spreads the arms sideways: the left one out to +x, the right one to -x.
    animator->SetBool("Fly", true);
    for (int i = 0; i < 64; ++i) world.Step(dt);
    EXPECT_EQ(animator->CurrentClipName(), "fly");
    EXPECT_GT(Down("upper_arm_l").x, 0.95f);
    EXPECT_LT(Down("upper_arm_r").x, -0.95f);
}

} // namespace
