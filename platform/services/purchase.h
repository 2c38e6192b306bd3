// Purchasing: the in-app purchase service, as the store component sees it: products configured by id and type,
// initialised with one listener, looked up by id, bought, and (on the other phone platform only) restored.
//
// The service answers through its listener: initialised or failed, a purchase processed (also one re-delivered at
// start-up or by a restore) or failed. Answers may come inside the call or at a later Pump; a purchase may never
// be answered. A receipt is a secret-like text: never write it to a log or a journal. Install a service with
// SetPurchasing (the owner keeps it alive and clears it before it dies); with none installed Purchasing() is a
// stand-in whose initialisation fails with PurchasingUnavailable. A listener that goes away calls RemoveListener
// first. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class ProductType { Consumable, NonConsumable, Subscription };

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

// What the listener answers a processed purchase: Complete takes it off the service's pending list.
enum class PurchaseProcessingResult { Complete, Pending };

// The printable names of the reasons, for log lines ("UserCancelled", "AppNotKnown", ...).
const char* PurchaseFailureReasonName(PurchaseFailureReason reason);
const char* InitializationFailureReasonName(InitializationFailureReason reason);

// A product to configure: its id, type and the id it has in each named store ("GooglePlay", "AppleAppStore").
struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::NonConsumable;
    std::vector<std::pair<std::string, std::string>> storeIds;
};

// What the store says of a product in the player's language.
struct ProductMetadata {
    std::string localizedTitle;
    std::string localizedDescription;
    std::string localizedPriceString; // "$1.99"
    double localizedPrice = 0.0;      // 1.99
    std::string isoCurrencyCode;      // "USD"
};

struct Product {
    ProductDefinition definition;
    std::string storeSpecificId;
    bool availableToPurchase = true;
    std::optional<ProductMetadata> metadata; // absent when the store gave none
    std::optional<std::string> receipt;      // JSON text, once owned

    bool HasReceipt() const { return receipt.has_value(); }
};

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
    virtual void OnInitialized() = 0;
};

class PurchaseService {
public:
    virtual ~PurchaseService() = default;
    // Starts the service with these products; it answers the listener.
    virtual void Initialize(const std::vector<ProductDefinition>& products, StoreListener* listener) = 0;
    // The listener goes away: nothing more is delivered to it.
    virtual void RemoveListener(StoreListener* listener) = 0;
    // The products the service knows, in its order (empty until initialised).
    virtual std::vector<Product> Products() const = 0;
    virtual std::optional<Product> ProductById(const std::string& id) const = 0;
    // Asks the store to buy the product; the answer comes through the listener, or never.
    virtual void InitiatePurchase(const std::string& productId) = 0;
    // The other phone platform's extension: re-delivers owned purchases through ProcessPurchase, then calls done
    // with whether the restore ran.
    virtual void RestoreTransactions(std::function<void(bool)> done) = 0;
    // Once per frame, main thread; the stand-in delivers its deferred answers here.
    virtual void Pump() {}
};

// The installed service, or the unavailable stand-in.
PurchaseService& Purchasing();
// Installs a service (null: back to the stand-in).
void SetPurchasing(PurchaseService* service);

// The platform the game believes it runs on: the phone platforms, the other one's desktop sibling, and Linux.
// Only the other phone platform and its desktop sibling restore purchases.
enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, OSXPlayer };

// The engine's name of the platform ("LinuxPlayer", "Android", "IPhonePlayer", "OSXPlayer").
const char* RuntimePlatformName(RuntimePlatform platform);
// LinuxPlayer unless set.
RuntimePlatform CurrentPlatform();
// The runner and tests choose the identity.
void SetCurrentPlatform(RuntimePlatform platform);
bool RestoresPurchases(RuntimePlatform platform);
// Reads "linux", "android", "iphone" or "osx".
std::optional<RuntimePlatform> ParseRuntimePlatform(const std::string& text);

} // namespace platform
