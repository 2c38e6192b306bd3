/*
 * Describes a jointed figure as a list of parts and turns it into an asset template.
 * StandardHumanoid fills the list through Part, ConeTwist and Hinge; FigureTemplate then walks it
 * several times to write the bodies with their joints, two nested skeletons, the muscles and the
 * skin. These sections find each other by ids made of a prefix and the part name, so part names
 * must be unique. FigureTemplateText prints the result with its own layout rules, keeping small
 * values on one line.
 */
#include "engine/physics/humanoid.h"

#include <cmath>

namespace engine {

namespace {

// Six significant decimals: the asset file then reads as it was meant ("0.15", not "0.15000000596").
double Tidy(float v) {
    // The logarithm of zero is minus infinity, so zero is answered first.
    if (v == 0.0f) return 0.0;
    // The power of ten depends on the digits before the decimal point: 23.6 has a logarithm of
    // about 1.37, rounded up to 2, so it is rounded at 10^4, while 0.15 is rounded at 10^6.
    const double scale = std::pow(10.0, 6 - static_cast<int>(std::ceil(std::log10(std::fabs(v)))));
    return std::round(static_cast<double>(v) * scale) / scale;
}

nlohmann::ordered_json Vec(const Vector3& v) {
    return nlohmann::ordered_json::array({Tidy(v.x), Tidy(v.y), Tidy(v.z)});
}

// Joint limits are written in degrees: 0.35 radians becomes 20.0535.
nlohmann::ordered_json Limit(float radians) { return {{"limit", Tidy(glm::degrees(radians))}}; }

// The three numbers depend on the shape: half extents for a box, radius and tip-to-tip height for
// a capsule, which ignores c. The joint stays None until ConeTwist or Hinge is applied.
FigurePart Part(const std::string& name, int parent, FigureShape shape, float a, float b, float c, float mass,
                const Vector3& center, const Vector3& bone) {
    FigurePart p;
    p.name = name;
    p.parent = parent;
    p.shape = shape;
    if (shape == FigureShape::Box) {
        p.halfExtents = Vector3(a, b, c);
    } else {
        p.radius = a;
        p.height = b;
    }
    p.mass = mass;
    p.center = center;
    p.bone = bone;
    return p;
}

void ConeTwist(FigurePart& p, const std::string& joint, const Vector3& axis, const Vector3& secondary, float swing1,
               float swing2, float twist) {
    p.joint = joint;
    p.jointType = FigureJointType::ConeTwist;
    p.axis = axis;
    p.secondaryAxis = secondary;
    p.swing1 = swing1;
    p.swing2 = swing2;
    p.twist = twist;
}

void Hinge(FigurePart& p, const std::string& joint, const Vector3& axis, float low, float high) {
    p.joint = joint;
    p.jointType = FigureJointType::Hinge;
    p.axis = axis;
    p.secondaryAxis = Vector3(0.0f, 1.0f, 0.0f);
    p.low = low;
    p.high = high;
}

// The engine's drag (v /= 1 + dt drag per step) that damps as Bullet's damping d (v *= (1 - d)^dt) does at
// the given step length.
float DragOfBulletDamping(float damping, float stepSeconds) {
    // Setting 1 / (1 + dt k) equal to (1 - d)^dt and solving for k gives this. At 0.01 s, damping
    // 0.05 gives about 0.0513 and 0.85 gives about 1.915. Damping must stay below 1, where the
    // power becomes infinite.
    return static_cast<float>((std::pow(1.0 - damping, -static_cast<double>(stepSeconds)) - 1.0) / stepSeconds);
}

} // namespace

Vector3 FigurePart::Inertia() const {
    // A capsule is treated as a box of 2r by height by 2r.
    Vector3 half = shape == FigureShape::Box ? halfExtents : Vector3(radius, 0.5f * height, radius);
    const Vector3 l = 2.0f * half;
    const float k = mass / 12.0f;
    // Each axis uses the two box sides across it. The standard pelvis, 0.3 by 0.2 by 0.2 m and
    // 11.2 kg, gets about (0.0747, 0.1213, 0.1213).
    return Vector3(k * (l.y * l.y + l.z * l.z), k * (l.x * l.x + l.z * l.z), k * (l.x * l.x + l.y * l.y));
}

int HumanoidFigure::Find(const std::string& name) const {
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].name == name) return static_cast<int>(i);
    return -1;
}

float HumanoidFigure::TotalMass() const {
    float total = 0.0f;
    for (const FigurePart& p : parts) total += p.mass;
    return total;
}

