// A location's diorama over a test location: openings with and without a file, hammer taps with the file read back
// after each, builds, completion, the continue button and the one-tap mode.
#include "game/meta/location_component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/assets/engine_types.h"
#include "engine/assets/template.h"
#include "engine/runtime/log.h"
#include "game/core/saves.h"
#include "game/core/serializer.h"
#include "game/game_types.h"
#include "game/meta/build_spots.h"
#include "tests/game/hub_fixture.h"
#include "tests/game/location_fixture.h"
#include "tests/platform/prefs/temp_folder.h"

namespace {

using Modules::Saves::Saves;
using Modules::Saves::Serializer;
using Zentrik::EntitySaveData;
using Zentrik::LocationComponent;
using Zentrik::SelectEntityButton;
using zentrik_test::Level;
using zentrik_test::LocationJson;
using zentrik_test::Spot;

// The spot button's fill takes _delay + _duration + _delay = 0.5 s; this is comfortably past it.
constexpr double kFillSeconds = 0.7;

// Level 0: the lawn (free); level 1 (5 hammers): tree, bench, pond; level 2 (2 hammers): the gazebo, which hides
// the bench's group (key 11).
nlohmann::json TestLocation(int firstCost = 0) {
    // Pieces are looked up by the key level * 10 + id, so this location uses 0 for the lawn, 10,
    // 11 and 12 for level 1 and 20 for the gazebo. A firstCost above 0 turns the free starting
    // spot into one that must be paid for.
    return LocationJson("test", {Level(0, firstCost, {Spot(0, "garden_lawn")}),
                                 Level(1, 5, {Spot(0, "garden_tree"), Spot(1, "garden_bench"), Spot(2, "garden_pond")}),
                                 Level(2, 2, {Spot(0, "garden_gazebo")}, {11})});
}

// Ownership is split: the fixture owns the location, the world owns the diorama made from it. The
// diorama is handed a raw pointer to the location, so after UseLocation replaces it, call Open
// before stepping the world again.
class LocationComponentTest : public zentrik_test::HubFixture {
protected:
    // Both sets of types must be registered before UseLocation, since the location is read against
    // this registry. The data path points into a temporary folder that belongs to this one test,
    // so no record is left over from another.
    void SetUp() override {
        HubFixture::SetUp();
        engine::RegisterEngineTypes(registry);
        Zentrik::RegisterGameTypes(registry);
        engine::Application::SetPersistentDataPath(folder.Path().string());
        UseLocation(TestLocation());
    }
    void TearDown() override {
        // The world goes first and takes the diorama with it, while the location, the registry and
        // whatever the base fixture set up still exist.
        world.reset();
        HubFixture::TearDown();
    }

    void UseLocation(const nlohmann::json& json) {
        std::string error;
        location = zentrik_test::ReadLocation(json, registry, &error);
        ASSERT_TRUE(location) << error;
    }

    // Frames of 1/60 s for the given seconds of game time.
    void Frames(double seconds) {
        // Adding 0.5 rounds to the nearest frame instead of cutting off: 0.7 s gives 42 frames
        // even if the product lands a hair below 42.
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) world->Step(1.0f / 60.0f);
    }

    // Makes the diorama and opens it, as the location panel does.
    LocationComponent* Open(bool nextAvailable = true, bool oneTap = false) {
        // A second Open replaces the diorama, while the record file and the hammers stay as they
        // are. Tests use this to see what a reopened location restores.
        if (diorama) world->Destroy(diorama->gameObject());
        engine::GameObject* root = engine::Instantiate(*location->LocationComponent().def, *world);
        diorama = root ? root->GetComponent<LocationComponent>() : nullptr;
        // ASSERT_TRUE needs a function that returns void, so the failure is only noted here.
        // Callers write ASSERT_TRUE(Open()) to stop on the null.
        EXPECT_TRUE(diorama);
        if (diorama) diorama->CreateLocation(nullptr, nullptr, location.get(), nextAvailable, oneTap);
        return diorama;
    }

