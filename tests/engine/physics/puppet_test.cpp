// The ragdoll driver on the authored humanoid (assets/figures/humanoid.json), loaded through the template
// layer and stepped by the World at 0.01 s per physics step on a floor whose top is y = 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/physics/collider.h"
#include "engine/physics/humanoid.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/puppet.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/world.h"

namespace {

using namespace engine;

const std::string kAssets = ZENTRIK_ASSETS_DIR;
const std::string kFigureFile = "figures/humanoid.json";

class PuppetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both sets of types go in before the file is loaded, because the loader looks up the type
        // names it meets in this registry.
        RegisterEngineTypes(registry);
        RegisterPuppetTypes(registry);
        // This equals the 0.01 that Steps passes to the world, so one call advances one physics
        // step and 100 steps make one second.
        world.time().fixedDeltaTime = 0.01f;
        GameObject* floor = world.CreateGameObject("floor");
        floor->transform()->SetPosition(Vector3(0.0f, -0.5f, 0.0f));
        floor->AddComponent<BoxCollider>()->SetSize(Vector3(100.0f, 1.0f, 100.0f));
        std::string error;
        def = LoadTemplateFile(kAssets, kFigureFile, registry, TreeKind::Template, error);
        // A fatal failure in SetUp keeps the test body from running, so tests can use figure,
        // puppet and dummy without null checks.
        ASSERT_TRUE(def) << error;
        figure = Instantiate(*def, world, {}, &error);
        ASSERT_TRUE(figure) << error;
        puppet = figure->GetComponent<Puppet>();
        ASSERT_TRUE(puppet);
        dummy = figure->transform()->Find("_dummy");
        ASSERT_TRUE(dummy);
    }

    // The callback runs before the step, so a bone moved or a weight written in it is what that
    // same step works with.
    void Steps(int count, const std::function<void()>& beforeEach = {}) {
        for (int i = 0; i < count; ++i) {
            if (beforeEach) beforeEach();
            world.Step(0.01f);
        }
    }

    Rigidbody* Part(const std::string& name) const { return puppet->GetPart(name); }
    float HeadHeight() const { return Part("head")->transform()->position().y; }
    // The highest point of the body above the floor is under this when it lies down.
    bool Lying() const {
        // Part positions are compared, not their surfaces, and one part above 0.45 is enough to
        // say the figure is not lying.
        for (const PuppetMuscle& m : puppet->muscles())
            if (m.part->transform()->position().y > 0.45f) return false;
        return true;
    }
    // Returns null for an unknown name, and the tests dereference the result directly, so the name
    // must be one of the muscles' bones.
    Transform* Bone(const std::string& name) const {
        for (const PuppetMuscle& m : puppet->muscles())
            if (m.bone->name() == name) return m.bone->transform();
        return nullptr;
    }
    // Where the driver wants a part: its rest pose carried by its bone.
    Vector3 Target(size_t muscle) const {
        // Needs RecordRest to have run first: rest is indexed by muscle number without a check.
        const PuppetMuscle& m = puppet->muscles()[muscle];
        return m.bone->transform()->TransformPoint(rest[muscle]);
    }
    // Stores each part's position in the space of its bone. Call it before the first step, while
    // parts and bones still hold the authored pose; later the offsets would include sag.
    void RecordRest() {
        rest.clear();
        for (const PuppetMuscle& m : puppet->muscles())
            rest.push_back(m.bone->transform()->InverseTransformPoint(m.part->transform()->position()));
    }
    // Lets the figure fall limp, then puts the skeleton under the pelvis, as the game does before a recovery.
    void FallDown() {
        // The pin weight is left at 0, so the caller has to raise it again to get the figure up.
        puppet->SetPinWeight(0.0f);
        Steps(300);
        // A failed ASSERT in a helper returns only from the helper; the calling test carries on.
        ASSERT_TRUE(Lying()) << "head at " << HeadHeight();
        Vector3 pelvis = Part("pelvis")->transform()->position();
        // Only x and z follow the pelvis. Height stays 0, so the skeleton stands on the floor and
        // not at the height of the fallen body.
        dummy->SetPosition(Vector3(pelvis.x, 0.0f, pelvis.z));
    }

    Registry registry;
    World world;
    std::shared_ptr<const TemplateDef> def;
    GameObject* figure = nullptr;
    Puppet* puppet = nullptr;
    Transform* dummy = nullptr;
    std::vector<Vector3> rest;
};

