/*
 * Checks how a JSON level file is turned into an object tree, which errors a faulty one gives, and
 * how the result behaves once built in a world. Both fixtures write small JSON files to a
 * temporary assets folder, change one thing in a known good level or template, and load the result
 * through the registry. LevelFileTest looks at the compiled JSON or at the error text, while
 * LevelContentTest also instantiates templates, the shipped ones among them, in the world its base
 * fixture provides. Order matters there: files must be on disk before the load, the application's
 * assets path must be set before a level from a temporary folder is instantiated, and the world
 * must step once before stations have enemies to look at.
 */
#include "game/content/level_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/assets/asset_file.h"
#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/puppet.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/application.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui.h"
#include "game/content/content_types.h"
#include "game/core/event_manager.h"
#include "game/core/game_settings.h"
#include "game/enemies/enemy_collider_hit.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/hostage.h"
#include "game/enemies/rig_compinent.h"
#include "game/game_types.h"
#include "game/level/data_game.h"
#include "game/level/level.h"
#include "game/path/path_manager.h"
#include "game/path/spawn_point.h"
#include "game/player/player.h"
#include "game/store/store_page_settings.h"
#include "tests/game/content_fixture.h"

namespace {

using nlohmann::json;

// The smallest hostage figure: an animator, a renderer, a sign and one kinematic part.
json HostageTemplate() {
    // The Hostage component must stay first in the list: the tests that spoil this figure reach
    // its fields by position, as objects[0].components[0].fields, and the expected error paths
    // contain the same indexes. The ids "figure", "sign" and "part" are what the references in
    // those fields resolve to, so renaming one means changing both ends.
    return json::parse(R"({"objects": [{"id": "figure", "name": "hostage", "layer": 10, "components": [
        {"type": "Hostage", "fields": {"_anim": {"ref": "figure", "component": "Animator"}, "_tableHelp": {"ref": "sign"},
            "_rcb": [{"ref": "part", "component": "RigCallBack"}], "_render": {"ref": "figure", "component": "MeshRenderer"},
            "_materialForDead": {"asset": "materials/stone.json"}}},
        {"type": "Animator"}, {"type": "MeshFilter", "fields": {"mesh": "Capsule"}}, {"type": "MeshRenderer"}],
        "children": [{"id": "sign", "name": "sign", "active": false},
                     {"id": "part", "name": "body", "layer": 10, "components": [
                         {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "CapsuleCollider"},
                         {"type": "RigCallBack"}]}]}]})");
}

// A throw-away assets folder with what a level reads: the layer names, a rig, an enemy and the hostage figure.
class LevelFileAssets {
public:
    LevelFileAssets() {
        // A random number in the folder name keeps test processes that run side by side from
        // writing into one another's files.
        std::random_device seed;
        _root = std::filesystem::temp_directory_path() / ("zentrik-levels-" + std::to_string(seed()));
        Write("project/layers.json", R"({"layers": [{"index": 0, "name": "Default"}, {"index": 10, "name": "HOSTAGE"},
                                           {"index": 11, "name": "FLOOR"}]})");
        // The rig's own speed of 0.05 differs on purpose from the 0.08 in SmallLevel, so a test
        // can tell an overridden value from one left as the rig had it.
        Write("rigs/player.json", R"({"objects": [{"id": "rig", "name": "Player", "components": [
            {"type": "Player", "fields": {"_speedPlayer": 0.05, "_head": {"ref": "head"}, "_pointEye": {"ref": "eye"}}}],
            "children": [{"id": "head", "name": "Head", "children": [{"id": "eye", "name": "PointEye"}]}]}]})");
        // A bare object is enough while a level is only compiled. Tests that instantiate the level
        // overwrite this file with a grunt that has an EnemyPuppet.
        Write("enemies/grunt.json", R"({"objects": [{"name": "grunt"}]})");
        Write("materials/stone.json", R"({"color": [0.5, 0.5, 0.5, 1]})");
        // The good figure is the default here; the hostage tests write a spoiled one over it.
        Write("enemies/hostage.json", HostageTemplate().dump());
    }
    ~LevelFileAssets() {
        // The overload that takes an error code reports a failed removal through it instead of
        // throwing, and an exception leaving a destructor would end the whole test run.
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    void Write(const std::string& path, const std::string& text) const {
        // Parent folders are made on demand, so a test can write to a new folder such as "stage"
        // without preparing it. Nothing happens if they exist already.
        std::filesystem::create_directories((_root / path).parent_path());
        // Truncating lets a test replace a file written earlier. The stream is a temporary, so it
        // is flushed and closed at the end of this statement and the text is on disk before a
        // following load reads it.
        std::ofstream(_root / path, std::ios::trunc) << text;
    }
    std::string Root() const { return _root.string(); }

private:
    // Owned by this object: the folder and all that was written below it go when the object does,
    // so paths taken from Root() must not be read after that.
    std::filesystem::path _root;
};

// A small level: a curved path of three anchors, a station with two enemies (one patrolling, delays), a station
// without enemies, steps of several kinds, a floor, a prop with an id, a finish, speed overrides.
json SmallLevel() {
    // The 7 points are 3k + 1 with k = 2, so the anchors are points 0, 3 and 6: (0,0,0), (2,0,4)
    // and (0,0,8). The two stations stand at the first two. The floor is centred at z 6 with
    // length 20 and at y -0.5 with height 1, so it covers z -4 to 16 with its top at y 0, under
    // both enemies. Many tests rely on these indexes and positions; changing a value here moves
    // the expected numbers below.
    return json::parse(R"({
        "format": "level",
        "name": "Test_01",
        "type": "Bonus",
        "player": {"speedPlayer": 0.08, "curveSpeed": [[0, 0.5], [0.5, 1], [1, 0.5]]},
        "floors": [{"position": [0, -0.5, 6], "size": [10, 1, 20], "material": "materials/stone.json"}],
        "props": [{"id": "crate", "position": [2, 0.5, 6], "collider": false}],
        "hostages": [{"id": "guard", "position": [1, 0, 9], "rotationY": 180}],
        "path": {
            "points": [[0, 0, 0], [0, 0, 2], [1, 0, 3], [2, 0, 4], [3, 0, 5], [2, 0, 7], [0, 0, 8]],
            "timeDelayWin": 0.5,
            "stations": [
                {"name": "Gate", "delayEventDeadAllEnemy": 0.25, "hostageOnSpawn": "guard",
                 "spawns": [{"position": [3, 0, 8], "enemy": "enemies/grunt.json", "delay": 1.5, "target": "crate"},
                            {"position": [-2, 0, 9], "rotationY": 90, "enemy": "enemies/grunt.json",
                             "patrol": {"loop": true, "waypoints": [[-2, 0, 9], [-4, 0, 9]]}}],
                 "steps": [{"kind": "SlowMo", "timeScale": 0.3, "onlyIfAlive": 0}, {"kind": "Wait", "time": 1},
                           {"kind": "TryFindEnemy"}]},
                {"steps": [{"kind": "CameraType", "camera": "CLAMP"}, {"kind": "SetLookTarget", "target": [0, 1, 12]},
                           {"kind": "CoeffPlayerSpeed", "coeff": 0.5, "onlyIfAlive": 1}]}
            ]
        },
        "finish": {"position": [0, 1, 10]}
    })");
}

// Works on the JSON side of a load and needs no world. GoogleTest builds a new fixture for each
// test, so files and registrations from one test do not reach the next.
class LevelFileTest : public ::testing::Test {
protected:
    // Compiles through the registered importer, as a load does.
    bool Compile(const json& level, json& out, std::string& error) {
        // The level goes through a real file instead of being handed over in memory, so reading it
        // is part of what is tested. A second call in the same test replaces the first level.
        assets.Write("levels/level.json", level.dump());
        json document;
        if (!engine::ReadAssetJson(assets.Root(), "levels/level.json", document, error)) return false;
        // The name asked for is the one SmallLevel gives as its "format". A null result means
        // nothing is registered under it, which is reported as an error text so that the caller's
        // assertion can print it.
        const engine::TemplateImporter* importer = registry.FindImporter("level");
        if (!importer) {
            error = "no level importer";
            return false;
        }
        // The importer's output is kept as plain JSON, before any template is built from it, which
        // is why the tests can compare ids, references and fields directly.
        return (*importer)(document, {assets.Root(), "levels/level.json"}, out, error);
    }

