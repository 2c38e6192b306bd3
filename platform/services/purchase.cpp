/*
 * Supplies the fallback purchase service, the pointer that overrides it, the platform identity and
 * the text forms of the enums. The fallback keeps no state and answers inside the call, never from
 * Pump. The platform identity is independent of the installed service: setting one does not change
 * the other.
 */
#include "platform/services/purchase.h"

namespace platform {
namespace {

class UnavailableStore final : public PurchaseService {
public:
    // The listener is called before Initialize returns, so it must be ready for the answer when it
    // passes itself in.
    void Initialize(const std::vector<ProductDefinition>&, StoreListener* listener) override {
        if (listener) listener->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
    }
    // The listener is never stored, so there is nothing to forget.
    void RemoveListener(StoreListener*) override {}
    std::vector<Product> Products() const override { return {}; }
    std::optional<Product> ProductById(const std::string&) const override { return std::nullopt; }
    // The request is dropped without OnPurchaseFailed, so a caller that waits for an answer here
    // waits forever.
    void InitiatePurchase(const std::string&) override {}
    void RestoreTransactions(std::function<void(bool)> done) override {
        // Calling an empty std::function throws, so a caller may pass none.
        if (done) done(false);
    }
};

UnavailableStore g_unavailable;
PurchaseService* g_purchasing = nullptr;
RuntimePlatform g_platform = RuntimePlatform::LinuxPlayer;

} // namespace

const char* PurchaseFailureReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; the
    // switch has no default, so compilers can warn when a new reason lacks a case.
    return "Unknown";
}

const char* InitializationFailureReasonName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    return "Unknown";
}

PurchaseService& Purchasing() { return g_purchasing ? *g_purchasing : g_unavailable; }

void SetPurchasing(PurchaseService* service) { g_purchasing = service; }

const char* RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::LinuxPlayer:
            return "LinuxPlayer";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::IPhonePlayer:
            return "IPhonePlayer";
        case RuntimePlatform::OSXPlayer:
            return "OSXPlayer";
    }
    return "LinuxPlayer";
}

RuntimePlatform CurrentPlatform() { return g_platform; }

void SetCurrentPlatform(RuntimePlatform platform) { g_platform = platform; }

// Looks only at its argument, not at CurrentPlatform or at whether the installed service can
// restore.
bool RestoresPurchases(RuntimePlatform platform) {
    return platform == RuntimePlatform::IPhonePlayer || platform == RuntimePlatform::OSXPlayer;
}

// Matches exact lower-case words, not the names RuntimePlatformName returns: "android" parses,
// while "Android" gives nullopt. Unknown text stays distinct from Linux, so the caller picks the
// fallback.
std::optional<RuntimePlatform> ParseRuntimePlatform(const std::string& text) {
    if (text == "linux") return RuntimePlatform::LinuxPlayer;
    if (text == "android") return RuntimePlatform::Android;
    if (text == "iphone") return RuntimePlatform::IPhonePlayer;
    if (text == "osx") return RuntimePlatform::OSXPlayer;
    return std::nullopt;
}

} // namespace platform
