// The no-ads purchase in the shipped first scene: the card and the restore button on the start panel, bought by
// a tap, answered by the stand-in or by a person through its dialog; the purchase kept in the data folder comes
// back at the next start with no second attribution, and no receipt reaches the data folder's journal.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "engine/input/input.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_layout.h"
#include "game/core/panel_id.h"
#include "game/core/panel_manager.h"
#include "game/core/saves.h"
#include "game/game_host.h"

namespace {

using Modules::Saves::Saves;
using zentrik_e2e::ButtonOnCurrentPanel;
using zentrik_e2e::CurrentPanel;
using zentrik_e2e::ReadFile;
using zentrik_e2e::ReadJsonLines;
using zentrik_e2e::TapButton;
using zentrik_e2e::TempDir;

// Game time advances only by this fixed sixtieth of a second per frame stepped, so waits here are
// counted in frames.
constexpr float kDt = 1.0f / 60.0f;

// Boots the host and steps until the start panel is open.
void ReachStartPanel(Zentrik::GameHost& host) {
    // ASSERT_TRUE returns from the enclosing function, so this helper has to return void, and a
    // failure here ends the helper but not the test that called it.
    ASSERT_TRUE(host.Boot());
    ASSERT_TRUE(zentrik_e2e::WaitForStartPanel(host.world(), [&host] { host.Step(kDt); }));
    host.Step(kDt);
}

// The active object with the name anywhere in the world, or null.
engine::GameObject* Shown(engine::World& world, const std::string& name) { return world.Find(name); }

// Taps through scripted input at the centre of the object's screen rectangle, so the object has to
// be on screen already. It takes any object in the world, where TapButton goes by a button's name.
void TapObject(engine::World& world, engine::GameObject& object) {
    engine::InputSystem::Of(world).scripted().Tap(engine::RectCenter(engine::ScreenRectOf(object)));
    world.Step(kDt);
    world.Step(kDt);
}

// Two hosts run one after the other on one data folder. Each lives in its own block, so the first
// is destroyed before its files are read and before the second boots; the folder is declared
// outside both and outlives them.
TEST(PurchaseFlowTest, ABuyOnTheStartPanelIsKeptAndComesBackAtTheNextStartWithoutASecondAttribution) {
    TempDir data;
    {
        Zentrik::GameHost host({.dataDir = data.Path(), .assetsDir = ZENTRIK_ASSETS_DIR, .seed = 1});
        ReachStartPanel(host);
        engine::World& world = host.world();
        ASSERT_NE(ButtonOnCurrentPanel(world, "BuyButton"), nullptr) << "the card is on the start panel";
        ASSERT_NE(ButtonOnCurrentPanel(world, "RestoreButton"), nullptr);
        EXPECT_EQ(Shown(world, "Price")->GetComponent<engine::Text>()->text, "$1.99");
        ASSERT_TRUE(TapButton(world, "BuyButton"));
        host.Step(kDt);
        EXPECT_EQ(Saves::PurchaseNoAds().Value(), 1);
        EXPECT_EQ(ButtonOnCurrentPanel(world, "BuyButton"), nullptr) << "the card goes";
        EXPECT_EQ(Shown(world, "BannerArea"), nullptr);
    }
    // Read between the two hosts, so this is what the first run left on disk.
    const std::string owned = ReadFile(data.File("purchases.json"));
    EXPECT_NE(owned.find("com.orlimo.zentrik.noads"), std::string::npos) << owned;
    {
        Zentrik::GameHost host({.dataDir = data.Path(), .assetsDir = ZENTRIK_ASSETS_DIR, .seed = 1});
        ReachStartPanel(host);
        engine::World& world = host.world();
        EXPECT_EQ(Saves::PurchaseNoAds().Value(), 1);
        EXPECT_EQ(ButtonOnCurrentPanel(world, "BuyButton"), nullptr) << "never shown to an owner";
        engine::Button* restore = ButtonOnCurrentPanel(world, "RestoreButton");
        ASSERT_NE(restore, nullptr);
        EXPECT_FALSE(restore->interactable);
        // Nothing was tapped in this run, so a last store call of ProcessPurchase can only come
        // from start-up.
        EXPECT_EQ(host.purchases().Calls().back(), "ProcessPurchase com.orlimo.zentrik.noads Complete")
            << "the store re-delivered it";
    }
    // The raw text is kept beside the parsed lines because nlohmann::json sorts object keys, which
    // loses the written order checked below.
    const std::string journal = ReadFile(data.File("analytics.jsonl"));
    std::vector<nlohmann::json> attributed;
    for (const nlohmann::json& line : ReadJsonLines(data.File("analytics.jsonl")))
        if (line.contains("attribution")) attributed.push_back(line);
    // The journal covers both starts: one attribution from the buy plus none from the second start
    // makes 1, and a repeated one would make 2.
    ASSERT_EQ(attributed.size(), 1u) << "re-delivery is no new revenue";
    EXPECT_EQ(attributed[0]["attribution"], "af_purchase");
    // The values in their order, as the journal wrote them.
    EXPECT_NE(
        journal.find(R"("values":{"af_revenue":"1.99","af_currency":"USD","af_quantity":"1",)"
                     R"("af_content_id":"com.orlimo.zentrik.noads","af_order_id":"fake-1","af_receipt_id":"fake-1"})"),
        std::string::npos)
        << journal;
    EXPECT_EQ(journal.find("fake-payload"), std::string::npos) << "no receipt in the journal";
    EXPECT_EQ(journal.find("TransactionID"), std::string::npos);
}

TEST(PurchaseFlowTest, APersonConfirmsOrCancelsThroughTheDialog) {
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirm" : "cancel");
        // A fresh folder for each answer, so neither pass starts with the other's purchase state.
        TempDir data;
        Zentrik::GameHost host({.dataDir = data.Path(),
                                .assetsDir = ZENTRIK_ASSETS_DIR,
                                .seed = 1,
                                .purchases = platform::StoreAnswer::Person});
        ReachStartPanel(host);
        engine::World& world = host.world();
        // Absent before the tap, so finding it afterwards shows that the tap opened it.
        EXPECT_EQ(Shown(world, "PurchasePanel"), nullptr);
        ASSERT_TRUE(TapButton(world, "BuyButton"));
        engine::GameObject* panel = Shown(world, "PurchasePanel");
        ASSERT_NE(panel, nullptr) << "the dialog asks";
        EXPECT_EQ(Shown(world, "Question")->GetComponent<engine::Text>()->text, "Buy No Ads for $1.99?");
        // The start panel is still the current one under the dialog, which is why the dialog's own
        // buttons are looked up in the whole world.
        EXPECT_FALSE(ButtonOnCurrentPanel(world, "BuyButton")->interactable) << "the card waits";
        TapObject(world, *Shown(world, confirm ? "ConfirmButton" : "CancelButton"));
        host.Step(kDt);
        EXPECT_EQ(Shown(world, "PurchasePanel"), nullptr);
        EXPECT_EQ(Saves::PurchaseNoAds().Value(), confirm ? 1 : 0);
        // Only after a cancel: once bought, the card is gone and the lookup would give null.
        if (!confirm) {
            EXPECT_TRUE(ButtonOnCurrentPanel(world, "BuyButton")->interactable);
        }
    }
}

} // namespace
