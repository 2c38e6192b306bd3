// The no-ads purchase: the store component, the card, the restore button and the two small followers, against the
// purchase stand-in answering the next frame or inside the call: buying with and without receipt and metadata,
// cancelling, double taps, no answer, unknown products, restores on both platform identities, re-delivery, the
// receipt kept out of every release log, and the price text under a comma locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/ui/ui.h"
#include "game/services/iap_shop.h"
#include "game/services/purchase_widgets.h"
#include "game/services/services_types.h"
#include "platform/services/attribution.h"
#include "platform/services/fake_store.h"
#include "prefs_fixture.h"

using Modules::Saves::Saves;
using platform::PurchaseOutcome;
using Zentrik::IAPShop;

namespace {

// The expected attribution and log texts below spell this id out in full, so a change here has to
// be made in those strings too.
constexpr const char* kNoAds = "com.orlimo.zentrik.noads";
// World time moves by this much per Frame(), so 60 frames make one second. The tests turn timeouts
// in seconds into frame counts with it: a timeout of 1.0 is still running after 56 frames and over
// after 66.
constexpr float kFrame = 1.0f / 60.0f;

// The price is held twice on purpose: the text "$1.99" is what the card's label shows, while the
// number 1.99 and the code "USD" are what the attribution event carries.
platform::ProductMetadata NoAdsMetadata() { return {"No Ads", "Removes every advertisement", "$1.99", 1.99, "USD"}; }

// The shop, its card, a restore button, a banner area with the disabler and an icon that follows the purchase.
nlohmann::json ShopDocument(float timeoutSeconds) {
    // Id and name are the same string here, so a ref() by id and a Find() by name reach the same
    // object.
    auto text = [](const char* id) {
        return nlohmann::json{{"id", id}, {"name", id}, {"components", {{{"type", "Text"}}}}};
    };
    // The two spinners pass active = false, so a test that sees one switched on knows that a wait
    // has begun.
    auto image = [](const char* id, bool active = true) {
        return nlohmann::json{{"id", id}, {"name", id}, {"active", active}, {"components", {{{"type", "Image"}}}}};
    };
    // A field value that points at a component on the object with this id elsewhere in the same
    // document, so every id used here must also be given to an object in it.
    auto ref = [](const char* id, const char* component) {
        return nlohmann::json{{"ref", id}, {"component", component}};
    };
    // The timeout goes into the card here and into the restore button below, so both waits of one
    // scene end after the same time.
    const nlohmann::json card = {{"id", "card"},
                                 {"name", "Card"},
                                 {"components",
                                  {{{"type", "ProductNoAds"},
                                    {"fields",
                                     {{"purchaseButton", ref("buy", "Button")},
                                      {"receiptButton", ref("receipt", "Button")},
                                      {"titleText", ref("title", "Text")},
                                      {"descriptionText", ref("description", "Text")},
                                      {"priceText", ref("price", "Text")},
                                      {"statusText", ref("status", "Text")},
                                      {"_circle", ref("spinner", "Image")},
                                      {"_innerIconNoAds", ref("icon", "Image")},
                                      {"_colorNonInteractable", {0.5, 0.5, 0.5, 1}},
                                      {"_timeoutWaitResponse", timeoutSeconds}}}}}},
                                 {"children",
                                  {text("title"),
                                   text("description"),
                                   text("price"),
                                   text("status"),
                                   {{"id", "receipt"}, {"name", "receipt"}, {"components", {{{"type", "Button"}}}}},
                                   {{"id", "buy"},
                                    {"name", "buy"},
                                    {"components", {{{"type", "Button"}}}},
                                    {"children", {image("icon"), image("spinner", false)}}}}}};
    // The ids "card" and "restore" differ from the names "Card" and "Restore" in their first
    // letter. Refs in this document use the id, while Find() compares the name and is case
    // sensitive.
    return {{"objects",
             {{{"id", "shop"},
               {"name", "IAPShop"},
               {"components", {{{"type", "IAPShop"}, {"fields", {{"_productNoAds", ref("card", "ProductNoAds")}}}}}}},
              card,
              {{"id", "restore"},
               {"name", "Restore"},
               {"components",
                {{{"type", "Button"}},
                 {{"type", "ButtonRestorePurchase"},
                  {"fields",
                   {{"_button", ref("restore", "Button")},
                    {"_timeWaiteResponce", timeoutSeconds},
                    {"_circleWait", ref("restoreSpinner", "Image")}}}}}},
               {"children", {image("restoreSpinner", false)}}},
              {{"name", "BannerArea"}, {"components", {{{"type", "PurchaseNoADSDisabler"}}}}},
              {{"id", "adsIcon"},
               {"name", "AdsIcon"},
               {"components",
                {{{"type", "Image"}},
                 {{"type", "CheckPurchaseNoAdsButton"},
                  {"fields",
                   {{"_iconTarget", ref("adsIcon", "Image")},
                    {"_iconNoADS", "no_ads.png"},
                    {"_iconADS", "ads.png"}}}}}}}}}};
}

// One world with a store and an attribution recorder installed for the whole process. A test sets
// up the store and the saved flags first, then calls MakeShop(), then drives the scene with clicks
// and frames. Whatever the shop reads while it initialises must be in place before MakeShop().
class PurchaseTest : public zentrik_test::PrefsFixture {
protected:
    // The types must be registered before MakeShop() parses its document against the registry, and
    // the store must be installed and hold its entry before the scene starts and the shop asks for
    // it.
    void SetUp() override {
        PrefsFixture::SetUp();
        Ostrevan::GameSettings::SetCurrent(&settings);
        engine::RegisterEngineTypes(registry);
        Ostrevan::RegisterServicesTypes(registry);
        engine::World::SetCurrent(&world);
        platform::SetPurchasing(&fakeStore);
        platform::SetAttribution(&attribution);
        fakeStore.SetEntry(kNoAds, {true, NoAdsMetadata()});
    }
    void TearDown() override {
        // The scene goes first, while the store, the attribution and the settings its components
        // may use are still installed. The platform is put back because the restore and receipt
        // tests change it for the whole process.
        Clear();
        platform::SetCurrentPlatform(platform::RuntimePlatform::LinuxPlayer);
        platform::SetAttribution(nullptr);
        platform::SetPurchasing(nullptr);
        if (engine::World::Current() == &world) engine::World::SetCurrent(nullptr);
        PrefsFixture::TearDown();
    }

