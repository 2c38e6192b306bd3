/*
 * Plays a purchase store that answers from a script or from a person. Initialize builds the
 * product list, and InitiatePurchase leads, directly or through a prompt and Answer, to Settle;
 * their answers go through Dispatch, which runs them at once or keeps them for Pump. Purchases
 * reach the listener through Process. The map _owned, from product id to transaction, is the
 * lasting state: it provides receipts, feeds restores and redelivery, and is mirrored in a file
 * when SetOwnedFile has named one. The methods take no lock, so calls must come from one thread at
 * a time.
 */
#include "platform/services/fake_store.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/runtime/log.h"
#include "platform/saves/save_file.h"

namespace platform {
namespace {

// An owned-products file is a short list; anything much larger is not ours.
constexpr size_t kOwnedFileCap = 64 * 1024;

// The library keeps object keys sorted, so transaction fake-1 gives
// {"Payload":"fake-payload-fake-1","Store":"fake","TransactionID":"fake-1"}.
std::string ReceiptText(const std::string& transactionId) {
    return nlohmann::json{
        {"Store", "fake"}, {"TransactionID", transactionId}, {"Payload", "fake-payload-" + transactionId}}
        .dump();
}

} // namespace

// Grants a product without a purchase and without telling the listener. Granting it again keeps
// the first transaction. While the product is not in the list yet, the ownership is noted and
// Initialize adds the receipt.
void FakeStore::Own(const std::string& productId) {
    if (_owned.count(productId)) return;
    _owned[productId] = "fake-" + std::to_string(_nextTransaction++);
    if (Product* product = Find(productId)) product->receipt = ReceiptText(_owned[productId]);
    SaveOwned();
}

void FakeStore::SetOwnedFile(const std::string& path) {
    _ownedFile = path;
    LoadOwned();
}

void FakeStore::LoadOwned() {
    std::error_code ec;
    if (!std::filesystem::exists(_ownedFile, ec)) return;
    std::string error;
    std::optional<std::string> bytes = ReadFileCapped(_ownedFile, kOwnedFileCap, &error);
    // Filled apart from _owned, so one bad entry rejects the whole file without leaving half a
    // list behind.
    std::map<std::string, std::string> owned;
    bool good = bytes.has_value();
    if (good) {
        // With exceptions switched off, a parse error gives a discarded value that is no object,
        // so it ends in the same branch as a wrong shape.
        const nlohmann::json document = nlohmann::json::parse(*bytes, nullptr, false);
        good = document.is_object() && document.contains("owned") && document["owned"].is_array();
        if (good) {
            for (const nlohmann::json& item : document["owned"]) {
                if (!item.is_object() || !item.contains("id") || !item["id"].is_string() ||
                    !item.contains("transaction") || !item["transaction"].is_string()) {
                    good = false;
                    break;
                }
                owned[item["id"].get<std::string>()] = item["transaction"].get<std::string>();
            }
        }
        if (!good) error = "not a list of owned products";
    }
    if (!good) {
        const std::string aside = _ownedFile + ".bad";
        std::filesystem::rename(_ownedFile, aside, ec);
        engine::Debug::LogError("The purchase stand-in cannot read " + _ownedFile + " (" + error +
                                "); it starts with nothing owned and keeps the file as " + aside);
        return;
    }
    _owned = std::move(owned);
    // Numbering goes on after the loaded entries: with two of them the next purchase is fake-3.
    _nextTransaction = static_cast<int>(_owned.size()) + 1;
}

// Writes the shape that LoadOwned accepts, such as
// {"owned":[{"id":"coins","transaction":"fake-1"}]}; the two must change together.
void FakeStore::SaveOwned() {
    if (_ownedFile.empty()) return;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, transaction] : _owned) list.push_back({{"id", id}, {"transaction", transaction}});
    std::string error;
    if (!WriteFileAtomically(_ownedFile, nlohmann::json{{"owned", list}}.dump(), &error))
        engine::Debug::LogError("The purchase stand-in cannot write " + _ownedFile + ": " + error);
}

void FakeStore::ConfigureRun(StoreAnswer answer) {
    _person = answer == StoreAnswer::Person;
    switch (answer) {
        case StoreAnswer::Person:
        case StoreAnswer::Confirm:
            _defaultOutcome = PurchaseOutcome::Succeed();
            break;
        case StoreAnswer::Fail:
            _defaultOutcome = PurchaseOutcome::Failure(PurchaseFailureReason::PaymentDeclined);
            break;
        case StoreAnswer::NoAnswer:
            _defaultOutcome = PurchaseOutcome::NoAnswer();
            break;
    }
}

int FakeStore::CountCalls(const std::string& prefix) const {
    int count = 0;
    for (const std::string& call : _calls)
        if (call.rfind(prefix, 0) == 0) ++count;
    return count;
}

// The pointer goes into _products and is good until Initialize rebuilds the list, so it must not
// be kept.
Product* FakeStore::Find(const std::string& id) {
    for (Product& product : _products)
        if (product.definition.id == id) return &product;
    return nullptr;
}

std::optional<Product> FakeStore::ProductById(const std::string& id) const {
    for (const Product& product : _products)
        if (product.definition.id == id) return product;
    return std::nullopt;
}

void FakeStore::Dispatch(std::function<void()> answer) {
    if (_delivery == StoreDelivery::Immediate)
        answer();
    else
        _pending.push_back(std::move(answer));
}

