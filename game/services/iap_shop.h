// IAPShop: the store component. It configures the one product the game sells, the non-consumable no-ads purchase,
// listens to the platform's purchase service, fills the product card when the store is ready, buys through the
// card and restores through the restore button (on the other phone platform only).
//
// Owning the purchase is the player value "PurchaseNoAds" = 1, set when the service processes the no-ads product
// (a new purchase, or one re-delivered at start-up or by a restore). Only a purchase this run asked for is sent to
// attribution ("af_purchase", with its price in the "C" locale): a re-delivered or restored one is not new revenue.
// A purchase the service never answers ends when the card's wait times out (EndPurchaseWait), so the button works
// again. The receipt is never logged here. One instance for the whole run, kept across scene changes; a second one
// destroys itself. The service is pumped once per frame from Update. Main thread.
#pragma once

#include <optional>
#include <string>

#include "engine/runtime/action.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "platform/services/attribution.h"
#include "platform/services/purchase.h"

namespace engine {
class Registry;
}

namespace Zentrik {

class ProductNoAds;

class IAPShop : public engine::Behaviour, public platform::StoreListener {
public:
    static constexpr const char* kProductIDNonConsumable = "com.orlimo.zentrik.noads";
    static constexpr const char* ID_NO_ADS = kProductIDNonConsumable;
    static constexpr const char* kProductIDConsumable = "consumable";
    static constexpr const char* kProductIDSubscription = "subscription";
    static constexpr const char* AF_PURCHASE = "af_purchase";

    // The live store component, or null.
    static IAPShop* Instance();

    // A restore finished: whether it ran.
    engine::Action<bool> CallBackRestore;
    // A purchase finished: success, and the product.
    engine::Action<bool, const platform::Product&> CallBackPurchase;
    engine::Action<> CallBackInitializeFailed;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Configures the no-ads product and starts the service; nothing when initialised.
    void InitializePurchasing();
    // The card's buy road: refused while a purchase is in progress, before initialisation, or for an unknown id.
    void PurchaseButtonClick(const std::string& productID);
    // The restore button's road (the other phone platform and its desktop sibling only).
    void RestorePurchases();
    // The card's wait ran out with no answer: the purchase in progress ends (a late answer is still taken).
    void EndPurchaseWait();

    bool IsInitialized() const { return _initialized; }
    // Initialised and the service knows the no-ads product.
    bool IsInitializedFull() const;
    bool PurchaseInProgress() const { return m_PurchaseInProgress; }

    // The attribution event of a new purchase, only when the product has a receipt; a receipt that cannot be
    // read sends the event without values.
    static void SendEventBought(const platform::Product& product);
    // The "af_purchase" values of the product, in their order; nothing when the receipt cannot be read.
    static std::optional<platform::AttributionValues> PurchaseValues(const platform::Product& product);
    // A price as attribution sends it: the shortest decimal text that reads back as the value, with a '.' in every
    // locale ("1.99").
    static std::string DecimalText(double value);

    // platform::StoreListener.
    void OnInitializeFailed(platform::InitializationFailureReason reason) override;
    platform::PurchaseProcessingResult ProcessPurchase(const platform::Product& product) override;
    void OnPurchaseFailed(const platform::Product& product, platform::PurchaseFailureReason reason) override;
    void OnInitialized() override;

private:
    friend struct PurchaseReflection;

    engine::Ref<ProductNoAds> _productNoAds;
    bool _disableInitStore = false;
    bool m_PurchaseInProgress = false;
    bool _initialized = false;
    bool _registered = false;
    // The product of the purchase this run asked for and the service has not answered yet.
    std::string _awaitedProductId;
};

void RegisterPurchaseTypes(engine::Registry& registry);

} // namespace Zentrik