    // Makes the scene and lets the store answer its initialisation.
    void MakeShop(float timeoutSeconds = 1.0f) {
        // ASSERT macros can only be used in a function returning void, so the result is handed
        // over in the members roots and shop instead of being returned.
        std::string error;
        auto def =
            engine::ParseTemplate(ShopDocument(timeoutSeconds), "shop", registry, engine::TreeKind::Scene, error);
        ASSERT_TRUE(def) << error;
        roots.clear();
        ASSERT_TRUE(engine::InstantiateScene(*def, world, roots, error)) << error;
        // Frame() does nothing but step the world, so these steps are what gives the components
        // their start and a deferred store the time to answer. Tests may take initialisation as
        // finished after this call.
        Frames(2);
        shop = IAPShop::Instance();
        ASSERT_NE(shop, nullptr);
    }
    void Frame() { world.Step(kFrame); }
    // Destroys the scene, the shop with it.
    void Clear() {
        // Goes through the world's own roots rather than the roots member, so objects made outside
        // the template are removed too. Destruction is immediate because callers swap the store
        // right after. A second call finds an empty world and does nothing, which is why
        // TearDown() can follow a test that cleared for itself.
        for (engine::GameObject* root : world.AllRoots()) world.DestroyImmediate(root);
        roots.clear();
        shop = nullptr;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // An object of the scene by name, active or not.
    engine::GameObject* Find(const std::string& name) {
        // A depth-first search that tests a parent before its children, so the first match wins
        // when names repeat. It is held in a std::function so that the lambda can call itself.
        std::function<engine::GameObject*(engine::GameObject*)> search = [&](engine::GameObject* object) {
            if (object->name() == name) return object;
            for (int i = 0; i < object->transform()->childCount(); ++i)
                if (engine::GameObject* found = search(object->transform()->GetChild(i)->gameObject())) return found;
            // The cast keeps the lambda's deduced return type the same in all its return
            // statements; a plain nullptr would have another type and not compile.
            return static_cast<engine::GameObject*>(nullptr);
        };
        for (engine::GameObject* root : roots)
            if (engine::GameObject* found = search(root)) return found;
        // A missing name is recorded as a failure without ending the test, and a root is returned
        // so that the caller's chained call still has an object. This needs a scene with at least
        // one root, so Find() belongs after MakeShop().
        ADD_FAILURE() << "no object " << name;
        return roots.front();
    }
    // Looked up on each call and not kept, because a test that runs several cases builds a new
    // scene for each one.
    engine::Button* BuyButton() { return Find("buy")->GetComponent<engine::Button>(); }
    engine::Button* RestoreButton() { return Find("Restore")->GetComponent<engine::Button>(); }
    bool CardShown() { return Find("Card")->activeSelf(); }
    // The attribution events, each as "name" or "name{key=value,...}".
    static std::vector<std::string> Attributed(const platform::RecordingAttribution& recorded) {
        // An event with the values a=1 and b=2 becomes "name{a=1,b=2}", and one sent without
        // values is just "name". The braces depend on hasValues, so an empty value list would
        // still show as "name{}" and differ from a bare event.
        std::vector<std::string> lines;
        for (const auto& e : recorded.Entries()) {
            std::string line = e.name;
            if (e.hasValues) {
                line += "{";
                for (size_t i = 0; i < e.values.size(); ++i)
                    line += (i ? "," : "") + e.values[i].first + "=" + e.values[i].second;
                line += "}";
            }
            lines.push_back(line);
        }
        return lines;
    }

    // A store and an attribution recorder of one case, installed while it lives; the scene goes before they do,
    // however the case ends.
    struct CaseServices {
        // Must be made before MakeShop(), since the shop has to find this store when it
        // initialises. The members are complete before the constructor body hands out their
        // addresses.
        explicit CaseServices(PurchaseTest& test) : _test(test) {
            store.SetEntry(kNoAds, {true, NoAdsMetadata()});
            platform::SetPurchasing(&store);
            platform::SetAttribution(&recorded);
        }
        ~CaseServices() {
            // A destructor body runs before the members are destroyed, so the scene is gone while
            // store and recorded still exist. Only then are the fixture's own services installed
            // again, and no pointer to the dying ones stays behind.
            _test.Clear();
            platform::SetPurchasing(&_test.fakeStore);
            platform::SetAttribution(&_test.attribution);
        }
        platform::FakeStore store;
        platform::RecordingAttribution recorded;

    private:
        PurchaseTest& _test;
    };

    Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
    engine::Registry registry;
    engine::World world;
    // Declared after world and so destroyed before it. That order is harmless because TearDown()
    // has emptied the world and uninstalled both services by then.
    platform::FakeStore fakeStore;
    platform::RecordingAttribution attribution;
    // Plain pointers to objects the world owns, valid only until Clear().
    std::vector<engine::GameObject*> roots;
    IAPShop* shop = nullptr;
};

TEST_F(PurchaseTest, TheCardShowsTheStoreEntryOnceInitialisedAndStaysHiddenWhenTheStoreFails) {
    struct Case {
        const char* name;
        // Empty means that initialisation succeeds.
        std::optional<platform::InitializationFailureReason> failure;
        bool available;
    };
    const Case cases[] = {
        {"ready", std::nullopt, true},
        {"ready, not for sale", std::nullopt, false},
        {"failed", platform::InitializationFailureReason::AppNotKnown, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        // Both settings have to precede MakeShop(), which runs the whole initialisation. The store
        // is shared by the three cases, so each case sets both again.
        fakeStore.SetInitFailure(c.failure);
        fakeStore.SetEntry(kNoAds, {c.available, NoAdsMetadata()});
        int failures = 0;
        MakeShop();
        shop->CallBackInitializeFailed.AddAnonymous([&] { ++failures; });
        // Only a failed start hides the card. A product that is not for sale still counts as
        // initialised and shows its card, with "Unavailable" as the status.
        EXPECT_EQ(CardShown(), !c.failure);
        EXPECT_EQ(shop->IsInitializedFull(), !c.failure);
        if (!c.failure) {
            EXPECT_EQ(Find("title")->GetComponent<engine::Text>()->text, "No Ads");
            EXPECT_EQ(Find("price")->GetComponent<engine::Text>()->text, "$1.99");
            EXPECT_EQ(Find("status")->GetComponent<engine::Text>()->text, c.available ? "Available" : "Unavailable");
            EXPECT_FALSE(Find("receipt")->GetComponent<engine::Button>()->interactable) << "nothing owned yet";
            EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "count products = 1"));
        } else {
            EXPECT_TRUE(
                log.Contains(engine::LogLevel::Info, "OnInitializeFailed InitializationFailureReason:AppNotKnown"));
            // Calls the shop directly, as the hidden card offers no button to press. The request
            // has to end in the shop with an error and not reach the store.
            shop->PurchaseButtonClick(kNoAds);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Purchasing is not initialized"));
            EXPECT_EQ(fakeStore.CountCalls("InitiatePurchase"), 0);
        }
        EXPECT_EQ(fakeStore.Calls().front(), std::string("Initialize ") + kNoAds);
        Clear();
    }
}

TEST_F(PurchaseTest, ABuyOwnsThePurchaseAndSendsTheAttributionItsReceiptAndMetadataAllow) {
    struct Case {
        const char* name;
        PurchaseOutcome::Receipt receipt;
        bool metadata;
        std::vector<std::string> attributed;
    };
    // The event shrinks with what is known. Without metadata the revenue and currency drop out;
    // with a receipt that cannot be read only the bare event name is left; with no receipt nothing
    // is sent. The purchase itself is granted in all four cases.
    const Case cases[] = {
        {"receipt and metadata",
         PurchaseOutcome::Receipt::Valid,
         true,
         {"af_purchase{af_revenue=1.99,af_currency=USD,af_quantity=1,af_content_id=com.orlimo.zentrik.noads,"
          "af_order_id=fake-1,af_receipt_id=fake-1}"}},
        {"receipt, no metadata",
         PurchaseOutcome::Receipt::Valid,
         false,
         {"af_purchase{af_quantity=1,af_content_id=com.orlimo.zentrik.noads,af_order_id=fake-1,af_receipt_id=fake-1}"}},
        {"unreadable receipt", PurchaseOutcome::Receipt::Malformed, true, {"af_purchase"}},
        {"no receipt", PurchaseOutcome::Receipt::None, true, {}},
    };
    for (const platform::StoreDelivery delivery :
         {platform::StoreDelivery::Deferred, platform::StoreDelivery::Immediate}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (delivery == platform::StoreDelivery::Immediate ? ", at once" : ""));
            CaseServices services(*this);
            platform::FakeStore& fresh = services.store;
            const platform::RecordingAttribution& recorded = services.recorded;
            // Set before MakeShop(), so in the immediate mode the initialisation is answered in
            // that mode too, not just the purchase.
            fresh.SetDelivery(delivery);
            fresh.SetEntry(kNoAds, {true, c.metadata ? std::optional(NoAdsMetadata()) : std::nullopt});
            fresh.QueuePurchase(PurchaseOutcome::Succeed(c.receipt));
            // The saved flag outlives the scene, and the case before left it at 1. With that value
            // the card would start hidden and there would be nothing to buy.
            Saves::PurchaseNoAds().SetValue(0);
            MakeShop();
            EXPECT_TRUE(Find("BannerArea")->activeSelf());
            EXPECT_EQ(Find("AdsIcon")->GetComponent<engine::Image>()->sprite, "ads.png");
            int results = 0;
            // A success adds 1 and a failure 100, so a total of 1 proves exactly one success and
            // no failure: two successes would give 2, and one of each 101.
            shop->CallBackPurchase.AddAnonymous([&](bool ok, const platform::Product&) { results += ok ? 1 : 100; });
            ASSERT_TRUE(BuyButton()->Click());
            // The waiting state can only be seen with a deferred answer. With an immediate one the
            // purchase is already finished when Click() returns.
            if (delivery == platform::StoreDelivery::Deferred) {
                EXPECT_TRUE(shop->PurchaseInProgress());
                EXPECT_FALSE(BuyButton()->interactable) << "waiting";
                Frame();
            }
            EXPECT_EQ(results, 1);
            EXPECT_EQ(Saves::PurchaseNoAds().Value(), 1);
            // Here store is the preference store from the base fixture, not services.store. The
            // line before reads the value through Saves; this one reads what was really written
            // out.
            EXPECT_EQ(platform::PreferenceValueText(store.SavedSnapshot().at("PurchaseNoAds")), "1")
                << "stored and flushed";
            EXPECT_FALSE(CardShown());
            EXPECT_FALSE(Find("BannerArea")->activeSelf());
            EXPECT_FALSE(shop->PurchaseInProgress());
            EXPECT_EQ(Attributed(recorded), c.attributed);
            EXPECT_EQ(fresh.Calls().back(), std::string("ProcessPurchase ") + kNoAds + " Complete");
        }
    }
}

