// Figures for the ragdoll driver: a description of the parts, joints and gains of a jointed body, the
// standard humanoid, and the template that builds such a figure from our components.
//
// A figure is a tree of parts, pelvis first, each parent before its children. Every part is one rigid body
// with one box or capsule collider, and one bone of the animated skeleton of the same name whose origin is the
// pivot of the joint that holds the part to its parent. Everything is given at rest, in the figure's own
// space: y up, facing +z, its left is +x, every part unrotated, lengths in metres, masses in kilograms and
// angles in radians. FigureTemplate turns a description into the JSON template the asset files hold
// (assets/figures/humanoid.json is the standard humanoid's); the names it writes are what other templates and
// game code find parts and bones by, so never rename them.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/math.h"

namespace engine {

enum class FigureShape { Box, Capsule };

// How a part is held to its parent. ConeTwist: twist about axis, swing about the other two frame axes
// (swing1 about axis x secondaryAxis, swing2 about secondaryAxis). Hinge: rotation about axis only, from
// low to high, positive when the part turns about -axis relative to its parent.
enum class FigureJointType { None, ConeTwist, Hinge };

struct FigurePart {
    std::string name; // also the name of its bone
    int parent = -1;  // index of the parent part; -1 for the first (the pelvis)
    FigureShape shape = FigureShape::Box;
    Vector3 halfExtents{0.1f}; // boxes
    float radius = 0.05f;      // capsules, along y
    float height = 0.2f;       // capsules: tip to tip
    float mass = 1.0f;
    Vector3 center{0.0f}; // rest centre above the figure's root
    Vector3 bone{0.0f};   // rest origin of the bone (the joint pivot) above the root
    std::string joint;    // name of the joint to the parent ("" for the first part)
    FigureJointType jointType = FigureJointType::None;
    Vector3 axis{1.0f, 0.0f, 0.0f}; // twist or hinge axis
    Vector3 secondaryAxis{0.0f, 1.0f, 0.0f};
    float swing1 = 0.0f, swing2 = 0.0f, twist = 0.0f; // cone twist limits, each symmetric
    float low = 0.0f, high = 0.0f;                    // hinge limits

    // Principal moments of inertia as Bullet computes them (a capsule counts as its bounding box).
    Vector3 Inertia() const;
};

// The ragdoll driver's strengths at pin weight 1: force = m (positionSpring e - positionDamper de/dt),
// torque = I (rotationSpring theta - rotationDamper dtheta/dt), plus gravityCompensation times the part's
// weight held up.
struct FigureGains {
    float positionSpring = 400.0f;
    float positionDamper = 40.0f;
    float rotationSpring = 400.0f;
    float rotationDamper = 40.0f;
    float gravityCompensation = 0.0f;
};

struct HumanoidFigure {
    std::vector<FigurePart> parts;
    FigureGains gains;
    float drag = 0.05f; // Rigidbody drag of every part, per second
    float angularDrag = 0.05f;
    float pinWeight = 1.0f; // the driver's starting values
    float mappingWeight = 1.0f;

    // Index of the named part, or -1.
    int Find(const std::string& name) const;
    float TotalMass() const;
};

// The humanoid of eleven parts (pelvis, chest, head, upper_arm_l, forearm_l, upper_arm_r, forearm_r, thigh_l,
// shin_l, thigh_r, shin_r), 70 kg and 1.76 m tall, its feet touching y = 0.
HumanoidFigure StandardHumanoid();

// The template of a figure:
//   <name>            Puppet (pin and mapping weights, gains, one muscle per part: part <-> bone <-> shown bone)
//    |-- pelvis ...   the physical body, one object per part directly under the root: Rigidbody (mass,
//    |                inertia, drag) + BoxCollider or CapsuleCollider, and for every part but the first a
//    |                ConfigurableJoint (cone twist) or HingeJoint to its parent part
//    |-- _dummy       the animated skeleton: bones of the same names nested as the parts are
//    `-- model        SkinnedMeshRenderer (a box or capsule per part, rigidly on its bone) and the skeleton it
//                     shows, the same bones again, which the driver blends from the two others
// The root sits at the figure's feet.
nlohmann::ordered_json FigureTemplate(const HumanoidFigure& figure, const std::string& name = "humanoid");
// The same as the text of an asset file: keys in the order above, short lists on one line.
std::string FigureTemplateText(const HumanoidFigure& figure, const std::string& name = "humanoid");

} // namespace engine
