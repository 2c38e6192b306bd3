// The result panels played end to end by the bot with a plan, headless and in process: each way through the win,
// lose, revive and skip panels leaves the coins and hammers a player expects stored, opens its panels in order and
// closes its level once; the interstitial is asked from the third level on, on the win panel and on the give-up,
// and the chain goes on once whether it shows or not.
//
// The levels' coins are the test's own: a copy of the content whose enemies pay nothing for a kill, and 12.9 coins
// sent as "CASH_ADD" by the test, 5 at the first fight (before a planned loss) and 7.9 when the path is walked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e_support.h"
#include "engine/assets/registry.h"
#include "engine/runtime/application.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/panel.h"
#include "game/core/panel_manager.h"
#include "game/core/saves.h"
#include "game/debug/test_bot.h"
#include "game/game_host.h"
#include "game/services/advertising.h"
#include "platform/prefs/preference_store.h"

namespace {

using nlohmann::json;
using zentrik_e2e::ReadFile;
using zentrik_e2e::ReadJsonLines;
using zentrik_e2e::TempDir;
namespace Names = MyUtilites::EventNames;

constexpr float kDt = 1.0f / 60.0f;

// A copy of the game's content in which no enemy pays for a kill and the first list (a fresh install's first
// levels) holds only the named levels, so a path plays those levels and its coins are the test's.
class Content {
public:
    explicit Content(const std::vector<std::string>& levels) {
        _path = _dir.File("assets");
        std::filesystem::copy(ZENTRIK_ASSETS_DIR, _path, std::filesystem::copy_options::recursive);
        for (const auto& entry : std::filesystem::directory_iterator(_path + "/enemies")) {
            if (entry.path().extension() != ".json") continue;
            json enemy = json::parse(ReadFile(entry.path().string()), nullptr, false);
            EXPECT_FALSE(enemy.is_discarded()) << entry.path();
            ZeroAwards(enemy);
            std::ofstream(entry.path()) << enemy.dump(2);
        }
        json first = json::array();
        for (const std::string& level : levels) first.push_back("levels/" + level + ".json");
        std::ofstream(_path + "/levels/first.json") << json{{"levels", first}}.dump();
    }
    const std::string& Path() const { return _path; }

private:
    static void ZeroAwards(json& value) {
        if (value.is_object()) {
            for (auto& [key, field] : value.items())
                if (key == "_award")
                    field = 0;
                else
                    ZeroAwards(field);
        } else if (value.is_array()) {
            for (json& item : value) ZeroAwards(item);
        }
    }

    TempDir _dir;
    std::string _path;
};

// One run of the game with the bot following a plan, from a fresh data folder whose stored values are given.
class PlannedRun {
public:
    PlannedRun(const std::string& assets, const std::string& plan, int levels,
               const std::vector<std::pair<std::string, int>>& ints,
               const std::vector<std::pair<std::string, std::string>>& strings)
        : _host(std::make_unique<Zentrik::GameHost>(
              Zentrik::GameHostOptions{.dataDir = _data.Path(), .assetsDir = assets, .seed = 11})) {
        for (const auto& [key, value] : ints) _host->store().SetInt(key, value);
        for (const auto& [key, value] : strings) _host->store().SetString(key, value);
        _host->store().Save();
        std::string error;
        const auto parsed = Zentrik::ParseBotPlan(plan, error);
        EXPECT_TRUE(parsed) << error;
        _options = Zentrik::TestBotOptions::Levels(levels);
        if (parsed) _options.plan = *parsed;
        _options.ads = &_host->ads();
    }
    ~PlannedRun() { Finish(); }

    // Ends the run: the analytics journal is complete after it.
    void Finish() {
        _bot.reset();
        MyUtilites::EventManager::StopListening("ACTIVATED_SPAWN_POINT", Key());
        MyUtilites::EventManager::StopListening(Names::MISSION_END, Key());
        MyUtilites::EventManager::StopListening(Names::WIN, Key());
        MyUtilites::EventManager::StopListening(Names::LEVEL_RESTART, Key());
        if (auto* ui = Modules::UI::UI::Instance()) ui->OnPanelChanged.RemoveAll(Key());
        _host->Shutdown();
    }

    engine::World& world() { return _host->world(); }

