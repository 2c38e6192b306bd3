// The location rules over tables of configurations and records, and the checks a location file passes at load.
#include "game/meta/location_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/engine_types.h"
#include "engine/runtime/application.h"
#include "game/game_types.h"
#include "tests/game/location_fixture.h"

namespace {

using Zentrik::EntitySaveData;
using Zentrik::LocationRules::SpotRef;
using Entries = std::vector<EntitySaveData>;

// The rules take the location, the entries and the mode as arguments, so no world, diorama or save
// file is needed. The assets path is set because reading a location also checks the templates it
// names.
class LocationRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetAssetsPath(ZENTRIK_ASSETS_DIR);
        engine::RegisterEngineTypes(registry);
        Zentrik::RegisterGameTypes(registry);
    }
    void TearDown() override { engine::Application::ResetForTests(); }

    std::unique_ptr<Zentrik::Location> Read(const nlohmann::json& json) {
        std::string error;
        auto location = zentrik_test::ReadLocation(json, registry, &error);
        // Only notes the failure, because the function returns a value. Callers assert on the
        // pointer before using it.
        EXPECT_TRUE(location) << error;
        return location;
    }

    engine::Registry registry;
};

// Levels 0 {0}, 1 {0, 1, 2}, 2 {0}: the starting spot, a level of three, a last level of one.
nlohmann::json ThreeLevels() { return zentrik_test::PlainLocation({{0}, {0, 1, 2}, {0}}, {0, 2, 3}); }

// The level is the number of built spots less one, held between 0 and the last level. It ignores
// which level the spots belong to: {0, 0}, {1, 0} and {1, 2} built give 3 - 1 = 2. With hammer
// taps a spot is built at a cost of 0 or less, in one-tap mode as soon as it has an entry.
TEST_F(LocationRulesTest, TheCurrentLevelCountsBuiltSpotsInEitherMode) {
    auto location = Read(ThreeLevels());
    ASSERT_TRUE(location);
    struct Case {
        const char* what;
        Entries entries;
        bool oneTap;
        int expected;
    };
    const std::vector<Case> cases = {
        {"no entries", {}, false, 0},
        {"the starting spot built", {{0, 0, 0}}, false, 0},
        {"the starting spot in progress", {{0, 0, 3}}, false, 0},
        {"one more built spot", {{0, 0, 0}, {1, 1, 0}}, false, 1},
        {"a spot in progress moves nothing", {{0, 0, 0}, {1, 1, 2}}, false, 0},
        {"a negative cost counts as built", {{0, 0, 0}, {1, 1, -1}}, false, 1},
        {"two spots of one level move it two steps", {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}, false, 2},
        {"as many built as levels", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false, 2},
        {"more built than levels", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {2, 0, 0}}, false, 2},
        {"an unknown spot still counts", {{0, 0, 0}, {7, 9, 0}}, false, 1},
        {"one-tap: no entries", {}, true, 0},
        {"one-tap: one entry", {{0, 0, 0}}, true, 0},
        {"one-tap: every entry is a step", {{0, 0, 0}, {1, 1, 2}}, true, 1},
        {"one-tap: capped at the last level", {{0, 0, 0}, {1, 0, 2}, {1, 1, 2}, {1, 2, 2}, {2, 0, 3}}, true, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Zentrik::LocationRules::GetCurrentLevel(*location, c.entries, c.oneTap), c.expected) << c.what;
        // Complete means here that the current level is the last, number 2. That can be reached
        // with spots still unbuilt, as in the row with two spots of one level, so use
        // IsCanBuildLastLevel to ask whether any are left.
        EXPECT_EQ(Zentrik::LocationRules::IsLocationComplete(*location, c.entries, c.oneTap), c.expected == 2)
            << c.what;
    }
}

TEST_F(LocationRulesTest, TheNextLevelFollowsByPosition) {
    auto location = Read(ThreeLevels());
    ASSERT_TRUE(location);
    // Stops before the next line would dereference a null.
    ASSERT_NE(Zentrik::LocationRules::GetNextLevel(*location, 0), nullptr);
    EXPECT_EQ(Zentrik::LocationRules::GetNextLevel(*location, 0)->Level(), 1);
    EXPECT_EQ(Zentrik::LocationRules::GetNextLevel(*location, 1)->Level(), 2);
    EXPECT_EQ(Zentrik::LocationRules::GetNextLevel(*location, 2), nullptr);
    // An unknown number stands at position -1, so the first level follows it.
    ASSERT_NE(Zentrik::LocationRules::GetNextLevel(*location, 9), nullptr);
    EXPECT_EQ(Zentrik::LocationRules::GetNextLevel(*location, 9)->Level(), 0);
}