// Parents are given as indices, so the order of the pushes matters: pelvis is 0 and chest 1, which
// the arms, head and legs name directly. Each joint call edits p.back() and must directly follow
// the push of its part. Limb capsules end at their pivots: the upper arm is centred at 1.31 with
// height 0.30, so it runs from the shoulder at 1.46 to the elbow at 1.16.
HumanoidFigure StandardHumanoid() {
    using S = FigureShape;
    const Vector3 up(0, 1, 0), down(0, -1, 0), left(1, 0, 0), right(-1, 0, 0);
    HumanoidFigure f;
    // Damped as Bullet's own ragdoll demo damps (0.05 and 0.85), at the usual 0.01 s step.
    f.drag = DragOfBulletDamping(0.05f, 0.01f);
    f.angularDrag = DragOfBulletDamping(0.85f, 0.01f);
    auto& p = f.parts;
    p.push_back(Part("pelvis", -1, S::Box, 0.15f, 0.10f, 0.10f, 11.2f, {0, 1.00f, 0}, {0, 1.00f, 0}));
    p.push_back(Part("chest", 0, S::Box, 0.17f, 0.20f, 0.11f, 23.6f, {0, 1.30f, 0}, {0, 1.10f, 0}));
    ConeTwist(p.back(), "waist", up, right, 0.35f, 0.50f, 0.35f);
    p.push_back(Part("head", 1, S::Capsule, 0.10f, 0.26f, 0, 5.6f, {0, 1.63f, 0}, {0, 1.50f, 0}));
    ConeTwist(p.back(), "neck", up, right, 0.50f, 0.60f, 0.80f);
    for (int side = 0; side < 2; ++side) {
        // The left side comes first and lies at positive x.
        const float x = side == 0 ? 0.24f : -0.24f;
        const std::string s = side == 0 ? "_l" : "_r";
        p.push_back(Part("upper_arm" + s, 1, S::Capsule, 0.045f, 0.30f, 0, 2.0f, {x, 1.31f, 0}, {x, 1.46f, 0}));
        // The twist axis points down along the hanging limb, so twist turns the arm about its own
        // length.
        ConeTwist(p.back(), "shoulder" + s, down, left, 1.40f, 1.40f, 0.70f);
        // An index stays valid when the vector grows; a reference to the upper arm could dangle
        // after the next push.
        const int upper = static_cast<int>(p.size()) - 1;
        p.push_back(Part("forearm" + s, upper, S::Capsule, 0.04f, 0.40f, 0, 1.5f, {x, 0.96f, 0}, {x, 1.16f, 0}));
        // Positive angles bend the elbow: the hand comes forward.
        Hinge(p.back(), "elbow" + s, left, -0.05f, 2.50f);
    }
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? 0.10f : -0.10f;
        const std::string s = side == 0 ? "_l" : "_r";
        p.push_back(Part("thigh" + s, 0, S::Capsule, 0.075f, 0.44f, 0, 7.0f, {x, 0.70f, 0}, {x, 0.92f, 0}));
        ConeTwist(p.back(), "hip" + s, down, left, 0.70f, 1.30f, 0.40f);
        const int thigh = static_cast<int>(p.size()) - 1;
        p.push_back(Part("shin" + s, thigh, S::Capsule, 0.055f, 0.48f, 0, 4.3f, {x, 0.24f, 0}, {x, 0.48f, 0}));
        // Positive angles bend the knee: the foot goes back.
        Hinge(p.back(), "knee" + s, right, -0.05f, 2.40f);
    }
    return f;
}