    // Boots, then plays until the bot's last result and a few frames more; false when it does not get there.
    bool Play(int maxFrames) {
        if (!_host->Boot() || !zentrik_e2e::WaitForStartPanel(world(), [this] { _host->Step(kDt); })) return false;
        Listen();
        _bot = std::make_unique<Zentrik::TestBot>(world(), _options);
        for (int frame = 0; frame < maxFrames && !_bot->Done(); ++frame) {
            _host->Step(kDt);
            _bot->Update();
        }
        for (int frame = 0; frame < 30; ++frame) _host->Step(kDt);
        return _bot->Done();
    }

    // The bot's actions, for failure messages.
    std::string Actions() const { return _bot ? ::testing::PrintToString(_bot->Actions()) : ""; }
    const Zentrik::TestBot& bot() const { return *_bot; }
    // Complete once the run is finished.
    std::vector<json> Journal() const { return ReadJsonLines(_data.File("analytics.jsonl")); }

    std::vector<int> panels;       // every opening from the first tap on
    int wins = 0;                  // "WIN"
    int restarts = 0;              // "LEVEL_RESTART"
    bool coinsButtonAtWin = false; // the win panel's coin video button still showed when the level closed
    double loseOpenedAt = -1.0;    // game time of the lose panel's first opening
    double restartedAt = -1.0;     // and of the first "LEVEL_RESTART"

private:
    engine::ListenerKey Key() { return engine::ListenerKey::Tagged(this); }

    void Listen() {
        Modules::UI::UI::Instance()->OnPanelChanged.AddKeyed(Key(), [this](int id) {
            panels.push_back(id);
            if (id == static_cast<int>(Ostrevan::PanelId::GameplayLose) && loseOpenedAt < 0.0)
                loseOpenedAt = world().time().time;
        });
        using MyUtilites::EventData;
        using MyUtilites::EventManager;
        EventManager::StartListening("ACTIVATED_SPAWN_POINT", Key(), [this](const EventData&) {
            if (_paidFirst) return;
            _paidFirst = true;
            EventManager::EmitEvent(Names::CASH_ADD, 5.0f);
        });
        EventManager::StartListening(Names::MISSION_END, Key(),
                                     [](const EventData&) { EventManager::EmitEvent(Names::CASH_ADD, 7.9f); });
        EventManager::StartListening(Names::WIN, Key(), [this](const EventData&) {
            ++wins;
            coinsButtonAtWin = zentrik_e2e::ButtonOnCurrentPanel(world(), "CoinsButton") != nullptr;
        });
        EventManager::StartListening(Names::LEVEL_RESTART, Key(), [this](const EventData&) {
            if (++restarts == 1) restartedAt = world().time().time;
        });
    }

    TempDir _data;
    std::unique_ptr<Zentrik::GameHost> _host;
    Zentrik::TestBotOptions _options;
    std::unique_ptr<Zentrik::TestBot> _bot;
    bool _paidFirst = false;
};

// The "params" of the journal's events of the name, in order.
std::vector<json> ParamsOf(const std::vector<json>& journal, const std::string& name) {
    std::vector<json> found;
    for (const json& line : journal)
        if (line.value("name", "") == name) found.push_back(line.value("params", json::object()));
    return found;
}

struct Path {
    const char* name;
    const char* level;
    const char* plan;
    std::vector<std::pair<std::string, int>> start = {}; // besides 100 coins and 5 hammers
    int coins = 0;
    int hammers = 0;
    std::vector<int> panels = {};                        // from the start panel's tap on
    std::vector<std::string> videos = {};                // "placement result" of each rewarded video asked for
    int wins = 1;                                        // "WIN"
    const char* finish = "win";                          // the "result" of "level_finish", "" when none is sent
    std::vector<std::pair<std::string, int>> after = {}; // further stored values (-1: never stored)
    const char* meta = "";                               // the referrer of "Meta Screen Users", when one is sent
    bool coinsButtonStays = false;                       // the coin video's button shows when the level closes
};

void PrintTo(const Path& path, std::ostream* out) { *out << path.name << " (" << path.plan << ")"; }

class ResultPathsTest : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override { engine::Application::ResetForTests(); }
    void TearDown() override { engine::Application::ResetForTests(); }
};

