/*
 * Runs the boss win panel from payment to close. SetData pays the win first, then Init picks the
 * layout from the saved build state. While the base is unfinished, a fill coroutine counts the
 * hammer label and its completion callback takes the next step: ShowButtons after the opening
 * count, ComleteHammer after a rewarded one. The hammer button and the panel call each other: the
 * button adds the hammers and reports to the panel, and the panel calls back when its count ends.
 * Saved hammers change before the label moves, so the count is display only.
 */
#include "game/meta/win_panel_boss.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/core/panel_id.h"
#include "game/core/panel_manager.h"
#include "game/core/saves.h"
#include "game/core/serializer.h"
#include "game/level/game_events.h"
#include "game/meta/location_manager.h"
#include "game/meta/win_sequence.h"
#include "game/services/advertising_adapter.h"
#include "game/services/game_system.h"

namespace Ostrevan {
namespace {

using Modules::Saves::Saves;

constexpr const char* kBossContinue = "Boss Win_Continue";
constexpr const char* kBossNoThanks = "Boss Win_No Thanks";

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetShown(engine::Component* component, bool shown) {
    if (component) component->gameObject()->SetActive(shown);
}

// The limits are tested before the cast because converting a float outside int's range is
// undefined. The first test is negated so that NaN, which fails the comparison, also gives the
// lowest int. 2.9 gives 2 and -2.9 gives -2.
int Truncated(float value) {
    if (!(value > -2147483648.0f)) return std::numeric_limits<int>::min();
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(value));
}

} // namespace

int WinPanelBoss::GetCurrentLevel(const Zentrik::LocationSaveData* data) {
    if (!data || !data->Data) return 0;
    bool any = false;
    int highest = 0;
    for (const auto& entry : data->Data->items) {
        if (!entry) continue;
        // The first entry replaces the starting 0 instead of being compared with it, so stored
        // levels -3 and -1 give -1, not 0.
        highest = any ? std::max(highest, static_cast<int>(entry->Level)) : static_cast<int>(entry->Level);
        any = true;
    }
    return any ? highest : 0;
}

// Goes by place in the list, not by number: with levels 0, 2, 5 and current 2 the result is the
// entry for 5, while current 3 matches nothing and gives null. With no record the current level is
// 0, so a next level is found only if the list has a level 0. The result points into the
// location's list and must not outlive it.
const Zentrik::LocationLevel* WinPanelBoss::GetNextLevel(const Zentrik::LocationSaveData* data,
                                                         const Zentrik::Location* location) {
    if (!location) return nullptr;
    const int current = GetCurrentLevel(data);
    const auto& levels = location->Levels();
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].Level() == current) return i + 1 < levels.size() ? &levels[i + 1] : nullptr;
    return nullptr;
}

void WinPanelBoss::SetData(const Modules::UI::IDataProvider& dataProvider) {
    // Must come first: it sets IsNewWin and Coins, which the payment reads.
    WinPanelBase::SetData(dataProvider);
    if (IsNewWin()) {
        Saves::SoftCurrency().Add(Coins());
        // Paid before the layout because ShowButtons later compares the saved total with the cost:
        // 2 saved plus 3 paid covers a cost of 5.
        Saves::Hammer().Add(_hammers);
    }
    Init();
}