    // Without this step there would be no importer for the "level" format, and Compile would fail
    // before looking at the level.
    void SetUp() override { Zentrik::RegisterContentImporters(registry); }

    LevelFileAssets assets;
    engine::Registry registry;
};

// The object of a compiled tree reached by child indexes from the root.
const json& Child(const json& object, std::initializer_list<size_t> indexes) {
    // Walks with a pointer because a reference cannot be made to refer to another object. {3, 0}
    // means children[3], then its children[0], and an empty list gives the object itself. The
    // result points into the tree that was passed in, so it lives only as long as that tree.
    const json* at = &object;
    // The checked at() throws on a missing "children" key or an index past the end, so a tree of
    // the wrong shape fails the test instead of being read out of bounds.
    for (size_t i : indexes) at = &at->at("children").at(i);
    return *at;
}

// Gives the first component of the type. Some tests call it as a bare statement and drop the
// result: the call then serves as a check that the component exists, since a missing one is
// recorded as a failure.
const json& ComponentOf(const json& object, const std::string& type) {
    for (const json& c : object.at("components"))
        if (c.at("type") == type) return c;
    // Static, so the reference returned after a failure stays valid. It holds JSON null, and a
    // caller that goes on with at("fields") gets an exception, which ends that test.
    static const json none;
    ADD_FAILURE() << object.value("name", "?") << " has no " << type;
    return none;
}

