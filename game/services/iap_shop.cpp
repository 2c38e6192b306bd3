/*
 * Sells one non-consumable no-ads product through the platform purchasing service. A single
 * persistent shop component initialises the service with itself as listener and pumps it every
 * frame so that answers can arrive. A click goes through PurchaseButtonClick to the service and
 * comes back as ProcessPurchase or OnPurchaseFailed, both of which end the wait. A successful
 * no-ads purchase is saved first, then announced to the callback's listeners, and reported to
 * attribution only if a click asked for it. Restoring is a separate request with its own saved
 * value and callback.
 */
#include "game/services/iap_shop.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/assets/registry.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/singleton.h"
#include "engine/runtime/world.h"
#include "game/core/saves.h"
#include "game/services/purchase_widgets.h"

namespace Zentrik {
namespace {

using Modules::Saves::Saves;

engine::SingletonSlot<IAPShop> g_instance;

// Replaces the first "{0}" only; a format without one comes back unchanged. For example, "Product:
// '{0}'" with "abc" gives "Product: 'abc'".
std::string Quoted(const char* format, const std::string& value) {
    std::string text = format;
    const size_t at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, value);
    return text;
}

// A text field of the receipt record; a missing or non-text field reads as empty, as the record reader does.
std::string ReceiptField(const nlohmann::json& receipt, const char* name) {
    // Checking the type before get keeps a numeric field from throwing: {"TransactionID": 42}
    // reads as empty text.
    const auto it = receipt.find(name);
    return it != receipt.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

IAPShop* IAPShop::Instance() { return g_instance.Get(); }

void IAPShop::Awake() {
    // A duplicate loses the claim and leaves with _registered false, so its Update never pumps and
    // its OnDestroy does not touch the service.
    if (!g_instance.Claim(this, engine::Duplicate::DestroyNow)) return;
    _registered = true;
    world()->DontDestroyOnLoad(gameObject());
    if (_initialized) return;
    // The card stays hidden until OnInitialized has a product for it, and so remains hidden if the
    // store fails to start or offers nothing.
    if (ProductNoAds* card = _productNoAds.Get()) card->gameObject()->SetActive(false);
    InitializePurchasing();
}

void IAPShop::Update() {
    // A start-up that stopped in this frame has no player values for the answers to change.
    if (_registered && !engine::Application::isStopped()) platform::Purchasing().Pump();
}

void IAPShop::OnDestroy() {
    if (!_registered) return;
    _registered = false;
    // Initialize gave the service a raw pointer to this component, so it has to be withdrawn
    // before the component is gone.
    platform::Purchasing().RemoveListener(this);
}

void IAPShop::InitializePurchasing() {
    if (IsInitialized()) return;
    platform::ProductDefinition noAds;
    noAds.id = kProductIDNonConsumable;
    noAds.type = platform::ProductType::NonConsumable;
    noAds.storeIds = {{"GooglePlay", kProductIDNonConsumable}, {"AppleAppStore", kProductIDNonConsumable}};
    platform::Purchasing().Initialize({noAds}, this);
}

// Stricter than _initialized alone: a store that started with an empty product list sets that
// flag, yet this still returns false.
bool IAPShop::IsInitializedFull() const {
    return _initialized && platform::Purchasing().ProductById(kProductIDNonConsumable).has_value();
}

void IAPShop::OnInitialized() {
    // Leaves before _initialized is set, so with the store disabled the card is never filled or
    // shown, even though the service itself has started.
    if (_disableInitStore) return;
    engine::Debug::Log("OnInitialized: PASS");
    _initialized = true;
    const std::vector<platform::Product> products = platform::Purchasing().Products();
    if (products.empty()) {
        engine::Debug::Log("count cproducts is empty");
        return;
    }
    engine::Debug::Log("count products = " + std::to_string(products.size()));
    ProductNoAds* card = _productNoAds.Get();
    if (!card) return;
    // InitializePurchasing defines a single product, so the first entry is taken as the no-ads
    // one.
    card->SetProduct(products.front(), [this](const std::string& id) { PurchaseButtonClick(id); });
    // The card switches itself off again when the purchase is owned.
    if (Saves::PurchaseNoAds().Value() != 1) card->gameObject()->SetActive(true);
}

void IAPShop::OnInitializeFailed(platform::InitializationFailureReason reason) {
    engine::Debug::Log(std::string("OnInitializeFailed InitializationFailureReason:") +
                       platform::InitializationFailureReasonName(reason));
    CallBackInitializeFailed.Invoke();
}

// Three checks come before the request: no purchase is waiting, the store is initialised, and the
// service knows the product. A refused click leaves the waiting state as it was.
void IAPShop::PurchaseButtonClick(const std::string& productID) {
    if (m_PurchaseInProgress) {
        engine::Debug::Log("Please wait, purchase in progress");
        return;
    }
    if (!IsInitialized()) {
        engine::Debug::LogError("Purchasing is not initialized");
        return;
    }
    if (!platform::Purchasing().ProductById(productID)) {
        engine::Debug::LogError("No product has id " + productID);
        return;
    }
    // Both fields are set before the request, so an answer arriving inside InitiatePurchase finds
    // them and its clearing is not overwritten afterwards.
    m_PurchaseInProgress = true;
    _awaitedProductId = productID;
    platform::Purchasing().InitiatePurchase(productID);
}

// Only the flag is cleared; the awaited id stays. A late answer to the abandoned wait therefore
// still counts as asked for and is reported to attribution, unless another click has replaced the
// id.
void IAPShop::EndPurchaseWait() { m_PurchaseInProgress = false; }

platform::PurchaseProcessingResult IAPShop::ProcessPurchase(const platform::Product& product) {
    const std::string& id = product.definition.id;
    // The store may also deliver a purchase nobody clicked for in this run. After one click, the
    // first answer with that id gives true and clears it; a second answer with the same id gives
    // false and sends no attribution event, so the revenue is not reported twice.
    const bool asked = !_awaitedProductId.empty() && id == _awaitedProductId;
    if (asked) _awaitedProductId.clear();
    m_PurchaseInProgress = false;
    if (id == kProductIDNonConsumable) {
        engine::Debug::Log(Quoted("ProcessPurchase: PASS. Product: '{0}'", id));
        // Saved before the callback runs, so its listeners already read the purchase as owned.
        Saves::PurchaseNoAds().SetValue(1);
        CallBackPurchase.Invoke(true, product);
        if (asked) SendEventBought(product);
    } else if (id == kProductIDConsumable || id == kProductIDSubscription) {
        // These two ids only end the wait and leave a log line; no value is saved and no callback
        // is raised.
        engine::Debug::Log(Quoted("ProcessPurchase: PASS. Product: '{0}'", id));
    } else {
        engine::Debug::Log(Quoted("ProcessPurchase: FAIL. Unrecognized product: '{0}'", id));
        CallBackPurchase.Invoke(false, product);
    }
    // Every path answers Complete, including the one for an unrecognised product.
    return platform::PurchaseProcessingResult::Complete;
}

void IAPShop::OnPurchaseFailed(const platform::Product& product, platform::PurchaseFailureReason reason) {
    engine::Debug::Log(
        Quoted("OnPurchaseFailed: FAIL. Product: '{0}', PurchaseFailureReason: ", product.storeSpecificId) +
        platform::PurchaseFailureReasonName(reason));
    // The failure may concern another product than the one clicked; the awaited id is then kept
    // for its own answer, while the in-progress flag is cleared either way. The log line above
    // shows the store's id, but the comparison uses the definition's id.
    if (product.definition.id == _awaitedProductId) _awaitedProductId.clear();
    m_PurchaseInProgress = false;
    CallBackPurchase.Invoke(false, product);
}

// Gives the shortest text that reads back as the same double, with a point whatever the locale:
// 4.99 becomes "4.99". NaN and infinities become "0". The shortest form of a double fits easily in
// 64 characters, and to_chars writes no terminating zero, so the string is built from the end
// pointer.
std::string IAPShop::DecimalText(double value) {
    if (!std::isfinite(value)) return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Empty when there is no receipt or it is not a JSON object. With the receipt
// {"TransactionID":"T1"}, price 4.99 and currency "EUR", the result holds revenue "4.99", currency
// "EUR", quantity "1", the content id, and "T1" as both order and receipt id. Without metadata the
// revenue and currency are left out.
std::optional<platform::AttributionValues> IAPShop::PurchaseValues(const platform::Product& product) {
    if (!product.receipt) return std::nullopt;
    // The last argument turns exceptions off: malformed text yields a discarded value, which fails
    // the is_object check below.
    const nlohmann::json receipt = nlohmann::json::parse(*product.receipt, nullptr, false);
    if (!receipt.is_object()) return std::nullopt;
    const std::string transaction = ReceiptField(receipt, "TransactionID");
    platform::AttributionValues values;
    if (product.metadata) {
        values.emplace_back("af_revenue", DecimalText(product.metadata->localizedPrice));
        values.emplace_back("af_currency", product.metadata->isoCurrencyCode);
    }
    values.emplace_back("af_quantity", "1");
    values.emplace_back("af_content_id", kProductIDNonConsumable);
    values.emplace_back("af_order_id", transaction);
    values.emplace_back("af_receipt_id", transaction);
    return values;
}

// A purchase without a receipt sends nothing. One whose receipt cannot be read still sends the
// bare event, so it is counted, though without revenue.
void IAPShop::SendEventBought(const platform::Product& product) {
    if (!product.HasReceipt()) return;
    if (std::optional<platform::AttributionValues> values = PurchaseValues(product)) {
        platform::Attribution().SendEvent(AF_PURCHASE, *values);
        engine::Debug::Log("Sent full event appsflyer: af_purchase");
    } else {
        platform::Attribution().SendEvent(AF_PURCHASE);
        engine::Debug::Log("Sent event appsflyer: af_purchase");
    }
}

void IAPShop::RestorePurchases() {
    if (!IsInitialized()) {
        engine::Debug::Log("RestorePurchases FAIL. Not initialized.");
        return;
    }
    const platform::RuntimePlatform platform = platform::CurrentPlatform();
    if (!platform::RestoresPurchases(platform)) {
        engine::Debug::Log(std::string("RestorePurchases FAIL. Not supported on this platform. Current = ") +
                           platform::RuntimePlatformName(platform));
        return;
    }
    engine::Debug::Log("RestorePurchases started ...");
    platform::Purchasing().RestoreTransactions([this, life = engine::LifeOf(this)](bool result) {
        // The answer may come after this component was destroyed, so nothing may go through the
        // captured pointer before this check. The token can outlast its owner, hence the look at
        // alive as well as at the lock.
        const std::shared_ptr<engine::LifeToken> owner = life.lock();
        if (!owner || !owner->alive) return;
        engine::Debug::Log(std::string("RestorePurchases continuing: ") + (result ? "True" : "False") +
                           ". If no further messages, no purchases available to restore.");
        engine::Debug::LogWarning("result");
        // A true result says that the restore request went through, not that anything was owned,
        // so PurchaseNoAds is left to ProcessPurchase.
        if (result) Saves::PurchaseNoAdsRestore().SetValue(1);
        CallBackRestore.Invoke(result);
    });
}

// Each registered name is a string apart from the member it stands for, so renaming a member does
// not change the name the registry knows.
struct PurchaseReflection {
    static void Register(engine::Registry& r) {
        r.Component<IAPShop>("IAPShop")
            .Field("_productNoAds", &IAPShop::_productNoAds)
            .Field("_disableInitStore", &IAPShop::_disableInitStore);
        r.Component<ProductNoAds>("ProductNoAds")
            .Field("purchaseButton", &ProductNoAds::purchaseButton)
            .Field("receiptButton", &ProductNoAds::receiptButton)
            .Field("titleText", &ProductNoAds::titleText)
            .Field("descriptionText", &ProductNoAds::descriptionText)
            .Field("priceText", &ProductNoAds::priceText)
            .Field("statusText", &ProductNoAds::statusText)
            .Field("_circle", &ProductNoAds::_circle)
            .Field("_innerIconNoAds", &ProductNoAds::_innerIconNoAds)
            .Field("_colorNonInteractable", &ProductNoAds::_colorNonInteractable)
            .Field("_timeoutWaitResponse", &ProductNoAds::_timeoutWaitResponse);
        r.Component<ButtonRestorePurchase>("ButtonRestorePurchase")
            .Field("_button", &ButtonRestorePurchase::_button)
            .Field("_timeWaiteResponce", &ButtonRestorePurchase::_timeWaiteResponce)
            .Field("_circleWait", &ButtonRestorePurchase::_circleWait);
        r.Component<PurchaseNoADSDisabler>("PurchaseNoADSDisabler");
        r.Component<CheckPurchaseNoAdsButton>("CheckPurchaseNoAdsButton")
            .Field("_iconTarget", &CheckPurchaseNoAdsButton::_iconTarget)
            .Field("_iconNoADS", &CheckPurchaseNoAdsButton::_iconNoADS)
            .Field("_iconADS", &CheckPurchaseNoAdsButton::_iconADS);
    }
};

void RegisterPurchaseTypes(engine::Registry& registry) { PurchaseReflection::Register(registry); }

} // namespace Zentrik
