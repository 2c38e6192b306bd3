/*
 * Runs the lose panel's offer countdown, turns its buttons into hub events and lays out the
 * in-level panel. The rewarded buttons go from click to video to callback, and the callback checks
 * that the lose panel is still current before it raises anything. The give-up goes through an
 * interstitial or skips it, but ends in the same method either way. An unset reference or an
 * absent hub is passed over, not reported.
 */
#include "game/meta/lose_panels.h"

#include "engine/assets/registry.h"
#include "game/core/panel_id.h"
#include "game/core/panel_manager.h"
#include "game/core/saves.h"
#include "game/level/game_events.h"
#include "game/services/advertising_adapter.h"
#include "game/services/game_system.h"

namespace Ostrevan {
namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool show) {
    if (engine::GameObject* target = object.Get()) target->SetActive(show);
}

// No UI instance counts as the panel not being up, so a paid callback then raises nothing.
bool LosePanelIsUp() {
    const Modules::UI::UI* ui = Modules::UI::UI::Instance();
    return ui && ui->CurrentPanelId() == static_cast<int>(PanelId::GameplayLose);
}

} // namespace

// ---- SetGameLoseData ----

void SetGameLoseData::SetData(const Modules::UI::IDataProvider& dataProvider) {
    const bool hostage = dataProvider.GetData<int>() != 0;
    Show(_usualyLose, !hostage);
    Show(_hostageLose, hostage);
}

// Restarts the countdown at each enabling: Update measures from the time taken here, and the offer
// it hid last time is shown again.
void SetGameLoseData::OnEnable() {
    if (engine::Image* bar = _progressBarOrange.Get()) bar->fillAmount = 0.0f;
    _lastTime = engine::Time::time();
    _isComplete = false;
    ShowOffer(true);
}

void SetGameLoseData::Update() {
    if (_isComplete) return;
    const double elapsed = engine::Time::time() - _lastTime;
    engine::Image* bar = _progressBarOrange.Get();
    // With a duration of 5 seconds, 2 elapsed fill 0.4 of the bar, while exactly 5 goes on to the
    // finish below.
    if (elapsed < _timeDuration) {
        if (bar) bar->fillAmount = static_cast<float>(elapsed / _timeDuration);
        return;
    }
    if (bar) bar->fillAmount = 1.0f;
    ShowOffer(false);
    // Ends the per-frame work until OnEnable clears it, so the offer is hidden once per opening.
    _isComplete = true;
}

void SetGameLoseData::ShowOffer(bool show) {
    Show(_fullRewardGO, show);
    Show(_healthGO, show);
}

// ---- GameplayRestorePanel ----

void GameplayRestorePanel::ClickHandler() {
    GameSystem::Instance().AdvertisingAdapter().ShowRewardedVideo([this] { RewardedCallback(); },
                                                                  AdPlacement::Fail_Restore, "", engine::LifeOf(this));
}

void GameplayRestorePanel::RewardedCallback() {
    if (!LosePanelIsUp()) return;
    if (GameEvents* hub = GameEvents::Instance()) hub->OnRestoreGame.Invoke();
}

// ---- GameplayLosePanel ----

void GameplayLosePanel::OnEnable() { _clicked = false; }

void GameplayLosePanel::ClickHandler() {
    if (_clicked) return;
    // Set before the ad is asked for, because the callback may come later and a second click must
    // already find it; only OnEnable clears it.
    _clicked = true;
    if (AdvertisingAdapter::BelowInterstitialThreshold()) {
        OnInterSuccess();
        return;
    }
    GameSystem::Instance().AdvertisingAdapter().ShowInterstitial([this] { OnInterSuccess(); },
                                                                 AdPlacement::Fail_Restore, engine::LifeOf(this));
}

void GameplayLosePanel::OnInterSuccess() {
    // The selection is reset before the event goes out, so listeners of OnLoseClosed already see
    // it reset.
    Modules::Saves::Saves::SelectedTryGunItem().SetValue("");
    if (GameEvents* hub = GameEvents::Instance()) hub->OnLoseClosed.Invoke();
}

// ---- SkipLevelButton, RestartButton ----

void SkipLevelButton::ClickHandler() {
    GameSystem::Instance().AdvertisingAdapter().ShowRewardedVideo(
        [this] { RewardedVideoCallback(); }, AdPlacement::Level_Complete, "", engine::LifeOf(this));
}

void SkipLevelButton::RewardedVideoCallback() {
    // The video may pay after the player has left the lose panel; the level is then not skipped.
    if (!LosePanelIsUp()) return;
    if (GameEvents* hub = GameEvents::Instance()) hub->OnSkipLevel.Invoke();
}

void RestartButton::ClickHandler() {
    if (Modules::UI::UI* ui = Modules::UI::UI::Instance()) ui->Open(PanelId::GameStart);
}

// ---- GameplayPanel ----

void GameplayPanel::SetData(const Modules::UI::IDataProvider& dataProvider) {
    _levelType = dataProvider.GetData<Ostrevan::LevelType>();
    Init();
}

// Resets only the stored type. Init isn't run, so the shown and hidden objects stay as they were
// for an opening without data, while LevelType() answers Normal until the next SetData.
void GameplayPanel::OnDisable() { _levelType = Ostrevan::LevelType::Normal; }

void GameplayPanel::Init() {
    const bool normal = _levelType == Ostrevan::LevelType::Normal;
    if (engine::Text* other = _levelOtherText.Get()) {
        other->gameObject()->SetActive(!normal);
        // Whatever is neither Normal nor Bonus gets the boss text.
        if (!normal) other->text = _levelType == Ostrevan::LevelType::Bonus ? BONUS_LEVEL_TEXT : BOSS_LEVEL_TEXT;
    }
    Show(_progressBar, normal);
    Show(_progressBarBoss, false);
    Show(_levelText, normal);
}

// ---- registration ----

struct LosePanelsReflection {
    // Each Required() applies to the field named just before it; _timeDuration has none and keeps
    // its default when the scene sets nothing.
    static void Register(engine::Registry& r) {
        r.Component<SetGameLoseData>("SetGameLoseData")
            .Field("_usualyLose", &SetGameLoseData::_usualyLose)
            .Required()
            .Field("_hostageLose", &SetGameLoseData::_hostageLose)
            .Required()
            .Field("_timeDuration", &SetGameLoseData::_timeDuration)
            .Field("_progressBarOrange", &SetGameLoseData::_progressBarOrange)
            .Required()
            .Field("_fullRewardGO", &SetGameLoseData::_fullRewardGO)
            .Required()
            .Field("_healthGO", &SetGameLoseData::_healthGO)
            .Required()
            .Field("_restartButton", &SetGameLoseData::_restartButton)
            .Required();
        r.Component<GameplayRestorePanel>("GameplayRestorePanel");
        r.Component<GameplayLosePanel>("GameplayLosePanel");
        r.Component<SkipLevelButton>("SkipLevelButton");
        r.Component<RestartButton>("RestartButton");
        r.Component<GameplayPanel>("GameplayPanel")
            .Field("_levelText", &GameplayPanel::_levelText)
            .Required()
            .Field("_levelOtherText", &GameplayPanel::_levelOtherText)
            .Required()
            .Field("_progressBar", &GameplayPanel::_progressBar)
            .Required()
            .Field("_progressBarBoss", &GameplayPanel::_progressBarBoss)
            .Required();
    }
};

void RegisterLosePanelTypes(engine::Registry& registry) { LosePanelsReflection::Register(registry); }

} // namespace Ostrevan