// The rows follow a walk over the levels from 0 on, one level for each entry in the record,
// whatever the entry says. {0, 0, 0} with {1, 1, 1} makes two entries, so levels 0 and 1 are
// walked and the three unfinished spots of level 1 are listed, although the current level is still
// 0.
TEST_F(LocationRulesTest, UnfinishedSpotsOfReachedLevelsAndWhatIsLeft) {
    auto location = Read(ThreeLevels());
    ASSERT_TRUE(location);
    struct Case {
        const char* what;
        Entries entries;
        bool oneTap;
        std::vector<SpotRef> buttons; // CheckObjectNotComplete with no button made yet
        bool left;                    // IsCanBuildLastLevel
    };
    // An unpaid starting spot ends the walk with hammer taps, so level 1 is not listed even with
    // an entry of its own. In one-tap mode that entry counts as built and the walk goes on.
    const std::vector<Case> cases = {
        {"no record entries walk nothing", {}, false, {}, false},
        {"only the starting spot: level 0 is done", {{0, 0, 0}}, false, {}, false},
        {"one spot of three built: the other two", {{0, 0, 0}, {1, 1, 0}}, false, {{1, 0}, {1, 2}}, true},
        {"one spot of three in progress: all three", {{0, 0, 0}, {1, 1, 1}}, false, {{1, 0}, {1, 1}, {1, 2}}, true},
        {"a starting spot in progress stops the walk at level 0", {{0, 0, 3}, {1, 0, 1}}, false, {{0, 0}}, true},
        {"one-tap: an entry in progress is built", {{0, 0, 0}, {1, 1, 2}}, true, {{1, 0}, {1, 2}}, true},
        {"one-tap: the walk does not stop", {{0, 0, 3}, {1, 0, 1}}, true, {{1, 1}, {1, 2}}, true},
        {"an unknown entry still walks a level", {{0, 0, 0}, {7, 9, 0}}, false, {{1, 0}, {1, 1}, {1, 2}}, true},
        {"everything built", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {2, 0, 0}}, false, {}, false},
        {"everything built, one-tap", {{0, 0, 0}, {1, 0, 5}, {1, 1, 5}, {1, 2, 5}, {2, 0, 5}}, true, {}, false},
    };
    // The callback receives the id first and the level second, the reverse of SpotRef, where {1,
    // 2} is spot 2 of level 1.
    auto none = [](int, int) { return false; };
    for (const Case& c : cases) {
        EXPECT_EQ(Zentrik::LocationRules::CheckObjectNotComplete(*location, c.entries, c.oneTap, none), c.buttons)
            << c.what;
        // True in the rows that list a button. It looks at walked levels only: with just the
        // starting spot built it is false, although level 1 is waiting.
        EXPECT_EQ(Zentrik::LocationRules::IsCanBuildLastLevel(*location, c.entries, c.oneTap), c.left) << c.what;
    }
    // A spot whose button exists gets no second one.
    const auto without = Zentrik::LocationRules::CheckObjectNotComplete(
        *location, {{0, 0, 0}, {1, 1, 0}}, false, [](int id, int level) { return id == 0 && level == 1; });
    // Spots 0 and 2 of level 1 are unfinished. The callback reports a button for spot 0, which
    // leaves spot 2.
    EXPECT_EQ(without, (std::vector<SpotRef>{{1, 2}}));
}

