// The purchase stand-in's file of owned products: kept across stand-ins, and a file it cannot read is set aside
// with one error instead of being overwritten by the next purchase.
#include "platform/services/fake_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/runtime/log.h"

namespace {

// Notes each delivered product and answers Complete, so the tests can count deliveries.
class Listener final : public platform::StoreListener {
public:
    void OnInitializeFailed(platform::InitializationFailureReason) override {}
    platform::PurchaseProcessingResult ProcessPurchase(const platform::Product& product) override {
        processed.push_back(product.definition.id);
        return platform::PurchaseProcessingResult::Complete;
    }
    void OnPurchaseFailed(const platform::Product&, platform::PurchaseFailureReason) override {}
    void OnInitialized() override {}
    std::vector<std::string> processed;
};

const std::vector<platform::ProductDefinition> kCatalogue = {{"noads", platform::ProductType::NonConsumable, {}}};

TEST(FakeStoreTest, OwnedProductsOutliveTheStandInAndAnUnreadableFileIsSetAside) {
    const std::string file = ::testing::TempDir() + "/fake_store_owned.json";
    // Leftovers of an earlier run would make the product owned from the start.
    std::filesystem::remove(file);
    std::filesystem::remove(file + ".bad");
    {
        // This store is gone at the end of the block, so the next one can know of the purchase
        // only through the file.
        platform::FakeStore store;
        store.SetOwnedFile(file);
        Listener listener;
        store.Initialize(kCatalogue, &listener);
        store.Pump();
        EXPECT_FALSE(store.ProductById("noads")->HasReceipt());
        // The purchase reaches the listener once the store has been pumped.
        store.InitiatePurchase("noads");
        store.Pump();
        EXPECT_EQ(listener.processed, std::vector<std::string>{"noads"});
    }
    {
        platform::FakeStore store;
        store.SetOwnedFile(file);
        // Set before Initialize, because the owned products are delivered again during the start.
        // Nothing is bought in this block, so the one delivery below must come from the file.
        store.SetRedeliverOwnedAtInit(true);
        Listener listener;
        store.Initialize(kCatalogue, &listener);
        store.Pump();
        EXPECT_TRUE(store.Owns("noads"));
        EXPECT_TRUE(store.ProductById("noads")->HasReceipt()) << "an owned product carries its receipt";
        EXPECT_EQ(listener.processed, std::vector<std::string>{"noads"}) << "re-delivered at the start";
    }
    // Valid JSON of the wrong shape: the id is a number. The unnamed stream closes at the end of
    // the statement, so the text is on disk before the store looks.
    std::ofstream(file, std::ios::trunc) << R"({"owned": [{"id": 7}]})";
    // Starts capturing before the store is given the file, so the error is caught whenever the
    // reading happens.
    engine::LogCapture log;
    platform::FakeStore store;
    store.SetOwnedFile(file);
    EXPECT_FALSE(store.Owns("noads"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot read " + file));
    EXPECT_TRUE(std::filesystem::exists(file + ".bad")) << "kept for a person to look at";
    // The original name is free again, so a later purchase cannot overwrite the unreadable
    // content.
    EXPECT_FALSE(std::filesystem::exists(file));
    std::filesystem::remove(file + ".bad");
    std::filesystem::remove(file);
}

} // namespace