// Every case spoils one thing in the good level and expects the load to give null, with an error
// that begins with the file and the faulty key. Paths are JSON pointers into the author's file,
// with indexes counted from 0, not positions in the compiled tree.
TEST_F(LevelFileTest, BadFilesAreRefusedNamingTheFileAndTheField) {
    using Edit = std::function<void(json&)>;
    // Returns a reference, so an assignment through it changes the case's own level. The table's
    // lambdas capture this helper by reference, which holds because both live until the test ends.
    auto station = [](json& l, size_t i) -> json& { return l["path"]["stations"][i]; };
    struct Case {
        const char* name;
        Edit edit;
        // The whole path is compared, closing colon included. An error at /path/points/6 would not
        // satisfy a case that expects /path/points.
        const char* path;
        // Only a part of the message, found anywhere in the error, so the rest of the wording can
        // change without breaking the case.
        const char* message;
    };
    const Case cases[] = {
        {"points not 3k+1", [](json& l) { l["path"]["points"].erase(6); }, "/path/points", "3k + 1"},
        {"a single segment too few for its stations",
         [](json& l) {
             // Four points make one segment with 2 anchors. With the station added below there are
             // 3 stations, one more than the anchors can hold.
             l["path"]["points"] = json::parse("[[0,0,0],[0,0,1],[0,0,2],[0,0,3]]");
             l["path"]["stations"].push_back(json::object());
         },
         "/path/stations", "only 2 anchors"},
        {"one station", [&](json& l) { l["path"]["stations"].erase(1); }, "/path/stations", "2 to 5 stations, got 1"},
        {"anchor passed before the station ahead of it",
         [](json& l) {
             // The anchors here are (0,0,0), (0,0,10) and (0,0,5). The third lies on the straight
             // first segment, halfway to station 1, so the path passes that spot before it reaches
             // station 1 and the stations would be out of order.
             l["path"]["points"] = json::parse("[[0,0,0],[0,0,3],[0,0,6],[0,0,10],[3,0,10],[3,0,5],[0,0,5]]");
             l["path"]["stations"].push_back(json::object());
         },
         "/path/points/6", "not after station 1"},
        {"two anchors on one spot",
         [](json& l) {
             // Points 0 and 3 are both the origin: the first segment is a loop that ends where it
             // began, so station 1 would be reached no later than station 0. Equal is refused as
             // well as earlier.
             l["path"]["points"] = json::parse("[[0,0,0],[1,0,1],[-1,0,1],[0,0,0],[0,0,2],[0,0,4],[0,0,6]]");
         },
         "/path/points/3", "not after station 0"},
        {"missing enemy template", [&](json& l) { station(l, 0)["spawns"][1]["enemy"] = "enemies/none.json"; },
         "/path/stations/0/spawns/1/enemy", "cannot be read"},
        {"enemy path leaves the assets", [&](json& l) { station(l, 0)["spawns"][0]["enemy"] = "../grunt.json"; },
         "/path/stations/0/spawns/0/enemy", "\"../grunt.json\""},
        {"unknown step kind", [&](json& l) { station(l, 1)["steps"][0]["kind"] = "Jump"; },
         "/path/stations/1/steps/0/kind", "unknown step kind \"Jump\""},
        {"slow motion to a standstill", [&](json& l) { station(l, 0)["steps"][0]["timeScale"] = 0; },
         "/path/stations/0/steps/0/timeScale", "above 0"},
        {"slow motion faster than real time", [&](json& l) { station(l, 0)["steps"][0]["timeScale"] = 1.5; },
         "/path/stations/0/steps/0/timeScale", "at most 1"},
        {"negative wait", [&](json& l) { station(l, 0)["steps"][1]["time"] = -1; }, "/path/stations/0/steps/1/time",
         "at least 0"},
        {"station reference out of range", [&](json& l) { station(l, 1)["steps"][2]["onlyIfAlive"] = 2; },
         "/path/stations/1/steps/2/onlyIfAlive", "station 2 does not exist"},
        {"unknown camera type", [&](json& l) { station(l, 1)["steps"][0]["camera"] = "WIDE"; },
         "/path/stations/1/steps/0/camera", "\"WIDE\""},
        {"speed coefficient 0", [&](json& l) { station(l, 1)["steps"][2]["coeff"] = 0; },
         "/path/stations/1/steps/2/coeff", "above 0"},
        {"key of another step kind", [&](json& l) { station(l, 0)["steps"][2]["time"] = 1; },
         "/path/stations/0/steps/2/time", "unknown key"},
        {"empty name", [](json& l) { l["name"] = ""; }, "/name", "must not be empty"},
        {"name with a bracket", [](json& l) { l["name"] = "Test (2)"; }, "/name", "must not contain \"(\""},
        {"unknown level type", [](json& l) { l["type"] = "Secret"; }, "/type", "unknown level type"},
        {"unknown top-level key", [](json& l) { l["colour"] = "red"; }, "/colour", "unknown key \"colour\""},
        {"unknown spawn key", [&](json& l) { station(l, 0)["spawns"][0]["hp"] = 3; }, "/path/stations/0/spawns/0/hp",
         "unknown key"},
        {"patrol of one point", [&](json& l) { station(l, 0)["spawns"][1]["patrol"]["waypoints"].erase(1); },
         "/path/stations/0/spawns/1/patrol/waypoints", "two or more points, got 1"},
        {"station hostage that is a prop", [&](json& l) { station(l, 0)["hostageOnSpawn"] = "crate"; },
         "/path/stations/0/hostageOnSpawn", "no hostage has the id \"crate\""},
        {"an id given twice", [](json& l) { l["hostages"][0]["id"] = "crate"; }, "/hostages/0/id", "used twice"},
        {"target that names nothing", [&](json& l) { station(l, 0)["spawns"][0]["target"] = "barrel"; },
         "/path/stations/0/spawns/0/target", "\"barrel\""},
        {"missing rig", [](json& l) { l["player"]["rig"] = "rigs/none.json"; }, "/player/rig", "cannot be read"},
        {"player standing still", [](json& l) { l["player"]["speedPlayer"] = 0; }, "/player/speedPlayer", "above 0"},
        {"curve keys out of order", [](json& l) { l["player"]["curveSpeed"][1][0] = 0; }, "/player/curveSpeed/1/0",
         "must increase"},
        {"unknown shape", [](json& l) { l["floors"][0]["shape"] = "Torus"; }, "/floors/0/shape", "\"Torus\""},
        {"point of two numbers",
         [](json& l) {
             // Replaces the finish's three numbers by two; the error names the position as a whole
             // because no single number in it is wrong.
             l["finish"]["position"] = json::array({1, 2});
         },
         "/finish/position", "expected a point"},
        {"no path", [](json& l) { l.erase("path"); }, "/path", "missing"},
        {"win delay of ten minutes", [](json& l) { l["path"]["timeDelayWin"] = 600; }, "/path/timeDelayWin",
         "at most 60"},
        {"an hour-long wait", [&](json& l) { station(l, 0)["steps"][1]["time"] = 3600; },
         "/path/stations/0/steps/1/time", "at most 60"},
        {"station pause past the bound", [&](json& l) { station(l, 0)["delayEventDeadAllEnemy"] = 61; },
         "/path/stations/0/delayEventDeadAllEnemy", "at most 60"},
        {"enemy delay past the bound", [&](json& l) { station(l, 0)["spawns"][0]["delay"] = 1e9; },
         "/path/stations/0/spawns/0/delay", "at most 60"},
        {"enemy beside the floor",
         [&](json& l) {
             // The floor ends at z 16, so at z 30 there is nothing below this enemy at any depth.
             station(l, 0)["spawns"][1]["position"] = json::array({-2, 0, 30});
         },
         "/path/stations/0/spawns/1/position", "no floor within 10"},
        {"enemy far above the floor",
         [&](json& l) {
             // This enemy is over the floor, but its top at y 0 is 12 units down, beyond the reach
             // of 10.
             station(l, 0)["spawns"][0]["position"] = json::array({3, 12, 8});
         },
         "/path/stations/0/spawns/0/position", "no floor within 10"},
        {"enemy over a floor without a collider", [&](json& l) { l["floors"][0]["collider"] = false; },
         "/path/stations/0/spawns/0/position", "no floor"},
        {"stage prop without a template", [](json& l) { l["stageProps"] = json::parse(R"([{"position": [0, 0, 5]}])"); },
         "/stageProps/0/template", "missing"},
        {"stage prop of an unknown key",
         [](json& l) {
             // No stage/pad.json is written in this test, yet the unknown key is what must be
             // reported. The keys of a stage prop are therefore checked before its template is
             // opened.
             l["stageProps"] = json::parse(R"([{"template": "stage/pad.json", "position": [0, 0, 5], "size": 2}])");
         },
         "/stageProps/0/size", "unknown key"},
        {"stage prop template of two roots",
         [&](json& l) {
             // An edit may also write files. They stay in the folder for the later cases, which is
             // harmless as long as those do not name them.
             assets.Write("stage/two.json", R"({"objects": [{"name": "a"}, {"name": "b"}]})");
             l["stageProps"] = json::parse(R"([{"template": "stage/two.json", "position": [0, 0, 5]}])");
         },
         "/stageProps/0/template", "not a template of one root object"},
        {"fog distances unlike the variants",
         [](json& l) {
             // The end distances match the two variants, so the single start distance is the one
             // thing wrong.
             l["environment"] = json::parse(R"({"variants": [[], []], "fogStart": [1], "fogEnd": [5, 6]})");
         },
         "/environment/fogStart", "1 distances for 2 variants"},
        {"fog ending before it starts",
         [](json& l) { l["environment"] = json::parse(R"({"variants": [[]], "fogStart": [10], "fogEnd": [5]})"); },
         "/environment/fogEnd/0", "above 10"},
        {"no environment variant",
         [](json& l) { l["environment"] = json::parse(R"({"variants": [], "fogStart": [], "fogEnd": []})"); },
         "/environment/variants", "at least one"},
        {"environment without fog ends",
         [](json& l) { l["environment"] = json::parse(R"({"variants": [[]], "fogStart": [1]})"); },
         "/environment/fogEnd", "missing"},
        {"a variant that is not a list of pieces",
         [](json& l) { l["environment"] = json::parse(R"({"variants": [{}], "fogStart": [1], "fogEnd": [2]})"); },
         "/environment/variants/0", "expected an array of pieces"},
        {"a decoration of an unknown shape",
         [](json& l) {
             // Variants are lists inside a list, so the path carries two indexes: variant 0, then
             // piece 0 in it.
             l["environment"] = json::parse(
                 R"({"variants": [[{"position": [0, 0, 0], "shape": "Cone"}]], "fogStart": [1], "fogEnd": [2]})");
         },
         "/environment/variants/0/0/shape", "\"Cone\""},
        {"a stripe with an unknown key",
         [](json& l) { l["floorStripes"] = json::parse(R"([{"position": [0, 0, 0], "glow": 1}])"); },
         "/floorStripes/0/glow", "unknown key"},
    };
    // Loader errors begin with the file name in the form this function gives, so the expected
    // prefix is built with it, not put together by hand.
    const std::string file = engine::AssetFileName(assets.Root(), "levels/level.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so one case's edit cannot hide or cause the error of another.
        json level = SmallLevel();
        c.edit(level);
        assets.Write("levels/level.json", level.dump());
        std::string error;
        EXPECT_EQ(
            engine::LoadTemplateFile(assets.Root(), "levels/level.json", registry, engine::TreeKind::Template, error),
            nullptr);
        // rfind with start position 0 can match only at the very beginning, so this tests that the
        // error starts with the file and the path. Finding them later in the text would not count.
        EXPECT_EQ(error.rfind(file + ": " + c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Every hostage is the figure of enemies/hostage.json; one that lacks what its death and its freeing need is
// refused at the level's hostage, naming the template's field.
TEST_F(LevelFileTest, AHostageFigureLackingItsRendererAnimatorSignOrPartsIsRefused) {
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        const char* message;
    };
    // Relies on Hostage being the first component of the first object in HostageTemplate.
    auto fields = [](json& t) -> json& { return t["objects"][0]["components"][0]["fields"]; };
    // A field can be absent in three ways, and all must be reported as missing: the key erased,
    // the value null, or, for the parts, an empty list. The messages contain the template's name
    // and the field's place inside it, while the error itself starts at the level's hostage.
    const Case cases[] = {
        {"no renderer", [&](json& t) { fields(t).erase("_render"); },
         "enemies/hostage.json: /objects/0/components/0/fields/_render: missing"},
        {"no animator", [&](json& t) { fields(t)["_anim"] = nullptr; },
         "enemies/hostage.json: /objects/0/components/0/fields/_anim: missing"},
        {"no sign", [&](json& t) { fields(t).erase("_tableHelp"); },
         "enemies/hostage.json: /objects/0/components/0/fields/_tableHelp: missing"},
        {"no parts", [&](json& t) { fields(t)["_rcb"] = json::array(); },
         "enemies/hostage.json: /objects/0/components/0/fields/_rcb: missing"},
        {"no Hostage", [](json& t) { t["objects"][0]["components"].erase(0); }, "the root has no Hostage"},
        {"two roots", [](json& t) { t["objects"].push_back(t["objects"][0]); }, "not a template of one root object"},
    };
    const std::string file = engine::AssetFileName(assets.Root(), "levels/level.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json figure = HostageTemplate();
        c.edit(figure);
        assets.Write("enemies/hostage.json", figure.dump());
        // The level is the good one each time. The fault sits in the figure alone, so the tests
        // show that loading a level also checks the hostage template behind it.
        assets.Write("levels/level.json", SmallLevel().dump());
        std::string error;
        EXPECT_EQ(
            engine::LoadTemplateFile(assets.Root(), "levels/level.json", registry, engine::TreeKind::Template, error),
            nullptr);
        // The level's place comes first because that is the file being loaded; the template's own
        // path follows as part of the message.
        EXPECT_EQ(error.rfind(file + ": /hostages/0: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // Without the file at all.
    std::filesystem::remove(std::filesystem::path(assets.Root()) / "enemies/hostage.json");
    // The good level written by the last case is still in the folder, so the removed figure is the
    // only thing that can fail here. A fresh string keeps that case's error out of this check.
    std::string error;
    EXPECT_FALSE(
        engine::LoadTemplateFile(assets.Root(), "levels/level.json", registry, engine::TreeKind::Template, error));
    EXPECT_EQ(error.rfind(file + ": /hostages/0: the hostage template cannot be read", 0), 0u) << error;
}

// Each stage prop is its template's root at the prop's place and turn, its ids and references given the prop's own
// prefix, so two copies of one template keep apart.
TEST_F(LevelFileTest, StagePropsAreTheirTemplatesPlacedWithIdsOfTheirOwn) {
    // The child carries an id and the root's component refers to it, so the test can follow both
    // an id and a reference through the renaming. The scale differs from 1 to show that placing
    // the prop sets position and rotation only.
    assets.Write("stage/pad.json", R"({"objects": [{"id": "pad", "name": "Pad", "transform": {"scale": [2, 1, 2]},
        "components": [{"type": "HelicopterPlace", "fields": {"_beacon": [{"ref": "light", "component": "Animator"}]}}],
        "children": [{"id": "light", "name": "Light"}]}]})");
    json level = SmallLevel();
    // Two props from one file with the same inner ids: without a prefix "pad" and "light" would
    // each occur twice in the compiled level. The second prop gives no rotation.
    level["stageProps"] = json::parse(R"([{"template": "stage/pad.json", "position": [1, 0, 4], "rotationY": 90},
                                          {"template": "stage/pad.json", "position": [-1, 0, 6]}])");
    json out;
    std::string error;
    ASSERT_TRUE(Compile(level, out, error)) << error;
    const json& root = out["objects"][0];
    // The group is looked up by name because its place among the root's children is not what this
    // test is about. The pointer refers into the compiled document, which stays unchanged from
    // here on.
    const json* group = nullptr;
    for (const json& child : root.at("children"))
        if (child.value("name", "") == "StageProps") group = &child;
    // Stops the test here if the group was not found, since the lines below follow the pointer.
    ASSERT_TRUE(group);
    ASSERT_EQ(group->at("children").size(), 2u);
    const json& first = group->at("children")[0];
    // The prefix is "stage." with the prop's index in the level's list, then the template's own
    // id. For prop 0, "pad" becomes "stage.0.pad", and the reference to "light" must become
    // "stage.0.light" along with the child's id, or the component would point at nothing.
    EXPECT_EQ(first.at("id"), "stage.0.pad");
    EXPECT_EQ(first.at("transform").at("position"), json::parse("[1.0, 0.0, 4.0]"));
    EXPECT_EQ(first.at("transform").at("rotation"), json::parse("[0.0, 90.0, 0.0]"));
    EXPECT_EQ(first.at("transform").at("scale"), json::parse("[2, 1, 2]")) << "the template's own scale stays";
    EXPECT_EQ(ComponentOf(first, "HelicopterPlace").at("fields").at("_beacon"),
              json::parse(R"([{"ref": "stage.0.light", "component": "Animator"}])"));
    EXPECT_EQ(group->at("children")[1].at("id"), "stage.1.pad");
    // The child of the second copy takes index 1, which keeps it apart from "stage.0.light".
    EXPECT_EQ(Child(group->at("children")[1], {0}).at("id"), "stage.1.light");
}

// Compares the compiled tree piece by piece with what SmallLevel says. The order of the root's
// children is checked first, and the later lookups go by those positions.
TEST_F(LevelFileTest, ASmallFileCompilesToTheTreeOfItsLevel) {
    json out;
    std::string error;
    ASSERT_TRUE(Compile(SmallLevel(), out, error)) << error;
    ASSERT_EQ(out.at("objects").size(), 1u);
    const json& root = out["objects"][0];
    EXPECT_EQ(root.at("name"), "Test_01");
    EXPECT_EQ(root.at("tag"), "LEVEL");
    // The type is written as a word in the file and compiled to a number: "Bonus" becomes 1.
    EXPECT_EQ(ComponentOf(root, "Level").at("fields").at("_typeLevel"), 1);

    std::vector<std::string> names;
    for (const json& child : root.at("children")) names.push_back(child.at("name"));
    // Groups for parts the level leaves out, such as stage props or an environment, do not appear
    // at all. The indexes used below follow this list: 0 is the player, 4 the path, 5 the patrols,
    // 7 the finish. A group added in front of one of them shifts these numbers.
    EXPECT_EQ(names, (std::vector<std::string>{"Player", "Floors", "Props", "Hostages", "Path", "PatrulPoints",
                                               "LookTarget", "Finish"}));

    // The rig: its own ids kept apart from the level's, its references following them, the speed overridden.
    const json& rig = Child(root, {0});
    EXPECT_EQ(rig.at("id"), "rig.rig");
    // The rig is placed on the first point of the path, (0,0,0).
    EXPECT_EQ(rig.at("transform").at("position"), json::parse("[0.0, 0.0, 0.0]"));
    const json& player = ComponentOf(rig, "Player").at("fields");
    EXPECT_FLOAT_EQ(player.at("_speedPlayer").get<float>(), 0.08f);
    // The rig file says "eye" and the compiled reference says "rig.eye", the same id the child has
    // in the next check. Both must change together.
    EXPECT_EQ(player.at("_pointEye"), json::parse(R"({"ref": "rig.eye"})"));
    EXPECT_EQ(Child(rig, {0, 0}).at("id"), "rig.eye");
    ASSERT_EQ(player.at("_curveSpeed").size(), 3u);
    // The tangents are the slopes of the straight lines to the neighbouring keys. From (0, 0.5) to
    // (0.5, 1) the speed rises 0.5 over 0.5, giving 1; from there to (1, 0.5) it falls by the same
    // amount, giving -1.
    EXPECT_FLOAT_EQ(player["_curveSpeed"][1].at("inTangent").get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(player["_curveSpeed"][1].at("outTangent").get<float>(), -1.0f);
    EXPECT_FALSE(player.contains("_curveSpeedAdditional")) << "values not overridden stay the rig's";

    const json& floor = Child(root, {1, 0});
    // 11 is the index that the test folder's layers.json gives to "FLOOR".
    EXPECT_EQ(floor.at("layer"), 11);
    EXPECT_EQ(ComponentOf(floor, "MeshFilter").at("fields").at("mesh"), "Cube");
    // The result is not needed: the call fails the test if the floor has no collider. A Cube is
    // given a box.
    ComponentOf(floor, "BoxCollider");
    const json& crate = Child(root, {2, 0});
    EXPECT_EQ(crate.at("id"), "crate");
    EXPECT_EQ(crate.at("components").size(), 2u) << "a prop without a collider";

    // The path and its stations, in order, at their anchors.
    const json& hostage = Child(root, {3, 0});
    EXPECT_EQ(hostage.at("id"), "guard");
    EXPECT_EQ(hostage.at("name"), "Hostage guard");
    EXPECT_EQ(hostage.at("layer"), 10);
    EXPECT_EQ(hostage.at("transform").at("rotation"), json::parse("[0.0, 180.0, 0.0]"));
    // The figure's own ids kept apart from the level's, its references following them, its root's to the author's.
    const json& figure = ComponentOf(hostage, "Hostage").at("fields");
    // The figure's root takes the id the author gave the hostage, so a reference to "figure"
    // becomes "guard". Inner ids get the prefix "hostage.guard." instead, and so "sign" becomes
    // "hostage.guard.sign".
    EXPECT_EQ(figure.at("_anim"), json::parse(R"({"ref": "guard", "component": "Animator"})"));
    EXPECT_EQ(figure.at("_tableHelp"), json::parse(R"({"ref": "hostage.guard.sign"})"));
    EXPECT_EQ(Child(hostage, {0}).at("id"), "hostage.guard.sign");

    const json& path = Child(root, {4});
    EXPECT_EQ(ComponentOf(path, "BezierPath").at("fields").at("_points").size(), 7u);
    EXPECT_FLOAT_EQ(ComponentOf(path, "PathManager").at("fields").at("timeDelayWin").get<float>(), 0.5f);
    ASSERT_EQ(path.at("children").size(), 2u);
    const json& gate = Child(path, {0});
    EXPECT_EQ(gate.at("name"), "Gate");
    // The second station has no name in the file and is named after its index.
    EXPECT_EQ(Child(path, {1}).at("name"), "Station 1");
    // Station 1 stands at the second anchor, which is point 3 of the path. The points between are
    // curve controls.
    EXPECT_EQ(Child(path, {1}).at("transform").at("position"), json::parse("[2.0, 0.0, 4.0]"));

    // Each spawn point with its enemy, in order; delays and targets one per enemy.
    const json& spawnPoint = ComponentOf(gate, "SpawnPoint").at("fields");
    // The note beside each asset keeps the author's place for it. An enemy template is read when
    // the station sets up, long after the level was compiled, and its error can still name the key
    // in the level file.
    EXPECT_EQ(spawnPoint.at("_prefEnemyForSpawn"), json::parse(R"([
        {"asset": "enemies/grunt.json", "$origin": "/path/stations/0/spawns/0/enemy"},
        {"asset": "enemies/grunt.json", "$origin": "/path/stations/0/spawns/1/enemy"}])"));
    EXPECT_EQ(gate.at("$origin"), "/path/stations/0") << "what the loader names when the station fails";
    // The second enemy gives no delay and gets 0. Its entry cannot be left out, because delays
    // belong to enemies by position.
    EXPECT_EQ(spawnPoint.at("_delayActivatedEnemy"), json::parse("[1.5, 0.0]"));
    // Only the first enemy names a target, and the list holds just that one entry, with no null
    // for the second.
    EXPECT_EQ(spawnPoint.at("_hostage"), json::parse(R"([{"ref": "crate"}])"));
    EXPECT_EQ(spawnPoint.at("_hostageOnSpawn"), json::parse(R"({"ref": "guard"})"));
    EXPECT_FLOAT_EQ(spawnPoint.at("_delayEventDeadallEnemy").get<float>(), 0.25f);
    // Spawned enemies are lifted by this much: the instantiation test below finds the first one at
    // y 0.03 although its spawn point is at y 0.
    EXPECT_FLOAT_EQ(spawnPoint.at("_offsetRespawn")[1].get<float>(), 0.03f);
    ASSERT_EQ(gate.at("children").size(), 2u);
    EXPECT_EQ(Child(gate, {0}).at("transform").at("position"), json::parse("[3.0, 0.0, 8.0]"));
    // The enemy is at (3,0,8) and its station at (0,0,0), so it looks along x -3, z -8. The angle
    // from the z axis is atan2(-3, -8), about -159.44 degrees.
    EXPECT_NEAR(Child(gate, {0}).at("transform").at("rotation")[1].get<float>(), -159.44f, 0.01f)
        << "an enemy faces its station unless told otherwise";
    EXPECT_EQ(Child(gate, {1}).at("transform").at("rotation")[1], 90.0);
    // A station without enemies leaves the list out instead of writing an empty one.
    EXPECT_FALSE(ComponentOf(Child(path, {1}), "SpawnPoint").at("fields").contains("_delayActivatedEnemy"));

    // Steps in order, with their values and station references.
    EXPECT_EQ(ComponentOf(gate, "DoChaine").at("fields").at("_sequences"), json::parse(R"([
        {"type": "SlowMo", "_timeScale": 0.30000001192092896, "_enableOnlySpawnHasAliveEnemy": {"ref": "level.station.0"}},
        {"type": "Wait", "_time": 1.0}, {"type": "TryFindEnemy"}])"));
    // Names become numbers and references here: "CLAMP" turns into 0, and onlyIfAlive 1 into a
    // reference to station 1's object. The second coefficient of 2.0 is filled in although the
    // file gives only 0.5. Numbers pass through float, which is why 0.3 in the list above reads
    // 0.30000001192092896, while 0.5 and 2.0 are exact.
    EXPECT_EQ(ComponentOf(Child(path, {1}), "DoChaine").at("fields").at("_sequences"), json::parse(R"([
        {"type": "CameraType", "_typeCamera": 0}, {"type": "SetLookTarget", "_target": {"ref": "level.look.1.1"}},
        {"type": "CoeffPlayerSpeed", "_newCoeff": 0.5, "_newCoeffEnemyIsDead": 2.0,
         "_enableOnlySpawnHasAliveEnemy": {"ref": "level.station.1"}}])"));
    // A look target given as a point needs an object to refer to, so one is made with the
    // station's index and the step's index in its id: station 1, step 1.
    EXPECT_EQ(Child(root, {6}).at("id"), "level.look.1.1");

    // The patrol tree: every station and enemy has its entry, so routes and flags line up by position.
    const json& patrol = Child(root, {5});
    ComponentOf(patrol, "PatrulPoints");
    ASSERT_EQ(patrol.at("children").size(), 2u);
    ASSERT_EQ(Child(patrol, {0}).at("children").size(), 2u);
    // An enemy without a patrol still has its entry, with no way points under it. Dropping it
    // would move the second enemy's route onto the first.
    EXPECT_FALSE(Child(patrol, {0, 0}).contains("children"));
    // The file sets only "loop"; the other flag is true when not given.
    EXPECT_EQ(ComponentOf(Child(patrol, {0, 1}), "PatrulLoop").at("fields"),
              json::parse(R"({"loop": true, "aggre": true})"));
    // Way points are stored relative to their enemy's entry at (-2,0,9). The second one, (-4,0,9),
    // therefore becomes x -4 + 2 = -2 with z 0.
    EXPECT_EQ(Child(patrol, {0, 1, 1}).at("transform").at("position"), json::parse("[-2.0, 0.0, 0.0]"));

    EXPECT_EQ(Child(root, {7}).at("tag"), "FINISH");
}

// Covers the optional parts that SmallLevel leaves out, and the coloring of pieces in each place
// that takes one: a floor, an environment piece and a floor stripe.
TEST_F(LevelFileTest, ColouringsEnvironmentsAndStripesCompileIntoTheirComponents) {
    json level = SmallLevel();
    level["floors"][0]["coloring"] = "FLOOR";
    // The two variants differ on purpose. One piece has a coloring and no collider, the other a
    // collider and a shape other than the default.
    level["environment"] = json::parse(R"({"variants": [[{"position": [0, 5, 30], "coloring": "WINDOW"}],
        [{"shape": "Sphere", "position": [0, -1, 30], "collider": true}]], "fogStart": [14, 8], "fogEnd": [70, 40]})");
    level["floorStripes"] = json::parse(R"([{"position": [0, 0.01, 4], "size": [0.2, 0.02, 6], "coloring": "BOARD"}])");
    json out;
    std::string error;
    ASSERT_TRUE(Compile(level, out, error)) << error;
    const json& root = out["objects"][0];
    // The added groups change the positions of the root's children, so they are found by name
    // here. The pointers refer into the compiled document and stay valid because it is not changed
    // afterwards.
    std::map<std::string, const json*> byName;
    for (const json& child : root.at("children")) byName[child.at("name")] = &child;

    const json& floor = Child(*byName.at("Floors"), {0});
    EXPECT_EQ(ComponentOf(floor, "Coloring").at("fields").at("_typeMaterial"), "FLOOR");
    EXPECT_EQ(ComponentOf(floor, "Coloring").at("fields").at("$origin"), "/floors/0/coloring")
        << "a kind the template refuses is named at the file's key";
    EXPECT_EQ(Child(*byName.at("Props"), {0}).at("components").size(), 2u) << "no coloring, no Coloring";

    const json& environment = *byName.at("Environment");
    // Variants and both fog lists belong together by index: variant 1 goes with a start of 8 and
    // an end of 40. The compiler refuses lists of different lengths, so the component can rely on
    // this.
    EXPECT_EQ(ComponentOf(environment, "Environment").at("fields"), json::parse(R"({
        "_environment": [{"ref": "level.environment.0"}, {"ref": "level.environment.1"}],
        "_fogStart": [14.0, 8.0], "_fogEnd": [70.0, 40.0]})"));
    ASSERT_EQ(environment.at("children").size(), 2u);
    EXPECT_EQ(Child(environment, {0}).at("id"), "level.environment.0");
    const json& city = Child(environment, {0, 0});
    // Two components as for the plain prop, plus the Coloring. A collider would make it four.
    EXPECT_EQ(city.at("components").size(), 3u) << "decoration has no collider unless asked: " << city.dump();
    EXPECT_EQ(ComponentOf(city, "Coloring").at("fields").at("_typeMaterial"), "WINDOW");
    // The kind of collider follows the shape: a Sphere asks for a sphere where the Cube floor has
    // a box.
    ComponentOf(Child(environment, {1, 0}), "SphereCollider");

    const json& stripes = *byName.at("FloorStripes");
    ComponentOf(stripes, "FloorPalitra");
    EXPECT_EQ(Child(stripes, {0}).at("name"), "Stripes") << "the first child is what the switch shows";
    EXPECT_EQ(ComponentOf(Child(stripes, {0, 0}), "Coloring").at("fields").at("_typeMaterial"), "BOARD");
}

// The shipped content, read with every type of the game, instantiated in a world with what a level needs from
// the game scene (event bus, weapon catalogue, player values).
class LevelContentTest : public zentrik_test::ContentFixture {
protected:
    // Reads raw JSON from the shipped assets, for tests that look at an author's file itself and
    // not at the template made from it.
    static json ReadAsset(const std::string& path) { return zentrik_test::ReadShippedAsset(path); }
};

// Loads and builds each level named by the three list files, one after another in the same world,
// and checks it the way a player would meet it: stations in order, an enemy at each spawn point,
// and ground under each enemy.
TEST_F(LevelContentTest, EveryListedLevelLoadsAndIsPlayableOnItsPath) {
    std::map<std::string, std::vector<std::string>> lists;
    for (const char* name : {"first", "ordinary", "boss"}) {
        const json list = ReadAsset(std::string("levels/") + name + ".json");
        ASSERT_TRUE(list.contains("levels") && list["levels"].is_array()) << name;
        for (const json& entry : list["levels"]) lists[name].push_back(entry.get<std::string>());
    }
    // Lower bounds leave room to add levels to these two lists, and they also keep the loop below
    // from passing because a list came out empty. The boss list has a fixed length.
    EXPECT_GE(lists["first"].size(), 3u);
    EXPECT_GE(lists["ordinary"].size(), 5u);
    EXPECT_EQ(lists["boss"].size(), 2u);

    const int enemyLayer = engine::LayerMask::NameToLayer("ENEMY");
    const int floorLayer = engine::LayerMask::NameToLayer("FLOOR");
    // A name that is not in the layer table would give a negative number, and shifting by that in
    // the ray mask below would be undefined.
    ASSERT_GE(enemyLayer, 0);
    std::map<std::string, int> bonusLevels;
    for (const auto& [list, paths] : lists) {
        for (const std::string& path : paths) {
            SCOPED_TRACE(path);
            std::string error;
            // The level, its rig and its hostages are checked at this point; the enemies of the
            // stations are read later, while the level is being built or stepped.
            auto def = engine::LoadTemplateFile(ZENTRIK_ASSETS_DIR, path, registry, engine::TreeKind::Template, error);
            ASSERT_TRUE(def) << error;
            engine::GameObject* root = engine::Instantiate(*def, *world, {}, &error);
            ASSERT_TRUE(root) << error;
            EXPECT_EQ(root->tag(), "LEVEL");
            auto* level = root->GetComponent<Zentrik::Level>();
            ASSERT_TRUE(level);
            EXPECT_EQ(level->LevelType() == Ostrevan::LevelType::Boss, list == "boss")
                << "boss levels in the boss list only";
            if (level->LevelType() == Ostrevan::LevelType::Bonus) ++bonusLevels[list];
            world->Step(1.0f / 60.0f); // the path driver sets up: the stations spawn their enemies

            auto* rail = root->GetComponentInChildren<Zentrik::PathManager>();
            ASSERT_TRUE(rail);
            const auto& stations = rail->Spawns();
            ASSERT_GE(stations.size(), 2u);
            ASSERT_LE(stations.size(), 5u);
            // Below any distance along the path, so that the first station passes the strict
            // comparison even when it stands right at the start, at 0.
            float previous = -1.0f;
            int enemies = 0;
            for (size_t i = 0; i < stations.size(); ++i) {
                // The station's place along the path, as the path driver works it out. It must
                // grow from station to station, since the player travels forward only and would
                // otherwise meet them in the wrong order.
                const float reached = rail->FindNearPoint(static_cast<int>(i));
                EXPECT_GT(reached, previous) << "station " << i << " is reached after the one before it";
                previous = reached;
                ASSERT_TRUE(stations[i]);
                // Fewer enemies than spawn points would mean that one was not created or has
                // already gone after a single step.
                EXPECT_EQ(stations[i]->Enemys().size(), stations[i]->PointSpawns().size()) << "station " << i;
                for (const auto& enemy : stations[i]->Enemys()) {
                    ASSERT_TRUE(enemy);
                    ++enemies;
                    // An enemy whose pelvis has no ground within 10 units below it dies at once.
                    engine::RaycastHit hit;
                    // Taken as 1 unit above the enemy's root, so the ray starts above the floor's
                    // surface. A ray that began exactly on it might miss it.
                    const engine::Vector3 pelvis = enemy->transform()->position() + engine::Vector3(0.0f, 1.0f, 0.0f);
                    // The mask holds every layer except the enemies' own. Without that the ray
                    // could stop at the enemy's legs or at another enemy and report ground where
                    // there is none.
                    ASSERT_TRUE(engine::Physics::Raycast(pelvis, engine::Vector3(0.0f, -1.0f, 0.0f), hit, 10.0f,
                                                         ~(1 << enemyLayer)))
                        << enemy->gameObject()->name() << " at station " << i << " has no ground";
                    // The nearest thing below must be a floor piece; a prop or a stage prop under
                    // the feet does not count.
                    EXPECT_EQ(hit.collider->gameObject()->layer(), floorLayer);
                }
            }
            EXPECT_GT(enemies, 0);
            EXPECT_TRUE(root->GetComponentInChildren<Zentrik::Player>()) << "the rig is part of the level";
            // Removed before the next level is built, so that objects of one level cannot answer
            // the rays or searches meant for another.
            world->DestroyImmediate(root);
        }
    }
    EXPECT_EQ(bonusLevels["ordinary"], 1) << "the ordinary bag holds one bonus level";
    ASSERT_TRUE(Ostrevan::DataGame::Instance());
    EXPECT_TRUE(Ostrevan::DataGame::Instance()->GetWeaponByIdInt(10)) << "bonus levels are played with weapon 10";
}

// A fault inside a file the level names (an enemy template, the rig) shows when the level is read or built; the
// error names the level file's own place for it, then the named file's, never a path of the compiled tree.
// Floor pieces that follow each other along the path meet or overlap: an enemy over a seam, however thin, would
// find no ground below its pelvis and die of a fall.
TEST_F(LevelContentTest, TheFloorPiecesOfEveryLevelLeaveNoSeamBetweenThem) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZENTRIK_ASSETS_DIR) + "/levels")) {
        if (entry.path().extension() != ".json") continue;
        const json level = ReadAsset("levels/" + entry.path().filename().string());
        // The level lists lie in the same folder and have no floors, so they are passed over.
        if (!level.is_object() || !level.contains("floors")) continue;
        SCOPED_TRACE(entry.path().filename().string());
        const json& floors = level.at("floors");
        // All ordered pairs are compared, since the file's order says nothing about order along z.
        // A piece compared with itself gives the negative of its own length and is not counted as
        // a seam.
        for (const json& a : floors)
            for (const json& b : floors) {
                const float aEnd = a.at("position")[2].get<float>() + a.at("size")[2].get<float>() / 2.0f;
                // Position is the centre, so half the length leads to either end. A piece at z 6
                // with length 20 ends at 16. Another that starts at 16.05 leaves a seam of 0.05
                // and fails; a start at 16.0005 is taken as touching, because sums of floats are
                // not exact, and one at 17 is a wide gap that this test leaves alone.
                const float bStart = b.at("position")[2].get<float>() - b.at("size")[2].get<float>() / 2.0f;
                // Pieces whose centres are 0.5 or more apart in x are not taken as continuing one
                // another, so small offsets in z between neighbouring lanes are not reported.
                const bool sideBySide =
                    std::abs(a.at("position")[0].get<float>() - b.at("position")[0].get<float>()) < 0.5f;
                // A piece that starts within 10 cm after another one ends continues it (touching is closed).
                if (sideBySide && bStart - aEnd > 1e-3f && bStart - aEnd < 0.1f)
                    ADD_FAILURE() << a.value("name", "?") << " ends at z " << aEnd << ", " << b.value("name", "?")
                                  << " starts at " << bStart;
            }
    }
}