// Keys are level * 10 + id and must be unique in the whole location, not just in a level. Spot 12
// of level 0 and spot 2 of level 1 both give 12. The key must also fit 32 bits: 10 + 2147483647
// does not, though the id itself does.
TEST_F(LocationRulesTest, ABrokenLocationFileIsRefusedNamingTheField) {
    using zentrik_test::Level;
    using zentrik_test::LocationJson;
    using zentrik_test::Spot;
    struct Case {
        const char* what;
        nlohmann::json json;
        std::string where; // the start of the error
        std::string why;   // a part of the reason
    };
    const std::vector<Case> cases = {
        {"levels out of order", LocationJson("a", {Level(0, 0, {Spot(0)}), Level(2, 1, {Spot(0)})}),
         "/_levels/1/_level", "expected 1"},
        {"a spot id twice", LocationJson("a", {Level(0, 0, {Spot(0)}), Level(1, 1, {Spot(3), Spot(3)})}),
         "/_levels/1/_entityData/1/_id", "used twice"},
        {"level 0 spot 12 and level 1 spot 2 share a key",
         LocationJson("a", {Level(0, 0, {Spot(12)}), Level(1, 1, {Spot(2)})}), "/_levels/1/_entityData/0/_id",
         "key 12 is also the key of the spot at /_levels/0/_entityData/0"},
        {"a key beyond 32 bits", LocationJson("a", {Level(0, 0, {Spot(0)}), Level(1, 1, {Spot(2147483647)})}),
         "/_levels/1/_entityData/0/_id", "beyond a 32-bit integer"},
        {"a negative id", LocationJson("a", {Level(0, 0, {Spot(0)}), Level(1, 1, {Spot(-1)})}),
         "/_levels/1/_entityData/0/_id", "negative"},
        {"a free later level", LocationJson("a", {Level(0, 0, {Spot(0)}), Level(1, 0, {Spot(0)})}),
         "/_levels/1/_cost", "only the first level"},
        {"a free first level of two spots", LocationJson("a", {Level(0, 0, {Spot(0), Spot(1)})}),
         "/_levels/0/_entityData", "starting spot alone"},
        {"a negative cost", LocationJson("a", {Level(0, -1, {Spot(0)})}), "/_levels/0/_cost", "negative"},
        {"a level without spots", LocationJson("a", {Level(0, 0, {Spot(0)}), Level(1, 2, {})}),
         "/_levels/1/_entityData", "at least one spot"},
        {"no levels", LocationJson("a", {}), "/_levels", "at least one level"},
        {"a hide group of no spot", LocationJson("a", {Level(0, 0, {Spot(0)}), Level(1, 1, {Spot(0)}, {99})}),
         "/_levels/1/_hideEntityData/0/_level", "99 is the built-group key of no spot"},
        {"an id that is no file name", LocationJson("../up", {Level(0, 0, {Spot(0)})}), "/_id", "cannot name"},
        {"an empty id", LocationJson("", {Level(0, 0, {Spot(0)})}), "/_id", "cannot name"},
        {"a piece template that does not exist",
         LocationJson("a", {Level(0, 0, {Spot(0, "no_such_piece")})}), "/_levels/0/_entityData/0/_entities/0/_entity",
         "no_such_piece"},
        {"an unknown field", [] {
             // The helpers write only known fields, so the extra one is added to a valid file
             // afterwards.
             auto json = LocationJson("a", {Level(0, 0, {Spot(0)})});
             json["_levels"][0]["_price"] = 3;
             return json;
         }(),
         "/_levels/0/_price", ""},
        {"no diorama", [] {
             auto json = LocationJson("a", {Level(0, 0, {Spot(0)})});
             json.erase("_locationComponent");
             return json;
         }(),
         "/_locationComponent", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        // A refused file gives a null pointer, and the reason comes back through the error string.
        EXPECT_FALSE(zentrik_test::ReadLocation(c.json, registry, &error)) << c.what;
        // Searching backwards from position 0 can match only at the start, so the message has to
        // open with the path of the offending field. The reason may stand anywhere in it.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(LocationRulesTest, EveryShippedLocationPassesItsChecks) {
    int locations = 0;
    // The iterator does not enter subfolders, so the templates in pieces/ are not read as
    // locations.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZENTRIK_ASSETS_DIR) + "/locations")) {
        // The diorama templates and the spot button lie beside the locations but are not
        // locations. Another template put in this folder needs its own exception here.
        if (entry.path().extension() != ".json" || entry.path().filename().string().rfind("diorama", 0) == 0 ||
            entry.path().filename() == "spot_button.json")
            continue;
        std::ifstream in(entry.path());
        // With exceptions turned off, broken JSON gives a discarded value, so the assertion below
        // can name the file.
        const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << entry.path();
        std::string error;
        auto location = zentrik_test::ReadLocation(json, registry, &error);
        ASSERT_TRUE(location) << entry.path() << ": " << error;
        ++locations;
        const auto& levels = location->Levels();
        // From here on the checks are about content and are stricter than the loader, which
        // accepts a location of one level. A new location needs 3 to 5 levels, 1 to 3 spots in
        // each, a free start and pieces on every spot.
        EXPECT_GE(levels.size(), 3u) << location->Id();
        EXPECT_LE(levels.size(), 5u) << location->Id();
        EXPECT_EQ(levels.front().Cost(), 0) << location->Id();
        bool tutorial = false;
        // Either way of hiding counts, a level's list of groups or a piece's own list, and one in
        // the whole location is enough.
        bool hides = false;
        for (const auto& level : levels) {
            EXPECT_GE(level.GetEntityData().size(), 1u);
            EXPECT_LE(level.GetEntityData().size(), 3u);
            hides = hides || !level.GetHideEntityData().empty();
            for (const auto& spot : level.GetEntityData()) {
                tutorial = tutorial || spot.IsTutorial();
                EXPECT_FALSE(spot.Entities().empty()) << location->Id() << " spot " << spot.Id();
                for (const auto& piece : spot.Entities())
                    hides = hides || !piece.EntityObjectHide()._entityHide.empty();
            }
        }
        EXPECT_TRUE(tutorial) << location->Id() << " has no tutorial spot";
        EXPECT_TRUE(hides) << location->Id() << " hides nothing";
    }
    // Without this count the test would pass on a folder where every file was skipped.
    EXPECT_GE(locations, 3);
}

} // namespace
