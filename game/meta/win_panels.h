// The win panels: what a won level pays, what the panel shows of it, the rewarded-coins button and the continue
// buttons that close the panel through the hub.
//
// A win panel pays in SetData, before anything shows, when the opening data holds a level type (the hub's opening
// after a win): the level's coins (the scene manager's Cash truncated toward zero; NaN or negative is 0, beyond an
// int saturates) go into "SoftCurrency" at once. An opening with data but no level type (the gift bar's re-opening
// of panel 23) lays the panel out again with the same amounts and pays nothing, and leaves the coin button as it
// was, so its multiple is paid once per level. An opening without data neither pays nor lays out.
// WinPanelGiftUsual (panel 23) hosts an optional gift bar (WinGiftBar): with its flag true it subscribes InitGift
// to the bar's two events, once however often it is opened, and enables the bar; with no bar it runs InitGift at
// once. With the flag false it plays the gift list at once. IsEquip: "GiftProgress" was 80 or more before this win
// and the flag was true.
// AddRewardedCoinsButton pays its RewardedCoins once per showing when the video pays, then calls Reward() of the
// win panel it sits in (any WinPanelBase found upwards) and hides itself; a video that does not pay changes nothing.
// WinContinueButton and its kinds close the panel once per showing: the interstitial "WinNoThanks" is asked unless
// the levels won are at most the tuning's InterstitialLevelcomplete, then OnWinClosed(flag, type) is raised.
// ContinueSkipPanel is the continue of panel 10 (after a skipped level): it closes like an ordinary win.
// Content: the labels, groups, buttons and step lists a panel lays out must be set in the scene (a scene that
// leaves one out fails to load, naming its file and field); only the effects (_startFx, _fxCoin) and the gift bar
// may be left out, and what is left out is not shown. Main thread only.
#pragma once

#include <string>

#include "engine/runtime/action.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/ui.h"
#include "game/core/bounded_field.h"
#include "game/core/button_bases.h"
#include "game/core/panel_interfaces.h"
#include "game/level/level_type.h"

namespace Ostrevan {

class AddRewardedCoinsButton;
class BaseWinSequence;

// The gift bar a panel 23 may host; the gift bar component derives from it. Enabling it runs it, and it raises one
// of the two events when the panel is to go on with its gift list.
class WinGiftBar : public engine::Behaviour {
public:
    engine::Action<> OnInitWinPanel;
    engine::Action<> OnInitFullItem;
};

using Modules::UI::OwnButtonHandler;

class WinPanelBase : public engine::Behaviour, public Modules::UI::IDataConsumer {
public:
    // The coins a level's Cash pays: truncated toward zero, 0 for NaN or below zero, at most the largest int.
    static int LevelCoins(float cash);

    void SetData(const Modules::UI::IDataProvider& dataProvider) override;
    // Lays the panel out for the current opening.
    virtual void Init() = 0;
    // Called by the coin button once its rewarded coins were paid.
    virtual void Reward();

    Ostrevan::LevelType LevelType() const { return _levelType; }
    // The coins of the level this panel paid.
    int Coins() const { return _coins; }
    // Whether this opening came with a won level (and pays), not a re-layout.
    bool IsNewWin() const { return _newWin; }
    int RewardIncrease() const { return _rewardIncrease; }

protected:
    // The number of coins, the coin button's amounts (multiplier × coins) and the reward group shown; the coin
    // button is shown again only for a new win.
    void CommonLayout();
    void SetTitle(const std::string& title);
    BaseWinSequence* Sequences() const { return _baseWinSequences.Get(); }
    AddRewardedCoinsButton* CoinButton() const { return _addRewardedCoinsButton.Get(); }
    engine::GameObject* RewardedUsual() const { return _rewardedUsual.Get(); }

private:
    friend struct MetaReflection;