// Some of these faults stop the load and others appear only when the level is instantiated and a
// station reads its enemy. The test accepts either moment but wants the same form of error from
// both.
TEST_F(LevelContentTest, AFaultInAFileTheLevelNamesIsReportedAtTheLevelsOwnPath) {
    json badHostage = HostageTemplate();
    // A text where a number belongs. The figure is otherwise complete, so it passes the check for
    // missing fields and fails on this value.
    badHostage["objects"][0]["components"][0]["fields"]["_hp"] = "many";
    const std::string badHostageText = badHostage.dump();
    const struct {
        const char* name;
        // The file that the case overwrites with its contents before the level is loaded.
        const char* asset;
        std::string contents;
        const char* path;
        const char* message;
    } cases[] = {
        {"enemy of an unknown kind", "enemies/grunt.json",
         R"({"objects": [{"name": "g", "components": [{"type": "Nope"}]}]})", "/path/stations/0/spawns/0/enemy",
         "unknown component type \"Nope\""},
        {"drone with no way point on its left", "enemies/grunt.json",
         R"({"objects": [{"name": "g", "components": [{"type": "EnemyFly", "fields": {"_speedMove": 0.06,
             "_rightContainer": {"ref": "r"}, "_leftContainer": {"ref": "l"}}}],
             "children": [{"id": "r", "name": "r", "children": [{"name": "p"}]}, {"id": "l", "name": "l"}]}]})",
         "/path/stations/0/spawns/0/enemy", "/objects/0/components/0/fields/_leftContainer: the container has no way point"},
        {"drone without a speed", "enemies/grunt.json",
         R"({"objects": [{"name": "g", "components": [{"type": "EnemyFly", "fields": {"_speedMove": 0}}]}]})",
         "/path/stations/0/spawns/0/enemy", "/objects/0/components/0/fields/_speedMove: 0 must be above 0"},
        {"rider that explodes before it flies", "enemies/grunt.json",
         R"({"base": "enemies/rider.json", "overrides": [{"at": "", "component": "EnemyBallonPuppet",
             "fields": {"_durationDeath": -1}}]})",
         "/path/stations/0/spawns/0/enemy", "/overrides/0/fields/_durationDeath: -1 must be above 0"},
        {"shooting gunman without a muzzle", "enemies/grunt.json",
         R"({"objects": [{"name": "g", "components": [{"type": "EnemyShootingPuppet",
                                                        "fields": {"_gunObject": {"ref": "gun"}}}],
                          "children": [{"id": "gun"}]}]})",
         "/path/stations/0/spawns/0/enemy", "/fields/_pointInstantianteGunEnd: must be set"},
        {"rig with a bad field", "rigs/player.json",
         R"({"objects": [{"name": "Player", "components": [{"type": "Player", "fields": {"_lookSense": "x"}}]}]})",
         "/player/rig", "_lookSense"},
        {"hostage figure with a bad field", "enemies/hostage.json", badHostageText, "/hostages/0", "_hp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, because a case overwrites a default file and the next one
        // needs the good version again.
        LevelFileAssets assets;
        // The default grunt needs an EnemyPuppet here because these levels are really built.
        // Without one, cases about the rig or the hostage could fail on the enemy instead.
        assets.Write("enemies/grunt.json",
                     R"({"objects": [{"name": "grunt", "components": [{"type": "EnemyPuppet"}]}]})");
        // The base of the rider case, whose own file only overrides one field. A fault in such a
        // file is named at its "overrides" entry.
        assets.Write("enemies/rider.json",
                     R"({"objects": [{"name": "rider", "components": [{"type": "EnemyBallonPuppet"}]}]})");
        // Must come after the defaults, since for most cases it replaces one of them.
        assets.Write(c.asset, c.contents);
        assets.Write("levels/small.json", SmallLevel().dump());
        // The load is given its folder directly, but the stations look up their enemies under the
        // application's assets path. Without this line they would look in another folder.
        engine::Application::SetAssetsPath(assets.Root());
        const std::string file = engine::AssetFileName(assets.Root(), "levels/small.json");
        std::string error;
        // Counted before the level exists, to compare with the count after the failure.
        const size_t roots = world->AllRoots().size();
        auto def =
            engine::LoadTemplateFile(assets.Root(), "levels/small.json", registry, engine::TreeKind::Template, error);
        // A null template means that the fault was already found by the load and the error is set.
        // Otherwise building the level must fail and fill in the same string.
        if (def) {
            EXPECT_EQ(engine::Instantiate(*def, *world, {}, &error), nullptr);
        }
        // Stations come to their enemies when part of the level is already in the world, so a
        // failure there must take back what was built.
        EXPECT_EQ(world->AllRoots().size(), roots) << "nothing of the level is left";
        EXPECT_EQ(error.rfind(file + ": " + c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The named file's own places, such as /objects/0/components/0, may appear in the message.
        // A path that goes on into /children would belong to the compiled level, which the author
        // has never seen.
        EXPECT_EQ(error.find("/objects/0/children"), std::string::npos) << "a path of the compiled tree: " << error;
    }
}

// Needs the game's component types, so it belongs to this fixture: the compiler passes the
// coloring's word on, and the word is judged when the template is read. The load alone must fail;
// nothing is instantiated.
TEST_F(LevelContentTest, APieceColouringThatNamesNoKindIsRefusedAtItsKey) {
    LevelFileAssets assets;
    assets.Write("enemies/grunt.json", R"({"objects": [{"name": "grunt", "components": [{"type": "EnemyPuppet"}]}]})");
    json level = SmallLevel();
    // A word that is not among the kinds. The error must lead back to this key in the file and
    // also repeat the word.
    level["props"][0]["coloring"] = "CRATE";
    assets.Write("levels/small.json", level.dump());
    std::string error;
    EXPECT_EQ(engine::LoadTemplateFile(assets.Root(), "levels/small.json", registry, engine::TreeKind::Template, error),
              nullptr);
    const std::string file = engine::AssetFileName(assets.Root(), "levels/small.json");
    EXPECT_EQ(error.rfind(file + ": /props/0/coloring: ", 0), 0u) << error;
    EXPECT_NE(error.find("CRATE"), std::string::npos) << error;
}

// Takes the level that the compile test checks as JSON one step further, to see that the ids,
// references and lists mean the same to the real components once the level is in a world.
TEST_F(LevelContentTest, ACompiledLevelFitsTheGameTypesAndSetsUpItsStations) {
    LevelFileAssets assets;
    assets.Write("enemies/grunt.json", R"({"objects": [{"name": "grunt", "components": [{"type": "EnemyPuppet"}]}]})");
    assets.Write("levels/small.json", SmallLevel().dump());
    engine::Application::SetAssetsPath(assets.Root()); // the stations read their enemy templates from here
    std::string error;
    auto def =
        engine::LoadTemplateFile(assets.Root(), "levels/small.json", registry, engine::TreeKind::Template, error);
    ASSERT_TRUE(def) << error;
    engine::GameObject* root = engine::Instantiate(*def, *world, {}, &error);
    ASSERT_TRUE(root) << error;
    // Instantiating adds "(Clone)" to the root's name only; the station below is still called
    // "Gate".
    EXPECT_EQ(root->name(), "Test_01(Clone)");
    auto* player = root->GetComponentInChildren<Zentrik::Player>();
    ASSERT_TRUE(player && player->PointEye());
    EXPECT_EQ(player->PointEye()->gameObject()->name(), "PointEye") << "the rig's references survive the splice";
    // The stations spawn on the first step. Before it there would be no enemies to check.
    world->Step(1.0f / 60.0f);

    auto* path = root->GetComponentInChildren<Zentrik::PathManager>();
    ASSERT_TRUE(path);
    ASSERT_EQ(path->Spawns().size(), 2u);
    Zentrik::SpawnPoint* gate = path->Spawns()[0].Get();
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->gameObject()->name(), "Gate");
    ASSERT_TRUE(gate->Hostage());
    EXPECT_EQ(gate->Hostage()->gameObject()->name(), "Hostage guard");
    ASSERT_EQ(gate->Enemys().size(), 2u);
    const engine::Vector3 first = gate->Enemys()[0]->transform()->position();
    // The spawn point is at (3,0,8), and the station's respawn offset adds 0.03 in y.
    EXPECT_NEAR(first.x, 3.0f, 1e-4f);
    EXPECT_NEAR(first.y, 0.03f, 1e-4f);
    EXPECT_NEAR(first.z, 8.0f, 1e-4f);
    // The patrol tree reaches the enemy it was written for, with its flags.
    EXPECT_TRUE(gate->Enemys()[0]->patrulPoints.empty());
    const Zentrik::EnemyPuppet& walker = *gate->Enemys()[1];
    // The walker is the second enemy, and the route written for it came through by position: first
    // station, second entry.
    ASSERT_EQ(walker.patrulPoints.size(), 2u);
    EXPECT_TRUE(walker.isLoopPatrul);
    // The compiled way point is 2 to the left of an entry at x -2, so in the world it is back at
    // the -4 the author wrote.
    EXPECT_NEAR(walker.patrulPoints[1]->position().x, -4.0f, 1e-4f);
    EXPECT_TRUE(path->Spawns()[1]->Enemys().empty());
}

