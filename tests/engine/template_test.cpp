/*
 * Checks how template JSON becomes a TemplateDef and how that definition becomes live objects.
 * ParseTemplate does the work that needs no world: keys, value types, ids, references, required
 * fields and nesting depth, each reported with a JSON path. Instantiate and InstantiateScene then
 * build the tree in a World, where Probe components write their lifecycle calls to the shared
 * Calls() log. Text is parsed straight from strings, so "fixture.json" is just the name that
 * errors carry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_fixture.h"
#include "engine/assets/template.h"
#include "engine/runtime/log.h"

using namespace engine;
using namespace content_test;

namespace {

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        CoreReflection::Register(registry);
    }

    // For text that should be valid. A helper returning a value cannot use ASSERT_TRUE, so a
    // failure is recorded here and the caller still has to assert on the result before using it.
    std::shared_ptr<const TemplateDef> Parse(const std::string& text, TreeKind kind = TreeKind::Template) {
        std::string error;
        auto def = ParseTemplate(nlohmann::json::parse(text), "fixture.json", registry, kind, error);
        EXPECT_TRUE(def) << error;
        return def;
    }

    Registry registry;
    World world;
};

TEST_F(TemplateTest, AwakeRunsAfterFieldsAndReferencesInHierarchyOrder) {
    // Root refers to an object that comes last in the file; it is already there at Root's Awake.
    auto def = Parse(R"({"objects": [{"id": "root", "name": "Root",
        "components": [{"type": "Probe", "fields": {"_int": 1, "_object": {"ref": "late"}}}],
        "children": [
            {"id": "a", "name": "A", "components": [
                {"type": "Probe", "fields": {"_int": 2, "_object": {"ref": "root"}}},
                {"type": "Probe", "enabled": false, "fields": {"_int": 3}}],
             "children": [{"id": "late", "name": "Late", "components": [{"type": "Probe", "fields": {"_int": 4}}]}]},
            {"name": "Off", "active": false, "components": [{"type": "Probe"}]}]}]})");
    ASSERT_TRUE(def);
    GameObject* root = Instantiate(*def, world);
    ASSERT_TRUE(root);
    // Each component gets Awake and OnEnable before the next one is touched, parents before
    // children. The Probe with _int 3 is disabled, so it wakes but has no OnEnable, and the one on
    // the inactive Off has no entry at all. "(Clone)" is added to the root's name alone.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Root(Clone).Awake(1,Late)", "Root(Clone).OnEnable",
                                                 "A.Awake(2,Root(Clone))", "A.OnEnable", "A.Awake(3,null)",
                                                 "Late.Awake(4,null)", "Late.OnEnable"}));
    ASSERT_EQ(root->transform()->childCount(), 2);
    GameObject* a = root->transform()->GetChild(0)->gameObject();
    GameObject* off = root->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(a->transform()->GetChild(0)->gameObject()->name(), "Late");
    // Index 1 is the second Probe of A, the one with "enabled" false.
    EXPECT_FALSE(a->GetComponents<Probe>()[1]->enabled());
    EXPECT_FALSE(off->activeSelf());

    // Each instance is a separate tree with its own references.
    Calls().clear();
    GameObject* second = Instantiate(*def, world);
    ASSERT_NE(second, root);
    // _object of the second root is its own Late, which sits under A, which sits under the root.
    // Two parents up must therefore give the second instance, not the first.
    EXPECT_EQ(second->GetComponent<Probe>()->_object->transform()->parent()->parent()->gameObject(), second);
}

TEST_F(TemplateTest, TransformTagLayerAndPlacement) {
    auto def = Parse(R"({"objects": [{"name": "Crate", "tag": "Enemy", "layer": 9,
        "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
        "children": [{"name": "Lid", "transform": {"position": [0, 1, 0]}}]}]})");
    ASSERT_TRUE(def);
    GameObject* plain = Instantiate(*def, world);
    EXPECT_EQ(plain->tag(), "Enemy");
    EXPECT_EQ(plain->layer(), 9);
    EXPECT_EQ(plain->transform()->localScale(), Vector3(2.0f));
    // Lid's local (0, 1, 0) is doubled by the parent's scale to (0, 2, 0), is not moved by a turn
    // about the y axis, and is added to (1, 2, 3). The tolerance allows for float rounding in the
    // rotation.
    EXPECT_LT(glm::length(plain->transform()->GetChild(0)->position() - Vector3(1, 4, 3)), 1e-4f);

    // Under a parent the file's pose is local to it.
    GameObject* holder = world.CreateGameObject("Holder");
    holder->transform()->SetPosition({10, 0, 0});
    InstantiateDef under;
    under.parent = holder->transform();
    GameObject* child = Instantiate(*def, world, under);
    EXPECT_EQ(child->transform()->parent(), holder->transform());
    EXPECT_EQ(child->transform()->localPosition(), Vector3(1, 2, 3));
    // The holder's (10, 0, 0) plus the file's (1, 2, 3).
    EXPECT_LT(glm::length(child->transform()->position() - Vector3(11, 2, 3)), 1e-4f);

    // A given position and rotation are the world pose of the root.
    InstantiateDef at = under;
    // The holder at x = 10 must not shift this position, unlike the file's own pose above.
    at.position = Vector3(0, 5, 0);
    at.rotation = Math::Identity();
    GameObject* placed = Instantiate(*def, world, at);
    EXPECT_LT(glm::length(placed->transform()->position() - Vector3(0, 5, 0)), 1e-4f);
    // A quaternion and its negative are the same rotation, hence the absolute value. If the file's
    // 90 degrees were still applied, the product would be about 0.71.
    EXPECT_GT(std::abs(glm::dot(placed->transform()->rotation(), Math::Identity())), 0.9999f);
}

TEST_F(TemplateTest, ScenesHaveManyRootsAndKeepTheirNames) {
    auto def = Parse(R"({"objects": [{"name": "Camera"}, {"name": "Light", "components": [{"type": "Probe"}]}]})",
                     TreeKind::Scene);
    ASSERT_TRUE(def);
    std::vector<GameObject*> roots;
    std::string error;
    // Unlike a template, a scene may have several roots. They come back in file order, without the
    // "(Clone)" suffix, and belong to the active scene.
    ASSERT_TRUE(InstantiateScene(*def, world, roots, error)) << error;
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name(), "Camera");
    EXPECT_EQ(roots[1]->name(), "Light");
    EXPECT_EQ(roots[1]->sceneHandle(), world.activeScene());

    // A scene file is not a template.
    EXPECT_EQ(Instantiate(*def, world, {}, &error), nullptr);
    EXPECT_EQ(error, "fixture.json: a scene file cannot be instantiated as a template");
}

TEST_F(TemplateTest, AFailureWhileInstantiatingLeavesNothingBehind) {
    // The reference names a component, but not one the field can hold: only the live objects can tell.
    auto def = Parse(R"({"objects": [{"name": "Root", "components": [
        {"type": "Probe", "id": "self", "fields": {"_damageable": {"ref": "self"}}}],
        "children": [{"name": "Child", "components": [{"type": "Probe"}]}]}]})");
    ASSERT_TRUE(def);
    // Taken before the attempt, so the final count shows whether Root or Child was left in the
    // world.
    size_t before = world.ObjectCount();
    LogCapture log;
    EXPECT_EQ(Instantiate(*def, world), nullptr);
    // No error string is passed to Instantiate here, so the message goes to the log.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "fixture.json: /objects/0/components/0/fields/_damageable: the "
                                              "referenced component is not a Damageable"));
    // Destruction can be deferred, so pending ones are carried out before the objects are counted.
    world.FlushDestructions();
    EXPECT_EQ(world.ObjectCount(), before);
    // An empty log shows that the failure came before any Awake, so no component ever ran in a
    // half-built tree.
    EXPECT_TRUE(Calls().empty());
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores, as GoogleTest demands.
struct BadFile {
    const char* name;
    std::string text;
    const char* expected;  // "<path>: <message>" after the file name
};

// Wraps one leaf in the given number of parents, so the result is levels + 1 objects deep: 0 gives
// the leaf alone as root, 2 gives root, child and leaf.
std::string DeepHierarchy(int levels) {
    std::string text = R"({"name": "leaf"})";
    for (int i = 0; i < levels; ++i) text = R"({"children": [)" + text + "]}";
    return R"({"objects": [)" + text + "]}";
}

// Takes the registry from the fixture and the row from the parameter, so every row runs as a test
// of its own with a fresh registry.
class TemplateBadFiles : public TemplateTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(TemplateBadFiles, AreRefusedWithTheirJsonPath) {
    const BadFile& c = GetParam();
    std::string error;
    EXPECT_FALSE(ParseTemplate(nlohmann::json::parse(c.text), "fixture.json", registry, TreeKind::Template, error));
    // The error must start with the file name and the expected text; more may follow. The printed
    // part is cut to keep a failure readable.
    EXPECT_EQ(error.rfind(std::string("fixture.json: ") + c.expected, 0), 0u) << error.substr(0, 300);
}

// Paths count from 0 and name the exact place of the fault. In DeepFieldType the faulty component
// is on the second child, hence /children/1, and the path goes on through the nested _step value
// to its _time. The two duplicate rows show that objects and components share one set of ids
// across the whole file. A component field may refer to an object id, but then the object must
// have a component to offer, which "x" has not.
INSTANTIATE_TEST_SUITE_P(
    Table, TemplateBadFiles,
    ::testing::Values(
        BadFile{"NotAnObject", "[]", "expected an object {\"objects\": [..]}, got an array"},
        BadFile{"NoObjects", "{}", "missing \"objects\""},
        BadFile{"UnknownTopKey", R"({"objects": [{}], "prefab": 1})", "/prefab: unknown key \"prefab\""},
        BadFile{"TwoRoots", R"({"objects": [{}, {}]})", "/objects: a template has exactly one root object, found 2"},
        BadFile{"ObjectKey", R"({"objects": [{"colour": 1}]})",
                "/objects/0/colour: unknown key \"colour\" of an object"},
        BadFile{"NameType", R"({"objects": [{"name": 5}]})", "/objects/0/name: expected a string, got a number"},
        BadFile{"Layer", R"({"objects": [{"layer": 40}]})", "/objects/0/layer: integer 40 out of range"},
        BadFile{"TransformKey", R"({"objects": [{"transform": {"pos": [0, 0, 0]}}]})",
                "/objects/0/transform/pos: unknown key \"pos\" of a transform"},
        BadFile{"Scale", R"({"objects": [{"transform": {"scale": [1, 1]}}]})",
                "/objects/0/transform/scale: expected an array of 3 numbers, got 2 elements"},
        BadFile{"ComponentsType", R"({"objects": [{"components": {}}]})",
                "/objects/0/components: expected an array, got an object"},
        BadFile{"NoComponentType", R"({"objects": [{"components": [{"id": "x"}]}]})",
                "/objects/0/components/0: missing \"type\""},
        BadFile{"UnknownComponent", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
                "/objects/0/components/0/type: unknown component type \"Nope\""},
        BadFile{"NoEnabledSwitch", R"({"objects": [{"components": [{"type": "Marker", "enabled": false}]}]})",
                "/objects/0/components/0/enabled: Marker has no enabled switch"},
        BadFile{"ComponentKey", R"({"objects": [{"components": [{"type": "Marker", "field": {}}]}]})",
                "/objects/0/components/0/field: unknown key \"field\" of a component"},
        BadFile{"DeepFieldType",
                R"({"objects": [{"children": [{}, {"components": [
                    {"type": "Probe", "fields": {"_step": {"type": "Wait", "_time": "soon"}}}]}]}]})",
                "/objects/0/children/1/components/0/fields/_step/_time: expected a number, got a string"},
        BadFile{"DuplicateId", R"({"objects": [{"id": "a", "children": [{"id": "a"}]}]})",
                "/objects/0/children/0/id: duplicate id \"a\""},
        BadFile{"DuplicateComponentId",
                R"({"objects": [{"id": "a", "children": [{"components": [{"type": "Marker", "id": "a"}]}]}]})",
                "/objects/0/children/0/components/0/id: duplicate id \"a\""},
        BadFile{"EmptyId", R"({"objects": [{"id": ""}]})", "/objects/0/id: expected a non-empty id string"},
        BadFile{"DanglingReference",
                R"({"objects": [{"components": [{"type": "Probe", "fields": {"_probe": {"ref": "gone"}}}]}]})",
                "/objects/0/components/0/fields/_probe: unknown reference \"gone\""},
        BadFile{"ObjectWithoutComponents",
                R"({"objects": [{"id": "e", "components": [{"type": "Probe", "fields": {"_probe": {"ref": "x"}}}],
                                 "children": [{"id": "x"}]}]})",
                "/objects/0/components/0/fields/_probe: object \"x\" has no components"},
        BadFile{"ComponentNameOnComponentId",
                R"({"objects": [{"components": [{"type": "Probe", "id": "p",
                                                 "fields": {"_probe": {"ref": "p", "component": "Probe"}}}]}]})",
                "/objects/0/components/0/fields/_probe: \"p\" is a component; \"component\" goes with object ids"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// A component that cannot work without a part, and one built on it.
class PartHolder : public Component {
public:
    Ref<GameObject> _part;
    int _count = 0;
};
// Adds nothing of its own, so a missing _part can be demanded of it through the base registration
// alone.
class DerivedHolder : public PartHolder {};

// A required field left out or given null refuses the file at the field's place; given, it loads, and a type built
// on the holder requires it too.
TEST_F(TemplateTest, ARequiredFieldLeftOutOrNullRefusesTheFile) {
    // Required() applies to the field named just before it, so _part is required and _count is
    // not: the first case leaves _count out and still loads. Registering here keeps both types out
    // of the other tests, which have their own registry.
    registry.Component<PartHolder>("PartHolder")
        .Field("_part", &PartHolder::_part)
        .Required()
        .Field("_count", &PartHolder::_count);
    // Base makes the holder's fields part of this type, together with the demand that _part is
    // set.
    registry.Component<DerivedHolder>("DerivedHolder").Base<PartHolder>();
    struct Case {
        const char* fields;
        const char* type;
        const char* error; // empty: it loads
    };
    const Case cases[] = {
        {R"({"_part": {"ref": "p"}})", "PartHolder", ""},
        {R"({"_count": 2})", "PartHolder", "/objects/0/components/0/fields/_part: must be set"},
        {R"({"_part": null})", "PartHolder", "/objects/0/components/0/fields/_part: must be set"},
        {R"({})", "DerivedHolder", "/objects/0/components/0/fields/_part: must be set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.fields);
        // The child "p" is in every document, so the reference in the first case resolves and the
        // other cases can fail for no reason but the missing part.
        const std::string text = std::string(R"({"objects": [{"components": [{"type": ")") + c.type +
                                 R"(", "fields": )" + c.fields + R"(}], "children": [{"id": "p"}]}]})";
        std::string error;
        auto def = ParseTemplate(nlohmann::json::parse(text), "fixture.json", registry, TreeKind::Template, error);
        // An empty expected error marks the case that has to load.
        if (*c.error == '\0') {
            EXPECT_TRUE(def) << error;
        } else {
            EXPECT_FALSE(def);
            EXPECT_EQ(error.rfind(std::string("fixture.json: ") + c.error, 0), 0u) << error;
        }
    }
}

// Tests both sides of the limit. DeepHierarchy adds the leaf to the count, so kMaxHierarchyDepth -
// 1 wraps give a tree of exactly the allowed depth, and one more wrap is refused.
TEST_F(TemplateTest, ATooDeepHierarchyIsRefused) {
    std::string error;
    EXPECT_TRUE(ParseTemplate(nlohmann::json::parse(DeepHierarchy(kMaxHierarchyDepth - 1)), "fixture.json", registry,
                              TreeKind::Template, error))
        << error.substr(0, 200);
    EXPECT_FALSE(ParseTemplate(nlohmann::json::parse(DeepHierarchy(kMaxHierarchyDepth)), "fixture.json", registry,
                               TreeKind::Template, error));
    EXPECT_NE(error.find(": objects nested more than 128 levels deep"), std::string::npos);
}

} // namespace
