// The pieces of the no-ads purchase on screen: the product card with its buy button and wait spinner, the restore
// button, and two small components that follow "PurchaseNoAds".
//
// Both waits start before the service is called, so an answer that comes inside the call ends them at once. The
// card's wait ends at the answer, when "PurchaseNoAds" becomes 1, or after _timeoutWaitResponse seconds (then the
// purchase in progress ends too, and the button works again); the restore wait ends at the answer, when both flags
// are 1, or after _timeWaiteResponce seconds. Spinners turn -4 degrees a frame. The receipt button exists in
// development builds only, and only they print a receipt. Main thread.
#pragma once

#include <functional>
#include <string>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"
#include "engine/ui/ui.h"
#include "platform/services/purchase.h"

namespace Zentrik {

// Degrees a spinner turns each frame while a purchase or restore waits.
inline constexpr float kPurchaseSpinnerDegreesPerFrame = -4.0f;

class ProductNoAds : public engine::Behaviour {
public:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Fills the card from the store's product; buy runs with the product id when the buy button is pressed.
    void SetProduct(const platform::Product& product, std::function<void(const std::string&)> buy);
    // The buy button: the wait first, then the buy operation.
    void OnBuyClick();
    void PurchaseButtonClick();
    void OnClickStartImageWait();
    // Development builds: prints the receipt.
    void ReceiptButtonClick();
    void SetPendingTime(int seconds);

    static engine::Color ColorInteractable() { return engine::Color{1, 1, 1, 1}; }
    engine::Color ColorNonInteractable() const { return _colorNonInteractable; }
    bool Waiting() const { return _waiting; }

private:
    friend struct PurchaseReflection;
    engine::Routine Wait();
    void EndWait();
    void ApplyOwned(int value);

    engine::Ref<engine::Button> purchaseButton;
    engine::Ref<engine::Button> receiptButton;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Image> _circle;
    engine::Ref<engine::Image> _innerIconNoAds;
    engine::Color _colorNonInteractable{0.5f, 0.5f, 0.5f, 1.0f};
    float _timeoutWaitResponse = 10.0f;

    std::string m_ProductID;
    std::function<void(const std::string&)> m_PurchaseCallback;
    std::string m_Receipt;
    engine::RoutineHandle _corWait;
    float _timerWait = 0.0f;
    float _spinnerDegrees = 0.0f;
    bool _waiting = false;
    bool _listening = false;
};

class ButtonRestorePurchase : public engine::Behaviour {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnClick();
    void CallBackResult(bool result);
    bool Waiting() const { return _waiting; }

private:
    friend struct PurchaseReflection;
    engine::Routine Wait();
    void Refresh();

    engine::Ref<engine::Button> _button;
    float _timeWaiteResponce = 10.0f;
    engine::Ref<engine::Image> _circleWait;
    engine::RoutineHandle _corWait;
    float _timeWait = 0.0f;
    float _spinnerDegrees = 0.0f;
    bool _waiting = false;
    bool _listening = false;
};

// Switches its own object off while "PurchaseNoAds" is 1; listens only while enabled.
class PurchaseNoADSDisabler : public engine::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Check(int value);
    bool _listening = false;
};

// Shows the no-ads picture on the target image when the purchase is owned, the advertisement picture otherwise.
class CheckPurchaseNoAdsButton : public engine::Behaviour {
public:
    void OnEnable() override;

private:
    friend struct PurchaseReflection;
    engine::Ref<engine::Image> _iconTarget;
    std::string _iconNoADS;
    std::string _iconADS;
};

} // namespace Zentrik
