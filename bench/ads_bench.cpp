// Frame times of rewarded-video requests while the connectivity probe's server never answers: every request
// reports "connection", and the probe must not make a frame wait for the network. A plain program: it plays
// 600 frames of 1/60 s with a request every 10th frame (half-second videos) over the real HTTP probe pointed at a
// silent local server, and prints median, p99 and worst frame (budget 16 ms) and the checks the probe finished.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/logged_errors.h"
#include "engine/runtime/world.h"
#include "game/core/game_settings.h"
#include "game/core/saves.h"
#include "game/services/advertising.h"
#include "game/services/advertising_adapter.h"
#include "game/services/game_system.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/services/connectivity.h"
#include "platform/services/fake_ad_service.h"
#include "tests/platform/net/local_http_server.h"

int main() {
    bench::LoggedErrors errors;
    using Clock = std::chrono::steady_clock;
    constexpr int kFrames = 600;
    constexpr float kFrame = 1.0f / 60.0f;

    zentrik_test::LocalHttpServer server;
    server.SetSilent();
    platform::MemoryPreferenceStore store;
    platform::SetPrefs(&store);
    std::string error;
    auto settings = Ostrevan::GameSettings::LoadFromFile(ZENTRIK_ASSETS_DIR "/settings/game_settings.json", &error);
    if (!settings) engine::Debug::LogError("ads_bench: " + error);
    int probeChecks = 0;
    std::vector<double> frameMs;
    {
        engine::World world;
        platform::FakeAdService ads;
        ads.SetVideoSeconds(0.5);
        ads.SetClock([&world] { return platform::AdServiceTime{world.time().frameCount, world.time().unscaledTime}; });
        platform::SetAdMediation(&ads);
        platform::HttpConnectivityProbe probe({server.Url(), 3.0, 30.0});
        platform::SetConnectivity(&probe);

        world.CreateGameObject("Advertising")->AddComponent<Modules::Advertising::Advertising>();
        world.Step(kFrame);
        Modules::Saves::Saves::ResetForTests();
        Ostrevan::GameSystem::ResetForTests();
        if (settings) Ostrevan::GameSystem::Instance().SetGameSettings(&*settings);
        Ostrevan::AdvertisingAdapter& adapter = Ostrevan::GameSystem::Instance().AdvertisingAdapter();
        for (int i = 0; i < 10; ++i) world.Step(kFrame);

        int paid = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            const Clock::time_point start = Clock::now();
            if (frame % 10 == 0) adapter.ShowRewardedVideo([&] { ++paid; }, Ostrevan::AdPlacement::Win_CoinsX3);
            world.Step(kFrame);
            frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        probeChecks = probe.ChecksDone();
        std::printf("rewarded requests=%d paid=%d\n", kFrames / 10, paid);
        platform::SetConnectivity(nullptr);
        platform::SetAdMediation(nullptr);
        Modules::Saves::Saves::ResetForTests();
        Ostrevan::GameSystem::ResetForTests();
    }
    platform::SetPrefs(nullptr);

    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double p99 = sorted[sorted.size() * 99 / 100];
    const double worst = sorted.back();
    std::printf("frames=%zu median_ms=%.3f p99_ms=%.3f worst_ms=%.3f budget_ms=16 %s; probe checks finished=%d\n",
                sorted.size(), median, p99, worst, worst < 16.0 ? "within" : "OVER", probeChecks);
    return errors.ExitCode(0);
}