    // Returns null when the spot has no button. Buttons are made again after a build, so look one
    // up afresh instead of keeping the pointer across a build.
    SelectEntityButton* ButtonOf(int level, int id) const {
        for (SelectEntityButton* b : diorama->Buttons())
            if (b->LocationLevel() == level && b->Id() == id) return b;
        return nullptr;
    }
    // Pairs are level first, then id. Sorting makes the comparison independent of the order the
    // buttons were made in, and a spot with two buttons would show up as a repeated pair.
    std::vector<std::pair<int, int>> ButtonSpots() const {
        std::vector<std::pair<int, int>> spots;
        for (SelectEntityButton* b : diorama->Buttons()) spots.push_back({b->LocationLevel(), b->Id()});
        std::sort(spots.begin(), spots.end());
        return spots;
    }
    // A tap on the spot's button and the fill it starts.
    void Tap(int level, int id) {
        SelectEntityButton* button = ButtonOf(level, id);
        ASSERT_TRUE(button) << "no button for level " << level << " spot " << id;
        button->GetComponent<engine::Button>()->Click();
        // Running past the fill matters for the next tap, because clicks made while a fill runs
        // take no hammer.
        Frames(kFillSeconds);
    }
    // The record as the file holds it now; empty when there is no file.
    std::vector<EntitySaveData> FileEntries() const {
        // Going through the serializer checks what was written, not what the diorama holds in
        // memory. The list and its items are dereferenced unchecked, so use this only on records
        // without null entries.
        std::vector<EntitySaveData> entries;
        if (auto record = Serializer::Load("test"))
            for (const auto& item : record->Data->items) entries.push_back(*item);
        return entries;
    }
    std::string LabelOf(int level, int id) const {
        SelectEntityButton* b = ButtonOf(level, id);
        return b && b->Text() ? b->Text()->text : "<none>";
    }
    bool ContinueShown() const {
        engine::GameObject* go = diorama->BuildButton()->ContinueButton();
        return go && go->activeSelf();
    }
    bool ActivePiece(int key) const {
        // False means either that nothing is built under the key or that its first piece is
        // hidden. To prove a piece was hidden, check that it was active before.
        auto pieces = diorama->PiecesOf(key);
        return !pieces.empty() && pieces.front()->activeSelf();
    }

    engine::Registry registry;
    platform::testing::TempFolder folder;
    std::unique_ptr<Zentrik::Location> location;
    // Belongs to the world. Set it to null after destroying the object by hand, or Open would
    // destroy it a second time.
    LocationComponent* diorama = nullptr;
};

