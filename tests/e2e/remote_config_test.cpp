// The remote configuration in the real loading scene: two starts of the game on one data folder, the first fetching
// from a server the test runs, the second finding that server silent.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/game_config.h"
#include "game/core/saves.h"
#include "game/game_host.h"
#include "game/services/advertising.h"
#include "platform/net/local_http_server.h"

namespace {

using Modules::Advertising::Advertising;

constexpr float kDt = 1.0f / 60.0f;
const std::string kServed = R"({"InterstitialCooldownA":45,"InterstitialCooldownB":50})";

struct Boot {
    int group = -1;
    int cooldownAtEnable = -1; // the wrapper's cooldown at the end of the frame the configuration was switched on
    int cooldownAtEnd = -1;
    std::string cache;
};

Boot RunBoot(const std::string& dataDir, const std::string& url, int frames) {
    Boot boot;
    Zentrik::GameHost host({.dataDir = dataDir, .assetsDir = ZENTRIK_ASSETS_DIR, .seed = 1, .configUrl = url});
    EXPECT_TRUE(host.Boot());
    for (int i = 0; i < frames; ++i) {
        host.Step(kDt);
        Advertising* wrapper = Advertising::Instance();
        if (boot.cooldownAtEnable < 0 && wrapper && host.world().FindObjectOfType<Ostrevan::GameConfig>())
            boot.cooldownAtEnable = wrapper->GetInterstitialTimer();
        // Real time for the local server's answer; the frames themselves never wait for it.
        if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    boot.group = host.store().GetInt("PlayerConfigId", -1);
    boot.cooldownAtEnd = Advertising::Instance() ? Advertising::Instance()->GetInterstitialTimer() : -1;
    boot.cache = host.store().GetString("CachedConfig", "<absent>");
    host.Shutdown();
    return boot;
}

TEST(RemoteConfig, TheFirstStartAppliesTheServedCooldownAndTheNextStartItsCacheWithTheSameGroup) {
    zentrik_e2e::TempDir data;
    zentrik_test::LocalHttpServer server;
    server.SetReply(zentrik_test::LocalHttpServer::Reply(200, kServed));
    engine::LogCapture log;

    const Boot first = RunBoot(data.Path(), server.Url("/config.json"), 120);
    ASSERT_TRUE(first.group == 0 || first.group == 1);
    EXPECT_EQ(first.cooldownAtEnable, first.group == 0 ? 30 : 60);
    EXPECT_EQ(first.cooldownAtEnd, first.group == 0 ? 45 : 50);
    EXPECT_EQ(first.cache, kServed);

    server.SetSilent();
    const Boot second = RunBoot(data.Path(), server.Url("/config.json"), 30);
    EXPECT_EQ(second.group, first.group);
    EXPECT_EQ(second.cooldownAtEnable, first.group == 0 ? 45 : 50);
    EXPECT_EQ(second.cooldownAtEnd, second.cooldownAtEnable);
    EXPECT_EQ(second.cache, kServed);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// The runner's --config-url replaces the configured address (which names a host that does not exist). The run is
// long (some seconds under a sanitizer) next to the one connection its first frames make.
TEST(RemoteConfig, TheRunnerFetchesFromTheAddressItIsGiven) {
    zentrik_e2e::TempDir dir;
    zentrik_test::LocalHttpServer server;
    server.SetReply(zentrik_test::LocalHttpServer::Reply(200, kServed));
    const std::vector<std::string> args{
        "--headless", "--frames", "1200", "--data-dir", dir.File("data"), "--config-url", server.Url("/config.json")};
    ASSERT_EQ(zentrik_e2e::RunGame(args, dir.File("output.txt")), 0) << zentrik_e2e::ReadFile(dir.File("output.txt"));
    EXPECT_EQ(server.Connections(), 1);
}

} // namespace