// Panels: 9 start, 10 after a skip, 11 lose, 12 in level, 21 base, 23 win, 24 boss win, 25 bonus win.
const Path kPaths[] = {
    {.name = "Continue",
     .level = "Docks_01",
     .plan = "win:continue",
     .coins = 112,
     .hammers = 5,
     .panels = {12, 23, 9},
     .after = {{"Level", 1}, {"ChestKeys", 1}},
     .coinsButtonStays = true},
    {.name = "CoinVideoPaid",
     .level = "Docks_01",
     .plan = "win:coins=paid",
     .coins = 136,
     .hammers = 5,
     .panels = {12, 23, 9},
     .videos = {"Win_CoinsX3 watched"},
     .after = {{"Level", 1}}},
    {.name = "CoinVideoUnavailable",
     .level = "Docks_01",
     .plan = "win:coins=unavailable",
     .coins = 112,
     .hammers = 5,
     .panels = {12, 23, 9},
     .videos = {"Win_CoinsX3 not_available"},
     .coinsButtonStays = true},
    {.name = "CoinVideoClosedEarly",
     .level = "Docks_01",
     .plan = "win:coins=closed",
     .coins = 112,
     .hammers = 5,
     .panels = {12, 23, 9},
     .videos = {"Win_CoinsX3 canceled"},
     .coinsButtonStays = true},
    {.name = "BonusCoinVideo",
     .level = "Bonus_01",
     .plan = "win:coins=paid",
     .coins = 136,
     .hammers = 5,
     .panels = {12, 25, 9},
     .videos = {"Win_CoinsX3 watched"},
     .after = {{"LevelCompleteOther", 1}, {"Level", 0}, {"ChestKeys", -1}}},
    // The base was never opened: the boss panel offers only the way to build, which ends the level first.
    {.name = "BossBuild",
     .level = "Boss_01",
     .plan = "win:build",
     .coins = 112,
     .hammers = 8,
     .panels = {12, 24, 9, 21},
     .after = {{"LevelCompleteOther", 1}},
     .meta = "Open Referrer"},
    {.name = "BossContinue",
     .level = "Boss_01",
     .plan = "win:continue",
     .start = {{"LocationBuildOpen", 1}},
     .coins = 112,
     .hammers = 8,
     .panels = {12, 24, 9},
     .meta = "Skip Referrer"},
    // The hammers' video hides the continue: the build button is left.
    {.name = "BossHammersVideo",
     .level = "Boss_01",
     .plan = "win:hammers=paid",
     .start = {{"LocationBuildOpen", 1}},
     .coins = 112,
     .hammers = 10,
     .panels = {12, 24, 9, 21},
     .videos = {"Win_Hammers watched"},
     .meta = "Open Referrer"},
    {.name = "LoseReviveWin",
     .level = "Docks_01",
     .plan = "lose:revive=paid+win:continue",
     .coins = 112,
     .hammers = 5,
     .panels = {12, 11, 12, 23, 9},
     .videos = {"Fail_Restore watched"},
     .after = {{"Level", 1}}},
    {.name = "LoseSkipContinue",
     .level = "Docks_01",
     .plan = "lose:skip=paid",
     .coins = 100,
     .hammers = 5,
     .panels = {12, 11, 10, 9},
     .videos = {"Level_Complete watched"},
     .finish = "",
     .after = {{"Level", 1}}},
    {.name = "GiveUp",
     .level = "Docks_01",
     .plan = "lose:give-up",
     .coins = 100,
     .hammers = 5,
     .panels = {12, 11, 9},
     .wins = 0,
     .finish = "lose",
     .after = {{"Level", 0}}},
    {.name = "CountdownOutGiveUp",
     .level = "Docks_01",
     .plan = "lose:timeout",
     .coins = 100,
     .hammers = 5,
     .panels = {12, 11, 9},
     .wins = 0,
     .finish = "lose"},
    // A revive that does not pay leaves the panel as it was; the bot then gives up.
    {.name = "ReviveClosedEarlyGiveUp",
     .level = "Docks_01",
     .plan = "lose:revive=closed",
     .coins = 100,
     .hammers = 5,
     .panels = {12, 11, 9},
     .videos = {"Fail_Restore canceled"},
     .wins = 0,
     .finish = "lose"},
    // No video ready: the revive button cannot be pressed.
    {.name = "ReviveUnavailableGiveUp",
     .level = "Docks_01",
     .plan = "lose:revive=unavailable",
     .coins = 100,
     .hammers = 5,
     .panels = {12, 11, 9},
     .wins = 0,
     .finish = "lose"},
};