void FakeStore::Pump() {
    // Answers queued while these run wait for the next pump.
    std::vector<std::function<void()>> due;
    due.swap(_pending);
    for (auto& answer : due) answer();
}

void FakeStore::Initialize(const std::vector<ProductDefinition>& definitions, StoreListener* listener) {
    std::string ids;
    for (const ProductDefinition& d : definitions) ids += (ids.empty() ? "" : ",") + d.id;
    _calls.push_back("Initialize " + ids);
    _listener = listener;
    if (_initNever) return;
    // The definitions are copied into the answer because it may run after the caller's list is
    // gone. The listener is looked up again on delivery, as it may have been removed meanwhile.
    Dispatch([this, definitions] {
        if (!_listener) return;
        if (_initFailure) {
            _listener->OnInitializeFailed(*_initFailure);
            return;
        }
        _products.clear();
        for (const ProductDefinition& d : definitions) {
            Product product;
            product.definition = d;
            product.storeSpecificId = d.id;
            for (const auto& [store, id] : d.storeIds)
                if (store == "GooglePlay") product.storeSpecificId = id;
            if (auto entry = _entries.find(d.id); entry != _entries.end()) {
                product.availableToPurchase = entry->second.availableToPurchase;
                product.metadata = entry->second.metadata;
            }
            if (auto owned = _owned.find(d.id); owned != _owned.end()) product.receipt = ReceiptText(owned->second);
            _products.push_back(std::move(product));
        }
        for (const Product& extra : _extra) _products.push_back(extra);
        _listener->OnInitialized();
        if (!_redeliverAtInit) return;
        for (const auto& [id, transaction] : _owned)
            if (const Product* product = Find(id)) Process(*product);
    });
}

void FakeStore::RemoveListener(StoreListener* listener) {
    // A listener that was already replaced cannot remove its successor.
    if (_listener == listener) _listener = nullptr;
}

void FakeStore::Process(const Product& product) {
    if (!_listener) return;
    const Product copy = product; // the listener may ask for the products again
    const PurchaseProcessingResult result = _listener->ProcessPurchase(copy);
    // Recorded after the listener returns, so calls it makes itself stand before this entry. A
    // Pending result changes nothing else here.
    _calls.push_back("ProcessPurchase " + copy.definition.id +
                     (result == PurchaseProcessingResult::Complete ? " Complete" : " Pending"));
}

void FakeStore::SendPurchase(const Product& product) { Process(product); }

void FakeStore::InitiatePurchase(const std::string& productId) {
    _calls.push_back("InitiatePurchase " + productId);
    if (_person) {
        // An unknown product still gets a prompt, with its id as title and no price; Settle
        // reports it as unavailable once answered.
        const Product* product = Find(productId);
        PurchasePrompt prompt{productId, productId, ""};
        if (product && product->metadata) {
            prompt.title = product->metadata->localizedTitle;
            prompt.priceText = product->metadata->localizedPriceString;
        }
        _prompt = prompt;
        return;
    }
    PurchaseOutcome outcome = _defaultOutcome;
    if (!_outcomes.empty()) {
        outcome = _outcomes.front();
        _outcomes.pop_front();
    }
    Settle(productId, outcome);
}

void FakeStore::Answer(bool confirm) {
    if (!_prompt) return;
    const std::string id = _prompt->productId;
    // Cleared first, since an immediate answer may start another purchase whose prompt would
    // otherwise be wiped.
    _prompt.reset();
    Settle(id, confirm ? PurchaseOutcome::Succeed() : PurchaseOutcome::Failure(PurchaseFailureReason::UserCancelled));
}

void FakeStore::Settle(const std::string& productId, PurchaseOutcome outcome) {
    if (outcome.kind == PurchaseOutcome::Kind::NoAnswer) return;
    Dispatch([this, productId, outcome] {
        // Looked up when the answer runs, as Initialize may have rebuilt the list since. An
        // unknown product ends in ProductUnavailable whether the outcome was success or failure.
        Product* product = Find(productId);
        if (!product) {
            Product unknown;
            unknown.definition.id = productId;
            unknown.storeSpecificId = productId;
            if (_listener) _listener->OnPurchaseFailed(unknown, PurchaseFailureReason::ProductUnavailable);
            return;
        }
        if (outcome.kind == PurchaseOutcome::Kind::Fail) {
            if (_listener) _listener->OnPurchaseFailed(*product, outcome.reason);
            return;
        }
        // Buying an owned product again keeps its transaction id. Ownership is saved before the
        // listener is told, and holds even when the receipt below is missing or malformed.
        if (!_owned.count(productId)) {
            _owned[productId] = "fake-" + std::to_string(_nextTransaction++);
            SaveOwned();
        }
        switch (outcome.receipt) {
            case PurchaseOutcome::Receipt::Valid:
                product->receipt = ReceiptText(_owned[productId]);
                break;
            case PurchaseOutcome::Receipt::None:
                product->receipt.reset();
                break;
            case PurchaseOutcome::Receipt::Malformed:
                product->receipt = "{\"Store\":\"fake\",\"TransactionID\":";
                break;
        }
        Process(*product);
    });
}

void FakeStore::RestoreTransactions(std::function<void(bool)> done) {
    _calls.push_back("RestoreTransactions");
    // With a true result the owned products come in id order, then done; products missing from the
    // list are skipped. With false, just done is called.
    Dispatch([this, done] {
        if (_restoreResult)
            for (const auto& [id, transaction] : _owned)
                if (const Product* product = Find(id)) Process(*product);
        if (done) done(_restoreResult);
    });
}

} // namespace platform
