/*
 * Turns advertisements, banners, level progress and start-up steps into named events with
 * parameters and hands them to platform::Analytics(). An advertisement is reported in halves: the
 * show report stores the placement and clears the click type, the wrapper's click events set that
 * type, and its closing event triggers the completion report, which reads both back. There is one
 * slot for this state, shared by rewarded videos and interstitials, so it describes the latest
 * advertisement only. Level details come from a registered callback, and all reports leave through
 * the two LogEvent overloads.
 */
#include "game/services/analytics_adapter.h"

#include <algorithm>
#include <climits>
#include "engine/runtime/application.h"
#include "engine/runtime/world.h"

#include "game/core/console.h"
#include "game/core/saves.h"
#include "game/services/advertising.h"
#include "platform/services/connectivity.h"
#include "platform/services/notifications.h"

namespace Ostrevan {
namespace {

using Modules::Advertising::Advertising;
using Modules::Saves::Saves;

// The owner pointer is only compared, never dereferenced; it tells ClearLevelSource whether the
// caller's source is still the registered one.
struct LevelSource {
    const void* owner = nullptr;
    std::function<AnalyticsLevelInfo()> source;
};
LevelSource g_levelSource;

// Constructor and destructor build the same key from the adapter's address, so RemoveAll finds
// exactly the listeners this object added.
engine::ListenerKey WrapperKey(const AnalyticsAdapter* adapter) { return engine::ListenerKey::Tagged(adapter); }

// Rewarded, interstitial and banner reports share this event id; their ad_type parameter tells
// them apart.
const std::string kWatch = "video_ads_watch";

} // namespace

// Some of these strings go out as event ids, such as technical from TechnicalEvent, so a changed
// spelling would start a separate event in the collected data. The switch has no default, which
// lets a compiler warn about an enumerator without a case; such a value would reach the return
// after the switch.
std::string AnalyticsPlacementName(AnalyticsPlacement placement) {
    switch (placement) {
        case AnalyticsPlacement::AppOpen:
            return "AppOpen";
        case AnalyticsPlacement::AppClosed:
            return "AppClosed";
        case AnalyticsPlacement::LaunchInfo:
            return "LaunchInfo";
        case AnalyticsPlacement::AcceptGDPR:
            return "AcceptGDPR";
        case AnalyticsPlacement::Notification:
            return "Notification";
        case AnalyticsPlacement::technical:
            return "technical";
        case AnalyticsPlacement::ShowRewardedAds:
            return "ShowRewardedAds";
        case AnalyticsPlacement::ShowInterstitialAds:
            return "ShowInterstitialAds";
        case AnalyticsPlacement::ShowRewardedAdsComplete:
            return "ShowRewardedAdsComplete";
        case AnalyticsPlacement::ShowInterstitialAdsComplete:
            return "ShowInterstitialAdsComplete";
        case AnalyticsPlacement::ShowBanner:
            return "ShowBanner";
        case AnalyticsPlacement::video_ads_available:
            return "video_ads_available";
        case AnalyticsPlacement::video_ads_started:
            return "video_ads_started";
        case AnalyticsPlacement::video_ads_watch:
            return "video_ads_watch";
        case AnalyticsPlacement::level_start:
            return "level_start";
        case AnalyticsPlacement::level_finish:
            return "level_finish";
        case AnalyticsPlacement::OpenStoreItem:
            return "OpenStoreItem";
    }
    return "";
}

// Pairs the current world's frame count with its time. Without a world it returns a default stamp,
// so it can be called before one exists.
platform::AnalyticsStamp WorldAnalyticsStamp() {
    const engine::World* world = engine::World::Current();
    if (!world) return {};
    return {world->time().frameCount, world->time().time};
}

// The wrapper is looked up only here. If none is registered yet, this object never hears its
// events, and completions are reported only when other code calls the Log methods directly.
AnalyticsAdapter::AnalyticsAdapter() {
    Advertising* ads = Advertising::Instance();
    if (!ads) return;
    _advertising = ads;
    const engine::ListenerKey key = WrapperKey(this);
    ads->InterstitialAdClosed.AddKeyed(key, [this] { LogInterstitialComplete(); });
    ads->OnRewardedAdHidden.AddKeyed(key, [this](bool paid) { LogRewardedComplete(paid); });
    ads->InterstitialAdClicked.AddKeyed(key, [this] { analyticsClickedType = AnalyticsClickedType::Interstitial; });
    ads->OnRewardedAdClicked.AddKeyed(key, [this] { analyticsClickedType = AnalyticsClickedType::Rewarded; });
    ads->OnRewardedInterstitialAdClicked.AddKeyed(
        key, [this] { analyticsClickedType = AnalyticsClickedType::InterstitialRewarded; });
}

// The listeners capture this, so each event subscribed to in the constructor needs its RemoveAll
// here; a listener added there must be matched by one more line.
AnalyticsAdapter::~AnalyticsAdapter() {
    auto* ads = static_cast<Advertising*>(_advertising.Get());
    if (!ads) return;
    const engine::ListenerKey key = WrapperKey(this);
    ads->InterstitialAdClosed.RemoveAll(key);
    ads->OnRewardedAdHidden.RemoveAll(key);
    ads->InterstitialAdClicked.RemoveAll(key);
    ads->OnRewardedAdClicked.RemoveAll(key);
    ads->OnRewardedInterstitialAdClicked.RemoveAll(key);
}

// The answer is read before Refresh is called, so whatever this refresh finds can only show in a
// later call.
bool AnalyticsAdapter::IsOnline() {
    platform::ConnectivityService& connectivity = platform::Connectivity();
    const bool online = connectivity.IsConnected();
    connectivity.Refresh();
    return online;
}

// The number is the levels won plus one: 4 and 2 wins give level 7. The sum is made in long long
// and clamped, so counters near the int limit saturate at INT_MAX and do not wrap to a negative
// level.
int AnalyticsAdapter::LevelNumber() {
    const long long number =
        static_cast<long long>(Saves::LevelComplete().Value()) + Saves::LevelCompleteOther().Value() + 1;
    return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

// Replaces any earlier source, whoever owned it. The function is called again at each
// CurrentLevel, so what it captures must stay alive until the source is cleared or replaced.
void AnalyticsAdapter::SetLevelSource(const void* owner, std::function<AnalyticsLevelInfo()> source) {
    g_levelSource = {owner, std::move(source)};
}

// Only the current owner can clear. If A registers, then B registers, a late clear from A finds B
// as owner and leaves B's source in place.
void AnalyticsAdapter::ClearLevelSource(const void* owner) {
    if (g_levelSource.owner == owner) g_levelSource = {};
}

// Without a source a default AnalyticsLevelInfo is returned, so reports made outside a level still
// carry the level parameters.
AnalyticsLevelInfo AnalyticsAdapter::CurrentLevel() {
    return g_levelSource.source ? g_levelSource.source() : AnalyticsLevelInfo{};
}

platform::AnalyticsParams AnalyticsAdapter::AdParams(const char* adType, const std::string& placement,
                                                     const char* result, bool online) const {
    return {{"ad_type", adType}, {"placement", placement}, {"result", result}, {"connection", online}};
}

// Number and name come from the caller because an interstitial reports the ones saved when it was
// offered; the remaining values are read at the moment of the report.
void AnalyticsAdapter::AppendLevel(platform::AnalyticsParams& params, int levelNumber,
                                   const std::string& levelName) const {
    const AnalyticsLevelInfo level = CurrentLevel();
    params.emplace_back("level_number", levelNumber);
    params.emplace_back("level_name", levelName);
    params.emplace_back("level_count", Saves::LevelCount().Value());
    params.emplace_back("level_random", level.isRandom ? 1 : 0);
    params.emplace_back("level_type", level.type);
}

void AnalyticsAdapter::LogRewardedShow(const std::string& event, AdPlacement placement, const std::string& weapon,
                                       bool ready, bool online) {
    // A click left over from an earlier advertisement would otherwise turn this one's result into
    // clicked.
    analyticsClickedType = AnalyticsClickedType::None;
    // Kept for LogRewardedComplete, because the wrapper's closing event carries only whether the
    // video paid.
    _adPlacement = placement;
    _nameWeapon = weapon;
    LogEvent(event, AdParams("rewarded", AdPlacementName(placement), ready ? "success" : "not_available", online));
}

void AnalyticsAdapter::LogRewardedStart(const std::string& event, AdPlacement placement, const std::string& weapon,
                                        bool ready, bool online) {
    _nameWeapon = weapon;
    LogEvent(event, AdParams("rewarded", AdPlacementName(placement), ready ? "start" : "fail", online));
}

void AnalyticsAdapter::LogRewardedComplete(bool paid) {
    const bool clicked = analyticsClickedType == AnalyticsClickedType::Rewarded ||
                         analyticsClickedType == AnalyticsClickedType::InterstitialRewarded;
    // An unpaid video is canceled even if it was clicked; the click only matters once the reward
    // was paid. So paid with a click gives clicked, paid without one gives watched.
    const char* result = !paid ? "canceled" : clicked ? "clicked" : "watched";
    platform::AnalyticsParams params = AdParams("rewarded", AdPlacementName(_adPlacement), result, IsOnline());
    AppendLevel(params, LevelNumber(), CurrentLevel().name);
    LogEvent(kWatch, params);
}

void AnalyticsAdapter::LogInterstitialShow(const std::string& event, AdPlacement placement, bool ready, bool online) {
    analyticsClickedType = AnalyticsClickedType::None;
    _adPlacement = placement;
    // The level is saved at the offer because the game may have moved on by the time the
    // interstitial closes; LogInterstitialComplete reports these saved values.
    _levelCount = LevelNumber();
    _levelName = CurrentLevel().name;
    LogEvent(event, AdParams("interstitial", AdPlacementName(placement), ready ? "success" : "not_available", online));
}

void AnalyticsAdapter::LogInterstitialStart(const std::string& event, AdPlacement placement, bool ready, bool online) {
    _adPlacement = placement;
    LogEvent(event, AdParams("interstitial", AdPlacementName(placement), ready ? "start" : "fail", online));
}

// Unlike a rewarded video, an interstitial has no canceled result: a close without a click counts
// as watched.
void AnalyticsAdapter::LogInterstitialComplete() {
    const bool clicked = analyticsClickedType == AnalyticsClickedType::Interstitial ||
                         analyticsClickedType == AnalyticsClickedType::InterstitialRewarded;
    platform::AnalyticsParams params =
        AdParams("interstitial", AdPlacementName(_adPlacement), clicked ? "clicked" : "watched", IsOnline());
    AppendLevel(params, _levelCount, _levelName);
    LogEvent(kWatch, params);
}

// Reports the panel's name as the placement and always watched as the result. It leaves the stored
// placement and click type alone, so a banner shown while another advertisement is open does not
// disturb that one's completion report.
void AnalyticsAdapter::LogShowBanner(PanelId id) {
    platform::AnalyticsParams params = AdParams("banner", PanelIdName(static_cast<int>(id)), "watched", IsOnline());
    AppendLevel(params, LevelNumber(), CurrentLevel().name);
    LogEvent(kWatch, params);
}

void AnalyticsAdapter::LogEventGuns() { LogEvent("All Guns Received", {{"current level number", LevelNumber()}}); }

// The location name becomes part of a parameter key whose value is a nested list. For a location
// named Harbor at level 7 the data is Harbor Complete, holding current level number 7.
void AnalyticsAdapter::LogEventLocationComplete(const std::string& locationName) {
    LogEvent("Location Complete",
             {{locationName + " Complete", platform::AnalyticsParams{{"current level number", LevelNumber()}}}});
}

void AnalyticsAdapter::LogEvent(const std::string& id, const platform::AnalyticsParams& data) {
    platform::Analytics().LogEvent(id, data);
    // Development builds echo one console line per parameter, so a report with an empty list
    // prints nothing; in other builds the loop is compiled out.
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

// AppOpen is sent before the notification service is initialised, so the opening is recorded
// whatever Initialize returns. Its result then goes out as the text True or False, not as a number
// like first_start above.
void AnalyticsAdapter::InitNotification() {
    LogEvent(AnalyticsPlacementName(AnalyticsPlacement::AppOpen));
    const bool enabled = platform::Notifications().Initialize();
    LogEvent(AnalyticsPlacementName(AnalyticsPlacement::Notification),
             {{"NotificationSetting", enabled ? "True" : "False"}});
}

} // namespace Ostrevan