TEST_F(PurchaseTest, ACancelledOrFailedBuyLeavesTheFlagAndTheButtonWorksAgainAtOnce) {
    for (const platform::StoreDelivery delivery :
         {platform::StoreDelivery::Deferred, platform::StoreDelivery::Immediate}) {
        for (const platform::PurchaseFailureReason reason :
             {platform::PurchaseFailureReason::UserCancelled, platform::PurchaseFailureReason::PaymentDeclined}) {
            SCOPED_TRACE(std::string(platform::PurchaseFailureReasonName(reason)) +
                         (delivery == platform::StoreDelivery::Immediate ? ", at once" : ""));
            engine::LogCapture log;
            CaseServices services(*this);
            platform::FakeStore& fresh = services.store;
            const platform::RecordingAttribution& recorded = services.recorded;
            fresh.SetEntry(kNoAds, {true, NoAdsMetadata()});
            Saves::PurchaseNoAds().SetValue(0);
            MakeShop();
            // Changed only after MakeShop(), so initialisation runs in the store's default mode
            // and just the purchase differs between the two rounds.
            fresh.SetDelivery(delivery);
            fresh.QueuePurchase(PurchaseOutcome::Failure(reason));
            ASSERT_TRUE(BuyButton()->Click());
            if (delivery == platform::StoreDelivery::Deferred) Frame();
            EXPECT_EQ(Saves::PurchaseNoAds().Value(), 0);
            // No time has passed since the answer, so it is the failure that frees the button and
            // not the card's timeout.
            EXPECT_TRUE(BuyButton()->interactable) << "usable in the frame of the answer";
            EXPECT_FALSE(Find("spinner")->activeSelf());
            EXPECT_FALSE(shop->PurchaseInProgress());
            EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                                     std::string("OnPurchaseFailed: FAIL. Product: 'com.orlimo.zentrik.noads', "
                                                 "PurchaseFailureReason: ") +
                                         platform::PurchaseFailureReasonName(reason)));
            EXPECT_TRUE(CardShown());
            EXPECT_TRUE(recorded.Entries().empty());
            // Only one outcome was queued. With the queue empty the store answers with a success,
            // so the second try sets the flag and sends the single event counted below.
            ASSERT_TRUE(BuyButton()->Click()) << "a second try goes through";
            Frames(2);
            EXPECT_EQ(Saves::PurchaseNoAds().Value(), 1);
            EXPECT_EQ(fresh.CountCalls("InitiatePurchase"), 2);
            EXPECT_EQ(recorded.Entries().size(), 1u);
        }
    }
}