// Compares three things: the figure built in code, the JSON file, and the puppet instantiated from
// that file.
TEST_F(PuppetTest, TheAuthoredFigureIsTheStandardHumanoid) {
    HumanoidFigure standard = StandardHumanoid();
    const std::string text = FigureTemplateText(standard);
    nlohmann::json built = nlohmann::json::parse(text);
    std::ifstream in(kAssets + "/" + kFigureFile);
    // With exceptions turned off, a missing or malformed file gives a discarded value, which fails
    // the comparison below with its hint instead of throwing.
    nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
    // ZENTRIK_WRITE_FIGURES=1 writes the file from the builder instead of checking it.
    if (const char* write = std::getenv("ZENTRIK_WRITE_FIGURES"); write && std::string(write) == "1") {
        // The temporary stream closes at the end of the statement, so the text is on disk at once.
        // The puppet was loaded in SetUp, before this write, so the checks below still look at the
        // earlier file contents.
        std::ofstream(kAssets + "/" + kFigureFile) << text;
        file = built;
    }
    EXPECT_EQ(file, built) << "regenerate with ZENTRIK_WRITE_FIGURES=1";

    // Must stop the test on a mismatch, since the loop below indexes 11 muscles, names and
    // standard parts in the same order.
    ASSERT_EQ(puppet->muscles().size(), 11u);
    const char* names[] = {"pelvis",    "chest",   "head",   "upper_arm_l", "forearm_l", "upper_arm_r",
                           "forearm_r", "thigh_l", "shin_l", "thigh_r",     "shin_r"};
    float mass = 0.0f;
    for (size_t i = 0; i < 11; ++i) {
        const PuppetMuscle& m = puppet->muscles()[i];
        ASSERT_TRUE(m.part && m.bone && m.shownBone) << names[i];
        EXPECT_EQ(m.part->gameObject()->name(), names[i]);
        EXPECT_EQ(m.bone->name(), names[i]);
        EXPECT_EQ(m.shownBone->name(), names[i]);
        mass += m.part->mass();
        const FigurePart& part = standard.parts[i];
        EXPECT_LT(glm::length(m.part->transform()->position() - part.center), 1e-5f) << names[i];
        EXPECT_LT(glm::length(m.bone->transform()->position() - part.bone), 1e-5f) << names[i];
        EXPECT_LT(glm::length(m.part->inertiaTensor() - part.Inertia()), 1e-6f) << names[i];
    }
    EXPECT_NEAR(mass, 70.0f, 1e-3f);
    EXPECT_EQ(Bone("chest")->parent(), Bone("pelvis"));
    EXPECT_EQ(Bone("forearm_l")->parent(), Bone("upper_arm_l"));
    EXPECT_EQ(Bone("shin_r")->parent(), Bone("thigh_r"));
    EXPECT_EQ(Bone("pelvis")->parent(), dummy);

    // Positive hinge angles bend the limbs: the foot goes back, the hand comes forward.
    Steps(1);
    // The rotations are set directly and the angles read without another step. The shin turns
    // about +X and the forearm about -X, yet both hinges must report +20, which pins down the sign
    // of each joint axis.
    Part("shin_l")->SetRotation(Math::AngleAxis(20.0f, Vector3(1, 0, 0)));
    Part("forearm_r")->SetRotation(Math::AngleAxis(20.0f, Vector3(-1, 0, 0)));
    EXPECT_NEAR(Part("shin_l")->GetComponent<HingeJoint>()->angle(), 20.0f, 0.1f);
    EXPECT_NEAR(Part("forearm_r")->GetComponent<HingeJoint>()->angle(), 20.0f, 0.1f);
}

TEST_F(PuppetTest, PinnedAtOneStandsAndWalksWithItsSkeleton) {
    RecordRest();
    // Ten simulated seconds, long enough for slow sinking or drift to show.
    Steps(1000);
    EXPECT_GT(HeadHeight(), 1.58f);
    EXPECT_LT(glm::length(Part("pelvis")->transform()->position() - Target(0)), 0.05f);

    // Half a metre per second for 4 s.
    Steps(400, [&] { dummy->SetLocalPosition(dummy->localPosition() + Vector3(0.0f, 0.0f, 0.005f)); });
    // 400 steps of 0.005 add up to 2.0; the tolerance covers float rounding only.
    EXPECT_NEAR(dummy->position().z, 2.0f, 1e-4f);
    EXPECT_GT(HeadHeight(), 1.55f);
    for (size_t i = 0; i < puppet->muscles().size(); ++i)
        EXPECT_LT(glm::length(puppet->muscles()[i].part->transform()->position() - Target(i)), 0.08f)
            << puppet->muscles()[i].bone->name();

    // Moving the whole figure at once is a teleport, not a motion for the pull to chase.
    figure->transform()->SetPosition(Vector3(3.0f, 0.0f, 0.0f));
    Steps(2);
    // Chasing a 3 m jump within one 0.01 s step would take 300 m/s, so a pelvis slower than 0.5
    // shows that the parts were carried along.
    EXPECT_LT(glm::length(Part("pelvis")->velocity()), 0.5f);
    Steps(100);
    EXPECT_GT(HeadHeight(), 1.55f);
    // The earlier walk left the skeleton's own offset along z, so only x is compared with the new
    // root position.
    EXPECT_NEAR(Part("pelvis")->transform()->position().x, 3.0f, 0.05f);
}