TEST_P(ResultPathsTest, StoresWhatThePathPaysAndClosesTheLevelOnce) {
    const Path& path = GetParam();
    Content content({path.level});
    std::vector<std::pair<std::string, int>> start{{"SoftCurrency", 100}, {"Hammer", 5}, {"Level", 0}};
    start.insert(start.end(), path.start.begin(), path.start.end());
    // A trial weapon is pending: a give-up ends it.
    const std::string trial = zentrik_e2e::ReadCatalogue().at(1).id;
    const bool givesUp = std::string(path.finish) == "lose";
    PlannedRun run(content.Path(), path.plan, 1, start,
                   givesUp ? std::vector<std::pair<std::string, std::string>>{{"SelectedTruGUnItem", trial}}
                           : std::vector<std::pair<std::string, std::string>>{});
    ASSERT_TRUE(run.Play(20000)) << run.Actions();
    SCOPED_TRACE(run.Actions());
    platform::PreferenceStore& store = *platform::Prefs();
    EXPECT_EQ(store.GetInt("SoftCurrency", -1), path.coins);
    EXPECT_EQ(store.GetInt("Hammer", -1), path.hammers);
    for (const auto& [key, value] : path.after) EXPECT_EQ(store.GetInt(key, -1), value) << key;
    const std::string trialAfter = store.GetString("SelectedTruGUnItem", "?");
    EXPECT_EQ(run.panels, path.panels);
    EXPECT_EQ(run.wins, path.wins);
    EXPECT_EQ(run.restarts, givesUp ? 1 : 0);

    run.Finish();
    const std::vector<json> journal = run.Journal();
    const std::vector<json> finishes = ParamsOf(journal, "level_finish");
    if (*path.finish == '\0') {
        EXPECT_TRUE(finishes.empty()) << finishes.front().dump();
    } else {
        ASSERT_EQ(finishes.size(), 1u);
        EXPECT_EQ(finishes[0].value("result", ""), path.finish);
        const bool revived = std::string(path.plan).starts_with("lose:revive=paid");
        EXPECT_EQ(finishes[0].value("continue", -1), revived ? 1 : 0);
    }
    std::vector<std::string> videos;
    for (const json& line : journal) {
        const json params = line.value("params", json::object());
        if (params.value("ad_type", "") != "rewarded") continue;
        const std::string name = line.value("name", "");
        const std::string result = params.value("result", "");
        if (name == "video_ads_watch" || (name == "video_ads_available" && result == "not_available"))
            videos.push_back(params.value("placement", "") + " " + result);
    }
    EXPECT_EQ(videos, path.videos);
    const std::vector<json> meta = ParamsOf(journal, "Meta Screen Users");
    if (*path.meta != '\0') {
        ASSERT_EQ(meta.size(), 1u);
        EXPECT_TRUE(meta[0].contains(path.meta)) << meta[0].dump();
    }
    if (std::string(path.plan).starts_with("win:coins") || path.coinsButtonStays) {
        EXPECT_EQ(run.coinsButtonAtWin, path.coinsButtonStays);
    }
    if (givesUp) {
        EXPECT_EQ(trialAfter, "");
        // Let run out, the offer is over first: five seconds of the lose panel's countdown.
        if (std::string(path.plan) == "lose:timeout") {
            EXPECT_GE(run.restartedAt - run.loseOpenedAt, 5.0);
        } else {
            EXPECT_LT(run.restartedAt - run.loseOpenedAt, 2.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ResultPathsTest, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<Path>& info) { return std::string(info.param.name); });

class InterstitialRuleTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::ResetForTests(); }
    void TearDown() override {
        Modules::Advertising::Advertising::SetMonotonicClock({});
        engine::Application::ResetForTests();
    }
};