TEST_F(PurchaseTest, ADoubleTapBuysOnceAndAPurchaseWithNoAnswerEndsAtTheCardsTimeout) {
    engine::LogCapture log;
    // Used up by the first tap. The buy after the timeout finds an empty queue and succeeds.
    fakeStore.QueuePurchase(PurchaseOutcome::NoAnswer());
    MakeShop(1.0f);
    ASSERT_TRUE(BuyButton()->Click());
    EXPECT_FALSE(BuyButton()->Click()) << "the waiting button takes no tap";
    // Goes round the button straight to the shop, which has to refuse a second purchase by itself
    // while one is open.
    shop->PurchaseButtonClick(kNoAds);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Please wait, purchase in progress"));
    EXPECT_EQ(fakeStore.CountCalls("InitiatePurchase"), 1);
    EXPECT_TRUE(Find("spinner")->activeSelf());
    const float before = Find("spinner")->transform()->localEulerAngles().z;
    Frame();
    // The remainder brings the difference into the range of -180 to 180, so a wrap past zero does
    // no harm: from 0 to 356 the raw difference is 356, which becomes -4.
    EXPECT_NEAR(std::remainder(Find("spinner")->transform()->localEulerAngles().z - before, 360.0f), -4.0f, 1e-3f)
        << "-4 degrees a frame";
    EXPECT_EQ(Find("icon")->GetComponent<engine::Image>()->color.r, 0.5f) << "tinted while waiting";

    // With the frame above this makes 56 frames, about 0.93 s of the 1 s timeout. The 10 frames
    // that follow bring it to 66, or 1.1 s.
    Frames(55);
    EXPECT_FALSE(BuyButton()->interactable) << "still inside the timeout";
    EXPECT_TRUE(shop->PurchaseInProgress());
    Frames(10);
    EXPECT_TRUE(BuyButton()->interactable) << "usable after the timeout";
    EXPECT_FALSE(shop->PurchaseInProgress());
    EXPECT_EQ(Find("icon")->GetComponent<engine::Image>()->color.r, 1.0f);
    ASSERT_TRUE(BuyButton()->Click());
    EXPECT_EQ(fakeStore.CountCalls("InitiatePurchase"), 2) << "the next tap buys again";
    Frame();
    EXPECT_EQ(Saves::PurchaseNoAds().Value(), 1);
    EXPECT_EQ(attribution.Entries().size(), 1u);
}