// Ties the gunman to the shipped figure he is made from, first by comparing the two templates,
// then by looking at the built object and the clip it plays.
TEST_F(LevelContentTest, TheGunmanIsTheHumanoidOnTheEnemyLayerWithItsEnemyAndTheHumanoidClips) {
    std::string error;
    auto gunman = engine::LoadTemplateFile(ZENTRIK_ASSETS_DIR, "enemies/gunman.json", registry,
                                           engine::TreeKind::Template, error);
    ASSERT_TRUE(gunman) << error;
    auto figure = engine::LoadTemplateFile(ZENTRIK_ASSETS_DIR, "figures/humanoid.json", registry,
                                           engine::TreeKind::Template, error);
    ASSERT_TRUE(figure) << error;
    // Compared with the figure's own count, so the humanoid can gain or lose parts without a
    // change here.
    EXPECT_EQ(gunman->objects.size(), figure->objects.size() + 1) << "every part of the figure and the contact trigger";
    const int enemyLayer = engine::LayerMask::NameToLayer("ENEMY");
    ASSERT_GE(enemyLayer, 0);
    // Every part must be on this layer, since the ground ray in the level test leaves the layer
    // out. A part on another one could be taken for the floor under its own enemy.
    for (const engine::ObjectDef& o : gunman->objects) EXPECT_EQ(o.layer, enemyLayer) << o.name;
    const engine::ComponentDef* award = nullptr;
    // Points into the template, which outlives its use here. The component is sought on the first
    // object, the root.
    for (const engine::ComponentDef& c : gunman->objects.front().components)
        if (c.type->name == "EnemyPuppet") award = &c;
    ASSERT_TRUE(award);
    // The default of 0 makes a missing field fail in the same way as a wrong one.
    EXPECT_EQ(award->fields.value("_award", 0), 10);

    engine::GameObject* root = engine::Instantiate(*gunman, *world, {}, &error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->name(), "gunman(Clone)");
    auto* enemy = root->GetComponent<Zentrik::EnemyPuppet>();
    ASSERT_TRUE(enemy);
    EXPECT_EQ(enemy->HitPoints(), 20.0f);
    ASSERT_TRUE(enemy->GetPupet());
    // The enemy must use the puppet on its own root, not one found elsewhere in the tree.
    EXPECT_EQ(enemy->GetPupet(), root->GetComponent<engine::Puppet>());
    EXPECT_EQ(enemy->GetPupet()->muscles().size(), 11u);
    engine::Transform* dummy = root->transform()->Find("_dummy");
    ASSERT_TRUE(dummy);
    // Animation drives this skeleton, while the physical parts hang beside it under the root, as
    // the pelvis check below shows.
    EXPECT_EQ(enemy->AnimationTransform(), dummy);
    ASSERT_TRUE(dummy->Find("contact"));
    EXPECT_TRUE(dummy->Find("contact")->gameObject()->GetComponent<Zentrik::EnemyColliderHit>());
    // The first body part, which takes the pushes that move the whole body, is the pelvis.
    auto* firstPart = root->GetComponentInChildren<engine::Rigidbody>();
    ASSERT_TRUE(firstPart);
    EXPECT_EQ(firstPart->gameObject()->name(), "pelvis");
    // Directly below the root, not inside the animated skeleton.
    EXPECT_EQ(firstPart->transform()->parent(), root->transform());

    // The first animator is the skeleton's, and it plays the humanoid's authored clips.
    auto* animator = root->GetComponentInChildren<engine::Animator>();
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->transform(), dummy);
    ASSERT_TRUE(animator->runtimeController());
    // The animator has to be updated once before it has a current clip to name.
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(animator->CurrentClipName(), "idle");
    world->DestroyImmediate(root);
}

