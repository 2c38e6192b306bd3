/*
 * Runs the remote configuration component in a small world against a local HTTP server and a test
 * preference store. When enabled, the component settles the player's group, applies the cached or
 * default cooldown at once, and then fetches. A good answer is applied by group and cached, while
 * any other leaves the cache alone and is retried after growing waits. The tests follow this
 * through the recorded cooldowns, the stored cache and the game times of the attempts. A world
 * with a GET in flight must be destroyed before the server it talks to. The last test covers the
 * JSON parser alone.
 */
#include "game/core/game_config.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "game/core/saves.h"
#include "platform/net/local_http_server.h"
#include "prefs_fixture.h"

namespace zentrik_test {
namespace {

using Modules::Saves::Saves;
using Ostrevan::GameConfig;
using Server = LocalHttpServer;

// Game seconds per step. It is coarse so that a run of 100 seconds takes about 1000 steps, and
// ExpectAttemptsAt sets its tolerance by it.
constexpr float kFrame = 0.1f;
// The numbers here, in kEarlier and in the defaults 30 and 60 all differ, so a recorded cooldown
// tells which source and which group it came from.
const std::string kGood = R"({"InterstitialCooldownA":45,"InterstitialCooldownB":50})";
const std::string kEarlier = R"({"InterstitialCooldownA":40,"InterstitialCooldownB":55})";

std::vector<int> g_cooldowns; // every cooldown the configuration wrote to the ad wrapper, in order
// A plain function that writes to a global, because the target is handed over as a function's
// address and cannot carry a captured list.
bool RecordCooldown(int seconds) {
    g_cooldowns.push_back(seconds);
    return true;
}

// A seed whose first draw of the group is the given one.
std::uint64_t SeedDrawing(int group) {
    for (std::uint64_t seed = 1;; ++seed) {
        engine::Random::InitState(seed);
        // The check itself uses up the draw, so the caller must seed again with the returned value
        // before the component draws.
        if (engine::Random::Range(0, 2) == group) return seed;
    }
}

class GameConfigTest : public PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        UseSettings(_settings);
        g_cooldowns.clear();
        GameConfig::SetCooldownTarget(&RecordCooldown);
    }
    void TearDown() override {
        // The world goes first, which ends a GET still in flight while the recorder and the
        // fixture's store are in place. The static settings are then put back so that they don't
        // reach the next test.
        _world.reset();
        GameConfig::SetCooldownTarget(nullptr);
        GameConfig::SetUrlOverride(std::nullopt);
        PrefsFixture::TearDown();
    }

    // A start of the game: fresh player values over the same store, the configuration enabled with the seed
    // that draws `draw` (if it draws at all).
    GameConfig* Start(const std::string& url, int draw = 0, double timeoutSeconds = 0.5) {
        _world.reset();
        // Drops the values held in memory but not the store, so what the next component reads is
        // what a real restart would find.
        Saves::ResetForTests();
        UseSettings(_settings);
        _world = std::make_unique<engine::World>();
        engine::World::SetCurrent(_world.get());
        _attemptTimes.clear();
        GameConfig::SetUrlOverride(url);
        engine::Random::InitState(SeedDrawing(draw));
        engine::GameObject* object = _world->CreateGameObject("GameConfig");
        // Kept inactive so that adding the component does not start it before the timeout is set.
        // SetActive(true) below triggers the group draw, the first apply and the first fetch.
        object->SetActive(false);
        _config = object->AddComponent<GameConfig>();
        _config->SetRequestTimeoutSeconds(timeoutSeconds);
        object->SetActive(true);
        // The first attempt is made while the object is being activated, so it has to be noted
        // here to count at time 0.
        Note();
        return _config;
    }
    // Steps until the game time; while a GET is in flight the frames carry no game time, so the attempts fall on
    // game times that do not depend on how fast the network answers.
    void RunUntil(double gameSeconds) {
        // The small slack absorbs rounding in the summed steps, which could otherwise cost one
        // more frame.
        while (_world->time().time < gameSeconds - 1e-6) {
            if (_config->FetchInFlight()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // A step of zero lets the component look for its answer while game time stands
                // still. A stalled server therefore costs real time up to the timeout but doesn't
                // shift the retry times.
                _world->Step(0.0f);
            } else {
                _world->Step(kFrame);
            }
            Note();
        }
    }
    void Note() {
        // Adds one entry for each attempt made since the last call, so it must run after every
        // step or the times would be too late.
        while (static_cast<int>(_attemptTimes.size()) < _config->FetchAttempts())
            _attemptTimes.push_back(_world->time().time);
    }
    void ExpectAttemptsAt(const std::vector<double>& times) {
        // Stops this helper before the loop could index past the recorded attempts.
        ASSERT_EQ(_attemptTimes.size(), times.size());
        // Allows 0.25 s either way, since an attempt falls on a frame: one expected at 10 may be
        // seen at 10.2.
        for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(_attemptTimes[i], times[i], 2.5 * kFrame) << i;
    }
    // The marker tells a missing key from an empty string that was stored.
    std::string Cache() const { return store.GetString("CachedConfig", "<absent>"); }

