// AnalyticsAdapter: the game's road to the analytics service.
//
// It builds the parameter maps of the start-up funnel and the game events and hands every event to the
// platform analytics service through LogEvent. Nothing is flushed here: the callers ask the service to send
// its buffer (platform::Analytics().Flush()) right after the funnel steps and the level events. Created by
// GameSystem for the whole run; reach it through GameSystem::Instance().AnalyticsAdapter(). Main thread only.
// Never report an event around this facade, except the flushes and the attribution event.
#pragma once

#include <string>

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

class AnalyticsAdapter {
public:
    AnalyticsAdapter() = default;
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
};

} // namespace Ostrevan