TEST_F(PuppetTest, LimpFallsAndStandsUpAgainAtFullPin) {
    Steps(50);
    FallDown();
    // FallDown left the weight at 0 and the skeleton under the pelvis, so full pin now pulls the
    // body up where it lies.
    puppet->SetPinWeight(1.0f);
    Steps(300);
    EXPECT_GT(HeadHeight(), 1.55f);
    EXPECT_NEAR(Part("pelvis")->transform()->position().y, 1.0f, 0.06f);
    // It stays up.
    Steps(300);
    EXPECT_GT(HeadHeight(), 1.55f);
}

TEST_F(PuppetTest, DeadFallsAndLaterPinWritesDoNotRaiseIt) {
    Steps(100);
    puppet->SetState(PuppetState::Dead);
    // The weight drops as soon as the state changes, before any step has run.
    EXPECT_EQ(puppet->pinWeight(), 0.0f);
    // The killing hit's reaction goes on writing the pin weight every step.
    Steps(400, [&] { puppet->SetPinWeight(1.0f); });
    EXPECT_EQ(puppet->pinWeight(), 0.0f);
    EXPECT_TRUE(Lying()) << "head at " << HeadHeight();
    // Left alone, the corpse falls asleep.
    Steps(400);
    // These 400 steps pass no callback, so nothing writes to the puppet while the bodies settle.
    for (const PuppetMuscle& m : puppet->muscles()) EXPECT_TRUE(m.part->IsSleeping()) << m.bone->name();
}

TEST_F(PuppetTest, DisabledKeepsTheBodySimulatedAndPushable) {
    Steps(100);
    puppet->SetMode(PuppetMode::Disabled);
    Steps(300);
    EXPECT_TRUE(Lying()) << "head at " << HeadHeight();
    // Switching the mode does not touch the stored pin weight: the figure has fallen although the
    // weight still reads 1.
    EXPECT_EQ(puppet->pinWeight(), 1.0f);

    Rigidbody* pelvis = Part("pelvis");
    Steps(300);
    const Vector3 before = pelvis->transform()->position();
    // Even shared by the whole 70 kg, 300 of impulse gives about 4.3 m/s, or some 0.4 m in ten
    // steps before gravity, so the 0.1 m check has room to spare.
    pelvis->AddForce(Vector3(0.0f, 300.0f, 0.0f), ForceMode::Impulse);
    Steps(10);
    EXPECT_GT(pelvis->transform()->position().y - before.y, 0.1f);
}

TEST_F(PuppetTest, AFigureDestroyedWhileDrivenLeavesNothingBehind) {
    // Kinematic mode has the driver placing the parts in every step, so the figure is destroyed
    // while it is in use.
    puppet->SetMode(PuppetMode::Kinematic);
    Steps(5);
    world.Destroy(figure);
    Steps(5);
    EXPECT_EQ(world.Find("humanoid(Clone)"), nullptr);
    // lastStep describes the most recent step, hence the steps after Destroy. The floor has no
    // Rigidbody and does not add to the count.
    EXPECT_EQ(PhysicsWorld::Of(world)->lastStep().bodies, 0);
}