TEST_F(PurchaseTest, AnUnknownProductChangesNothingAndIsStillTakenOffTheStoresList) {
    engine::LogCapture log;
    MakeShop();
    int failures = 0;
    shop->CallBackPurchase.AddAnonymous([&](bool ok, const platform::Product&) { failures += ok ? 0 : 1; });
    platform::Product stranger;
    stranger.definition.id = "com.example.coins";
    stranger.receipt = R"({"Store":"fake","TransactionID":"x-1","Payload":""})";
    // Delivered without any buy having been started, and the checks follow without a frame
    // between, so the shop must have dealt with it inside this call.
    fakeStore.SendPurchase(stranger);
    EXPECT_EQ(fakeStore.Calls().back(), "ProcessPurchase com.example.coins Complete");
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Info, "ProcessPurchase: FAIL. Unrecognized product: 'com.example.coins'"));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(Saves::PurchaseNoAds().Value(), 0);
    EXPECT_TRUE(CardShown());
    EXPECT_TRUE(attribution.Entries().empty());

    // The other way in for an unknown id: here the shop looks the product up before buying,
    // reports an error and leaves the store alone.
    shop->PurchaseButtonClick("com.example.coins");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No product has id com.example.coins"));
    EXPECT_EQ(fakeStore.CountCalls("InitiatePurchase"), 0);
}