// Every gunman shows the effects' "HEADSHOT" text over its head when a head shot kills it.
TEST_F(LevelContentTest, EveryGunmanShowsHeadshotWhenAHeadShotKillsIt) {
    // Walks through three templates, so a variant that loses its head part or its popup fails
    // under its own file name.
    for (const char* file : {"enemies/gunman.json", "enemies/gunman_armoured.json", "enemies/walker.json"}) {
        SCOPED_TRACE(file);
        std::string error;
        auto def = engine::LoadTemplateFile(ZENTRIK_ASSETS_DIR, file, registry, engine::TreeKind::Template, error);
        ASSERT_TRUE(def) << error;
        engine::GameObject* root = engine::Instantiate(*def, *world, {}, &error);
        ASSERT_TRUE(root) << error;
        Zentrik::RigCompinent* head = nullptr;
        // Parts are told apart by the flag on the component, not by an object's name.
        for (auto* part : root->GetComponentsInChildren<Zentrik::RigCompinent>())
            if (part->isHead) head = part;
        ASSERT_TRUE(head);
        // Far more than the 20 hit points the gunman starts with in the test above, so one hit is
        // certain to be the killing one.
        head->Hit(1000, {0, 0, 1});
        // The popup is an object of its own in the world, not a child of the enemy, so it is
        // searched by name, with the suffix that instantiating adds.
        engine::GameObject* popup = world->Find("damage_popup(Clone)");
        ASSERT_TRUE(popup);
        const auto* text = popup->GetComponent<engine::TextMesh>();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text, "HEADSHOT");
        EXPECT_EQ(text->fontSize, 45);
        // The popup has to go as well as the enemy. Otherwise the next template's search could
        // find this one and pass without showing any text.
        world->DestroyImmediate(popup);
        world->DestroyImmediate(root);
    }
}

