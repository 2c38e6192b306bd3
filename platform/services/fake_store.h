// FakeStore: the purchase stand-in of tests and desktop runs. It answers as a script says and remembers every
// call it was given.
//
// Answers are delivered deferred (at the next Pump, the default) or immediately (inside the call). The
// initialisation succeeds with the configured products, fails with a reason, or never answers. Each purchase takes
// its outcome from a queue, then from the default (success with a receipt): success (with a receipt, none, or a
// malformed one), failure with a reason, or no answer at all; or, when a person answers, it waits with a prompt
// until Confirm or Cancel. Owned products carry a receipt from the initialisation on and are kept in a file when
// one is set (a JSON list of ids and transaction ids; a file that cannot be read is set aside as "<file>.bad" with
// one error line, never overwritten). Owned products can be re-delivered right after the initialisation, and a
// restore re-delivers them all, then reports the scripted result. Receipts it makes are
// {"Store":"fake","TransactionID":"fake-<n>","Payload":...}; the calls it records never hold one. Main thread.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/purchase.h"

namespace platform {

enum class StoreDelivery { Deferred, Immediate };

// The runner's choice of how the stand-in answers a run's purchases: a person through the dialog, or always
// confirmed, always failed (PaymentDeclined), or never answered.
enum class StoreAnswer { Person, Confirm, Fail, NoAnswer };

struct PurchaseOutcome {
    enum class Kind { Success, Fail, NoAnswer };
    enum class Receipt { Valid, None, Malformed };
    Kind kind = Kind::Success;
    PurchaseFailureReason reason = PurchaseFailureReason::UserCancelled;
    Receipt receipt = Receipt::Valid;

    static PurchaseOutcome Succeed(Receipt receipt = Receipt::Valid) { return {Kind::Success, {}, receipt}; }
    static PurchaseOutcome Failure(PurchaseFailureReason reason) { return {Kind::Fail, reason, Receipt::Valid}; }
    static PurchaseOutcome NoAnswer() { return {Kind::NoAnswer, {}, Receipt::Valid}; }
};

// The purchase waiting for a person, as the dialog shows it.
struct PurchasePrompt {
    std::string productId;
    std::string title;     // the store's title, or the id
    std::string priceText; // the store's price text, or ""
};

class FakeStore final : public PurchaseService {
public:
    // How a product appears in the store: whether it can be bought and the texts the store gives, if any.
    struct Entry {
        bool availableToPurchase = true;
        std::optional<ProductMetadata> metadata;
    };

    // Scripting.
    void SetDelivery(StoreDelivery delivery) { _delivery = delivery; }
    // The initialisation's answer: success (nullopt), a failure reason, or never (SetInitNeverAnswers).
    void SetInitFailure(std::optional<InitializationFailureReason> reason) { _initFailure = reason; }
    void SetInitNeverAnswers(bool never) { _initNever = never; }
    // The store's entry of a product (products without one are available and have no metadata).
    void SetEntry(const std::string& productId, Entry entry) { _entries[productId] = std::move(entry); }
    // Products the store knows besides the configured ones (a product the game did not ask for).
    void AddUnconfiguredProduct(Product product) { _extra.push_back(std::move(product)); }
    void QueuePurchase(PurchaseOutcome outcome) { _outcomes.push_back(outcome); }
    void SetDefaultPurchase(PurchaseOutcome outcome) { _defaultOutcome = outcome; }
    // Owned products are re-delivered through ProcessPurchase right after a successful initialisation.
    void SetRedeliverOwnedAtInit(bool on) { _redeliverAtInit = on; }
    // A restore re-delivers every owned product, then reports this.
    void SetRestoreResult(bool result) { _restoreResult = result; }
    // Owns a product already (a purchase made in an earlier run).
    void Own(const std::string& productId);
    // Keeps the owned products in this file and reads those already there.
    void SetOwnedFile(const std::string& path);
    // Delivers ProcessPurchase for the product now, as a store that decides to (an unknown product).
    void SendPurchase(const Product& product);

    // How a run's purchases are answered.
    void ConfigureRun(StoreAnswer answer);
    // A person answers the purchases through the prompt.
    void SetPersonAnswers(bool on) { _person = on; }
    bool PersonAnswers() const { return _person; }
    std::optional<PurchasePrompt> Prompt() const { return _prompt; }
    // Confirm buys the waiting product; Cancel fails it as UserCancelled. Nothing without a prompt.
    void Answer(bool confirm);

    // What was asked ("Initialize <ids>", "InitiatePurchase <id>", "RestoreTransactions") and what the listener
    // answered ("ProcessPurchase <id> Complete"), in order.
    const std::vector<std::string>& Calls() const { return _calls; }
    int CountCalls(const std::string& prefix) const;
    bool Owns(const std::string& productId) const { return _owned.count(productId) != 0; }

    // PurchaseService.
    void Initialize(const std::vector<ProductDefinition>& products, StoreListener* listener) override;
    void RemoveListener(StoreListener* listener) override;
    std::vector<Product> Products() const override { return _products; }
    std::optional<Product> ProductById(const std::string& id) const override;
    void InitiatePurchase(const std::string& productId) override;
    void RestoreTransactions(std::function<void(bool)> done) override;
    void Pump() override;

private:
    Product* Find(const std::string& id);
    void Dispatch(std::function<void()> answer);
    void Settle(const std::string& productId, PurchaseOutcome outcome);
    void Process(const Product& product);
    void LoadOwned();
    void SaveOwned();

    StoreDelivery _delivery = StoreDelivery::Deferred;
    std::optional<InitializationFailureReason> _initFailure;
    bool _initNever = false;
    std::map<std::string, Entry> _entries;
    std::vector<Product> _extra;
    std::deque<PurchaseOutcome> _outcomes;
    PurchaseOutcome _defaultOutcome;
    bool _redeliverAtInit = false;
    bool _restoreResult = true;
    std::map<std::string, std::string> _owned; // product id -> transaction id
    std::string _ownedFile;
    int _nextTransaction = 1;
    bool _person = false;
    std::optional<PurchasePrompt> _prompt;
    StoreListener* _listener = nullptr;
    std::vector<Product> _products;
    std::vector<std::function<void()>> _pending;
    std::vector<std::string> _calls;
};

} // namespace platform
