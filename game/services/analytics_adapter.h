// AnalyticsAdapter: the game's road to the analytics service.
//
// It builds the parameter maps of the start-up funnel, the advertisement events and a few game events and hands
// every event to the platform analytics service through LogEvent. Every advertisement event carries "ad_type",
// "placement", "result", "connection" in this order ("connection" is the latest connectivity check, a boolean;
// asking for it also asks for a fresh check in the background), and each "video_ads_watch" the level fields
// after them. The level's name, type and origin come from the level source the level flow installs (GameManager);
// without one the name is "", the type "Normal" and the origin 0. At creation the facade listens to the ad
// wrapper (which must have started) to know how each advertisement ended. Nothing is flushed here: the callers
// ask the service to send its buffer (platform::Analytics().Flush()) right after the funnel steps and the level
// events. Created by GameSystem for the whole run; reach it through GameSystem::Instance().AnalyticsAdapter().
// Main thread only. Never report an event around this facade, except the flushes and the attribution event.
#pragma once

#include <functional>
#include <string>

#include "engine/runtime/ref.h"
#include "game/core/panel_id.h"
#include "game/services/ad_placement.h"
#include "platform/services/analytics.h"
#include "platform/services/analytics_journal.h"

namespace Ostrevan {

// Event ids sent by their names (AnalyticsPlacementName).
enum class AnalyticsPlacement : int {
    AppOpen = 0,
    AppClosed = 1,
    LaunchInfo = 2,
    AcceptGDPR = 3,
    Notification = 4,
    technical = 5,
    ShowRewardedAds = 100,
    ShowInterstitialAds = 101,
    ShowRewardedAdsComplete = 102,
    ShowInterstitialAdsComplete = 103,
    ShowBanner = 104,
    video_ads_available = 105,
    video_ads_started = 106,
    video_ads_watch = 107,
    level_start = 150,
    level_finish = 151,
    OpenStoreItem = 300,
};

// The enumerator's name, exactly ("technical", "video_ads_watch"); "" for a value that is not listed.
std::string AnalyticsPlacementName(AnalyticsPlacement placement);

// The frame count and scaled game time of the current world (zeros when there is none): the clock to give
// platform::AnalyticsJournal.
platform::AnalyticsStamp WorldAnalyticsStamp();

// How the last advertisement was clicked.
enum class AnalyticsClickedType : int { None = 0, Rewarded = 1, Interstitial = 2, InterstitialRewarded = 3 };

// The level in play as the analytics name it.
struct AnalyticsLevelInfo {
    std::string name;            // up to the first "("
    std::string type = "Normal"; // "Normal", "Bonus" or "Boss"
    bool isRandom = false;
};

class AnalyticsAdapter {
public:
    // Subscribes to the registered ad wrapper, when there is one.
    AnalyticsAdapter();
    ~AnalyticsAdapter();
    AnalyticsAdapter(const AnalyticsAdapter&) = delete;
    AnalyticsAdapter& operator=(const AnalyticsAdapter&) = delete;

    // Reports the event with its parameters in order; development builds print each pair.
    void LogEvent(const std::string& id, const platform::AnalyticsParams& data);
    // Reports the event without parameters; development builds print its id.
    void LogEvent(const std::string& id);

    // The start-up funnel step: "technical" with "step_name" and "first_start" 1 or 0 (an integer).
    void TechnicalEvent(const std::string& stepName, bool isFirst);

    // Once at start-up: "AppOpen", then initialises the local notifications and sends "Notification" with
    // "NotificationSetting" "True" or "False".
    void InitNotification();

    // "video_ads_available" of a rewarded request: first the clicked type goes back to None and the placement and
    // weapon are kept; result "success" when ready, else "not_available".
    void LogRewardedShow(const std::string& event, AdPlacement placement, const std::string& weapon, bool ready,
                         bool online);
    // "video_ads_started" of a rewarded video: result "start" when ready, else "fail"; the weapon is kept.
    void LogRewardedStart(const std::string& event, AdPlacement placement, const std::string& weapon, bool ready,
                          bool online);
    // "video_ads_watch" of a rewarded video that closed: "canceled" unpaid, else "clicked" or "watched".
    void LogRewardedComplete(bool paid);
    // "video_ads_available" of an interstitial request outside the cooldown; keeps the level of the offer.
    void LogInterstitialShow(const std::string& event, AdPlacement placement, bool ready, bool online);
    // "video_ads_started" of an interstitial: "start" when ready, else "fail".
    void LogInterstitialStart(const std::string& event, AdPlacement placement, bool ready, bool online);
    // "video_ads_watch" of an interstitial that closed, with the level number and name of its offer.
    void LogInterstitialComplete();
    // "video_ads_watch" of a banner shown on the panel.
    void LogShowBanner(PanelId id);
    // "All Guns Received" with "current level number".
    void LogEventGuns();
    // "Location Complete" with {locationName + " Complete": {"current level number": level number}}.
    void LogEventLocationComplete(const std::string& locationName);

    AdPlacement Placement() const { return _adPlacement; }
    void SetPlacement(AdPlacement placement) { _adPlacement = placement; }
    const std::string& NameWeapon() const { return _nameWeapon; }
    AnalyticsClickedType ClickedType() const { return analyticsClickedType; }

    // The latest connectivity check (and a fresh one asked for in the background).
    static bool IsOnline();
    // "LevelComplete" + "LevelCompleteOther" + 1.
    static int LevelNumber();
    // Where the level fields come from; null: none (the defaults). The level flow's GameManager sets it while it
    // lives and clears it by its owner key when it goes.
    static void SetLevelSource(const void* owner, std::function<AnalyticsLevelInfo()> source);
    static void ClearLevelSource(const void* owner);
    static AnalyticsLevelInfo CurrentLevel();

private:
    platform::AnalyticsParams AdParams(const char* adType, const std::string& placement, const char* result,
                                       bool online) const;
    void AppendLevel(platform::AnalyticsParams& params, int levelNumber, const std::string& levelName) const;

    AdPlacement _adPlacement = AdPlacement::Unknown;
    std::string _nameWeapon;
    AnalyticsClickedType analyticsClickedType = AnalyticsClickedType::None;
    int _levelCount = 0;
    std::string _levelName;
    engine::Ref<engine::Object> _advertising;
};

} // namespace Ostrevan