    Ostrevan::GameSettings _settings = MakeGameSettings(3.0f, 100, 100, 100);
    std::unique_ptr<engine::World> _world;
    // Owned by _world, so it is valid only from a Start until that world is reset.
    GameConfig* _config = nullptr;
    std::vector<double> _attemptTimes;
};

std::string ClosedPortUrl() {
    // The address is made while the server holds its port, and the server is gone on return, so
    // nobody listens there any more.
    Server gone;
    return gone.Url("/config.json");
}

TEST_F(GameConfigTest, FirstStartOfflineStoresTheDrawnGroupAppliesItsDefaultAndRetriesAt10_30_60_100) {
    for (int group : {0, 1}) {
        SCOPED_TRACE(group);
        // Without this the second pass would find the first pass's group in the store and not
        // draw.
        store.DeleteAll();
        g_cooldowns.clear();
        Start(ClosedPortUrl(), group);
        ASSERT_TRUE(store.HasKey("PlayerConfigId"));
        EXPECT_EQ(store.GetInt("PlayerConfigId", -1), group);
        // Group 0 takes member A and group 1 member B, but the cache below holds both members for
        // either group.
        EXPECT_EQ(g_cooldowns, std::vector<int>{group == 0 ? 30 : 60});
        EXPECT_EQ(Cache(), R"({"InterstitialCooldownA":30,"InterstitialCooldownB":60})");
        RunUntil(105.0);
        // Each wait is 10 s longer than the one before: 0, then +10, +20, +30 and +40 give 10, 30,
        // 60 and 100. The fifth failure leaves a wait of 50.
        ExpectAttemptsAt({0, 10, 30, 60, 100});
        EXPECT_FLOAT_EQ(_config->RetryTime(), 50.0f);
    }
}

TEST_F(GameConfigTest, AGoodAnswerIsAppliedByGroupAndCachedWithTheMissingMemberAsZero) {
    Server server;
    server.SetReply(Server::Reply(200, R"({"InterstitialCooldownA":45,"Other":[1,2]})"));
    for (int group : {0, 1}) {
        SCOPED_TRACE(group);
        store.DeleteAll();
        g_cooldowns.clear();
        Start(server.Url(), group);
        // Runs past 10 and 30, where retries would have come if the success had not ended the
        // chain.
        RunUntil(40.0);
        // Each group first gets its default and then the answer. B is missing from the answer and
        // reads as 0, so group 1 goes from 60 to 0.
        EXPECT_EQ(g_cooldowns, (std::vector<int>{group == 0 ? 30 : 60, group == 0 ? 45 : 0}));
        // The cache is written from the parsed values, not from the body: the unknown member is
        // dropped and the missing one is added.
        EXPECT_EQ(Cache(), R"({"InterstitialCooldownA":45,"InterstitialCooldownB":0})");
        ExpectAttemptsAt({0}); // a success ends the chain
    }
}

struct BadAnswer {
    const char* name;
    std::string reply; // raw bytes; "" for a server that never answers, "closed" for no server
};

