/*
 * Checks how JSON becomes component fields: a document is parsed against a registry of types into
 * a template definition, which is then instantiated in a World and its fields read back. Parsing
 * does the validation, so a bad value gives no definition and an error made of the document name,
 * the JSON path and a message, and the tests match that text. Instantiating comes second and
 * resolves references to live objects. The fixture fills a new registry for each test, which lets
 * tests add their own types or provoke registration errors without affecting one another.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "engine/assets/template.h"
#include "engine/runtime/log.h"
#include "engine/ui/ui.h"

using namespace engine;
using namespace content_test;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        CoreReflection::Register(registry);
    }

    // A one-root template whose root has one component of the type with the fields (JSON text).
    static nlohmann::json OneComponent(const std::string& type, const std::string& fields,
                                       const std::string& children = "[]") {
        // The arguments are spliced in as raw JSON text, so fields must be a whole object and
        // children a whole array; malformed text throws here, before the registry sees it. The ids
        // "root" and "comp" are fixed, and fields may refer to them.
        return nlohmann::json::parse(R"({"objects": [{"id": "root", "name": "Root", "components": [{"type": ")" + type +
                                     R"(", "id": "comp", "fields": )" + fields + R"(}], "children": )" + children +
                                     "}]}");
    }

    // The fixed name "probe.json" is what error messages start with, so the expected texts in the
    // tests depend on it.
    std::shared_ptr<const TemplateDef> Parse(const nlohmann::json& document, std::string& error) {
        return ParseTemplate(document, "probe.json", registry, TreeKind::Template, error);
    }

    // Declared before the world, so it is destroyed after it.
    Registry registry;
    World world;
};

TEST_F(RegistryTest, FieldsOfEveryKindAreReadFromJson) {
    // The fields refer to "child" although that object comes later in the document, so references
    // must resolve forwards as well as back to the root and to the component itself.
    auto doc = OneComponent("Probe", R"({
        "_bool": true, "_int": -42, "_byte": 200, "_float": 1.5, "_double": 0.125, "_string": "Привет",
        "_kind": "Five", "_vector": [1, 2, 3], "_rotation": [0, 90, 0], "_color": {"r": 0.5, "a": 0.25},
        "_ints": [1, 2, 3], "_strings": ["a", "b"],
        "_object": {"ref": "child"}, "_objects": [{"ref": "child"}, null, {"ref": "root"}],
        "_probe": {"ref": "comp"}, "_damageable": {"ref": "child"},
        "_asset": {"asset": "sprites/a.png"}, "_template": {"asset": "templates/b.json"},
        "_step": {"type": "Wait", "_time": 0.5},
        "_steps": [{"type": "Wait", "_time": 2}, {"type": "Activate", "_target": {"ref": "child"}, "_state": false}],
        "_reward": {"_coins": 7, "_label": "x"}, "_rewards": [{"_coins": 1}, {"_label": "y"}]
    })",
                            R"([{"id": "child", "name": "Child", "components": [{"type": "Enemy"}]}])");
    std::string error;
    auto def = Parse(doc, error);
    ASSERT_TRUE(def) << error;
    GameObject* root = Instantiate(*def, world);
    ASSERT_TRUE(root);
    auto* p = root->GetComponent<Probe>();
    GameObject* child = root->transform()->GetChild(0)->gameObject();

    EXPECT_TRUE(p->_bool);
    EXPECT_EQ(p->_int, -42);
    EXPECT_EQ(p->_byte, 200);
    EXPECT_FLOAT_EQ(p->_float, 1.5f);
    EXPECT_DOUBLE_EQ(p->_double, 0.125);
    EXPECT_EQ(p->_string, "Привет");
    EXPECT_EQ(p->_kind, Kind::Five);
    EXPECT_EQ(p->_vector, Vector3(1, 2, 3));
    // q and -q are the same rotation, so the absolute dot product is compared: it is near 1 when
    // the rotations agree, whichever sign was produced.
    EXPECT_GT(std::abs(glm::dot(p->_rotation, Math::Euler({0, 90, 0}))), 0.9999f);
    // Only r and a are written; green and blue end up as 1.
    EXPECT_EQ(p->_color, (Color{0.5f, 1.0f, 1.0f, 0.25f}));
    EXPECT_EQ(p->_ints, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->_strings, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p->_object.Get(), child);
    ASSERT_EQ(p->_objects.size(), 3u);
    EXPECT_EQ(p->_objects[0].Get(), child);
    // A null entry stays in the list as an empty reference, so the entries after it keep their
    // positions.
    EXPECT_FALSE(p->_objects[1]);
    EXPECT_EQ(p->_objects[2].Get(), root);
    // "comp" is the id of a component, and the field receives that very component.
    EXPECT_EQ(p->_probe.Get(), p);
    // An object reference to a component field takes the object's first component of the field's type.
    EXPECT_EQ(p->_damageable.Get(), child->GetComponent<Enemy>());
    EXPECT_EQ(p->_asset.path, "sprites/a.png");
    EXPECT_EQ(p->_template.path, "templates/b.json");
    ASSERT_TRUE(p->_step);
    EXPECT_EQ(p->_step->Describe(), "Wait 0.500000");
    ASSERT_EQ(p->_steps.size(), 2u);
    EXPECT_EQ(p->_steps[0]->Describe(), "Wait 2.000000");
    // References inside list entries resolve like any other.
    EXPECT_EQ(p->_steps[1]->Describe(), "Activate Child");
    // The cast to a reference throws if the entry was built as another step type, so it checks the
    // type too.
    EXPECT_FALSE(dynamic_cast<ActivateStep&>(*p->_steps[1])._state);
    EXPECT_EQ(p->_reward._coins, 7);
    EXPECT_EQ(p->_reward._label, "x");
    ASSERT_EQ(p->_rewards.size(), 2u);
    EXPECT_EQ(p->_rewards[0]._coins, 1);
    EXPECT_EQ(p->_rewards[1]._label, "y");
}

TEST_F(RegistryTest, EnumsAndColoursAcceptTheirOtherForms) {
    // Uses EXPECT because gtest's ASSERT macros return without a value and cannot be used in a
    // lambda that returns one.
    auto def = [&](const std::string& fields) {
        std::string error;
        auto d = Parse(OneComponent("Probe", fields), error);
        EXPECT_TRUE(d) << error;
        return d;
    };
    // The enum is given by number, the colour as an array without alpha, which becomes 1, and the
    // integer as 3.0. A number with a zero fraction is accepted for an int, while 2.5 is refused
    // in the table below.
    auto* p =
        Instantiate(*def(R"({"_kind": 1, "_color": [0.1, 0.2, 0.3], "_int": 3.0})"), world)->GetComponent<Probe>();
    EXPECT_EQ(p->_kind, Kind::One);
    EXPECT_EQ(p->_color, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(p->_int, 3);
    // Integers need not name a declared enumerator (flags, values added later).
    EXPECT_EQ(Instantiate(*def(R"({"_kind": 3})"), world)->GetComponent<Probe>()->_kind, static_cast<Kind>(3));
}

struct BadValue {
    // Becomes the suffix of the test's name, so it has to be unique in the table and made of
    // letters and digits.
    const char* name;
    const char* fields;
    const char* expected; // the JSON path and message the error must contain
};

class RegistryBadValues : public RegistryTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(RegistryBadValues, NameTheFileAndTheJsonPath) {
    const BadValue& c = GetParam();
    std::string error;
    // The child object and its "mark" component are there for the reference rows, which need an
    // object without a Probe and an id that belongs to a component.
    EXPECT_FALSE(
        Parse(OneComponent("Probe", c.fields, R"([{"id": "child", "components": [{"type": "Marker", "id": "mark"}]}])"),
              error));
    // The expected text continues the path of the component's fields. For "_vector/1: expected a
    // number, got a string" the error must contain "probe.json:
    // /objects/0/components/0/fields/_vector/1: expected a number, got a string". Searching
    // instead of comparing allows text around it.
    EXPECT_NE(error.find(std::string("probe.json: /objects/0/components/0/fields/") + c.expected), std::string::npos)
        << error;
}

// Each row breaks one thing, so its message has a single cause. List indices in paths count from
// 0: the second step is "_steps/1". 3000000000 is past the int maximum of 2147483647, and
// "sprites/../../secret.json" climbs out of sprites and then once more, above the assets folder. A
// changed message in the parser needs the same change here.
INSTANTIATE_TEST_SUITE_P(
    Table, RegistryBadValues,
    ::testing::Values(
        BadValue{"UnknownField", R"({"_hitPoints": 1})", "_hitPoints: unknown field \"_hitPoints\" of Probe"},
        BadValue{"StringForNumber", R"({"_float": "1.5"})", "_float: expected a number, got a string"},
        BadValue{"StringForInt", R"({"_int": "3"})", "_int: expected an integer, got a string"},
        BadValue{"Fraction", R"({"_int": 2.5})", "_int: expected an integer, got a fraction"},
        BadValue{"IntOutOfRange", R"({"_int": 3000000000})", "_int: integer 3000000000 out of range"},
        BadValue{"ByteOutOfRange", R"({"_byte": -1})", "_byte: integer -1 out of range"},
        BadValue{"NumberForBool", R"({"_bool": 1})", "_bool: expected a boolean, got a number"},
        BadValue{"ShortVector", R"({"_vector": [1, 2]})", "_vector: expected an array of 3 numbers, got 2 elements"},
        BadValue{"VectorElement", R"({"_vector": [1, "2", 3]})", "_vector/1: expected a number, got a string"},
        BadValue{"ColourChannel", R"({"_color": {"red": 1}})", "_color/red: unknown colour channel \"red\""},
        BadValue{"EnumName", R"({"_kind": "Six"})", "_kind: unknown value \"Six\" of Kind"},
        BadValue{"ListElement", R"({"_ints": [1, true]})", "_ints/1: expected an integer, got a boolean"},
        BadValue{"ObjectForList", R"({"_ints": {"a": 1}})", "_ints: expected an array, got an object"},
        BadValue{"DanglingReference", R"({"_object": {"ref": "ghost"}})", "_object: unknown reference \"ghost\""},
        BadValue{"ComponentIdForObject", R"({"_object": {"ref": "mark"}})",
                 "_object: \"mark\" is a component, expected an object"},
        BadValue{"MissingComponentType", R"({"_probe": {"ref": "child", "component": "Probe"}})",
                 "_probe: object \"child\" has no Probe component"},
        BadValue{"ReferenceShape", R"({"_object": "child"})", "_object: expected a reference {\"ref\": id} or null"},
        BadValue{"ReferenceKey", R"({"_object": {"ref": "child", "to": 1}})",
                 "_object/to: unknown key \"to\" in a reference"},
        BadValue{"UnknownStep", R"({"_steps": [{"type": "Wait"}, {"type": "Jump"}]})",
                 "_steps/1/type: unknown type \"Jump\" for IStep"},
        BadValue{"StepWithoutType", R"({"_steps": [{"_time": 1}]})",
                 "_steps/0: expected an entry {\"type\": name, ...} or null"},
        BadValue{"StepField", R"({"_steps": [{"type": "Wait", "_time": "1"}]})",
                 "_steps/0/_time: expected a number, got a string"},
        BadValue{"StepUnknownField", R"({"_step": {"type": "Wait", "_tme": 1}})",
                 "_step/_tme: unknown field \"_tme\" of Wait"},
        BadValue{"RecordField", R"({"_rewards": [{"_coins": 1}, {"_coin": 2}]})",
                 "_rewards/1/_coin: unknown field \"_coin\" of Reward"},
        BadValue{"AssetLeavesRoot", R"({"_asset": {"asset": "sprites/../../secret.json"}})",
                 "_asset/asset: asset path \"sprites/../../secret.json\" leaves the assets folder"},
        BadValue{"AssetAbsolute", R"({"_template": {"asset": "/etc/passwd"}})",
                 "_template/asset: asset path \"/etc/passwd\" is absolute"},
        BadValue{"AssetShape", R"({"_asset": "sprites/a.png"})",
                 "_asset: expected an asset reference {\"asset\": path} or null"}),
    [](const ::testing::TestParamInfo<BadValue>& info) { return std::string(info.param.name); });

TEST_F(RegistryTest, BaseFieldsReachABaseAtAnyOffset) {
    std::string error;
    auto def = Parse(OneComponent("WinPanel", R"({"_id": 23, "_bonus": 5})"), error);
    ASSERT_TRUE(def) << error;
    auto* panel = Instantiate(*def, world)->GetComponent<WinPanel>();
    ASSERT_TRUE(panel);
    // Makes sure the case is worth testing: the Panel part does not start at the panel's own
    // address. Writing _id through an unadjusted pointer would hit other memory.
    EXPECT_NE(static_cast<void*>(static_cast<Panel*>(panel)), static_cast<void*>(panel));
    EXPECT_EQ(panel->_id, 23);
    EXPECT_EQ(panel->_bonus, 5);
}

// Components and a record with fields every file must write: a lock's key, and through its base a door's too.
struct Hinge {
    int _turns = 0;
};
class Lock : public Behaviour {
public:
    Ref<GameObject> _key;
};
class Door : public Lock {
public:
    int _width = 0;
    Hinge _hinge;
};

TEST_F(RegistryTest, ARequiredFieldLeftOutOrNullIsAnErrorNamingIt) {
    // Required applies to the field registered just before it in the chain. Lock has to be
    // registered before Door, because Base refuses a type the registry does not know yet.
    registry.Struct<Hinge>("Hinge").Field("_turns", &Hinge::_turns).Required();
    registry.Component<Lock>("Lock").Field("_key", &Lock::_key).Required();
    registry.Component<Door>("Door").Base<Lock>().Field("_width", &Door::_width).Field("_hinge", &Door::_hinge);
    const std::string child = R"([{"id": "child"}])";
    // Door has no required field of its own in this registration: its failures come from the
    // inherited _key or from inside the nested _hinge. The error text starts right after the
    // component's path.
    const struct {
        const char* type;
        const char* fields;
        const char* error; // "" when it loads
    } cases[] = {
        {"Lock", R"({"_key": {"ref": "child"}})", ""},
        {"Lock", R"({})", "/fields/_key: must be set"},
        {"Lock", R"({"_key": null})", "/fields/_key: must be set"},
        {"Door", R"({"_width": 2})", "/fields/_key: must be set"},
        {"Door", R"({"_key": {"ref": "child"}, "_hinge": {}})", "/fields/_hinge/_turns: must be set"},
        {"Door", R"({"_key": {"ref": "child"}, "_hinge": {"_turns": 2}})", ""},
    };
    for (const auto& c : cases) {
        // Adds the type and fields to any failure in this pass, since all cases share the same
        // checks.
        SCOPED_TRACE(std::string(c.type) + " " + c.fields);
        std::string error;
        auto def = Parse(OneComponent(c.type, c.fields, child), error);
        if (*c.error == 0) {
            // Ends the whole test, not just this case, because the next line dereferences the
            // definition.
            ASSERT_TRUE(def) << error;
            EXPECT_TRUE(Instantiate(*def, world));
        } else {
            EXPECT_FALSE(def);
            EXPECT_NE(error.find(std::string("probe.json: /objects/0/components/0") + c.error), std::string::npos)
                << error;
        }
    }
    // A component record with no fields at all lacks them too.
    std::string error;
    // The path still names "fields/_key" although the document has no "fields" entry. The object
    // also goes without an id or a name, and that is not what the error is about.
    EXPECT_FALSE(Parse(nlohmann::json::parse(R"({"objects": [{"components": [{"type": "Lock"}]}]})"), error));
    EXPECT_NE(error.find("probe.json: /objects/0/components/0/fields/_key: must be set"), std::string::npos) << error;
}

TEST_F(RegistryTest, EngineWidgetsAreConfigurable) {
    // "enabled" stands beside "fields", not inside it: it belongs to the component record and not
    // to the widget's registered fields.
    auto doc = nlohmann::json::parse(R"({"objects": [{"name": "Label", "components": [
        {"type": "Text", "fields": {"text": "Init", "color": [1, 0, 0, 1]}},
        {"type": "Image", "fields": {"sprite": "ui/bar.png", "fillAmount": 0.5}},
        {"type": "CanvasGroup", "fields": {"alpha": 0.0, "interactable": false}},
        {"type": "Button", "enabled": false, "fields": {"interactable": false}}]}]})");
    std::string error;
    auto def = Parse(doc, error);
    ASSERT_TRUE(def) << error;
    GameObject* go = Instantiate(*def, world);
    EXPECT_EQ(go->GetComponent<Text>()->text, "Init");
    EXPECT_EQ(go->GetComponent<Text>()->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(go->GetComponent<Image>()->sprite, "ui/bar.png");
    EXPECT_FLOAT_EQ(go->GetComponent<Image>()->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(go->GetComponent<CanvasGroup>()->alpha, 0.0f);
    EXPECT_FALSE(go->GetComponent<Button>()->enabled());
    // The button is both disabled and not interactable, and a click on it reports false.
    EXPECT_FALSE(go->GetComponent<Button>()->Click());
}

TEST_F(RegistryTest, PlainValuesReadWithoutATree) {
    std::vector<Reward> rewards;
    std::string error;
    // Reads straight into a plain vector, with no template, file name or world involved.
    ASSERT_TRUE(registry.ReadValue(nlohmann::json::parse(R"([{"_coins": 3}, {"_label": "a"}])"), rewards, error))
        << error;
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[0]._coins, 3);

    // References mean nothing outside a tree.
    std::unique_ptr<IStep> step;
    EXPECT_FALSE(
        registry.ReadValue(nlohmann::json::parse(R"({"type": "Activate", "_target": {"ref": "x"}})"), step, error));
    // Without a document the error starts with the path inside the value itself, so there is no
    // file name in front.
    EXPECT_EQ(error, "/_target: references are only allowed inside templates and scenes");

    // A value nested past the limit is refused, not followed.
    nlohmann::json deep = nlohmann::json::object({{"_value", 1}});
    // Each pass wraps the previous value in one more "_children" list, giving 200 nested nodes,
    // far above the limit of 64.
    for (int i = 0; i < 200; ++i) deep = nlohmann::json::object({{"_children", nlohmann::json::array({deep})}});
    Node node;
    EXPECT_FALSE(registry.ReadValue(deep, node, error));
    // The message is cut to 80 characters because it may carry the path of the deep value.
    EXPECT_NE(error.find("values nested more than 64 levels deep"), std::string::npos) << error.substr(0, 80);
}

// A component whose asset field has its file checked: "bad.json" is refused, "boom.json" throws.
class Skin : public Component {
public:
    AssetRef _skin;
};

TEST_F(RegistryTest, AnAssetFieldHasItsFileCheckedWhenATemplateIsCheckedAgainstTheAssets) {
    TempAssets assets;
    // All three files have the same contents, so the outcome depends only on the name the check is
    // given.
    for (const char* file : {"good.json", "bad.json", "boom.json"}) assets.Write(file, "{}");
    std::vector<std::string> checked;
    // The registry keeps this check and calls it on later parses. It captures a local vector by
    // reference, so nothing may parse a Skin with this registry after the test body ends.
    registry.Component<Skin>("Skin").AssetField(
        "_skin", &Skin::_skin, [&](const std::string& root, const std::string& path, std::string& error) {
            // Recorded before the check can throw or refuse, so the list counts calls and not
            // successes.
            checked.push_back(path);
            if (path == "boom.json") throw std::runtime_error("no skin");
            if (path == "bad.json") error = AssetFileName(root, path) + ": /colour: not a colour";
            // The result follows from the error text, so the check relies on being handed an empty
            // string.
            return error.empty();
        });
    // Unlike the fixture's Parse, this passes an assets root, which is what turns file checks on;
    // errors start with "skin.json".
    auto parse = [&](const std::string& skin, std::string& error, const std::string& root) {
        return ParseTemplate(OneComponent("Skin", R"({"_skin": )" + skin + "}"), "skin.json", registry,
                             TreeKind::Template, error, root);
    };
    std::string error;
    auto def = parse(R"({"asset": "good.json"})", error, assets.root());
    ASSERT_TRUE(def) << error;
    // A null reference names no file, so it loads without calling the check.
    EXPECT_TRUE(parse("null", error, assets.root())) << error;
    EXPECT_TRUE(parse(R"({"asset": "bad.json"})", error, "")) << "no assets folder, nothing to read";
    // Of the three parses so far only the first reached the check: the second had no path and the
    // third had no root.
    EXPECT_EQ(checked, std::vector<std::string>{"good.json"});
    GameObject* root = Instantiate(*def, world);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetComponent<Skin>()->_skin.path, "good.json");
    EXPECT_EQ(checked.size(), 1u) << "instantiating reads no file";

    EXPECT_FALSE(parse(R"({"asset": "bad.json"})", error, assets.root()));
    // The check's own text is kept whole and put after the document name and the field's path, so
    // the message leads first to the reference and then to the place inside the asset.
    EXPECT_EQ(error, "skin.json: /objects/0/components/0/fields/_skin: " + AssetFileName(assets.root(), "bad.json") +
                         ": /colour: not a colour");
    EXPECT_FALSE(parse(R"({"asset": "boom.json"})", error, assets.root()));
    // An exception from the check does not leave the parser. It becomes an ordinary error with the
    // asset's file name, "check failed" and the exception's text.
    EXPECT_EQ(error, "skin.json: /objects/0/components/0/fields/_skin: " + AssetFileName(assets.root(), "boom.json") +
                         ": check failed: no skin");
}

TEST_F(RegistryTest, RegistrationMistakesThrow) {
    // These three names are already taken by the registration in SetUp, so registering them again
    // must throw.
    EXPECT_THROW(registry.Component<Enemy>("Enemy"), std::logic_error);
    // The extra parentheses are needed because the comma between the template arguments would
    // otherwise split the macro's argument.
    EXPECT_THROW((registry.Polymorphic<IStep, WaitStep>("Wait")), std::logic_error);
    EXPECT_THROW(registry.Enum<Kind>("Kind"), std::logic_error);
    // A fresh registry knows none of these types, so each throw below comes from the mistake being
    // tested and not from a duplicate name.
    Registry other;
    // Panel was not registered here, so it cannot serve as a base yet.
    EXPECT_THROW(other.Component<WinPanel>("WinPanel").Base<Panel>(), std::logic_error);
    EXPECT_THROW(other.Component<Marker>("Marker").Field("_mark", &Marker::_mark).Field("_mark", &Marker::_mark),
                 std::logic_error);
    // "type" is the key that selects the class of a polymorphic entry, so a field cannot use it.
    EXPECT_THROW((other.Polymorphic<IStep, WaitStep>("Wait").Field("type", &WaitStep::_time)), std::logic_error);
    // An empty check is refused at registration, before a parse could try to call it.
    EXPECT_THROW(other.Component<Skin>("Skin").AssetField("_skin", &Skin::_skin, AssetCheck{}), std::logic_error);
    // There is no field yet for Required to apply to.
    EXPECT_THROW(other.Component<Lock>("Lock").Required(), std::logic_error);
    // The first registry made is the one loads use by default.
    EXPECT_EQ(Registry::Current(), &registry);
}

} // namespace