void WinPanelBoss::Init() {
    // ShowButtons may have hidden this group at an earlier opening, so all three values are put
    // back.
    if (engine::CanvasGroup* group = _continueCanvas.Get()) {
        group->alpha = 1.0f;
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    CommonLayout();
    if (engine::Text* label = _hammerCount.Get()) label->text = "0";
    if (AddRewardedHammersButton* hammers = _addRewardedHammersButton.Get()) {
        // The amount shown and the amount paid are separate fields; both are set so that the
        // button pays what its label says.
        hammers->SetRewardedHammersForButton(_rewardIncreaseHammer);
        hammers->SetRewardedHammers(_rewardIncreaseHammer);
    }
    SetTitle(kTitle);
    // Hidden by the last rewarded hammers; every opening offers it again.
    SetShown(_continueBtn.Get(), true);
    BaseWinSequence* sequences = Sequences();
    if (Saves::LocationBuildComplete().Value() == 1) {
        if (sequences) sequences->ToInitUsual();
        SetShown(_addRewardedHammersButton.Get(), false);
        SetShown(_rewardedBoss.Get(), false);
        SetShown(_buildLocation.Get(), false);
        return;
    }
    // CommonLayout has just shown the coin group and, on a new win, the coin button. These calls
    // undo that, so they must stay after it.
    SetShown(RewardedUsual(), false);
    SetShown(_rewardedBoss.Get(), true);
    SetShown(CoinButton(), false);
    SetShown(_buildLocation.Get(), false);
    SetShown(_addRewardedHammersButton.Get(), false);
    SetShown(_restartBtn.Get(), false);
    // The build and video buttons stay hidden during the count, and ShowButtons picks one when it
    // ends. With the default fields that takes about 0.5 + 1 + 0.5 = 2 seconds.
    StartFill(0.0f, static_cast<float>(_hammers), [this] { ShowButtons(false); });
}

void WinPanelBoss::ShowButtons(bool isComleteBuilds) {
    Zentrik::LocationManager* manager = Zentrik::LocationManager::Find();
    const Zentrik::Location* location = manager ? manager->GetCurrentLocation() : nullptr;
    std::optional<Zentrik::LocationSaveData> data;
    if (location) data = Modules::Saves::Serializer::Load(location->Id());
    const Zentrik::LocationLevel* next = GetNextLevel(data ? &*data : nullptr, location);
    // Until IsCompletelyBuild is set one hammer is enough whatever the cost. With 3 hammers and a
    // cost of 5, need is 1 and the player is not short; once it is set, need is 5 and the player
    // is short. With no next level isShort is false.
    const int need = Saves::IsCompletelyBuild().Value() ? next ? next->Cost() : 0 : 1;
    const bool isShort = next && Saves::Hammer().Value() < need;
    const bool opened = Saves::LocationBuildOpen().Value() != 0;
    BaseWinSequence* sequences = Sequences();
    if (isShort || opened) {
        // With isComleteBuilds true no list is started and the build button stays as it is; only
        // the other branch still hides the video button.
        if (!isComleteBuilds) {
            SetShown(_buildLocation.Get(), false);
            SetShown(_addRewardedHammersButton.Get(), true);
            if (sequences) sequences->ToInitBossReward();
        }
    } else {
        if (!isComleteBuilds) {
            SetShown(_buildLocation.Get(), true);
            if (sequences) sequences->ToInitBossBuild();
        }
        SetShown(_addRewardedHammersButton.Get(), false);
    }
    // Until the base was opened once the build button is the way on; a player short of hammers keeps the continue,
    // since the video for more may not pay.
    if (!opened && !isShort)
        if (engine::CanvasGroup* group = _continueCanvas.Get()) {
            // Alpha alone would leave an unseen group that still takes clicks, so input is
            // switched off too.
            group->alpha = 0.0f;
            group->interactable = false;
            group->blocksRaycasts = false;
        }
}

void WinPanelBoss::OnAddedHammer() {
    SetShown(_continueBtn.Get(), false);
    if (BaseWinSequence* sequences = Sequences()) sequences->ToStopRoutines();
    // The label counts this panel's hammers, not the saved total: the defaults run from 3 to 5.
    // Without the button nothing is added and the label stays at _hammers.
    const int added = _addRewardedHammersButton.Get() ? _addRewardedHammersButton->RewardedHammers() : 0;
    StartFill(static_cast<float>(_hammers), static_cast<float>(_hammers) + static_cast<float>(added),
              [this] { CompleteRewardBtn(); });
}

void WinPanelBoss::CompleteRewardBtn() {
    if (AddRewardedHammersButton* hammers = _addRewardedHammersButton.Get()) hammers->ComleteHammer();
}

void WinPanelBoss::ContinueBuildRoom() {
    GameEvents* hub = GameEvents::Instance();
    if (hub) hub->OnWinClosed.Invoke(false, LevelType());
    if (hub) hub->AnalyticsEventMeta(GameEvents::ANALYTICS_OPEN, kBossContinue);
    // Looked up after OnWinClosed, so this is the location that is current once the hub's
    // listeners have run.
    Zentrik::LocationManager* manager = Zentrik::LocationManager::Find();
    Zentrik::Location* location = manager ? manager->GetCurrentLocation() : nullptr;
    // No location to show: the hub's chain has already gone on to the start panel.
    if (!location) return;
    if (Modules::UI::UI* ui = Modules::UI::UI::Instance()) {
        const Modules::UI::DataProvider data{static_cast<engine::Object*>(location)};
        ui->Open(static_cast<int>(PanelId::Location), &data);
    }
}

void WinPanelBoss::StartFill(float from, float to, std::function<void()> done) {
    // Stopping the running fill leaves one writer for the label and drops the old fill's callback,
    // so its step does not follow.
    if (_fillRoutine.State()) StopCoroutine(_fillRoutine);
    _fillRoutine = StartCoroutine(FillRoutine(from, to, std::move(done)));
}

// The arguments are taken by value because the coroutine uses them after its caller has returned.
engine::Routine WinPanelBoss::FillRoutine(float from, float to, std::function<void()> done) {
    SetFill(from);
    co_await engine::WaitForSeconds(_delay);
    const double start = world()->time().time;
    const double end = start + _duration;
    // With _duration 0 the loop is not entered, so the division by it is not reached.
    while (world()->time().time < end) {
        const float t = static_cast<float>((world()->time().time - start) / _duration);
        // From 3 to 5 on the linear curve, a quarter of the way gives 3.5, shown as 3, and halfway
        // gives 4.
        SetFill(from + _textCurve.Evaluate(t) * (to - from));
        co_await engine::NextFrame();
    }
    // The loop ends without drawing t = 1, and the curve need not end at 1, so the exact target is
    // written here.
    SetFill(to);
    co_await engine::WaitForSeconds(_delay);
    // Cleared before the callback: done may start another fill, whose handle would be lost if this
    // came later, and StartFill would otherwise try to stop the routine it is called from.
    _fillRoutine = {};
    if (done) done();
}

void WinPanelBoss::SetFill(float value) {
    if (engine::Text* label = _hammerCount.Get()) label->text = std::to_string(Truncated(value));
}

} // namespace Ostrevan

