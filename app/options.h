// The command line of the game: what a run is asked to do, read and checked before anything starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/debug/bot_plan.h"
#include "platform/services/fake_ad_service.h"
#include "platform/services/fake_store.h"

namespace Zentrik {

struct Options {
    bool headless = false;
    long long frames = -1; // -1: until the game quits
    std::string dataDir;
    std::string assetsDir;
    std::string eventLog;
    std::uint64_t seed = 1;
    float dt = 1.0f / 60.0f;
    bool fixedDt = false; // --dt given: the window steps by it too instead of the real frame time
    bool bot = false;
    int botLevels = 1;
    int botLoseEvery = 0;
    bool botHoldFire = false; // --bot-hold-fire: the bot taps to play and never fires
    bool botBase = false;     // --bot-base: the bot builds what its hammers pay for in the base first
    bool botBuyNoAds = false; // --bot-buy-no-ads: the bot taps the no-ads card's buy button before it plays
    // --bot-plan PLAN: what the bot does at the result panels of its first runs, and the ad outcomes it meets.
    std::vector<BotRunPlan> botPlan;
    bool asyncLoads = false;
    // --video-seconds: how long a stand-in rewarded video plays; unset, a person at the window watches 5 s and
    // everyone else none.
    std::optional<float> videoSeconds;
    platform::AdFill adFill = platform::AdFill::Fill; // --ads fill|no-fill|display-failure|throw
    platform::ConsentDialogState consent = platform::ConsentDialogState::DoesNotApply; // --consent ...
    // --probe-url URL: the public page of the connectivity check ("" for none).
    std::string probeUrl = "https://www.example.com/";
    // --config-url URL: the remote configuration's address in place of the configured one ("" fetches nothing).
    std::optional<std::string> configUrl;
    // --purchase: how the purchase stand-in answers; unset, a person at the window is asked and everyone else
    // confirms.
    std::optional<platform::StoreAnswer> purchases;
    // --platform: the platform the game believes it runs on (only iphone and osx restore purchases).
    platform::RuntimePlatform platform = platform::RuntimePlatform::LinuxPlayer;
    int windowWidth = 540; // the window's size in screen units (--window WxH)
    int windowHeight = 960;
    std::string screenshot; // --screenshot FILE: a PNG of the last frame drawn
};

// The options, or nothing (with the reason on stderr) when the command line is bad.
std::optional<Options> ParseOptions(int argc, char** argv);
void PrintUsage();

} // namespace Zentrik