// The figure needs at least one part, since parts[0] and bones[0] are read unconditionally. Every
// later part needs a parent with a lower index, or the skeleton nesting fails.
nlohmann::ordered_json FigureTemplate(const HumanoidFigure& figure, const std::string& name) {
    using json = nlohmann::ordered_json;
    const auto& parts = figure.parts;
    json bodyObjects = json::array();
    for (const FigurePart& part : parts) {
        json components = json::array();
        components.push_back({{"type", "Rigidbody"},
                              {"id", "body_" + part.name},
                              {"fields",
                               {{"mass", Tidy(part.mass)},
                                {"drag", Tidy(figure.drag)},
                                {"angularDrag", Tidy(figure.angularDrag)},
                                {"inertiaTensor", Vec(part.Inertia())}}}});
        if (part.shape == FigureShape::Box) {
            // The collider takes full side lengths, hence twice the half extents.
            components.push_back({{"type", "BoxCollider"}, {"fields", {{"size", Vec(2.0f * part.halfExtents)}}}});
        } else {
            components.push_back(
                {{"type", "CapsuleCollider"},
                 {"fields", {{"radius", Tidy(part.radius)}, {"height", Tidy(part.height)}, {"direction", 1}}}});
        }
        if (part.parent >= 0) {
            const FigurePart& parent = parts[static_cast<size_t>(part.parent)];
            json fields = {{"connectedBody", {{"ref", "body_" + parent.name}}},
                           {"anchor", Vec(part.bone - part.center)},
                           {"axis", Vec(part.axis)}};
            if (part.jointType == FigureJointType::Hinge) {
                fields["useLimits"] = true;
                // The hinge's own angle grows as the part turns about +axis; ours about -axis.
                fields["axis"] = Vec(-part.axis);
                // With the axis reversed, low and high keep their order and sign: the elbow's
                // -0.05 and 2.50 radians become -2.86479 and 143.239 degrees.
                fields["limits"] = {{"min", Tidy(glm::degrees(part.low))}, {"max", Tidy(glm::degrees(part.high))}};
                components.push_back({{"type", "HingeJoint"}, {"fields", fields}});
            } else {
                fields["secondaryAxis"] = Vec(part.secondaryAxis);
                // Locking all three linear motions holds the pivot in place, leaving only limited
                // rotation.
                fields["xMotion"] = "Locked";
                fields["yMotion"] = "Locked";
                fields["zMotion"] = "Locked";
                fields["angularXMotion"] = "Limited";
                fields["angularYMotion"] = "Limited";
                fields["angularZMotion"] = "Limited";
                // X is the twist axis and takes a low and a high limit, while Y and Z take one
                // symmetric limit each. Y is the secondary axis, so it gets swing2, and Z gets
                // swing1: the hip has -22.9183 to 22.9183 about X, 74.4845 about Y and 40.107
                // about Z.
                fields["lowAngularXLimit"] = Limit(-part.twist);
                fields["highAngularXLimit"] = Limit(part.twist);
                fields["angularYLimit"] = Limit(part.swing2);
                fields["angularZLimit"] = Limit(part.swing1);
                components.push_back({{"type", "ConfigurableJoint"}, {"fields", fields}});
            }
        }
        // Bodies are siblings under the root, not nested, so each position is the rest centre
        // itself.
        bodyObjects.push_back({{"id", "part_" + part.name},
                               {"name", part.name},
                               {"transform", {{"position", Vec(part.center)}}},
                               {"components", components}});
    }

    // Both skeletons: bones nested as the parts are, each placed relative to its parent bone.
    auto skeleton = [&](const std::string& prefix) {
        std::vector<json> bones(parts.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            const FigurePart& part = parts[i];
            // The first bone is measured from the figure's origin, the others from the parent's
            // pivot: the head is at 1.50 - 1.10 = 0.40 above the chest bone.
            const Vector3 parentOrigin =
                part.parent >= 0 ? parts[static_cast<size_t>(part.parent)].bone : Vector3(0.0f);
            bones[i] = {{"id", prefix + part.name},
                        {"name", part.name},
                        {"transform", {{"position", Vec(part.bone - parentOrigin)}}},
                        {"children", json::array()}};
        }
        // Children first, so each subtree is complete when it is moved into its parent.
        for (size_t i = parts.size(); i-- > 1;) {
            const size_t parent = static_cast<size_t>(parts[i].parent);
            auto& children = bones[parent]["children"];
            // Inserting at the front undoes the backward walk, so the pelvis lists chest, thigh_l,
            // thigh_r in part order.
            children.insert(children.begin(), bones[i]);
        }
        return bones[0];
    };

    json muscles = json::array();
    for (const FigurePart& part : parts) {
        // The three references use the id prefixes given to the bodies and to the two skeletons
        // below; a changed prefix must be changed in both places.
        muscles.push_back({{"part", {{"ref", "body_" + part.name}}},
                           {"bone", {{"ref", "bone_" + part.name}}},
                           {"shownBone", {{"ref", "shown_" + part.name}}}});
    }
    json puppet = {{"type", "Puppet"},
                   {"fields",
                    {{"pinWeight", Tidy(figure.pinWeight)},
                     {"mappingWeight", Tidy(figure.mappingWeight)},
                     {"state", "Alive"},
                     {"mode", "Active"},
                     {"positionSpring", Tidy(figure.gains.positionSpring)},
                     {"positionDamper", Tidy(figure.gains.positionDamper)},
                     {"rotationSpring", Tidy(figure.gains.rotationSpring)},
                     {"rotationDamper", Tidy(figure.gains.rotationDamper)},
                     {"gravityCompensation", Tidy(figure.gains.gravityCompensation)},
                     {"muscles", muscles}}}};

    // Rigid skin: one primitive per part on its shown bone (the primitives are a unit cube, and a capsule of
    // diameter 1 and height 2 along y).
    json meshParts = json::array(), meshBones = json::array();
    for (size_t i = 0; i < parts.size(); ++i) {
        const FigurePart& part = parts[i];
        const bool box = part.shape == FigureShape::Box;
        // Scales the primitive to the part's size: a thigh of radius 0.075 and height 0.44 gets
        // (0.15, 0.22, 0.15).
        const Vector3 scale =
            box ? 2.0f * part.halfExtents : Vector3(2.0f * part.radius, 0.5f * part.height, 2.0f * part.radius);
        // The bone number indexes meshBones, which is filled in the same loop and so keeps the
        // same order. The position is measured from the bone's pivot, the reverse of the joint
        // anchor.
        meshParts.push_back({{"mesh", box ? "Cube" : "Capsule"},
                             {"bone", static_cast<int>(i)},
                             {"position", Vec(part.center - part.bone)},
                             {"scale", Vec(scale)}});
        meshBones.push_back({{"ref", "shown_" + part.name}});
    }
    json skin = {
        {"type", "SkinnedMeshRenderer"},
        {"fields", {{"parts", meshParts}, {"bones", meshBones}, {"rootBone", {{"ref", "shown_" + parts[0].name}}}}}};

    json children = bodyObjects;
    // The explicit json::array makes the single skeleton a one-element list; plain braces around
    // one value could be read as the value itself.
    children.push_back({{"id", "dummy"}, {"name", "_dummy"}, {"children", json::array({skeleton("bone_")})}});
    children.push_back({{"id", "model"},
                        {"name", "model"},
                        {"components", json::array({skin})},
                        {"children", json::array({skeleton("shown_")})}});
    json root = {{"id", "root"}, {"name", name}, {"components", json::array({puppet})}, {"children", children}};
    return {{"objects", json::array({root})}};
}