namespace Ostrevan {

void AddRewardedHammersButton::OnEnable() {
    _paid = false;
    SetRewardedHammersForButton(_rewardedHammersForButton);
}

void AddRewardedHammersButton::SetRewardedHammersForButton(int hammers) {
    _rewardedHammersForButton = hammers;
    if (engine::Text* label = _buttonText.Get()) label->text = std::to_string(hammers);
}

void AddRewardedHammersButton::ClickHandler() {
    // A click does not set _paid, only a payment does, so a video that pays nothing leaves the
    // button usable.
    if (_paid) return;
    GameSystem::Instance().AdvertisingAdapter().ShowRewardedVideo([this] { AddHammers(); }, AdPlacement::Win_Hammers,
                                                                  "", engine::LifeOf(this));
}

void AddRewardedHammersButton::AddHammers() {
    // Tested again because the video may finish after another has paid or after the button was
    // hidden.
    if (_paid || !gameObject()->activeInHierarchy()) return;
    _paid = true;
    Saves::Hammer().Add(_rewardedHammers);
    SetShown(_fxCoin.Get(), true);
    // The panel is looked up while this object is still active and told last, so its count starts
    // with the button already hidden.
    WinPanelBoss* panel = gameObject()->GetComponentInParent<WinPanelBoss>();
    gameObject()->SetActive(false);
    if (panel) panel->OnAddedHammer();
}

void AddRewardedHammersButton::ComleteHammer() {
    SetShown(_buildBtn.Get(), true);
    // This button has switched itself off: the list runs on the panel's step lists, not here.
    if (BaseWinSequence* sequences = baseWinSequence.Get()) sequences->ToCompleteRewardBoss();
}

void ContinueBossPanel::BeforeClose() {
    // Called from OnInterSuccess, so the skip is reported when the panel closes, after an
    // interstitial if one was asked, not at the click.
    if (GameEvents* hub = GameEvents::Instance()) hub->AnalyticsEventMeta(GameEvents::ANALYTICS_SKIP, kBossNoThanks);
}

LevelType ContinueBossPanel::Type() const {
    const auto* panel = gameObject()->GetComponentInParent<WinPanelBoss>();
    return panel ? panel->LevelType() : LevelType::Boss;
}

void ContinueBuildRoomButton::ClickHandler() {
    if (_used) return;
    // Set before the panel is called, so a repeated click cannot raise OnWinClosed twice in one
    // showing.
    _used = true;
    WinPanelBoss* panel = gameObject()->GetComponentInParent<WinPanelBoss>();
    gameObject()->SetActive(false);
    if (panel) panel->ContinueBuildRoom();
}

} // namespace Ostrevan