TEST_F(PuppetTest, KinematicSitsOnTheBonesAndHandsBackWithoutAJump) {
    RecordRest();
    Steps(20);
    puppet->SetMode(PuppetMode::Kinematic);
    const Vector3 step(0.005f, 0.0f, 0.0f);
    // Moves the skeleton 0.005 along x and turns the left forearm by half a degree per step, so
    // both a shared motion and a single bone's own rotation are followed.
    auto walk = [&] {
        dummy->SetLocalPosition(dummy->localPosition() + step);
        Bone("forearm_l")
            ->SetLocalRotation(Bone("forearm_l")->localRotation() * Math::AngleAxis(-0.5f, Vector3(1, 0, 0)));
    };
    for (int i = 0; i < 100; ++i) {
        walk();
        world.Step(0.01f);
        for (size_t m = 0; m < puppet->muscles().size(); ++m) {
            const PuppetMuscle& muscle = puppet->muscles()[m];
            ASSERT_TRUE(muscle.part->isKinematic());
            ASSERT_LT(glm::length(muscle.part->transform()->position() - Target(m)), 1e-4f)
                << muscle.bone->name() << " at step " << i;
            const Quaternion a = muscle.part->transform()->rotation(), b = muscle.bone->transform()->rotation();
            // Comparing components is stricter than comparing rotations: q and -q turn the same
            // way but would fail here.
            ASSERT_LT(glm::length(glm::vec4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w)), 1e-4f)
                << muscle.bone->name() << " at step " << i;
        }
    }
    // A push does nothing to a kinematic part.
    Part("chest")->AddForce(Vector3(0.0f, 0.0f, 5000.0f));
    Steps(1, walk);
    EXPECT_LT(glm::length(Part("chest")->transform()->position() - Target(1)), 1e-4f);

    const Vector3 before = Part("chest")->velocity();
    // 0.005 per 0.01 s step is 0.5 m/s, so a kinematic part has to report the speed at which it is
    // moved.
    EXPECT_NEAR(before.x, 0.5f, 0.02f);
    puppet->SetMode(PuppetMode::Active);
    // The skeleton keeps walking during the handover step; if it stopped, a change in velocity
    // could come from the pull and not from the switch.
    Steps(1, walk);
    EXPECT_FALSE(Part("chest")->isKinematic());
    EXPECT_LT(glm::length(Part("chest")->velocity() - before), 0.1f);
    EXPECT_LT(glm::length(Part("pelvis")->velocity() - Vector3(0.5f, 0.0f, 0.0f)), 0.1f);
}

TEST_F(PuppetTest, CodeThatHoldsOnePartKinematicIsNotFought) {
    Steps(20);
    Rigidbody* hand = Part("forearm_r");
    // Set on the body itself, not through the puppet, so the driver has to notice that someone
    // else owns this part.
    hand->SetIsKinematic(true);
    const Vector3 held = hand->transform()->position() + Vector3(0.0f, 0.0f, 0.2f);
    Steps(50, [&] { hand->MovePosition(held); });
    EXPECT_TRUE(hand->isKinematic());
    EXPECT_LT(glm::length(hand->transform()->position() - held), 1e-4f);

    // Through a Kinematic spell and back, the part code holds stays kinematic.
    puppet->SetMode(PuppetMode::Kinematic);
    Steps(5);
    puppet->SetMode(PuppetMode::Active);
    Steps(5);
    EXPECT_TRUE(hand->isKinematic());
    // The left forearm became kinematic only through the mode, so it is released while the held
    // hand is not.
    EXPECT_FALSE(Part("forearm_l")->isKinematic());
}

TEST_F(PuppetTest, TheShownSkeletonBlendsAnimatedAndPhysicalPoses) {
    Steps(20);
    auto shown = [&](const std::string& name) {
        for (const PuppetMuscle& m : puppet->muscles())
            if (m.bone->name() == name) return m.shownBone->transform()->position();
        return Vector3(0.0f);
    };
    // The skeleton steps away; the body, held weakly, lags behind.
    puppet->SetPinWeight(0.05f);
    dummy->SetLocalPosition(Vector3(0.0f, 0.0f, 0.5f));
    for (float mapping : {0.0f, 0.5f, 1.0f}) {
        puppet->SetMappingWeight(mapping);
        Steps(1);
        // The pelvis bone sits at the pelvis part's centre.
        const Vector3 animated = Bone("pelvis")->position();
        const Vector3 physical = Part("pelvis")->transform()->position();
        // Guards the check below: if the two poses coincided, the blend would pass for any weight.
        // With a gap of 0.4 and a mapping of 0.5, the shown bone must lie 0.2 from each.
        ASSERT_GT(glm::length(animated - physical), 0.3f);
        EXPECT_LT(glm::length(shown("pelvis") - glm::mix(animated, physical, mapping)), 1e-4f) << mapping;
    }
    // A corpse is shown as it lies, whatever the mapping weight.
    puppet->SetMappingWeight(0.0f);
    puppet->SetState(PuppetState::Dead);
    Steps(100);
    EXPECT_LT(glm::length(shown("pelvis") - Part("pelvis")->transform()->position()), 1e-4f);
    // Shows that the corpse really lies away from the animated bone, so the match with the
    // physical part above is not a coincidence.
    EXPECT_GT(glm::length(shown("pelvis") - Bone("pelvis")->position()), 0.1f);
}

} // namespace