// The tuning asks for an interstitial once more than two levels are done: none on the first two wins, then on the
// third win's continue and on each give-up after it, shown when one is ready and skipped when none is; each way the
// level closes once. The cooldown between two interstitials is held out of the way by a clock that jumps.
TEST_F(InterstitialRuleTest, FromTheThirdLevelOnTheWinAndTheGiveUpAskAndGoOnOnce) {
    Content content({"Docks_01", "Docks_02", "Warehouse_01", "Docks_01", "Docks_02"});
    PlannedRun run(content.Path(), "win:continue,win:continue,win:continue,lose:give-up,lose:give-up+inter:none", 5, {},
                   {});
    // Each reading of the clock is a thousand seconds after the one before.
    Modules::Advertising::Advertising::SetMonotonicClock(
        [now = std::make_shared<double>(0.0)] { return *now += 1000.0; });
    ASSERT_TRUE(run.Play(60000)) << run.Actions();
    SCOPED_TRACE(run.Actions());
    EXPECT_EQ(run.bot().Wins(), 3);
    EXPECT_EQ(run.bot().Losses(), 2);
    EXPECT_EQ(run.wins, 3);
    EXPECT_EQ(run.restarts, 2);
    run.Finish();

    std::vector<std::pair<std::string, std::string>> asked;
    for (const json& params : ParamsOf(run.Journal(), "video_ads_available"))
        if (params.value("ad_type", "") == "interstitial")
            asked.emplace_back(params.value("placement", ""), params.value("result", ""));
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{
                         {"WinNoThanks", "success"}, {"Fail_Restore", "success"}, {"Fail_Restore", "not_available"}}));
    int shown = 0;
    for (const json& params : ParamsOf(run.Journal(), "video_ads_watch"))
        if (params.value("ad_type", "") == "interstitial") ++shown;
    EXPECT_EQ(shown, 2);
}

// The runner's --bot-plan: the binary plays the plan, its videos answered as planned, and refuses a bad plan.
TEST(BotPlanRunnerTest, TheBinaryPlaysAPlanAndRefusesABadOne) {
    TempDir dir;
    const std::vector<std::string> common{"--headless", "--assets", ZENTRIK_ASSETS_DIR, "--data-dir", dir.Path(),
                                          "--seed",     "11",       "--frames",         "20000"};
    std::vector<std::string> args = common;
    args.insert(args.end(), {"--event-log", dir.File("events.jsonl"), "--bot-plan",
                             "lose:revive=closed,lose:revive=paid+win:coins=paid", "--levels", "2"});
    const int exitCode = zentrik_e2e::RunGame(args, dir.File("output.txt"));
    const std::string output = ReadFile(dir.File("output.txt"));
    ASSERT_EQ(exitCode, 0) << output;
    EXPECT_NE(output.find("2 level runs, 1 wins, 1 losses"), std::string::npos) << output;
    std::vector<std::string> hub;
    for (const json& line : ReadJsonLines(dir.File("events.jsonl")))
        if (line.contains("hub")) {
            const std::string name = line["hub"].get<std::string>();
            if (name == "OnGameOver" || name == "OnRestoreGame" || name == "OnLoseClosed" || name == "OnGameWin")
                hub.push_back(name);
        }
    EXPECT_EQ(hub,
              (std::vector<std::string>{"OnGameOver", "OnLoseClosed", "OnGameOver", "OnRestoreGame", "OnGameWin"}));

    for (const char* bad : {"win:coins=maybe", "lose:give-up+win:continue"}) {
        SCOPED_TRACE(bad);
        args = common;
        args.insert(args.end(), {"--bot-plan", bad});
        EXPECT_EQ(zentrik_e2e::RunGame(args, dir.File("refused.txt")), 2);
        EXPECT_NE(ReadFile(dir.File("refused.txt")).find("zentrik: --bot-plan: run 1 ('"), std::string::npos)
            << ReadFile(dir.File("refused.txt"));
    }
}

// A release build has no test buttons: the content cannot name them, and the result panels load without them.
TEST(ReleaseBuildTest, ResultPanelsLoadAndTestButtonsExistOnlyInDevelopmentBuilds) {
    engine::Application::ResetForTests();
    TempDir data;
    Zentrik::GameHost host(Zentrik::GameHostOptions{.dataDir = data.Path(), .assetsDir = ZENTRIK_ASSETS_DIR});
    ASSERT_TRUE(host.Boot());
    ASSERT_TRUE(zentrik_e2e::WaitForStartPanel(host.world(), [&host] { host.Step(kDt); }));
    std::vector<int> ids;
    for (engine::GameObject* root : host.world().AllRoots())
        for (auto* panel : root->GetComponentsInChildren<Ostrevan::Panel>(true)) ids.push_back(panel->Id());
    for (int id : {10, 11, 12, 23, 24, 25}) EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    const engine::Registry* registry = engine::Registry::Current();
    ASSERT_TRUE(registry);
    for (const char* button : {"WinLevelButton", "LoseLevelButton"})
        EXPECT_EQ(registry->FindComponent(button) != nullptr, engine::Application::kDevelopmentBuild) << button;
    host.Shutdown();
    engine::Application::ResetForTests();
}

} // namespace