TEST_F(PurchaseTest, RestoreRunsOnlyOnTheOtherPhonePlatformAndResendsNoAttribution) {
    struct Case {
        const char* name;
        platform::RuntimePlatform platform;
        bool owned;
        bool result;
        int noAds, restored;
        // True where the store answers the restore, so the wait ends with that answer. False where
        // the platform has no restore, so only the button's timeout ends it.
        bool endsEarly;
    };
    // The two flags are independent. With nothing owned the restore still succeeds, so restored is
    // 1 while noAds stays 0; when the restore fails both stay 0 although the product is owned.
    const Case cases[] = {
        {"phone, owned", platform::RuntimePlatform::IPhonePlayer, true, true, 1, 1, true},
        {"desktop sibling, owned", platform::RuntimePlatform::OSXPlayer, true, true, 1, 1, true},
        {"phone, nothing owned", platform::RuntimePlatform::IPhonePlayer, false, true, 0, 1, true},
        {"phone, restore failed", platform::RuntimePlatform::IPhonePlayer, true, false, 0, 0, true},
        {"android", platform::RuntimePlatform::Android, true, true, 0, 0, false},
        {"linux", platform::RuntimePlatform::LinuxPlayer, true, true, 0, 0, false},
    };
    for (const platform::StoreDelivery delivery :
         {platform::StoreDelivery::Deferred, platform::StoreDelivery::Immediate})
        for (const Case& c : cases) {
            const bool atOnce = delivery == platform::StoreDelivery::Immediate;
            SCOPED_TRACE(std::string(c.name) + (atOnce ? ", at once" : ""));
            engine::LogCapture log;
            CaseServices services(*this);
            platform::FakeStore& fresh = services.store;
            // Owning the product does not deliver it at start-up, as that needs
            // SetRedeliverOwnedAtInit(). The flag can therefore only be set by the restore itself.
            if (c.owned) fresh.Own(kNoAds);
            fresh.SetRestoreResult(c.result);
            platform::SetCurrentPlatform(c.platform);
            Saves::PurchaseNoAds().SetValue(0);
            Saves::PurchaseNoAdsRestore().SetValue(0);
            MakeShop(1.0f);
            fresh.SetDelivery(delivery);
            std::vector<bool> results;
            shop->CallBackRestore.AddAnonymous([&](bool ok) { results.push_back(ok); });
            ASSERT_TRUE(RestoreButton()->Click());
            if (!atOnce) {
                EXPECT_FALSE(RestoreButton()->interactable);
                EXPECT_TRUE(Find("restoreSpinner")->activeSelf());
                Frame();
            }
            EXPECT_EQ(Saves::PurchaseNoAds().Value(), c.noAds);
            EXPECT_EQ(Saves::PurchaseNoAdsRestore().Value(), c.restored);
            if (c.endsEarly) {
                // Comparing the whole list also proves that the callback came exactly once.
                EXPECT_EQ(results, std::vector<bool>{c.result});
                EXPECT_FALSE(Find("restoreSpinner")->activeSelf()) << "the answer ends the wait";
                // The button stays off once the purchase is owned, as there is nothing left to
                // restore. After a failed or empty restore it can be pressed again.
                EXPECT_EQ(RestoreButton()->interactable, c.noAds == 0);
            } else {
                EXPECT_TRUE(results.empty()) << "no callback follows";
                EXPECT_TRUE(
                    log.Contains(engine::LogLevel::Info,
                                 std::string("RestorePurchases FAIL. Not supported on this platform. Current = ") +
                                     platform::RuntimePlatformName(c.platform)));
                EXPECT_EQ(fresh.CountCalls("RestoreTransactions"), 0);
                EXPECT_TRUE(Find("restoreSpinner")->activeSelf());
                // 62 frames are about 1.03 s, just past the timeout of 1 s.
                Frames(62);
                EXPECT_FALSE(Find("restoreSpinner")->activeSelf());
                EXPECT_TRUE(RestoreButton()->interactable) << "usable after its timeout";
            }
            EXPECT_TRUE(services.recorded.Entries().empty()) << "a restored purchase is no new revenue";
        }
}