namespace {

// Tells whether a value goes on one line. An array qualifies at any length if it holds only
// scalars; an object may also hold such arrays but has at most four entries. So {"position": [0,
// 1, 0]} is flat, while an object containing another object is not.
bool Flat(const nlohmann::ordered_json& value) {
    if (value.is_array()) {
        for (const auto& v : value)
            if (v.is_structured()) return false;
        return true;
    }
    if (value.is_object()) {
        for (const auto& [key, v] : value.items())
            if (v.is_structured() && !(v.is_array() && Flat(v))) return false;
        return value.size() <= 4;
    }
    return true;
}

void WriteInline(const nlohmann::ordered_json& value, std::string& out) {
    if (!value.is_structured()) {
        out += value.dump();
        return;
    }
    const bool array = value.is_array();
    out += array ? "[" : "{";
    size_t i = 0;
    // For arrays, items() yields the positions as keys, which is why the key is written only for
    // objects.
    for (const auto& [key, v] : value.items()) {
        if (i++) out += ", ";
        // Dumping the key as a JSON value adds the quotes and any escapes.
        if (!array) out += nlohmann::ordered_json(key).dump() + ": ";
        WriteInline(v, out);
    }
    out += array ? "]" : "}";
}

// The caller has already written the padding and key before the value, so only the following lines
// are indented here: children two spaces deeper, the closing bracket at the value's own indent.
void Write(const nlohmann::ordered_json& value, int indent, std::string& out) {
    if (!value.is_structured() || value.empty() || Flat(value)) {
        WriteInline(value, out);
        return;
    }
    const std::string pad(static_cast<size_t>(indent + 2), ' ');
    const bool array = value.is_array();
    out += array ? "[\n" : "{\n";
    size_t i = 0;
    for (const auto& [key, v] : value.items()) {
        out += pad;
        if (!array) out += nlohmann::ordered_json(key).dump() + ": ";
        Write(v, indent + 2, out);
        // The count is raised before the comparison, so the last entry gets no comma.
        out += ++i < value.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<size_t>(indent), ' ') + (array ? "]" : "}");
}

} // namespace

std::string FigureTemplateText(const HumanoidFigure& figure, const std::string& name) {
    std::string out;
    Write(FigureTemplate(figure, name), 0, out);
    return out + "\n";
}

} // namespace engine
