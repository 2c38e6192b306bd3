/*
 * Checks templates that stand on another template through "base" and change it with a list of
 * overrides. Each test writes its files below a temporary assets folder and loads them with
 * LoadTemplateFile, since bases are found by their path from that folder. Overrides run in order,
 * each on the tree the earlier ones left, and find their target by name path, while references go
 * by id. Results are compared as an outline of the flattened object list and by instantiating
 * them; refused files are compared by the start of their error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "engine/assets/template.h"

using namespace engine;
using namespace content_test;

namespace {

// Root (Probe: _object -> Hips) with Hips (Marker) > Spine > Head (Enemy), and Tail.
constexpr const char* kBase = R"({"objects": [{"id": "root", "name": "Root",
    "components": [{"type": "Probe", "id": "rootProbe", "fields": {"_int": 1, "_string": "base",
                                                                  "_object": {"ref": "hips"}}}],
    "children": [
        {"id": "hips", "name": "Hips", "components": [{"type": "Marker", "fields": {"_mark": 3}}],
         "children": [{"id": "spine", "name": "Spine",
                       "children": [{"id": "head", "name": "Head", "components": [{"type": "Enemy"}]}]}]},
        {"id": "tail", "name": "Tail"}]}]})";

// A variant of the base: its overrides, given as the text of a JSON array.
std::string Variant(const std::string& overrides, const std::string& base = "figures/base.json") {
    // Both texts are pasted in as they are, so overrides must be valid JSON and base a path that
    // needs no escaping.
    return R"({"base": ")" + base + R"(", "overrides": )" + overrides + "}";
}

class TemplateVariantTest : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        CoreReflection::Register(registry);
        // Written anew for every test, because each fixture has its own folder.
        assets.Write("figures/base.json", kBase);
    }

    // Returns null on failure with the reason in error. The kind is passed on so that a test can
    // load the same text as a scene.
    std::shared_ptr<const TemplateDef> Load(const std::string& path, std::string& error,
                                            TreeKind kind = TreeKind::Template) {
        return LoadTemplateFile(assets.root(), path, registry, kind, error);
    }
    std::string File(const std::string& path) const { return AssetFileName(assets.root(), path); }

    TempAssets assets;
    Registry registry;
    World world;
};

// The objects in order, each as its name path (root "") with its component types: "(Probe) Hips(Marker) ...".
std::string Outline(const TemplateDef& def) {
    // Runs parallel to def.objects. A child looks up its parent's path here, so parents have to
    // come before their children in the list.
    std::vector<std::string> paths;
    std::string out;
    for (const ObjectDef& o : def.objects) {
        // A negative parent marks the root, whose path is empty. Children of the root (parent 0)
        // get their bare name, without a leading slash; deeper ones get the parent's path first,
        // so Spine below Hips becomes "Hips/Spine".
        paths.push_back(o.parent < 0 ? "" : (o.parent == 0 ? "" : paths[o.parent] + "/") + o.name);
        std::string types;
        for (const ComponentDef& c : o.components) types += (types.empty() ? "" : ",") + c.type->name;
        out += (out.empty() ? "" : " ") + paths.back() + "(" + types + ")";
    }
    return out;
}

// Gives the first object of that name, so the callers ask for names that occur once. It throws for
// an unknown name, as there is no object to refer to, and GoogleTest reports that as a failure.
const ObjectDef& ObjectNamed(const TemplateDef& def, const std::string& name) {
    for (const ObjectDef& o : def.objects)
        if (o.name == name) return o;
    throw std::runtime_error("no object " + name);
}

// The object at a name path below from.
Transform* FindPath(Transform* from, const std::string& namePath) {
    // Takes one name per turn. For "Pelvis/Spine" (12 characters) the pieces are 0 to 6 and 7 to
    // 12; start then becomes 13, which is past the size and ends the loop. The min turns the npos
    // of the last piece into the end of the string. A name that is not found makes from null and
    // stops the walk.
    size_t start = 0;
    while (from && start <= namePath.size()) {
        size_t end = std::min(namePath.find('/', start), namePath.size());
        from = from->Find(namePath.substr(start, end - start));
        start = end + 1;
    }
    return from;
}

// The shape of the untouched base, for overrides that change values but neither objects nor
// components. Empty brackets mean an object without components.
constexpr const char* kBaseOutline = "(Probe) Hips(Marker) Hips/Spine() Hips/Spine/Head(Enemy) Tail()";

TEST_F(TemplateVariantTest, OverridesApplyInOrderOverTheBase) {
    struct Case {
        const char* name;
        std::string overrides;
        std::string outline;
        std::function<void(const TemplateDef&)> check;
    };
    // Itself a variant of the base, used as the base of the last case. It renames the root and
    // adds Extra below Tail.
    assets.Write("enemies/middle.json", Variant(R"([{"at": "", "set": {"name": "Middle"}},
                             {"at": "Tail", "addChildren": [{"id": "extra", "name": "Extra"}]}])"));
    // Each row gives the overrides, the outline expected afterwards and, if the outline cannot
    // show the change, a check on the definition.
    const Case cases[] = {
        {"field set; the other fields stay",
         R"([{"at": "", "component": "Probe", "fields": {"_int": 5, "_string": "variant"}},
             {"at": "Hips/Spine/Head", "component": "Enemy", "fields": {"_armor": 2}, "enabled": false}])",
         kBaseOutline,
         [](const TemplateDef& def) {
             // _object was not named in the override and must still hold the base's value: fields
             // are merged one by one, not replaced as a set.
             EXPECT_EQ(def.objects[0].components[0].fields,
                       nlohmann::json::parse(R"({"_int": 5, "_string": "variant", "_object": {"ref": "hips"}})"));
             const ComponentDef& enemy = ObjectNamed(def, "Head").components[0];
             EXPECT_EQ(enemy.fields, nlohmann::json::parse(R"({"_armor": 2})"));
             EXPECT_FALSE(enemy.enabled);
         }},
        {"object keys set, on the objects below with withChildren",
         R"([{"at": "", "set": {"name": "Variant", "layer": 8}},
             {"at": "Hips", "set": {"layer": 3, "tag": "Water"}, "withChildren": true},
             {"at": "Tail", "set": {"active": false, "transform": {"position": [0, 2, 0]}}}])",
         "(Probe) Hips(Marker) Hips/Spine() Hips/Spine/Head(Enemy) Tail()",
         [](const TemplateDef& def) {
             EXPECT_EQ(def.objects[0].name, "Variant");
             EXPECT_EQ(def.objects[0].layer, 8);
             // withChildren carries the layer and tag from Hips down to Spine and Head.
             for (const char* name : {"Hips", "Spine", "Head"}) {
                 EXPECT_EQ(ObjectNamed(def, name).layer, 3) << name;
                 EXPECT_EQ(ObjectNamed(def, name).tag, "Water") << name;
             }
             // Tail is a sibling of Hips, so it keeps the default layer. The root's own layer 8
             // does not reach it either, as that override has no withChildren.
             EXPECT_EQ(ObjectNamed(def, "Tail").layer, 0);
             EXPECT_FALSE(ObjectNamed(def, "Tail").active);
             EXPECT_EQ(ObjectNamed(def, "Tail").position, Vector3(0, 2, 0));
         }},
        {"component added, referring to the base",
         R"([{"at": "Hips/Spine", "addComponents": [{"type": "Probe", "id": "spineProbe",
              "fields": {"_object": {"ref": "head"}, "_probe": {"ref": "rootProbe"}}}]}])",
         "(Probe) Hips(Marker) Hips/Spine(Probe) Hips/Spine/Head(Enemy) Tail()",
         [](const TemplateDef& def) {
             // Ids map to places in the flattened list, which is depth first: root 0, Hips 1,
             // Spine 2. The component index counts within that object.
             EXPECT_EQ(def.ids.at("spineProbe").object, 2);
             EXPECT_EQ(def.ids.at("spineProbe").component, 0);
         }},
        {"children added after the base's, then overridden by their path",
         R"([{"at": "Hips/Spine", "addChildren": [{"id": "gun", "name": "Gun", "components": [{"type": "Marker"}],
                                                   "children": [{"name": "Muzzle"}]}]},
             {"at": "Hips/Spine/Gun/Muzzle", "set": {"tag": "Bean"}}])",
         "(Probe) Hips(Marker) Hips/Spine() Hips/Spine/Head(Enemy) Hips/Spine/Gun(Marker) Hips/Spine/Gun/Muzzle() "
         "Tail()",
         [](const TemplateDef& def) {
             EXPECT_EQ(ObjectNamed(def, "Muzzle").tag, "Bean");
             EXPECT_EQ(def.objects[static_cast<size_t>(ObjectNamed(def, "Muzzle").parent)].name, "Gun");
             // Added children follow the ones the base has, so Gun comes after Head (3) at 4 and
             // Muzzle at 5. Tail moves from 4 to 6, and its id has to move with it.
             EXPECT_EQ(def.ids.at("gun").object, 4);
             EXPECT_EQ(def.ids.at("tail").object, 6);
         }},
        {"child removed with everything below it", R"([{"at": "Hips/Spine", "remove": true}])",
         "(Probe) Hips(Marker) Tail()",
         [](const TemplateDef& def) {
             // Removing Spine takes the ids of everything below it too, and Tail closes the gap,
             // going from 4 to 2.
             EXPECT_FALSE(def.ids.contains("spine"));
             EXPECT_FALSE(def.ids.contains("head"));
             EXPECT_EQ(def.ids.at("tail").object, 2);
         }},
        {"component removed", R"([{"at": "Hips", "removeComponent": "Marker"}])",
         "(Probe) Hips() Hips/Spine() Hips/Spine/Head(Enemy) Tail()", nullptr},
        {"a variant of a variant",
         Variant(R"([{"at": "Tail/Extra", "addComponents": [{"type": "Probe",
              "fields": {"_object": {"ref": "extra"}}}]}])",
                 "enemies/middle.json"),
         "(Probe) Hips(Marker) Hips/Spine() Hips/Spine/Head(Enemy) Tail() Tail/Extra(Probe)",
         [](const TemplateDef& def) { EXPECT_EQ(def.objects[0].name, "Middle"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Text starting with a brace is a whole document, as in the variant of a variant; anything
        // else is an override list for the plain base. It must not be empty, since front() needs a
        // character.
        const std::string text = c.overrides.front() == '{' ? c.overrides : Variant(c.overrides);
        assets.Write("enemies/variant.json", text);
        std::string error;
        auto def = Load("enemies/variant.json", error);
        ASSERT_TRUE(def) << error;
        // The definition is named after the variant, not after the base that most of its content
        // came from.
        EXPECT_EQ(def->source, File("enemies/variant.json"));
        EXPECT_EQ(Outline(*def), c.outline);
        if (c.check) c.check(*def);
        // Instantiating the result checks it is a whole tree: parents first, references in range.
        GameObject* root = Instantiate(*def, world, {}, &error);
        ASSERT_TRUE(root) << error;
        // Removed at once, so that instances do not pile up in the world from case to case.
        world.DestroyImmediate(root);
    }
}

// The first override renames Hips, so the later ones must say Pelvis to reach the same object.
// References are not affected by that, as they hold ids: the base points at "hips", the variant at
// ids of the base, and the base's Probe at the added "gun".
TEST_F(TemplateVariantTest, ReferencesReachAcrossBaseAndVariantInTheInstance) {
    assets.Write("enemies/variant.json", Variant(R"([
        {"at": "Hips", "set": {"name": "Pelvis"}},
        {"at": "Pelvis/Spine", "addChildren": [{"id": "gun", "name": "Gun",
            "components": [{"type": "Probe", "fields": {"_object": {"ref": "head"}, "_probe": {"ref": "rootProbe"}}}]}]},
        {"at": "", "component": "Probe", "fields": {"_objects": [{"ref": "gun"}, {"ref": "tail"}]}}])"));
    std::string error;
    auto def = Load("enemies/variant.json", error);
    ASSERT_TRUE(def) << error;
    GameObject* root = Instantiate(*def, world, {}, &error);
    ASSERT_TRUE(root) << error;
    auto* rootProbe = root->GetComponent<Probe>();
    ASSERT_TRUE(rootProbe && rootProbe->_object);
    EXPECT_EQ(rootProbe->_object->name(), "Pelvis") << "the base's reference follows the renamed object";
    ASSERT_EQ(rootProbe->_objects.size(), 2u);
    EXPECT_EQ(rootProbe->_objects[0]->name(), "Gun");
    EXPECT_EQ(rootProbe->_objects[1]->name(), "Tail");
    Transform* gun = FindPath(root->transform(), "Pelvis/Spine/Gun");
    ASSERT_TRUE(gun);
    auto* gunProbe = gun->gameObject()->GetComponent<Probe>();
    ASSERT_TRUE(gunProbe && gunProbe->_object && gunProbe->_probe);
    // Compares addresses, so a reference that pointed to an equal object in another tree would not
    // pass.
    EXPECT_EQ(gunProbe->_object.Get(), FindPath(root->transform(), "Pelvis/Spine/Head")->gameObject());
    EXPECT_EQ(gunProbe->_probe.Get(), rootProbe);
}

TEST_F(TemplateVariantTest, FaultsNameTheVariantAndTheBase) {
    struct Case {
        const char* name;
        std::string text;
        // The whole start of the error; {variant} and {base} stand for the two file names, {root} the assets.
        std::string expected;
        TreeKind kind = TreeKind::Template;
    };
    assets.Write("figures/bad.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})");
    // These two stand on each other. A file based on one of them meets the cycle without being
    // part of it, so the expected message lists a, b and a again but not the variant.
    assets.Write("enemies/a.json", R"({"base": "enemies/b.json"})");
    assets.Write("enemies/b.json", R"({"base": "enemies/a.json"})");
    const Case cases[] = {
        {"missing base", R"({"base": "figures/none.json"})",
         "{variant}: base {root}/figures/none.json: file not found"},
        {"base outside the assets", R"({"base": "../base.json"})", "{variant}: /base: "},
        {"a fault of the base", R"({"base": "figures/bad.json"})",
         "{variant}: base {root}/figures/bad.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        {"a cycle of bases", R"({"base": "enemies/a.json"})",
         "{variant}: base {root}/enemies/a.json: base {root}/enemies/b.json: /base: the bases form a cycle: "
         "enemies/a.json -> enemies/b.json -> enemies/a.json"},
        {"its own base", R"({"base": "enemies/variant.json"})",
         "{variant}: /base: the bases form a cycle: enemies/variant.json -> enemies/variant.json"},
        {"bad name path", Variant(R"([{"at": "Hips/Foo", "set": {"tag": "Water"}}])"),
         "{variant}: /overrides/0/at: no object \"Hips/Foo\" in base {base}"},
        {"name path of two objects",
         Variant(R"([{"at": "", "addChildren": [{"name": "Tail"}]}, {"at": "Tail", "remove": true}])"),
         "{variant}: /overrides/1/at: two objects answer to \"Tail\" in base {base}"},
        {"no component of the type", Variant(R"([{"at": "Tail", "component": "Marker", "fields": {"_mark": 1}}])"),
         "{variant}: /overrides/0/component: object \"Tail\" has no Marker component in base {base}"},
        {"bad field value", Variant(R"([{"at": "", "component": "Probe", "fields": {"_int": 1.5}}])"),
         "{variant}: /overrides/0/fields/_int: expected an integer, got a fraction"},
        {"unknown field", Variant(R"([{"at": "Hips", "component": "Marker", "fields": {"_nope": 1}}])"),
         "{variant}: /overrides/0/fields/_nope: unknown field \"_nope\" of Marker"},
        {"the base refers to what the variant removed", Variant(R"([{"at": "Hips", "remove": true}])"),
         "{variant}: base {base}: /objects/0/components/0/fields/_object: unknown reference \"hips\""},
        {"an added record refers to what was removed", Variant(R"([{"at": "Tail", "remove": true},
                     {"at": "Hips", "addComponents": [{"type": "Probe", "fields": {"_object": {"ref": "tail"}}}]}])"),
         "{variant}: /overrides/1/addComponents/0/fields/_object: unknown reference \"tail\""},
        {"an id of the base again", Variant(R"([{"at": "Tail", "addChildren": [{"id": "head"}]}])"),
         "{variant}: /overrides/0/addChildren/0/id: duplicate id \"head\""},
        {"the root removed", Variant(R"([{"at": "", "remove": true}])"),
         "{variant}: /overrides/0/remove: the root cannot be removed"},
        {"two things at once", Variant(R"([{"at": "Tail", "remove": true, "set": {"tag": "Water"}}])"),
         "{variant}: /overrides/0/set: an override does one thing: \"remove\" or \"set\""},
        {"nothing to do", Variant(R"([{"at": "Tail"}])"), "{variant}: /overrides/0: an override needs one of"},
        {"set of a record key", Variant(R"([{"at": "Tail", "set": {"children": []}}])"),
         "{variant}: /overrides/0/set/children: \"set\" writes name, tag, active, layer and transform"},
        {"withChildren without set", Variant(R"([{"at": "Tail", "remove": true, "withChildren": true}])"),
         "{variant}: /overrides/0/withChildren: \"withChildren\" goes with \"set\""},
        {"objects beside a base", R"({"base": "figures/base.json", "objects": []})",
         "{variant}: /objects: unknown key \"objects\" of a variant"},
        {"a scene with a base", R"({"base": "figures/base.json"})", "{variant}: /base: only a template can have a base",
         TreeKind::Scene},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets.Write("enemies/variant.json", c.text);
        std::string error;
        EXPECT_FALSE(Load("enemies/variant.json", error, c.kind));
        // The folder differs from run to run, so the table holds placeholders that are filled in
        // here.
        std::string expected = Replace(c.expected, "{variant}", File("enemies/variant.json"));
        expected = Replace(Replace(expected, "{base}", File("figures/base.json")), "{root}", assets.root());
        // Compares the start alone, since some rows give just the beginning of the message, such
        // as "/base: " for a path outside the assets. With position 0, substr is fine even if the
        // error is shorter.
        EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
    }

    // A document parsed without an assets folder has nowhere to read its base from.
    std::string error;
    // This overload gets no assets root, so even a valid variant with an empty override list has
    // to be refused.
    EXPECT_FALSE(ParseTemplate(nlohmann::json::parse(Variant("[]")), "doc.json", registry, TreeKind::Template, error));
    EXPECT_EQ(error, "doc.json: /base: a base is read from the assets folder, and none was given");
}

TEST_F(TemplateVariantTest, AChainOfBasesIsCappedInDepth) {
    // v0 stands on v1 ... on v<n-1>, which stands on the plain base: n bases.
    auto chain = [&](int n) {
        // Every link sets the root's layer to its own number, so the final value tells whose
        // override ran last. The remainder keeps it within 0 to 31 for any length. The last link
        // stands on figures/base.json, which makes n bases for n links.
        for (int i = 0; i < n; ++i)
            assets.Write("chain/v" + std::to_string(i) + ".json",
                         Variant(R"([{"at": "", "set": {"layer": )" + std::to_string(i % 32) + "}}]",
                                 i + 1 < n ? "chain/v" + std::to_string(i + 1) + ".json" : "figures/base.json"));
    };
    std::string error;
    chain(kMaxBaseDepth);
    auto def = Load("chain/v0.json", error);
    ASSERT_TRUE(def) << error.substr(0, 300);
    // v1 sets the layer to 1, so 0 can remain only if v0 is applied after it.
    EXPECT_EQ(def->objects[0].layer, 0) << "the outermost variant's override comes last";
    // Writes the chain again with one more link: the file that ended it before now stands on the
    // new one, and the base count passes the limit by one.
    chain(kMaxBaseDepth + 1);
    EXPECT_FALSE(Load("chain/v0.json", error));
    EXPECT_NE(error.find("/base: bases stacked more than 16 deep"), std::string::npos) << error.substr(0, 300);
}

} // namespace
