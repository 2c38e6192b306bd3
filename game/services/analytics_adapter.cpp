#include "game/services/analytics_adapter.h"

#include "engine/runtime/application.h"
#include "engine/runtime/world.h"
#include "game/core/console.h"
#include "platform/services/notifications.h"

namespace Ostrevan {

std::string AnalyticsPlacementName(AnalyticsPlacement placement) {
    switch (placement) {
    case AnalyticsPlacement::AppOpen: return "AppOpen";
    case AnalyticsPlacement::AppClosed: return "AppClosed";
    case AnalyticsPlacement::LaunchInfo: return "LaunchInfo";
    case AnalyticsPlacement::AcceptGDPR: return "AcceptGDPR";
    case AnalyticsPlacement::Notification: return "Notification";
    case AnalyticsPlacement::technical: return "technical";
    case AnalyticsPlacement::ShowRewardedAds: return "ShowRewardedAds";
    case AnalyticsPlacement::ShowInterstitialAds: return "ShowInterstitialAds";
    case AnalyticsPlacement::ShowRewardedAdsComplete: return "ShowRewardedAdsComplete";
    case AnalyticsPlacement::ShowInterstitialAdsComplete: return "ShowInterstitialAdsComplete";
    case AnalyticsPlacement::ShowBanner: return "ShowBanner";
    case AnalyticsPlacement::video_ads_available: return "video_ads_available";
    case AnalyticsPlacement::video_ads_started: return "video_ads_started";
    case AnalyticsPlacement::video_ads_watch: return "video_ads_watch";
    case AnalyticsPlacement::level_start: return "level_start";
    case AnalyticsPlacement::level_finish: return "level_finish";
    case AnalyticsPlacement::OpenStoreItem: return "OpenStoreItem";
    }
    return "";
}

platform::AnalyticsStamp WorldAnalyticsStamp() {
    const engine::World* world = engine::World::Current();
    if (!world) return {};
    return {world->time().frameCount, world->time().time};
}

void AnalyticsAdapter::LogEvent(const std::string& id, const platform::AnalyticsParams& data) {
    platform::Analytics().LogEvent(id, data);
    if constexpr (engine::Application::kDevelopmentBuild) {
        for (const auto& [key, value] : data)
            Console::Print("LogEvent: " + id + " key: " + key + " value: " + value.ToDisplayString());
    }
}

void AnalyticsAdapter::LogEvent(const std::string& id) {
    platform::Analytics().LogEvent(id);
    Console::Print("LogEvent: " + id);
}

void AnalyticsAdapter::TechnicalEvent(const std::string& stepName, bool isFirst) {
    LogEvent(AnalyticsPlacementName(AnalyticsPlacement::technical),
             {{"step_name", stepName}, {"first_start", isFirst ? 1 : 0}});
}

void AnalyticsAdapter::InitNotification() {
    LogEvent(AnalyticsPlacementName(AnalyticsPlacement::AppOpen));
    const bool enabled = platform::Notifications().Initialize();
    LogEvent(AnalyticsPlacementName(AnalyticsPlacement::Notification),
             {{"NotificationSetting", enabled ? "True" : "False"}});
}

} // namespace Ostrevan
