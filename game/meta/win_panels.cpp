/*
 * Pays a won level's coins, lays out the bonus and gift win panels, and closes win panels through
 * the hub. Each panel's SetData first lets the base read the level type and coins, then pays, then
 * calls Init, which starts a step list or hands over to the gift bar. After that the buttons act
 * alone: the coin button pays its stored amount when a video pays, and a continue button raises
 * OnWinClosed with the flag and type its kind supplies. Both kinds of button hold a once-only flag
 * that OnEnable clears, so switching one on again re-arms it.
 */
#include "game/meta/win_panels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/runtime/log.h"
#include "game/core/saves.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"
#include "game/meta/win_sequence.h"
#include "game/services/advertising_adapter.h"
#include "game/services/game_system.h"

namespace Ostrevan {
namespace {

using Modules::Saves::Saves;

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

} // namespace

int WinPanelBase::LevelCoins(float cash) {
    if (!(cash > 0.0f)) return 0;
    // As a float the largest int rounds up to 2147483648, so >= catches the first value that would
    // not fit. The next float below, 2147483520, still converts. A cash of 12.9 pays 12.
    if (cash >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(cash));
}

void WinPanelBase::SetData(const Modules::UI::IDataProvider& dataProvider) {
    _newWin = false;
    for (const Modules::UI::DataValue& value : dataProvider.Data())
        if (value.Get<Ostrevan::LevelType>()) _newWin = true;
    // Returning here leaves _levelType and _coins as the last win set them, which is what a
    // re-layout shows.
    if (!_newWin) return;
    _levelType = dataProvider.GetData<Ostrevan::LevelType>();
    const Zentrik::GameSceneManager* manager = Zentrik::GameSceneManager::Instance();
    _coins = LevelCoins(manager ? manager->Cash() : 0.0f);
}

void WinPanelBase::Reward() { engine::Debug::Log("RewardedCallBack"); }

void WinPanelBase::CommonLayout() {
    if (engine::Text* money = _moneyCount.Get()) money->text = std::to_string(_coins);
    // Multiplied as long long because the product can pass int: 2 × 1500000000 is 3000000000,
    // which the clamp brings down to 2147483647.
    const long long rewarded = static_cast<long long>(_rewardIncrease) * _coins;
    const int amount = static_cast<int>(std::clamp<long long>(rewarded, 0, std::numeric_limits<int>::max()));
    if (AddRewardedCoinsButton* button = _addRewardedCoinsButton.Get()) {
        button->SetRewardedCoinsForButton(amount);
        button->SetRewardedCoins(amount);
        // Showing the button on a re-layout would run its OnEnable, which clears _paid, and the
        // same coins could be paid a second time.
        if (_newWin) SetShown(button->gameObject(), true);
    }
    SetShown(_rewardedUsual.Get(), true);
}

void WinPanelBase::SetTitle(const std::string& title) {
    if (engine::Text* text = _titleWin.Get()) text->text = title;
}

void WinPanelBonus::SetData(const Modules::UI::IDataProvider& dataProvider) {
    WinPanelBase::SetData(dataProvider);
    if (IsNewWin()) Saves::SoftCurrency().Add(Coins());
    Init();
}

void WinPanelBonus::Init() {
    CommonLayout();
    SetTitle(kTitle);
    if (BaseWinSequence* sequences = Sequences()) sequences->ToInitUsual();
}

void WinPanelGiftUsual::SetData(const Modules::UI::IDataProvider& dataProvider) {
    WinPanelBase::SetData(dataProvider);
    // Must be read before Init, which branches on it and works out _isEquip from it.
    _isOpenGift = dataProvider.GetData<bool>();
    if (IsNewWin()) Saves::SoftCurrency().Add(Coins());
    Init();
}

void WinPanelGiftUsual::Init() {
    // The progress before this win: the gift bar adds this win's share only once it runs.
    const float progress = Saves::GiftProgress().Value();
    CommonLayout();
    SetShown(_startFx.Get(), false);
    SetTitle(kTitle);
    // With the flag true, progress 80 gives true and 79 gives false; with the flag false the
    // result is false at any progress.
    _isEquip = progress >= kEquipProgress && _isOpenGift;
    // The gift-complete place lasts only until the list starts: InitGift moves the group back to
    // its usual place.
    PlaceReward(_isEquip ? kPositionGiftComplete : kPositionRewardDefault);
    BaseWinSequence* sequences = Sequences();
    if (sequences) sequences->ToDisableWinPanel();
    if (!_isOpenGift) {
        if (sequences) sequences->ToInitGift();
        return;
    }
    WinGiftBar* bar = _giftPanelController.Get();
    if (!bar) {
        InitGift();
        return;
    }
    // The test keeps a second opening from subscribing again, which would run InitGift twice for
    // one event.
    if (_subscribedTo != bar) {
        Unsubscribe();
        bar->OnInitWinPanel.Add(this, &WinPanelGiftUsual::InitGift);
        bar->OnInitFullItem.Add(this, &WinPanelGiftUsual::InitGift);
        _subscribedTo = bar;
    }
    // Enabled after subscribing, so an event the bar raises as soon as it starts is still heard.
    bar->SetEnabled(true);
}

// Switching the panel off drops the subscriptions; Init makes them again at the next opening that
// uses the bar.
void WinPanelGiftUsual::OnDisable() { Unsubscribe(); }

// _subscribedTo is only compared, not followed, since the bar behind it may be destroyed; the
// calls go through the Ref. Calling this with no subscription does nothing.
void WinPanelGiftUsual::Unsubscribe() {
    if (!_subscribedTo) return;
    // The bar may be gone before the panel: a destroyed bar holds no subscription to remove.
    if (WinGiftBar* bar = _giftPanelController.Get(); bar == _subscribedTo) {
        bar->OnInitWinPanel.Remove(this, &WinPanelGiftUsual::InitGift);
        bar->OnInitFullItem.Remove(this, &WinPanelGiftUsual::InitGift);
    }
    _subscribedTo = nullptr;
}

void WinPanelGiftUsual::InitGift() {
    if (BaseWinSequence* sequences = Sequences()) sequences->ToInitGift();
    PlaceReward(kPositionRewardDefault);
}

void WinPanelGiftUsual::InitGiftComplete() {
    if (BaseWinSequence* sequences = Sequences()) sequences->ToInitUsual();
    PlaceReward(kPositionRewardDefault);
}

// A RectTransform is placed by its anchored position, so z is dropped; another transform takes the
// whole vector as its local position.
void WinPanelGiftUsual::PlaceReward(const engine::Vector3& position) {
    engine::GameObject* group = RewardedUsual();
    if (!group) return;
    if (auto* rect = group->GetComponent<engine::RectTransform>())
        rect->anchoredPosition = engine::Vector2(position.x, position.y);
    else
        group->transform()->SetLocalPosition(position);
}

void AddRewardedCoinsButton::OnEnable() {
    _paid = false;
    SetRewardedCoinsForButton(_rewardedCoinsForButton);
    // AddCoins moves the effect out to the button's parent, so each showing starts with it off and
    // back under the button.
    if (engine::GameObject* fx = _fxCoin.Get()) {
        fx->SetActive(false);
        fx->transform()->SetParent(gameObject()->transform(), false);
    }
}

void AddRewardedCoinsButton::SetRewardedCoinsForButton(int coins) {
    _rewardedCoinsForButton = coins;
    if (engine::Text* label = _buttonText.Get()) label->text = std::to_string(coins);
}

void AddRewardedCoinsButton::ClickHandler() {
    if (_paid) return;
    // The callback reads _rewardedCoins when the video pays, not at the click, so a change of
    // amount in between counts.
    GameSystem::Instance().AdvertisingAdapter().ShowRewardedVideo([this] { AddCoins(); }, AdPlacement::Win_CoinsX3, "",
                                                                  engine::LifeOf(this));
}

void AddRewardedCoinsButton::AddCoins() {
    // A video that pays after the button was hidden or paid already (a second tap on a late video) pays nothing.
    if (_paid || !gameObject()->activeInHierarchy()) return;
    _paid = true;
    Saves::SoftCurrency().Add(_rewardedCoins);
    SetShown(_noThanksText.Get(), false);
    if (engine::GameObject* fx = _fxCoin.Get()) {
        // The button switches itself off below, which would hide a child with it, so the effect
        // moves up one level first and keeps its place on screen.
        if (engine::Transform* parent = transform()->parent()) fx->transform()->SetParent(parent, true);
        fx->SetActive(true);
    }
    SetShown(_continueText.Get(), true);
    SetShown(_continueButton.Get(), true);
    // Called after the coins are saved and before the button goes off, so Reward sees the new
    // balance.
    if (WinPanelBase* panel = gameObject()->GetComponentInParent<WinPanelBase>()) panel->Reward();
    gameObject()->SetActive(false);
}

void WinContinueButton::ClickHandler() {
    if (_closing) return;
    // Set before either way of closing: a second tap while the interstitial is up must not raise
    // OnWinClosed again. It stays set until the next OnEnable.
    _closing = true;
    if (AdvertisingAdapter::BelowInterstitialThreshold()) {
        OnInterSuccess();
        return;
    }
    // On this path the panel closes only when the callback runs; the click itself raises nothing.
    GameSystem::Instance().AdvertisingAdapter().ShowInterstitial([this] { OnInterSuccess(); }, AdPlacement::WinNoThanks,
                                                                 engine::LifeOf(this));
}

void WinContinueButton::OnInterSuccess() {
    // Runs first so that a derived button's own report comes before anything the hub's listeners
    // do. Flag and Type are also read here, at closing time.
    BeforeClose();
    if (GameEvents* hub = GameEvents::Instance()) hub->OnWinClosed.Invoke(Flag(), Type());
}

bool ContinueGiftUsualPanel::Flag() const {
    const auto* panel = gameObject()->GetComponentInParent<WinPanelGiftUsual>();
    // Without a WinPanelGiftUsual above the button the flag is false.
    return panel && panel->IsEquip();
}

LevelType ContinueGiftUsualPanel::Type() const {
    const auto* panel = gameObject()->GetComponentInParent<WinPanelGiftUsual>();
    // The type comes from the win the panel was opened with; Normal is used only when no such
    // panel is found upwards.
    return panel ? panel->LevelType() : LevelType::Normal;
}

LevelType ContinueBonusPanel::Type() const {
    const auto* panel = gameObject()->GetComponentInParent<WinPanelBonus>();
    return panel ? panel->LevelType() : LevelType::Bonus;
}

} // namespace Ostrevan