TEST_F(PurchaseTest, APurchaseOwnedBeforeComesBackAtStartUpWithoutASecondAttribution) {
    // Each run below makes a new store, so this file is what carries the ownership from one to the
    // next. It is removed first in case an earlier run of the tests left one behind.
    const std::string file = ::testing::TempDir() + "/purchase_test_owned.json";
    std::remove(file.c_str());
    {
        // The end of each block stands for closing the game: the scene and the store go, while the
        // file and the saved flags remain.
        CaseServices run(*this);
        run.store.SetOwnedFile(file);
        MakeShop();
        ASSERT_TRUE(BuyButton()->Click());
        Frame();
        EXPECT_EQ(Saves::PurchaseNoAds().Value(), 1);
        EXPECT_EQ(run.recorded.Entries().size(), 1u);
    }
    {
        // A new start that lost its player values: the store re-delivers the purchase it keeps.
        Saves::PurchaseNoAds().SetValue(0);
        CaseServices run(*this);
        run.store.SetOwnedFile(file);
        run.store.SetRedeliverOwnedAtInit(true);
        MakeShop();
        EXPECT_EQ(Saves::PurchaseNoAds().Value(), 1);
        EXPECT_FALSE(CardShown());
        EXPECT_FALSE(Find("BannerArea")->activeSelf());
        EXPECT_EQ(run.store.Calls().back(), std::string("ProcessPurchase ") + kNoAds + " Complete");
        EXPECT_TRUE(run.recorded.Entries().empty()) << "re-delivery is no new revenue";
    }
    {
        // A start with the purchase owned: the card never shows, restore and icon say so from the first frame.
        CaseServices run(*this);
        // Re-delivery is left off here, so the hidden card comes from the flag the second run
        // saved and not from the store.
        run.store.SetOwnedFile(file);
        MakeShop();
        EXPECT_FALSE(CardShown());
        EXPECT_FALSE(RestoreButton()->interactable);
        EXPECT_FALSE(Find("BannerArea")->activeSelf());
        EXPECT_EQ(Find("AdsIcon")->GetComponent<engine::Image>()->sprite, "no_ads.png");
        EXPECT_TRUE(run.recorded.Entries().empty());
    }
    std::remove(file.c_str());
}