TEST_F(LocationComponentTest, AFirstOpeningShowsTheStartingSpotBuiltAndWritesNothing) {
    ASSERT_TRUE(Open());
    EXPECT_EQ(diorama->GetCurrentLevel(), 0);
    // The built starting spot gets no button. The current level is still 0, and the buttons are
    // those of the level after it.
    EXPECT_EQ(ButtonSpots(), (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(LabelOf(1, 0), "0/5");
    EXPECT_FLOAT_EQ(diorama->ProgressBar()->Fill(), 0.0f);
    EXPECT_TRUE(ActivePiece(0)) << "the lawn is shown";
    // The starting spot counts as built in memory, but the file appears only with the first hammer
    // paid.
    EXPECT_FALSE(Serializer::IsFileExist("test"));
    EXPECT_FALSE(ContinueShown());
    Frames(3.2);
    EXPECT_TRUE(ContinueShown()) << "the delayed continue after 3 s";
}

TEST_F(LocationComponentTest, AStartingSpotThatCostsIsInProgressWithItsOwnButton) {
    UseLocation(TestLocation(3));
    ASSERT_TRUE(Open());
    EXPECT_EQ(diorama->GetCurrentLevel(), 0);
    // With nothing built the current level stays 0, yet level 1 is already offered beside the
    // unpaid starting spot.
    EXPECT_EQ(ButtonSpots(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(LabelOf(0, 0), "0/3");
    EXPECT_TRUE(diorama->PiecesOf(0).empty());
    EXPECT_EQ(diorama->SaveData().cost, 3);
}

TEST_F(LocationComponentTest, EveryTapIsWrittenAndTheLastBuildsTheSpot) {
    // Seven hammers cover exactly the bench (5) and the gazebo (2) bought at the end.
    Saves::Hammer().SetValue(7);
    ASSERT_TRUE(Open());
    Tap(1, 1);
    // The third number is what is still to pay, while the label counts what has been paid: after
    // one hammer of five the entry says 4 and the label 1/5. The first write also stores the free
    // starting spot.
    EXPECT_EQ(FileEntries(), (std::vector<EntitySaveData>{{0, 0, 0}, {1, 1, 4}}));
    EXPECT_EQ(LabelOf(1, 1), "1/5");
    EXPECT_EQ(Saves::Hammer().Value(), 6);
    for (int missing = 3; missing >= 1; --missing) {
        Tap(1, 1);
        EXPECT_EQ(FileEntries(), (std::vector<EntitySaveData>{{0, 0, 0}, {1, 1, missing}}));
    }
    EXPECT_EQ(LabelOf(1, 1), "4/5");
    // At 4/5 there is still no piece. It is created by the payment that brings the rest to 0.
    EXPECT_TRUE(diorama->PiecesOf(11).empty());
    Tap(1, 1);
    EXPECT_EQ(FileEntries(), (std::vector<EntitySaveData>{{0, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(Saves::Hammer().Value(), 2);
    // Built: the bench stands, and the buttons are made again for the new state (the level's other two spots and
    // the next level's spot, since every built spot moves the current level on).
    EXPECT_TRUE(ActivePiece(11));
    EXPECT_EQ(diorama->GetCurrentLevel(), 1);
    EXPECT_EQ(ButtonSpots(), (std::vector<std::pair<int, int>>{{1, 0}, {1, 2}, {2, 0}}));
    // The starting spot is left out of the progress: one of the four other spots is built, so 1 /
    // 4.
    EXPECT_FLOAT_EQ(diorama->ProgressBar()->Fill(), 0.25f);
    const auto built = Events("Building Complete");
    ASSERT_EQ(built.size(), 1u);
    ASSERT_EQ(built.front().size(), 1u);
    EXPECT_EQ(built.front().front().first, ": Bench") << "named by the piece's template (no location manager here)";

    // The gazebo's level hides the bench's group.
    Tap(2, 0);
    Tap(2, 0);
    EXPECT_TRUE(ActivePiece(20));
    EXPECT_FALSE(ActivePiece(11));
}

TEST_F(LocationComponentTest, TapsWithoutHammersAndTapsDuringAFillTakeNothing) {
    Saves::Hammer().SetValue(0);
    ASSERT_TRUE(Open());
    // The pointer can be kept for the whole test, since no spot gets fully paid and the buttons
    // are not made again.
    SelectEntityButton* button = ButtonOf(1, 0);
    button->GetComponent<engine::Button>()->Click();
    Frames(kFillSeconds);
    EXPECT_FALSE(Serializer::IsFileExist("test"));
    EXPECT_FALSE(button->IsBuy());

    Saves::Hammer().SetValue(3);
    EXPECT_TRUE(button->IsBuy()) << "a hammer makes the button tappable at once";
    // No frame runs between the clicks, so the second and third arrive during the first one's
    // fill. One hammer goes, 3 to 2, and the entry falls from 5 to 4.
    for (int i = 0; i < 3; ++i) button->GetComponent<engine::Button>()->Click();
    Frames(kFillSeconds);
    EXPECT_EQ(FileEntries(), (std::vector<EntitySaveData>{{0, 0, 0}, {1, 0, 4}}));
    EXPECT_EQ(Saves::Hammer().Value(), 2);
}

TEST_F(LocationComponentTest, AHalfPaidSpotComesBackAsItWasLeft) {
    Saves::Hammer().SetValue(9);
    ASSERT_TRUE(Open());
    for (int i = 0; i < 3; ++i) Tap(1, 2);
    // Destroying by hand lets a frame pass with no diorama, so the state checked below has to come
    // back from the file.
    world->Destroy(diorama->gameObject());
    diorama = nullptr;
    world->Step(1.0f / 60.0f);
    ASSERT_TRUE(Open());
    EXPECT_EQ(LabelOf(1, 2), "3/5");
    // Three of five hammers are paid, 3 / 5 = 0.6, and both circles start there without replaying
    // the fill.
    EXPECT_FLOAT_EQ(ButtonOf(1, 2)->CircleGreen()->fillAmount, 0.6f);
    EXPECT_FLOAT_EQ(ButtonOf(1, 2)->CircleGray()->fillAmount, 0.6f);
    EXPECT_EQ(LabelOf(1, 0), "0/5");
}

// Every paid level costs 1, so one tap builds its spot and moves the current level on by one. The
// full list of buttons is compared, which would also catch a second button for the same spot.
TEST_F(LocationComponentTest, OneSpotALevelOpensExactlyTheNextLevelsSpot) {
    UseLocation(LocationJson("test", {Level(0, 0, {Spot(0, "garden_lawn")}), Level(1, 1, {Spot(0, "garden_tree")}),
                                      Level(2, 1, {Spot(0, "garden_pond")}), Level(3, 1, {Spot(0, "garden_bench")})}));
    Saves::Hammer().SetValue(10);
    ASSERT_TRUE(Open());
    for (int level = 1; level <= 3; ++level) {
        EXPECT_EQ(ButtonSpots(), (std::vector<std::pair<int, int>>{{level, 0}}));
        Tap(level, 0);
    }
    EXPECT_TRUE(ButtonSpots().empty());
    EXPECT_TRUE(diorama->IsLocationComplete());
}

TEST_F(LocationComponentTest, CompletingTheLastSpotReportsOnceAndRaisesCompletionAFrameLater) {
    int completions = 0;
    hub->OnCompleteLocation.AddAnonymous([&completions] { ++completions; });
    Saves::Hammer().SetValue(100);
    ASSERT_TRUE(Open());
    // Five taps for each of three spots build level 1, and one more leaves the gazebo one hammer
    // short, so the click below is the finishing one.
    for (int id : {0, 1, 2})
        for (int i = 0; i < 5; ++i) Tap(1, id);
    Tap(2, 0);
    SelectEntityButton* last = ButtonOf(2, 0);
    ASSERT_TRUE(last);
    // Tap is not used here, as its 42 frames would run past the single frame between the build and
    // the completion event.
    last->GetComponent<engine::Button>()->Click();
    // Step to the end of the fill, where the spot is built and the build button goes: the completion is raised
    // one frame after it.
    engine::GameObject* buildButton = diorama->BuildButton()->gameObject();
    // The cap of 120 frames, 2 s, makes a fill that does not end fail the assertion below instead
    // of looping forever.
    for (int frame = 0; frame < 120 && buildButton->activeSelf(); ++frame) world->Step(1.0f / 60.0f);
    ASSERT_TRUE(diorama->IsLocationComplete());
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(diorama->BuildButton()->gameObject()->activeSelf());
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(ContinueShown());
    EXPECT_EQ(Events("Location Complete").size(), 1u);
    EXPECT_EQ(Saves::LocationBuildComplete().Value(), 1);
    EXPECT_FLOAT_EQ(diorama->ProgressBar()->Fill(), 1.0f);

    // Opened again complete: the continue shows at once, nothing is raised or reported again.
    ASSERT_TRUE(Open());
    Frames(0.1);
    EXPECT_TRUE(ContinueShown());
    EXPECT_TRUE(ButtonSpots().empty());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Events("Location Complete").size(), 1u);
}

TEST_F(LocationComponentTest, WithoutANextLocationCompletionRaisesNothing) {
    int completions = 0;
    hub->OnCompleteLocation.AddAnonymous([&completions] { ++completions; });
    UseLocation(LocationJson("test", {Level(0, 0, {Spot(0, "garden_lawn")}), Level(1, 1, {Spot(0, "garden_tree")})}));
    Saves::Hammer().SetValue(1);
    // The location does complete, but opened without a next location it does not raise the hub's
    // event.
    ASSERT_TRUE(Open(false));
    Tap(1, 0);
    Frames(0.1);
    EXPECT_TRUE(diorama->IsLocationComplete());
    EXPECT_EQ(completions, 0);
}

TEST_F(LocationComponentTest, RewardedHammersTakenSinceTheLastLevelShowTheContinueAtOnce) {
    // The value has to be stored before Open. No frame is stepped before the checks, so the
    // continue must show without its usual 3 s wait.
    Saves::DidBuildInCurrentLeve().SetValue(1);
    ASSERT_TRUE(Open());
    EXPECT_TRUE(ContinueShown());
    EXPECT_FALSE(diorama->BuildButton()->gameObject()->activeSelf());
}

TEST_F(LocationComponentTest, OneTapModeBuysASpotWholeAndCountsSpotsInProgressAsBuilt) {
    Saves::Hammer().SetValue(9);
    ASSERT_TRUE(Open());
    Tap(1, 0); // left in progress in tap mode: {1, 0, 4}
    ASSERT_TRUE(Open(true, true));
    // The entry {1, 0, 4} has 4 hammers unpaid, but in one-tap mode having an entry is enough to
    // count as built. Its button is gone and level 2 is open.
    EXPECT_EQ(ButtonSpots(), (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 0}}));
    EXPECT_EQ(LabelOf(1, 1), "5");
    Saves::Hammer().SetValue(4);
    ButtonOf(1, 1)->GetComponent<engine::Button>()->Click();
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(FileEntries(), (std::vector<EntitySaveData>{{0, 0, 0}, {1, 0, 4}})) << "4 hammers do not buy 5";
    Saves::Hammer().SetValue(5);
    ButtonOf(1, 1)->GetComponent<engine::Button>()->Click();
    world->Step(1.0f / 60.0f);
    // A one-tap purchase stores the full cost, 5, not 0. The modes read the same number
    // differently: with hammer taps this entry would mean a spot with 5 still to pay.
    EXPECT_EQ(FileEntries(), (std::vector<EntitySaveData>{{0, 0, 0}, {1, 0, 4}, {1, 1, 5}}));
    EXPECT_EQ(Saves::Hammer().Value(), 0);
    EXPECT_TRUE(ActivePiece(11));
}

TEST_F(LocationComponentTest, TheTutorialHandShowsOnTheConfiguredSpotElseOnACheapSpotAfterIdling) {
    Saves::Hammer().SetValue(5);
    UseLocation(LocationJson("test", {Level(0, 0, {Spot(0, "garden_lawn")}),
                                      Level(1, 2, {Spot(0, "garden_tree"), Spot(1, "garden_bench", true)})}));
    ASSERT_TRUE(Open());
    Frames(0.1);
    EXPECT_TRUE(ButtonOf(1, 1)->TutorialShown()) << "the configured spot, from the start";
    EXPECT_FALSE(ButtonOf(1, 0)->TutorialShown());

    UseLocation(TestLocation());
    ASSERT_TRUE(Open());
    // Counts the hands instead of naming a spot, because all three spots cost 5 and any of them
    // may get it. The list is kept in a variable so that both iterators come from the same one.
    auto shown = [this] {
        const auto buttons = diorama->Buttons();
        return std::count_if(buttons.begin(), buttons.end(), [](SelectEntityButton* b) { return b->TutorialShown(); });
    };
    Frames(2.5);
    EXPECT_EQ(shown(), 0);
    // The idle time is now 3.5 s, past the 3 s limit that the first 2.5 s stayed under.
    Frames(1.0);
    EXPECT_EQ(shown(), 1) << "after 3 s without a tap, on one of the cheapest spots";
    hub->OnClickMetaGame.Invoke();
    Frames(0.1);
    EXPECT_EQ(shown(), 0) << "a tap anywhere hides it";
    Frames(3.5);
    EXPECT_EQ(shown(), 1);
    Saves::Hammer().SetValue(0);
    Frames(0.1);
    EXPECT_EQ(shown(), 0) << "only while the spot is affordable";
}

TEST_F(LocationComponentTest, ANewPieceHidesThePiecesItReplacesOrOnlyTheirNamedParts) {
    // Level 1: a tree, and a bench that hides the tree's crown; level 2: a gazebo that hides whole trees.
    auto hiding = [](const std::string& piece, const std::string& hidden, const std::string& part) {
        auto spot = Spot(0, piece);
        // Spot does not write this block, so it is added to the finished JSON: the templates to
        // hide and the name of the part to hide in them.
        spot["_entities"][0]["_entityHide"] = {{"_entityHide", {{"asset", "locations/pieces/" + hidden + ".json"}}},
                                               {"_objectHideName", part}};
        return spot;
    };
    auto bench = hiding("garden_bench", "garden_tree", "crown");
    // The helper gives its spots id 0, which the tree already has in this level.
    bench["_id"] = 1;
    UseLocation(
        LocationJson("test", {Level(0, 0, {Spot(0, "garden_lawn")}), Level(1, 1, {Spot(0, "garden_tree"), bench}),
                              Level(2, 1, {hiding("garden_gazebo", "garden_tree", "")})}));
    Saves::Hammer().SetValue(3);
    ASSERT_TRUE(Open());
    Tap(1, 0);
    // Builds make the buttons again but not the pieces, so this pointer stays good for the rest of
    // the test.
    engine::GameObject* tree = diorama->PiecesOf(10).front();
    auto crown = [tree] {
        engine::GameObject* found = nullptr;
        // The visit also reaches inactive objects, as the crown must still be found after it has
        // been hidden.
        tree->VisitSubtree([&](engine::GameObject* o) {
            if (o->name() == "crown") found = o;
        });
        return found;
    };
    ASSERT_TRUE(crown());
    Tap(1, 1);
    EXPECT_TRUE(tree->activeSelf());
    EXPECT_FALSE(crown()->activeSelf()) << "only the named part";
    EXPECT_TRUE(ActivePiece(0)) << "the lawn's name holds no 'Tree'";
    Tap(2, 0);
    EXPECT_FALSE(tree->activeSelf()) << "the whole piece";
}

TEST_F(LocationComponentTest, TheProgressBarStaysBetweenEmptyAndFull) {
    // A location of a single spot is full with it; a starting spot that costs leaves the bar empty, not below.
    UseLocation(LocationJson("test", {Level(0, 0, {Spot(0, "garden_lawn")})}));
    ASSERT_TRUE(Open());
    EXPECT_FLOAT_EQ(diorama->ProgressBar()->Fill(), 1.0f);
    // The starting spot is unpaid here, so built spots less the starting one would give -1 of 4.
    // The bar is expected at 0.
    UseLocation(TestLocation(3));
    ASSERT_TRUE(Open());
    EXPECT_FLOAT_EQ(diorama->ProgressBar()->Fill(), 0.0f);
}

TEST_F(LocationComponentTest, ANullListLoadsAsEmptyAndNullEntriesAreDroppedWithOneLine) {
    Zentrik::LocationSaveData stored{"test", std::nullopt, 0};
    ASSERT_TRUE(Serializer::Save("test", stored));
    ASSERT_TRUE(Open());
    EXPECT_TRUE(diorama->SaveData().Data.has_value());
    EXPECT_TRUE(diorama->SaveData().Data->items.empty());
    // A record without entries is not the same as no file: with no file the free starting spot is
    // filled in as built, here it is not.
    EXPECT_TRUE(diorama->PiecesOf(0).empty()) << "an empty record has nothing built";
    EXPECT_EQ(ButtonSpots(), (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 2}}));

    stored.Data.emplace();
    stored.Data->Add({0, 0, 0});
    stored.Data->items.push_back(std::nullopt);
    stored.Data->Add({1, 2, 0});
    stored.Data->items.push_back(std::nullopt);
    ASSERT_TRUE(Serializer::Save("test", stored));
    // Starts after the save, so the count covers the opening alone.
    engine::LogCapture log;
    ASSERT_TRUE(Open());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "2 null entries"));
    EXPECT_EQ(diorama->SaveData().Data->items.size(), 2u);
    // Two real entries are built, and 2 - 1 gives level 1. The dropped nulls do not count as
    // steps.
    EXPECT_EQ(diorama->GetCurrentLevel(), 1);
    EXPECT_TRUE(ActivePiece(12));
}

} // namespace