TEST_F(GameConfigTest, AnyOtherAnswerKeepsTheCacheAndIsRetriedAt10_30_60WithoutBlockingAFrame) {
    // Each case fails for its own reason. The good bodies under 404 and 500 show that the status
    // counts, the cut body announces more bytes than it sends, 3601 is one above the highest
    // allowed value, and the padded body passes the cap by the JSON around its filling.
    const std::vector<BadAnswer> answers = {
        {"404 with a good body", Server::Reply(404, kGood)},
        {"500 with a good body", Server::Reply(500, kGood)},
        {"HTML", Server::Reply(200, "<html><body>Service unavailable</body></html>")},
        {"a cut body", "HTTP/1.1 200 OK\r\nContent-Length: 200\r\nConnection: close\r\n\r\n" + kGood},
        {"-1", Server::Reply(200, R"({"InterstitialCooldownA":-1,"InterstitialCooldownB":50})")},
        {"3601", Server::Reply(200, R"({"InterstitialCooldownA":45,"InterstitialCooldownB":3601})")},
        {"45.5", Server::Reply(200, R"({"InterstitialCooldownA":45.5})")},
        {"\"45\"", Server::Reply(200, R"({"InterstitialCooldownA":"45"})")},
        {"an empty body", Server::Reply(200, "")},
        {"null", Server::Reply(200, "null")},
        {"an array", Server::Reply(200, "[45,50]")},
        {"a member twice", Server::Reply(200, R"({"InterstitialCooldownA":45,"InterstitialCooldownA":0})")},
        {"an error object", Server::Reply(404, R"({"error":"not found"})")},
        {"a body over the cap", Server::Reply(200, R"({"InterstitialCooldownA":45,"pad":")" +
                                                       std::string(GameConfig::kMaxBodyBytes, 'x') + R"("})")},
        {"a stalled answer", ""},
        {"a closed port", "closed"},
    };
    for (const BadAnswer& answer : answers) {
        SCOPED_TRACE(answer.name);
        store.DeleteAll();
        // A stored group 0 means nothing is drawn, and the cached A, which is 40, is what the
        // start applies.
        store.SetInt("PlayerConfigId", 0);
        store.SetString("CachedConfig", kEarlier);
        g_cooldowns.clear();
        std::optional<Server> server;
        std::string url = ClosedPortUrl();
        if (answer.reply != "closed") {
            server.emplace();
            if (answer.reply.empty())
                server->SetSilent();
            else
                server->SetReply(answer.reply);
            url = server->Url("/config.json");
        }
        // The short timeout keeps the stalled case quick: four attempts wait about 1.2 s of real
        // time in all.
        Start(url, 0, 0.3);
        RunUntil(65.0);
        ExpectAttemptsAt({0, 10, 30, 60});
        if (server) {
            // One connection per attempt, so nothing below the component repeats a request by
            // itself.
            EXPECT_EQ(server->Connections(), 4);
        }
        EXPECT_EQ(g_cooldowns, std::vector<int>{40}); // the cache, applied at the start, and nothing after
        EXPECT_EQ(Cache(), kEarlier);
        _world.reset(); // before the server it talks to
    }
}

TEST_F(GameConfigTest, FramesRunOnWhileTheAnswerIsOutstandingAndDestroyingTheObjectEndsTheGet) {
    Server server;
    server.SetSilent();
    Start(server.Url(), 0, 60.0);
    // Steps directly and not with RunUntil, which would hold game time still for as long as the
    // GET is in flight.
    for (int frame = 0; frame < 50; ++frame) _world->Step(kFrame);
    EXPECT_TRUE(_config->FetchInFlight());
    EXPECT_EQ(_config->FetchAttempts(), 1);
    // The default reached the ad wrapper although no answer has come.
    EXPECT_EQ(g_cooldowns, std::vector<int>{30});
    _world.reset(); // cancels the GET; without that this would wait a minute
}

TEST_F(GameConfigTest, TheNextStartAppliesTheCacheBeforeAnyFetchEnds) {
    Server server;
    server.SetReply(Server::Reply(200, kGood));
    Start(server.Url(), 1);
    RunUntil(1.0);
    ASSERT_EQ(g_cooldowns, (std::vector<int>{60, 50}));

    server.SetSilent();
    g_cooldowns.clear();
    // The seed would draw group 0, but group 1 is already stored, so the cached 50 is applied and
    // not 45.
    Start(server.Url(), 0, 30.0);
    EXPECT_TRUE(_config->FetchInFlight());
    EXPECT_EQ(g_cooldowns, std::vector<int>{50});
    EXPECT_EQ(Cache(), kGood);
    // The server is a local that dies before TearDown runs, so the GET has to be ended here.
    _world.reset();
}

TEST_F(GameConfigTest, TheGroupIsKeptOverRestartsForBothDraws) {
    const std::string offline = ClosedPortUrl();
    for (int group : {0, 1}) {
        SCOPED_TRACE(group);
        store.DeleteAll();
        Start(offline, group);
        for (int restart = 0; restart < 3; ++restart) {
            Start(offline, 1 - group); // a seed that would draw the other group
            EXPECT_EQ(Saves::PlayerConfigId().Value(), group);
            EXPECT_EQ(store.GetInt("PlayerConfigId", -1), group);
        }
    }
}

