/*
 * Checks the usual and bonus win panels from three sides: the conversion of cash to coins, the
 * errors reported when a field of the canvas description is bad, and the behaviour of the opened
 * panels. The behaviour tests open a panel with a DataProvider, let time pass, click its buttons
 * and compare the saves, the labels and the closings reported by the hub. What the DataProvider
 * carries decides whether an opening pays: one with a level type is a win, while one with only a
 * flag, or none at all, pays nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/ui/ui.h"
#include "game/core/data_provider.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/panel.h"
#include "game/core/panel_manager.h"
#include "game/core/saves.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"
#include "game/meta/win_panels.h"
#include "tests/game/win_panel_fixture.h"

using Modules::Saves::Saves;
using Modules::UI::DataProvider;
using Modules::UI::UI;
using Ostrevan::LevelType;
using Ostrevan::WinPanelBase;
using Strings = std::vector<std::string>;

namespace {

// Closings of the hub recorded as "<flag> <type>".
class WinPanelsTest : public zentrik_test::WinPanelFixture {
protected:
    void SetUp() override {
        WinPanelFixture::SetUp();
        // Both values the hub passes are kept in one string, so a single comparison covers flag,
        // type and number of closings.
        hub->OnWinClosed.AddKeyed(engine::ListenerKey::Tagged(this), [this](bool equip, LevelType type) {
            closed.push_back(std::string(equip ? "true " : "false ") + (type == LevelType::Normal  ? "Normal"
                                                                        : type == LevelType::Bonus ? "Bonus"
                                                                                                   : "Boss"));
        });
    }

    Strings closed;
};

// Negative cash gives 0 and not a truncated -3, and so does NaN. 3e9 lies above the largest int,
// 2147483647, and is held at that limit; the limits have to be applied before the cast, since
// converting an out-of-range float to int is undefined in C++.
TEST(WinPanelCoins, CashTruncatesTowardZeroAndStaysInRange) {
    const struct {
        float cash;
        int coins;
    } cases[] = {{12.9f, 12},
                 {0.99f, 0},
                 {0.0f, 0},
                 {-3.5f, 0},
                 {std::nanf(""), 0},
                 {3e9f, std::numeric_limits<int>::max()},
                 {std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()}};
    for (const auto& c : cases) EXPECT_EQ(WinPanelBase::LevelCoins(c.cash), c.coins) << c.cash;
}

// The canvas object with the id, anywhere under canvasObject; null when there is none.
nlohmann::json* ObjectWithId(nlohmann::json& object, const std::string& id) {
    // Depth first, the object itself before its children. The result points into the caller's
    // document, so edits through it change that document, and it holds only while the surrounding
    // arrays are left alone.
    if (object.value("id", "") == id) return &object;
    // The check comes first because operator[] on a non-const object would insert a null
    // "children" where there is none.
    if (object.contains("children"))
        for (nlohmann::json& child : object["children"])
            if (nlohmann::json* found = ObjectWithId(child, id)) return found;
    return nullptr;
}

// Each row spoils a single field of an otherwise complete canvas, so the error can only come from
// that field. Two kinds of absence are covered: a null pointer removes the key, while the text
// "null" keeps the key with a JSON null as its value.
TEST(WinPanelContent, AValueOutOfRangeOrAReferenceLeftOutNamesTheFileAndTheField) {
    engine::Registry registry;
    zentrik_test::RegisterCanvasTypes(registry);
    const struct {
        const char* object;
        const char* component;
        const char* field;
        const char* value; // JSON; null leaves the field out
    } cases[] = {
        {"winBossPanel", "WinPanelBoss", "_hammers", "0"},
        {"winBossPanel", "WinPanelBoss", "_delay", "-0.5"},
        {"winBossPanel", "WinPanelBoss", "_duration", "-1"},
        {"winBossPanel", "WinPanelBoss", "_rewardIncreaseHammer", "0"},
        {"winBonusPanel", "WinPanelBonus", "_rewardIncrease", "-2"},
        {"winUsualPanel", "WinPanelGiftUsual", "_titleWin", nullptr},
        {"winUsualPanel", "WinPanelGiftUsual", "_baseWinSequences", "null"},
        {"winBossPanel", "WinPanelBoss", "_continueCanvas", nullptr},
        {"winBossPanel", "WinPanelBoss", "_addRewardedHammersButton", nullptr},
        {"winUsualPanelCoins", "AddRewardedCoinsButton", "_continueButton", nullptr},
        {"winBossPanelHammers", "AddRewardedHammersButton", "baseWinSequence", nullptr},
        {"losePanel", "SetGameLoseData", "_restartButton", nullptr},
        {"gameplayPanel", "GameplayPanel", "_progressBarBoss", "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.component) + "." + c.field + " = " + (c.value ? c.value : "(left out)"));
        // Built anew for each row; otherwise the damage of earlier rows would add up and the first
        // bad field would hide the later ones.
        nlohmann::json canvasObject = zentrik_test::LoadingCanvasJson();
        nlohmann::json* object = ObjectWithId(canvasObject, c.object);
        ASSERT_NE(object, nullptr);
        nlohmann::json* fields = nullptr;
        for (nlohmann::json& component : (*object)["components"])
            if (component["type"] == c.component) fields = &component["fields"];
        // Fails when the object does not carry the named component, so a row that no longer fits
        // the canvas is noticed and not passed over.
        ASSERT_NE(fields, nullptr);
        if (c.value)
            (*fields)[c.field] = nlohmann::json::parse(c.value);
        else
            ASSERT_EQ(fields->erase(c.field), 1u);
        std::string error;
        EXPECT_FALSE(engine::ParseTemplate(nlohmann::json{{"objects", {canvasObject}}}, "Loading.json#canvas", registry,
                                           engine::TreeKind::Template, error));
        // rfind with position 0 matches only at the start, which makes this a test for the prefix.
        EXPECT_EQ(error.rfind("Loading.json#canvas: ", 0), 0u) << error;
        // The slash before and the colon after the name make the whole field name match, as in
        // "/fields/_delay: ".
        EXPECT_NE(error.find(std::string("/fields/") + c.field + ": "), std::string::npos) << error;
    }
}

TEST_F(WinPanelsTest, OpeningPaysAtOnceAndLaysOutTheCoinsAndTheirMultiple) {
    const struct {
        int panel;
        DataProvider data;
        const char* title;
    } cases[] = {
        {23, DataProvider{LevelType::Normal, true}, "LEVEL COMPLETED"},
        {23, DataProvider{LevelType::Normal, false}, "LEVEL COMPLETED"},
        {25, DataProvider{LevelType::Bonus}, "BONUS\n<size=75%>LEVEL COMPLETED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        // Reset for every row, since each opening adds 12. The second row opens panel 23 while it
        // is already open: with a level type in the data it still pays and starts the wait for the
        // continue anew.
        Saves::SoftCurrency().SetValue(100);
        UI::Instance()->Open(c.panel, &c.data);
        // Stored before the panel has run a single frame.
        EXPECT_EQ(Saves::SoftCurrency().Value(), 112);
        // The hammers stay at 5: these two panels pay coins only.
        EXPECT_EQ(Saves::Hammer().Value(), 5);
        EXPECT_EQ(TextOf(c.panel, "Title"), c.title);
        EXPECT_EQ(TextOf(c.panel, "RewardedUsual/MoneyCount"), "12");
        // The label shows twice the 12 coins of the level, and this is the sum the video adds.
        EXPECT_EQ(TextOf(c.panel, "CoinsButton/Label"), "24");
        EXPECT_TRUE(Shown(c.panel, "CoinsButton"));
        // The continue comes 1.5 s after the opening (frames of 1/60 s).
        Frames(87);
        // 87 frames are 1.45 s and 93 are 1.55 s, one check on each side of the 1.5 s.
        EXPECT_FALSE(Shown(c.panel, "ContinueButton"));
        Frames(6);
        EXPECT_TRUE(Shown(c.panel, "ContinueButton"));
    }
    // An opening without data pays nothing.
    Saves::SoftCurrency().SetValue(100);
    UI::Instance()->Open(23);
    EXPECT_EQ(Saves::SoftCurrency().Value(), 100);
}

TEST_F(WinPanelsTest, APaidVideoPaysTheMultipleOnceAndHidesTheButton) {
    const DataProvider data{LevelType::Normal, true};
    UI::Instance()->Open(23, &data);
    Advance(2.0);
    // No video service and no purchase: the video cannot be shown and nothing changes.
    ButtonOf(23, "CoinsButton")->Click();
    EXPECT_EQ(Saves::SoftCurrency().Value(), 112);
    EXPECT_TRUE(Shown(23, "CoinsButton"));
    EXPECT_TRUE(Shown(23, "ContinueButton/NoThanks"));

    // With the no-ads purchase every video pays at once.
    Saves::PurchaseNoAds().SetValue(1);
    engine::Button* coins = ButtonOf(23, "CoinsButton");
    coins->Click();
    coins->Click();
    // 112 + 24 = 136: the multiple comes on top of the 12 already paid, and the second click adds
    // nothing, as 160 would show.
    EXPECT_EQ(Saves::SoftCurrency().Value(), 136);
    EXPECT_FALSE(Shown(23, "CoinsButton"));
    EXPECT_FALSE(Shown(23, "ContinueButton/NoThanks"));
    // Once the multiple is taken, the continue stays but swaps its refusal text for the plain
    // label.
    EXPECT_TRUE(Shown(23, "ContinueButton/Label"));
    EXPECT_TRUE(Shown(23, "ContinueButton"));

    // The gift bar's re-opening lays the panel out again: the same amounts, no payment, no second multiple.
    const DataProvider gift{false};
    UI::Instance()->Open(23, &gift);
    UI::Instance()->Open(23, &gift);
    EXPECT_EQ(Saves::SoftCurrency().Value(), 136);
    EXPECT_EQ(TextOf(23, "RewardedUsual/MoneyCount"), "12");
    EXPECT_FALSE(Shown(23, "CoinsButton"));
    // The next win pays, and offers the multiple, again.
    UI::Instance()->Open(9);
    UI::Instance()->Open(23, &data);
    // 136 + 12 = 148, so the new win is paid once and the taken multiple no longer holds the
    // button back.
    EXPECT_EQ(Saves::SoftCurrency().Value(), 148);
    EXPECT_TRUE(Shown(23, "CoinsButton"));
}

// The flag is true in just one row: a normal level whose data carries true, with the gift progress
// at 80. Progress 0, a false in the data or a bonus level each turn it false, the last two even at
// 95.
TEST_F(WinPanelsTest, ContinueClosesOnceWithTheFlagAndTypeOfItsPanel) {
    Saves::PurchaseNoAds().SetValue(1);
    const struct {
        int panel;
        DataProvider data;
        float giftProgress;
        const char* closed;
    } cases[] = {
        {23, DataProvider{LevelType::Normal, true}, 0.0f, "false Normal"},
        {23, DataProvider{LevelType::Normal, true}, 80.0f, "true Normal"},
        {23, DataProvider{LevelType::Normal, false}, 95.0f, "false Normal"},
        {25, DataProvider{LevelType::Bonus}, 95.0f, "false Bonus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closed);
        Saves::GiftProgress().SetValue(c.giftProgress);
        UI::Instance()->Open(9);
        UI::Instance()->Open(c.panel, &c.data);
        Advance(2.0);
        // Emptied after the opening, so the comparison counts only closings caused by the two
        // clicks.
        closed.clear();
        engine::Button* next = ButtonOf(c.panel, "ContinueButton");
        // The first click must be accepted; the result of the second is left open, as only the
        // number of closings matters.
        ASSERT_TRUE(next->Click());
        next->Click();
        EXPECT_EQ(closed, Strings{c.closed}) << "a double tap closes once";
    }
}

} // namespace