// A clip is read along with the template that uses it, so a fault in one must show when the gunman
// is loaded, not when the clip first plays. Each clip is tried in turn, once broken and once
// missing, with the others intact.
TEST_F(LevelContentTest, ABrokenOrMissingClipOfTheGunmanIsItsLoadError) {
    // The faults are made in a copy, since the test writes over and deletes clips and must leave
    // the shipped assets alone.
    LevelFileAssets copy;
    const std::filesystem::path from(ZENTRIK_ASSETS_DIR);
    for (const char* folder :
         {"enemies", "figures", "anim/humanoid", "templates/projectiles", "materials", "effects"}) {
        const std::filesystem::path to = std::filesystem::path(copy.Root()) / folder;
        std::filesystem::create_directories(to);
        // The temporary folder already has files in "enemies" and "materials" from its
        // constructor. Overwriting lets shipped files of the same name replace them, where the
        // default would be an exception.
        std::filesystem::copy(
            from / folder, to,
            std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    }
    auto load = [&](std::string& error) {
        return engine::LoadTemplateFile(copy.Root(), "enemies/gunman.json", registry, engine::TreeKind::Template,
                                        error);
    };
    std::string error;
    // The copy must load while it is whole. If a needed folder were left out, each load below
    // would fail for that reason and prove nothing about the clips.
    ASSERT_TRUE(load(error)) << error;

    int clips = 0;
    // Goes through the shipped folder and not the copy, whose files are removed and put back
    // during the loop.
    for (const auto& entry : std::filesystem::directory_iterator(from / "anim/humanoid")) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".clip.json")) continue;
        ++clips;
        SCOPED_TRACE(name);
        const std::string clip = "anim/humanoid/" + name;
        const std::string file = engine::AssetFileName(copy.Root(), clip);
        // The order matters: the broken version is written first and the file is removed second,
        // so that no file is left in the way when the clip is restored below.
        for (const char* fault : {"broken", "missing"}) {
            if (std::string(fault) == "broken")
                copy.Write(clip, R"({"duration": 1, "curves": [{"path": "pelvis"}]})");
            else
                std::filesystem::remove(file);
            EXPECT_FALSE(load(error)) << fault;
            // The error starts with the file that was asked for, the gunman, and names the clip's
            // full file name further on, so the reader learns both what failed to load and which
            // file to mend.
            EXPECT_EQ(error.rfind(engine::AssetFileName(copy.Root(), "enemies/gunman.json") + ": ", 0), 0u) << error;
            EXPECT_NE(error.find(file + ": "), std::string::npos) << fault << ": " << error;
        }
        // Puts the good clip back so that the next round has a single fault. A plain copy_file
        // refuses to overwrite, and it works here because the last fault removed the file.
        std::filesystem::copy_file(entry.path(), file);
    }
    // Shows that the loop did its work: with a changed folder or ending it might match no file and
    // pass without testing anything.
    EXPECT_EQ(clips, 7);
    // A last load shows that every clip was restored and that the failures above came from the
    // faults alone.
    EXPECT_TRUE(load(error)) << error;
}

} // namespace