TEST_F(PurchaseTest, TheReceiptReachesNoLogOutsideTheDevelopmentBuildsReceiptButton) {
    engine::LogCapture log;
    fakeStore.SetRedeliverOwnedAtInit(true);
    MakeShop();
    ASSERT_TRUE(BuyButton()->Click());
    Frame();
    platform::SetCurrentPlatform(platform::RuntimePlatform::IPhonePlayer);
    Saves::PurchaseNoAdsRestore().SetValue(0);
    shop->RestorePurchases();
    Frame();
    // Shows that the restore really went through, so the log checked below covers the restore path
    // as well as the purchase.
    ASSERT_EQ(Saves::PurchaseNoAdsRestore().Value(), 1);
    const std::optional<platform::Product> owned = fakeStore.ProductById(kNoAds);
    ASSERT_TRUE(owned && owned->receipt);
    // Has to come before the receipt button is pressed further down, since that press logs the
    // receipt on purpose.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("fake-payload"), std::string::npos) << line.text;
    engine::GameObject* receipt = Find("receipt");
    EXPECT_EQ(receipt->activeSelf(), engine::Application::kDevelopmentBuild) << "no receipt button in a release";
    // This is not a template, so the block is still compiled in a release build and only left out
    // of the run.
    if constexpr (engine::Application::kDevelopmentBuild) {
        // The card keeps the receipt it was filled with; a fresh fill after the purchase has one.
        Saves::PurchaseNoAds().SetValue(0);
        // The purchase has hidden the card, so the flag is cleared and the card switched on before
        // it is filled again.
        Find("Card")->SetActive(true);
        Find("Card")->GetComponent<Zentrik::ProductNoAds>()->SetProduct(*owned, {});
        EXPECT_TRUE(receipt->GetComponent<engine::Button>()->interactable);
        receipt->GetComponent<engine::Button>()->Click();
        EXPECT_TRUE(
            log.Contains(engine::LogLevel::Info, std::string("Receipt for ") + kNoAds + ": " + *owned->receipt));
    }
}

// A comma for the decimal point, as a German locale has.
struct CommaDecimal : std::numpunct<char> {
    // Only the decimal point is replaced; digit grouping stays as in the classic locale.
    char do_decimal_point() const override { return ','; }
};

// Needs no fixture, because the functions under test are static and take all they need from the
// product.
TEST(PurchaseValuesTest, ThePriceIsWrittenWithAPointUnderACommaLocale) {
    platform::Product product;
    product.definition.id = kNoAds;
    product.metadata = NoAdsMetadata();
    product.receipt = R"({"Store":"fake","TransactionID":"T-9","Payload":"p"})";
    // de_DE when the machine has it; otherwise a locale of the same numbers made here.
    const std::string oldC = std::setlocale(LC_NUMERIC, nullptr);
    // The C and C++ libraries keep separate numeric settings, so both are changed. When the
    // machine lacks the locale, setlocale returns null and changes nothing, and only the C++ side
    // gets the comma. The std::locale object then owns the new facet and deletes it.
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const std::locale oldCpp = std::locale::global(german ? std::locale("de_DE.UTF-8")
                                                          : std::locale(std::locale::classic(), new CommaDecimal));
    // A stream takes the global locale when it is constructed, so the probe must be made after the
    // change.
    std::ostringstream probe;
    probe << 1.99;
    EXPECT_EQ(probe.str(), "1,99") << "the locale is in force";
    const auto values = IAPShop::PurchaseValues(product);
    // Both settings are put back before the first ASSERT, which could leave the test early and
    // pass the comma on to other tests. The C++ side comes first because making a named locale
    // global also sets the C one; the second call then restores the saved LC_NUMERIC.
    std::locale::global(oldCpp);
    std::setlocale(LC_NUMERIC, oldC.c_str());
    ASSERT_TRUE(values);
    EXPECT_EQ(values->front(), (std::pair<std::string, std::string>{"af_revenue", "1.99"}));
    // The text is the shortest form of the number: no trailing zeros for 2.0, no rounding digits
    // for 0.1 and no thousands separator in 1234.5.
    EXPECT_EQ(IAPShop::DecimalText(2.0), "2");
    EXPECT_EQ(IAPShop::DecimalText(0.1), "0.1");
    EXPECT_EQ(IAPShop::DecimalText(1234.5), "1234.5");

    // Valid JSON with no TransactionID, so the values are still built and the id at the end of the
    // list is empty.
    product.receipt = R"({"Store":"fake"})";
    const auto bare = IAPShop::PurchaseValues(product);
    ASSERT_TRUE(bare) << "a receipt without a transaction still reads, as the record reader does";
    EXPECT_EQ(bare->back(), (std::pair<std::string, std::string>{"af_receipt_id", ""}));
    // An empty text, an array where an object is needed, and an object cut off after its key: each
    // one gives no values at all, unlike the receipt above that only lacks a field.
    for (const char* bad : {"", "[1]", "{\"Store\":"}) {
        product.receipt = bad;
        EXPECT_FALSE(IAPShop::PurchaseValues(product)) << bad;
    }
}

} // namespace