TEST_F(GameConfigTest, AnUnusableCacheIsReportedOnceAndReplacedByZeroThenFetched) {
    struct Case {
        const char* cache;
        const char* line;
    };
    // The first two are refused by the parser, one for its syntax and one for its range. A JSON
    // null parses but yields no configuration and has its own message.
    for (const Case& c : {Case{"<html>", "Cannot parse cached config, exception: "},
                          Case{R"({"InterstitialCooldownA":9999})", "Cannot parse cached config, exception: "},
                          Case{"null", "Config is null"}}) {
        SCOPED_TRACE(c.cache);
        Server server;
        server.SetReply(Server::Reply(200, kGood));
        store.DeleteAll();
        store.SetInt("PlayerConfigId", 0);
        store.SetString("CachedConfig", c.cache);
        g_cooldowns.clear();
        // Has to exist before Start, because the cache is read and the error logged while the
        // object is being activated.
        engine::LogCapture log;
        Start(server.Url(), 0);
        if (engine::Application::kDevelopmentBuild) {
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.line));
        }
        RunUntil(1.0);
        // An unusable cache gives 0, not the default 30, until the fetch brings 45.
        EXPECT_EQ(g_cooldowns, (std::vector<int>{0, 45}));
        EXPECT_EQ(Cache(), kGood);
        _world.reset();
    }
}

TEST_F(GameConfigTest, OneFetchChainPerComponentHoweverOftenItIsEnabled) {
    Start(ClosedPortUrl(), 0);
    RunUntil(5.0);
    // At 5 s the first attempt has failed and the wait until 10 is running. A chain started by
    // each enable would add attempts at this time.
    for (int toggle = 0; toggle < 3; ++toggle) {
        _config->SetEnabled(false);
        _config->SetEnabled(true);
    }
    RunUntil(65.0);
    ExpectAttemptsAt({0, 10, 30, 60});
    // One apply from the start and three from the toggles, while the failed fetches add none.
    EXPECT_EQ(g_cooldowns.size(), 4u); // each enable applied the cache again
}

TEST_F(GameConfigTest, WithoutAnAdWrapperTheApplyIsAnErrorAndTheCacheStillHoldsIt) {
    GameConfig::SetCooldownTarget(nullptr);
    engine::LogCapture log;
    Start("", 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no ad wrapper"));
    // The defaults are cached even though no target took them, so the next start has them.
    EXPECT_EQ(Cache(), R"({"InterstitialCooldownA":30,"InterstitialCooldownB":60})");
    EXPECT_EQ(_config->FetchAttempts(), 0); // "" fetches nothing
}

TEST(ConfigJson, ParsesOnlyWholeCooldownsInRangeAndWritesTheCompactForm) {
    struct Case {
        const char* text;
        Ostrevan::ConfigJson::Parse parse;
        int a, b;
    };
    using P = Ostrevan::ConfigJson::Parse;
    // Only plain whole numbers from 0 to 3600 pass: 1e2 is refused although it equals 100, and the
    // twenty-digit number although it is whole. A leading byte order mark and outer spaces are
    // accepted, and a missing member becomes 0.
    const Case cases[] = {
        {R"({"InterstitialCooldownA":0,"InterstitialCooldownB":3600})", P::Ok, 0, 3600},
        {R"( {"InterstitialCooldownB":7} )", P::Ok, 0, 7},
        {"{}", P::Ok, 0, 0},
        {"\xEF\xBB\xBF{\"InterstitialCooldownA\":5}", P::Ok, 5, 0},
        {R"({"InterstitialCooldownA":1e2})", P::Bad, 0, 0},
        {R"({"InterstitialCooldownA":true})", P::Bad, 0, 0},
        {R"({"InterstitialCooldownA":99999999999999999999})", P::Bad, 0, 0},
        {R"({"InterstitialCooldownA":45)", P::Bad, 0, 0},
        {"", P::Bad, 0, 0},
        {"null", P::Null, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from -5, a value no accepted text can produce, so any write by a refused parse
        // would show.
        Ostrevan::ConfigJson config{-5, -5};
        std::string error;
        EXPECT_EQ(Ostrevan::ConfigJson::FromJson(c.text, config, error), c.parse);
        const Ostrevan::ConfigJson expected =
            c.parse == P::Ok ? Ostrevan::ConfigJson{c.a, c.b} : Ostrevan::ConfigJson{-5, -5};
        EXPECT_EQ(config, expected) << "a refused text leaves the output alone";
    }
    EXPECT_EQ((Ostrevan::ConfigJson{30, 60}).ToJson(), R"({"InterstitialCooldownA":30,"InterstitialCooldownB":60})");
}

} // namespace
} // namespace zentrik_test
