/*
 * Checks what decides whether two colliders meet: the layer table and its file, ignored collider
 * pairs, and the layer matrix, along with bodies and joints built from a JSON template. The layer
 * table is shared state reached through static calls, so the file test resets it before and after
 * its own loads. The scene tests change a filter, step the world and read the positions, since a
 * filter shows itself in whether a body rests at its height or sinks through.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "tests/engine/physics/physics_scene.h"

namespace physics_test {
namespace {

class PhysicsFiltering : public PhysicsScene {};

TEST_F(PhysicsFiltering, ProjectLayersAreNamed) {
    const char* names[] = {"ENEMY",  "DEAD",      "HOSTAGE",         "FLOOR",    "BULLET",
                           "PLAYER", "DESTROYED", "DECALE_COLLIDER", "NOTBULLET"};
    for (const char* name : names) {
        int layer = LayerMask::NameToLayer(name);
        // Asserted first because the reverse lookup below needs a valid index.
        ASSERT_GE(layer, 0) << name;
        EXPECT_EQ(LayerMask::LayerToName(layer), name);
    }
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    // Lookups that fail return a marker and do not throw: -1 for an unknown name and an empty name
    // for an index out of range.
    EXPECT_EQ(LayerMask::NameToLayer("nothing"), -1);
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // An unknown name adds no bit to the mask, so the result equals that of the two known layers
    // alone.
    EXPECT_EQ(LayerMask::GetMask({"ENEMY", "DEAD", "nothing"}),
              (1 << LayerMask::NameToLayer("ENEMY")) | (1 << LayerMask::NameToLayer("DEAD")));
    for (const char* tag : {"Water", "Bean", "LEVEL", "FINISH"}) EXPECT_TRUE(PhysicsLayers::IsTag(tag)) << tag;
}

TEST(PhysicsLayersFile, FaultsNameTheFileAndTheField) {
    struct Case {
        const char* text;
        // Text that the error message must contain, written as a slash path with indices from
        // zero: "/layers/1/name" is the name of the second layer.
        const char* field;
    };
    // The two duplicate cases define a valid "A" before the fault. If Load applied entries as it
    // read them, "A" would be left in the table and the check after each refusal would find it.
    const Case cases[] = {
        {"[]", "/"},
        {R"({"layers": 3})", "/layers"},
        {R"({"layers": [{"index": 40, "name": "X"}]})", "/layers/0/index"},
        {R"({"layers": [{"index": 8, "name": ""}]})", "/layers/0/name"},
        {R"({"layers": [{"index": 8, "name": "A"}, {"index": 8, "name": "B"}]})", "/layers/1/index"},
        {R"({"layers": [{"index": 8, "name": "A"}, {"index": 9, "name": "A"}]})", "/layers/1/name"},
        {R"({"layers": [], "ignoredCollisions": [["Default", "Nope"]]})", "/ignoredCollisions/0/1"},
        {R"({"layers": [], "ignoredCollisions": [["Default"]]})", "/ignoredCollisions/0"},
        {R"({"layers": [], "tags": [1]})", "/tags/0"},
        {R"({"layers": [], "colour": 1})", "/colour"},
        {"{not json", ""},
    };
    std::string path = (std::filesystem::temp_directory_path() / "zentrik_layers_test.json").string();
    PhysicsLayers::ResetForTests();
    for (const auto& c : cases) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before Load opens the file.
        std::ofstream(path) << c.text;
        try {
            PhysicsLayers::Load(path);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(c.field), std::string::npos) << message;
        }
        // A refused file changes nothing.
        EXPECT_EQ(LayerMask::NameToLayer("A"), -1);
    }
    std::ofstream(path) << R"({"layers": [{"index": 8, "name": "A"}, {"index": 9, "name": "B"}],
                               "ignoredCollisions": [["A", "B"]]})";
    PhysicsLayers::Load(path);
    EXPECT_EQ(LayerMask::NameToLayer("B"), 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    // The pair is listed once in the file, as A and B, but has to be ignored in both orders. Layer
    // 8 still collides with itself.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    std::remove(path.c_str());
    // The table outlives this test, so the layers A and B must not remain for the tests that
    // follow.
    PhysicsLayers::ResetForTests();
}

TEST_F(PhysicsFiltering, IgnoredPairsPassThroughEachOtherUntilRestored) {
    BoxCollider* floor = Floor();
    Rigidbody* ghost = Ball("ghost", Vector3(0, 0.5f, 0));
    // The control: it lies on the same floor at the same height, and shows that only the named
    // pair is ignored and not the whole floor.
    Rigidbody* solid = Ball("solid", Vector3(3, 0.5f, 0));
    auto* ghostCollider = ghost->GetComponent<SphereCollider>();
    Physics::IgnoreCollision(ghostCollider, floor);
    // Asked with the arguments swapped, because an ignored pair has no order.
    EXPECT_TRUE(Physics::GetIgnoreCollision(floor, ghostCollider));
    // 60 steps of 0.01 s let the ghost fall freely by about 1.8, from 0.5 to well below the -0.5
    // checked next.
    Steps(60);
    EXPECT_LT(ghost->position().y, -0.5f);
    EXPECT_NEAR(solid->position().y, 0.5f, 0.02f);

    // Restored while inside the floor: it is pushed out again, then rests.
    ghost->SetPosition(Vector3(0, 0.45f, 0));
    // Clears the speed gained in the fall, which would otherwise carry the ghost on downwards.
    // From 0.45 it has only 0.05 to be pushed back up.
    ghost->SetVelocity(Vector3(0));
    Physics::IgnoreCollision(ghostCollider, floor, false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(floor, ghostCollider));
    Steps(60);
    EXPECT_NEAR(ghost->position().y, 0.5f, 0.03f);

    // Ignoring a pair at rest drops it from the next step on.
    Physics::IgnoreCollision(solid->GetComponent<SphereCollider>(), floor);
    Steps(60);
    EXPECT_LT(solid->position().y, -0.5f);
}

TEST_F(PhysicsFiltering, LayerMatrixSwitchedAtRunTime) {
    int enemy = Layer("ENEMY");
    Floor();
    Rigidbody* lower = Box("lower", Vector3(0, 0.5f, 0), Vector3(1.0f), 1.0f, "ENEMY");
    // Stacked exactly on the lower box, whose top is at y = 1, so it rests at 1.5 for as long as
    // the two collide.
    Rigidbody* upper = Box("upper", Vector3(0, 1.5f, 0), Vector3(1.0f), 1.0f, "ENEMY");
    Steps(30);
    EXPECT_NEAR(upper->position().y, 1.5f, 0.03f);
    // Enemies stop colliding with each other from the next step: the upper one sinks through the lower.
    Physics::IgnoreLayerCollision(enemy, enemy);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(enemy, enemy));
    Steps(80);
    // Both boxes end at 0.5, inside each other: the matrix entry covers ENEMY against ENEMY only,
    // and the floor still holds them both.
    EXPECT_NEAR(upper->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(lower->position().y, 0.5f, 0.05f);
    // Switched back, the overlapping pair is pushed apart again.
    Physics::IgnoreLayerCollision(enemy, enemy, false);
    Steps(120);
    // The boxes may part sideways or upwards, so the x and y offsets are added. Two boxes of size
    // 1 that no longer overlap are about 1 apart along one axis.
    EXPECT_GT(
        std::fabs(upper->position().x - lower->position().x) + std::fabs(upper->position().y - lower->position().y),
        0.9f);

    // A body moved to a layer that ignores the floor falls through it.
    Physics::IgnoreLayerCollision(Layer("DEAD"), Layer("FLOOR"));
    lower->gameObject()->SetLayer(Layer("DEAD"));
    Steps(80);
    EXPECT_LT(lower->position().y, -0.5f);
}

TEST_F(PhysicsFiltering, TemplatesBuildBodiesCollidersAndJoints) {
    Registry registry;
    RegisterEngineTypes(registry);
    // The hinge names the body of the parent object by its id, so references must resolve across
    // objects. The bulb sits 1 below the lamp and its anchor is 1 above the bulb, which puts the
    // pivot at the lamp's own position.
    const char* text = R"({"objects": [
        {"id": "root", "name": "Lamp", "layer": 8, "components": [
            {"type": "Rigidbody", "id": "rootBody", "fields": {"mass": 3, "isKinematic": true}},
            {"type": "BoxCollider", "fields": {"size": [1, 0.2, 1]}}],
         "children": [
            {"id": "bulb", "name": "Bulb", "transform": {"position": [0, -1, 0]}, "components": [
                {"type": "SphereCollider", "fields": {"radius": 0.25, "isTrigger": false}},
                {"type": "Rigidbody", "fields": {"mass": 0.5, "drag": 0.1, "collisionDetectionMode": "Continuous"}},
                {"type": "HingeJoint", "fields": {"connectedBody": {"ref": "rootBody"}, "anchor": [0, 1, 0],
                                                  "axis": [0, 0, 1], "useLimits": true,
                                                  "limits": {"min": -45, "max": 45}}}]}]}]})";
    std::string error;
    auto def = ParseTemplate(nlohmann::json::parse(text), "lamp.json", registry, TreeKind::Template, error);
    ASSERT_NE(def, nullptr) << error;
    InstantiateDef where;
    where.position = Vector3(0, 5, 0);
    GameObject* lamp = Instantiate(*def, world, where, &error);
    ASSERT_NE(lamp, nullptr) << error;
    auto* bulb = lamp->transform()->Find("Bulb")->gameObject();
    auto* hinge = bulb->GetComponent<HingeJoint>();
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->connectedBody(), lamp->GetComponent<Rigidbody>());
    EXPECT_FLOAT_EQ(bulb->GetComponent<Rigidbody>()->mass(), 0.5f);
    // The push along x is at right angles to the hinge's z axis, so it turns the bulb and does not
    // merely strain the joint.
    bulb->GetComponent<Rigidbody>()->AddForce(Vector3(3, 0, 0), ForceMode::VelocityChange);
    Steps(30);
    // It swings on its hinge under the fixed lamp, within the limits.
    Vector3 p = bulb->transform()->position();
    // The pivot is at (0, 5, 0), where the lamp was placed, and the arm is 1 long, so this
    // distance holds at any angle of the swing.
    EXPECT_NEAR(glm::length(p - Vector3(0, 5, 0)), 1.0f, 0.02f);
    // The limit is 45 degrees; the check leaves 5 more for the solver to overshoot.
    EXPECT_LT(std::fabs(hinge->angle()), 50.0f);
    // The template's layer 8 is found under the name ENEMY. The bulb hangs about 1 away with a
    // radius of 0.25, so only the lamp's own box can answer here, and it must not have fallen.
    EXPECT_TRUE(Physics::CheckSphere(Vector3(0, 5, 0), 0.05f, LayerMask::GetMask({"ENEMY"})));
}

} // namespace
} // namespace physics_test
