/*
 * Keeps the purchase widgets in step with the saved ownership value and shows a spinner while the
 * store has not answered. A click on the card or the restore button starts a wait coroutine first
 * and calls the shop second; the wait ends through the shop's callback, through ownership or
 * through its timeout. Widgets read the saved value when they start or are enabled, since the
 * change event alone would not tell them about a purchase made earlier. Listeners are keyed by
 * their owner, which lets each widget remove just its own.
 */
#include "game/services/purchase_widgets.h"

#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/console.h"
#include "game/core/saves.h"
#include "game/services/iap_shop.h"

namespace Zentrik {
namespace {

using Modules::Saves::Saves;

template <class T>
engine::ListenerKey Key(const T* owner, int tag = 0) {
    return engine::ListenerKey::Tagged(owner, tag);
}

bool Owned() { return Saves::PurchaseNoAds().Value() == 1; }

void ShowSpinner(engine::Image* spinner, bool shown) {
    if (spinner) spinner->gameObject()->SetActive(shown);
}

void TurnSpinner(engine::Image* spinner, float& degrees) {
    if (!spinner) return;
    // The angle lives in the calling widget, so its next wait goes on turning from where the last
    // one stopped.
    degrees += kPurchaseSpinnerDegreesPerFrame;
    spinner->transform()->SetLocalEulerAngles(engine::Vector3(0.0f, 0.0f, degrees));
}

} // namespace

void ProductNoAds::Awake() {
    if (engine::Button* buy = purchaseButton.Get())
        buy->onClick.AddKeyed(
            Key(this), [this] { OnBuyClick(); }, engine::LifeOf(this));
    if (engine::Button* receipt = receiptButton.Get()) {
        // A receipt is a secret-like text: only a development build shows the button that prints it.
        if constexpr (engine::Application::kDevelopmentBuild)
            receipt->onClick.AddKeyed(
                Key(this), [this] { ReceiptButtonClick(); }, engine::LifeOf(this));
        else
            receipt->gameObject()->SetActive(false);
    }
}

// The listeners stay until OnDestroy, not just while the card is enabled, so a hidden card still
// hears of a purchase.
void ProductNoAds::Start() {
    Saves::PurchaseNoAds().OnChanged.AddKeyed(
        Key(this), [this](int value) { ApplyOwned(value); }, engine::LifeOf(this));
    // Success and failure both end the wait; on success the card is hidden by the change of the
    // saved value, not by this callback.
    if (IAPShop* shop = IAPShop::Instance())
        shop->CallBackPurchase.AddKeyed(
            Key(this), [this](bool, const platform::Product&) { EndWait(); }, engine::LifeOf(this));
    _listening = true;
    // Read after subscribing: an ownership stored earlier raises no change event now.
    ApplyOwned(Saves::PurchaseNoAds().Value());
}

void ProductNoAds::OnDestroy() {
    // A card destroyed before its Start has added no listeners and leaves Saves and the shop
    // alone.
    if (!_listening) return;
    _listening = false;
    Saves::PurchaseNoAds().OnChanged.RemoveAll(Key(this));
    if (IAPShop* shop = IAPShop::Instance()) shop->CallBackPurchase.RemoveAll(Key(this));
}

void ProductNoAds::OnEnable() {
    // A wait cut short by the card going away never timed out: the purchase it waited for ends here.
    if (_waiting)
        if (IAPShop* shop = IAPShop::Instance()) shop->EndPurchaseWait();
    EndWait();
}

// Only hides. A value other than 1 does not bring a hidden card back.
void ProductNoAds::ApplyOwned(int value) {
    if (value == 1) gameObject()->SetActive(false);
}

void ProductNoAds::SetProduct(const platform::Product& product, std::function<void(const std::string&)> buy) {
    // A product without metadata leaves the three texts empty instead of failing.
    const platform::ProductMetadata metadata = product.metadata.value_or(platform::ProductMetadata{});
    if (engine::Text* t = titleText.Get()) t->text = metadata.localizedTitle;
    if (engine::Text* t = descriptionText.Get()) t->text = metadata.localizedDescription;
    if (engine::Text* t = priceText.Get()) t->text = metadata.localizedPriceString;
    if (engine::Button* receipt = receiptButton.Get()) receipt->interactable = product.HasReceipt();
    m_Receipt = product.receipt.value_or("");
    m_ProductID = product.definition.id;
    m_PurchaseCallback = std::move(buy);
    if (engine::Text* t = statusText.Get()) t->text = product.availableToPurchase ? "Available" : "Unavailable";
    // The product may arrive after ownership is already stored; the card is then hidden again
    // here.
    ApplyOwned(Saves::PurchaseNoAds().Value());
    engine::Debug::Log("Product init success");
}

void ProductNoAds::OnBuyClick() {
    // The wait first: a service that answers inside the call then ends it at once.
    OnClickStartImageWait();
    PurchaseButtonClick();
}

// Before SetProduct has supplied the callback and the id, a click buys nothing and the wait it
// started runs to its timeout.
void ProductNoAds::PurchaseButtonClick() {
    if (m_PurchaseCallback && !m_ProductID.empty()) m_PurchaseCallback(m_ProductID);
}

void ProductNoAds::OnClickStartImageWait() {
    // A wait still running is stopped, so two coroutines never count down the same timer.
    if (_corWait) StopCoroutine(_corWait);
    _waiting = true;
    ShowSpinner(_circle.Get(), true);
    if (engine::Button* buy = purchaseButton.Get()) buy->interactable = false;
    if (engine::Image* icon = _innerIconNoAds.Get()) icon->color = _colorNonInteractable;
    // Set before the coroutine starts, because Wait reads it in its first loop test.
    _timerWait = _timeoutWaitResponse;
    _corWait = StartCoroutine(Wait());
}

engine::Routine ProductNoAds::Wait() {
    // With 1.0 s on the timer and frames of 0.4 s it goes 0.6, 0.2, -0.2, so the wait ends after
    // the third frame, slightly late.
    while (!Owned() && _timerWait > 0.0f) {
        co_await engine::NextFrame();
        _timerWait -= world()->time().deltaTime;
        TurnSpinner(_circle.Get(), _spinnerDegrees);
    }
    // Taken before EndWait, which clears _waiting.
    const bool timedOut = _waiting && !Owned();
    // Emptied first so that EndWait does not try to stop the coroutine it is being called from.
    _corWait = {};
    EndWait();
    // Only a timeout reports to the shop. The button is usable again by then, and this call lets
    // the shop accept the next purchase.
    if (timedOut)
        if (IAPShop* shop = IAPShop::Instance()) shop->EndPurchaseWait();
}

// Harmless to repeat: the shop's answer, the timeout and OnEnable all come through here, whether
// or not a wait is running.
void ProductNoAds::EndWait() {
    if (_corWait) StopCoroutine(_corWait);
    _corWait = {};
    _waiting = false;
    ShowSpinner(_circle.Get(), false);
    if (engine::Button* buy = purchaseButton.Get()) buy->interactable = true;
    if (engine::Image* icon = _innerIconNoAds.Get()) icon->color = ColorInteractable();
}

void ProductNoAds::ReceiptButtonClick() {
    if constexpr (!engine::Application::kDevelopmentBuild) return;
    if (!m_Receipt.empty()) Ostrevan::Console::Print("Receipt for " + m_ProductID + ": " + m_Receipt);
}

void ProductNoAds::SetPendingTime(int seconds) {
    if (engine::Text* t = statusText.Get()) t->text = "Pending " + std::to_string(seconds);
}

void ButtonRestorePurchase::Awake() {
    if (engine::Button* button = _button.Get())
        button->onClick.AddKeyed(
            Key(this), [this] { OnClick(); }, engine::LifeOf(this));
}

// Unlike the card, this button listens only while it is enabled, so Refresh first catches up with
// whatever changed in between.
void ButtonRestorePurchase::OnEnable() {
    Refresh();
    Saves::PurchaseNoAdsRestore().OnChanged.AddKeyed(
        Key(this), [this](int) { Refresh(); }, engine::LifeOf(this));
    if (IAPShop* shop = IAPShop::Instance())
        shop->CallBackRestore.AddKeyed(
            Key(this), [this](bool result) { CallBackResult(result); }, engine::LifeOf(this));
    _listening = true;
}

void ButtonRestorePurchase::OnDisable() {
    if (!_listening) return;
    _listening = false;
    Saves::PurchaseNoAdsRestore().OnChanged.RemoveAll(Key(this));
    if (IAPShop* shop = IAPShop::Instance()) shop->CallBackRestore.RemoveAll(Key(this));
    _waiting = false;
    ShowSpinner(_circleWait.Get(), false);
}

void ButtonRestorePurchase::Refresh() {
    if (engine::Button* button = _button.Get()) button->interactable = !Owned();
}

void ButtonRestorePurchase::OnClick() {
    // The wait first: a service that answers inside the call then ends it at once.
    if (engine::Button* button = _button.Get()) button->interactable = false;
    if (_corWait) StopCoroutine(_corWait);
    // The full time is set before StartCoroutine, as Wait tests it at once.
    _timeWait = _timeWaiteResponce;
    _waiting = true;
    ShowSpinner(_circleWait.Get(), true);
    _corWait = StartCoroutine(Wait());
    if (IAPShop* shop = IAPShop::Instance()) shop->RestorePurchases();
}

engine::Routine ButtonRestorePurchase::Wait() {
    // Needs both values at 1: ownership alone, without the restore mark, does not end the wait
    // early.
    while (!(Saves::PurchaseNoAdsRestore().Value() == 1 && Owned()) && _timeWait > 0.0f) {
        co_await engine::NextFrame();
        _timeWait -= world()->time().deltaTime;
        TurnSpinner(_circleWait.Get(), _spinnerDegrees);
    }
    _corWait = {};
    _waiting = false;
    ShowSpinner(_circleWait.Get(), false);
    // After a timeout without ownership this makes the button clickable again. The shop is not
    // told, unlike in the card's wait.
    Refresh();
}

// The result is ignored on purpose of the rule in Refresh: stored ownership alone decides whether
// the button can be clicked again.
void ButtonRestorePurchase::CallBackResult(bool) {
    if (_corWait) StopCoroutine(_corWait);
    _corWait = {};
    _waiting = false;
    ShowSpinner(_circleWait.Get(), false);
    Refresh();
}

void PurchaseNoADSDisabler::OnEnable() {
    Saves::PurchaseNoAds().OnChanged.AddKeyed(
        Key(this), [this](int value) { Check(value); }, engine::LifeOf(this));
    // Set before Check, which may switch this object off; OnDisable then sees the flag and removes
    // the listener.
    _listening = true;
    Check(Saves::PurchaseNoAds().Value());
}

void PurchaseNoADSDisabler::OnDisable() {
    if (!_listening) return;
    _listening = false;
    Saves::PurchaseNoAds().OnChanged.RemoveAll(Key(this));
}

void PurchaseNoADSDisabler::Check(int value) {
    if (value == 1) gameObject()->SetActive(false);
}

// The icon is chosen only on enabling, so a purchase made while the button is visible shows at the
// next enable.
void CheckPurchaseNoAdsButton::OnEnable() {
    if (engine::Image* icon = _iconTarget.Get()) icon->sprite = Owned() ? _iconNoADS : _iconADS;
}

} // namespace Zentrik