    engine::Ref<engine::Text> _titleWin;
    engine::Ref<engine::Text> _moneyCount;
    engine::Ref<AddRewardedCoinsButton> _addRewardedCoinsButton;
    engine::Ref<engine::GameObject> _rewardedUsual;
    engine::Ref<BaseWinSequence> _baseWinSequences;
    PositiveInt _rewardIncrease = 2;
    Ostrevan::LevelType _levelType = Ostrevan::LevelType::Normal;
    int _coins = 0;
    bool _newWin = false;
};

// Panel 25.
class WinPanelBonus : public WinPanelBase {
public:
    static constexpr const char* kTitle = "BONUS\n<size=75%>LEVEL COMPLETED";

    void SetData(const Modules::UI::IDataProvider& dataProvider) override;
    void Init() override;
};

// Panel 23.
class WinPanelGiftUsual : public WinPanelBase {
public:
    static constexpr const char* kTitle = "LEVEL COMPLETED";
    static constexpr float kEquipProgress = 80.0f;
    // Local positions of the coin reward group: usual, and when this win completes the gift.
    static inline const engine::Vector3 kPositionRewardDefault{-15.7f, -367.0f, 0.0f};
    static inline const engine::Vector3 kPositionGiftComplete{-15.7f, -583.0f, 0.0f};

    void SetData(const Modules::UI::IDataProvider& dataProvider) override;
    void Init() override;
    void OnDisable() override;

    // Plays the gift list; the reward group at its usual place.
    void InitGift();
    // Plays the usual list; the reward group at its usual place.
    void InitGiftComplete();
    // The gift bar writes its own title through this.
    void SetTitleText(const std::string& title) { SetTitle(title); }
    bool IsEquip() const { return _isEquip; }
    bool IsOpenGift() const { return _isOpenGift; }

private:
    friend struct MetaReflection;

    void PlaceReward(const engine::Vector3& position);
    void Unsubscribe();

    engine::Ref<engine::GameObject> _startFx;
    engine::Ref<WinGiftBar> _giftPanelController;
    bool _isOpenGift = false;
    bool _isEquip = false;
    WinGiftBar* _subscribedTo = nullptr;
};

class AddRewardedCoinsButton : public OwnButtonHandler {
public:
    void OnEnable() override;

    // The amount the label shows.
    void SetRewardedCoinsForButton(int coins);
    int RewardedCoinsForButton() const { return _rewardedCoinsForButton; }
    // The coins the video pays.
    void SetRewardedCoins(int coins) { _rewardedCoins = coins; }
    int RewardedCoins() const { return _rewardedCoins; }

    // The video's reward: pays, shows the continue texts, tells the panel, hides the button. Once per showing.
    void AddCoins();

protected:
    void ClickHandler() override;

private:
    friend struct MetaReflection;

    engine::Ref<engine::Text> _buttonText;
    engine::Ref<engine::GameObject> _noThanksText;
    engine::Ref<engine::GameObject> _continueText;
    engine::Ref<engine::GameObject> _continueButton;
    engine::Ref<engine::GameObject> _fxCoin;
    int _rewardedCoinsForButton = 0;
    int _rewardedCoins = 0;
    bool _paid = false;
};

// A continue of a win panel: the interstitial rule, then OnWinClosed(Flag(), Type()); once per showing.
class WinContinueButton : public OwnButtonHandler {
public:
    void OnEnable() override { _closing = false; }
    // Closes the panel (the interstitial's callback).
    void OnInterSuccess();

protected:
    void ClickHandler() override;
    // Runs just before OnWinClosed is raised; nothing by default.
    virtual void BeforeClose() {}
    virtual bool Flag() const = 0;
    virtual Ostrevan::LevelType Type() const = 0;

private:
    bool _closing = false;
};

// Panel 23: IsEquip of its WinPanelGiftUsual.
class ContinueGiftUsualPanel : public WinContinueButton {
protected:
    bool Flag() const override;
    Ostrevan::LevelType Type() const override;
};

// Panel 25: false, the type of its WinPanelBonus.
class ContinueBonusPanel : public WinContinueButton {
protected:
    bool Flag() const override { return false; }
    Ostrevan::LevelType Type() const override;
};

// Panel 10, opened without data after a skipped level: false, Normal.
class ContinueSkipPanel : public WinContinueButton {
protected:
    bool Flag() const override { return false; }
    Ostrevan::LevelType Type() const override { return Ostrevan::LevelType::Normal; }
};

} // namespace Ostrevan
