// A running ad wrapper over the test's ad-mediation stand-in, for the wrapper, facade and analytics tests: a world
// stepped frame by frame (deferred answers arrive at the next frame; answers from a thread are joined after each
// frame, so the order stays fixed), the facades created after the wrapper started, analytics recorded, the
// connectivity check scripted, the cooldown read on the world's unscaled clock, and every wrapper event, relayed
// availability and completion written to one timeline.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/game_settings.h"
#include "game/core/saves.h"
#include "game/level/game_events.h"
#include "game/services/advertising.h"
#include "game/services/advertising_adapter.h"
#include "game/services/analytics_adapter.h"
#include "game/services/game_system.h"
#include "platform/services/analytics.h"
#include "platform/services/connectivity.h"
#include "platform/services/fake_ad_service.h"

namespace zentrik_test {

// "name{key:value,...}" with texts quoted, booleans true/false and numbers bare: the parameters' order and types.
inline std::string JournalLine(const platform::RecordingAnalytics::Entry& e);

inline std::string ValueText(const platform::AnalyticsValue& v) {
    if (v.IsString()) return "\"" + v.AsString() + "\"";
    if (v.IsBool()) return v.AsBool() ? "true" : "false";
    if (v.IsInt()) return std::to_string(v.AsInt());
    if (v.IsDouble()) return std::to_string(v.AsDouble()) + "d";
    std::string text = "{";
    for (const auto& [key, value] : v.AsMap()) text += (text.size() > 1 ? "," : "") + key + ":" + ValueText(value);
    return text + "}";
}

inline std::string JournalLine(const platform::RecordingAnalytics::Entry& e) {
    if (e.flush) return "flush";
    if (!e.hasParams) return e.name;
    return e.name + ValueText(platform::AnalyticsValue(e.params));
}

class AdRig {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Installs the stand-in and the recorders; the wrapper starts in frame 1, its service is ready in frame 2 (3
    // from a thread) and both units have loaded by frame 7.
    explicit AdRig(platform::FakeAdService& ads, platform::AdDelivery delivery = platform::AdDelivery::Deferred,
                   std::function<void(platform::FakeAdService&)> beforeInit = {})
        : _ads(ads) {
        engine::World::SetCurrent(&world);
        _ads.SetDelivery(delivery);
        if (beforeInit) beforeInit(_ads);
        platform::SetAnalytics(&analytics);
        platform::SetConnectivity(&connectivity);
        Modules::Advertising::Advertising::SetMonotonicClock([this] { return 1000.0 + world.time().unscaledTime; });
        const Ostrevan::GameSettings* settings = Ostrevan::GameSettings::Current();
        Ostrevan::GameSystem::ResetForTests();
        Ostrevan::GameSettings::SetCurrent(settings);
        hub = world.CreateGameObject("GameEvents")->AddComponent<Ostrevan::GameEvents>();
        engine::GameObject* object = world.CreateGameObject("Advertising");
        object->SetActive(false);
        wrapper = object->AddComponent<Modules::Advertising::Advertising>();
        wrapper->SetInterstitialTimer(30);
        object->SetActive(true);
        Frame();
        adapter = &Ostrevan::GameSystem::Instance().AdvertisingAdapter();
        Listen();
        Frames(6);
        timeline.clear();
        analytics.Clear();
    }
    ~AdRig() {
        _ads.WaitForThreads();
        Modules::Advertising::Advertising::SetMonotonicClock(nullptr);
        platform::SetConnectivity(nullptr);
        platform::SetAnalytics(nullptr);
        if (engine::World::Current() == &world) engine::World::SetCurrent(nullptr);
    }

    void Frame() {
        world.Step(kFrame);
        _ads.WaitForThreads();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // Steps until the seconds of unscaled time have passed.
    void RunFor(double seconds, float dt = kFrame) {
        const double until = world.time().unscaledTime + seconds;
        while (world.time().unscaledTime < until - 1e-9) {
            world.Step(dt);
            _ads.WaitForThreads();
        }
    }

    // A completion that writes its name to the timeline ("name@once" when it ran inside the request).
    std::function<void()> Completion(const std::string& name) {
        return [this, name] { timeline.push_back("CALLBACK " + name + (_inRequest ? "@once" : "")); };
    }
    // Runs requests, marking completions that run inside them.
    void Request(const std::function<void()>& request) {
        _inRequest = true;
        request();
        _inRequest = false;
        _ads.WaitForThreads();
    }

    std::vector<std::string> Journal() const {
        std::vector<std::string> lines;
        for (const auto& e : analytics.Entries()) lines.push_back(JournalLine(e));
        return lines;
    }
    int Calls(const std::string& prefix) const { return static_cast<int>(_ads.CallsStartingWith(prefix).size()); }
    // The text of the latest call that starts with prefix ("" for none).
    std::string LastCall(const std::string& prefix) const {
        const auto calls = _ads.CallsStartingWith(prefix);
        return calls.empty() ? "" : calls.back().what;
    }
    // Whether a log line (engine log or the development builds' debug logger) contains the text.
    bool Logged(const std::string& text) const {
        for (const auto& line : log.Lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }

    engine::LogCapture log;
    engine::World world;
    platform::RecordingAnalytics analytics;
    platform::FakeConnectivity connectivity;
    Ostrevan::GameEvents* hub = nullptr;
    Modules::Advertising::Advertising* wrapper = nullptr;
    Ostrevan::AdvertisingAdapter* adapter = nullptr;
    std::vector<std::string> timeline;

private:
    void Listen() {
        using Ostrevan::AnalyticsAdapter;
        const engine::ListenerKey key = engine::ListenerKey::Tagged(this);
        auto add = [this](const char* text) { return [this, text] { timeline.push_back(text); }; };
        wrapper->RewardedVideoAdReward.AddKeyed(key, add("reward"));
        wrapper->OnRewardedAdHidden.AddKeyed(
            key, [this](bool paid) { timeline.push_back(paid ? "hidden paid" : "hidden"); });
        wrapper->OnRewardedAdClicked.AddKeyed(key, add("clicked"));
        wrapper->OnRewardedAdLoaded.AddKeyed(key, add("loaded"));
        wrapper->InterstitialAdLoaded.AddKeyed(key, add("interstitial loaded"));
        wrapper->InterstitialAdClicked.AddKeyed(key, add("interstitial clicked"));
        wrapper->InterstitialAdClosed.AddKeyed(key, add("interstitial closed"));
        adapter->OnRewardedVideoAvailabilityChanged.AddKeyed(
            key, [this](bool available) { timeline.push_back(available ? "available" : "unavailable"); });
    }

    platform::FakeAdService& _ads;
    bool _inRequest = false;
};

} // namespace zentrik_test
