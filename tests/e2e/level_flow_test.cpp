// The game played headless by the test bot, read back from its event log and analytics journal: every authored
// level is won once, each level run follows the timeline of the level flow (tap to play, walk, station steps,
// activation, the pauses and delays of a win), losses open the lose panel once after a second, a revive resumes
// the fight and giving up restarts the level, and the level analytics reach the journal, each followed by a flush.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e_support.h"

namespace {

using nlohmann::json;
using zentrik_e2e::ReadFile;
using zentrik_e2e::ReadJsonLines;
using zentrik_e2e::RunGame;
using zentrik_e2e::TempDir;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kEps = 1e-4;

// One line of the event log.
struct Entry {
    long long frame = 0;
    double time = 0.0;
    std::string kind; // "event", "panel" or "hub"
    std::string name; // the event or callback name, or the panel id
    json payload;     // the event's payload, the callback's arguments
};

std::vector<Entry> ReadLog(const std::string& path) {
    std::vector<Entry> entries;
    for (const json& line : ReadJsonLines(path)) {
        Entry e;
        e.frame = line.value("frame", 0LL);
        e.time = line.value("time", 0.0);
        if (line.contains("event")) {
            e.kind = "event";
            e.name = line["event"].get<std::string>();
            e.payload = line["payload"];
        } else if (line.contains("panel")) {
            e.kind = "panel";
            e.name = std::to_string(line["panel"].get<int>());
        } else if (line.contains("hub")) {
            e.kind = "hub";
            e.name = line["hub"].get<std::string>();
            e.payload = line["args"];
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

bool Is(const Entry& e, const std::string& kind, const std::string& name) { return e.kind == kind && e.name == name; }

std::string LevelNameOf(const Entry& didLoad) {
    std::string name = didLoad.payload.value("object", "");
    if (auto paren = name.find('('); paren != std::string::npos) name.resize(paren);
    return name;
}

// One level run: from the start button's OnGameStart to the OnReloadGame that closes its result, with the level
// that was loaded for it.
struct LevelRun {
    std::string level;
    std::vector<Entry> entries;
    bool won = false;
    bool gaveUp = false;
};

std::vector<LevelRun> SplitRuns(const std::vector<Entry>& log) {
    std::vector<LevelRun> runs;
    std::string level;
    LevelRun* open = nullptr;
    long long closingFrame = -1;
    for (const Entry& e : log) {
        // The hub's OnReloadGame ends a result; the panel close that raised it is logged after it, in its frame.
        if (open && closingFrame >= 0 && e.frame != closingFrame) open = nullptr;
        if (Is(e, "event", "LEVEL_DID_LOAD")) level = LevelNameOf(e);
        if (Is(e, "hub", "OnGameStart")) {
            runs.push_back(LevelRun{level, {}, false, false});
            open = &runs.back();
            closingFrame = -1;
        }
        if (!open) continue;
        open->entries.push_back(e);
        if (Is(e, "hub", "OnGameWin")) open->won = true;
        if (Is(e, "hub", "OnLoseClosed")) open->gaveUp = true;
        if (Is(e, "hub", "OnReloadGame")) closingFrame = e.frame;
    }
    return runs;
}

// The level files of the three lists, by level name.
std::map<std::string, json> AuthoredLevels() {
    std::map<std::string, json> levels;
    for (const char* list : {"first", "ordinary", "boss"}) {
        json doc = json::parse(ReadFile(std::string(ZENTRIK_ASSETS_DIR) + "/levels/" + list + ".json"), nullptr, false);
        EXPECT_FALSE(doc.is_discarded()) << list;
        if (doc.is_discarded()) continue;
        for (const auto& entry : doc["levels"]) {
            const std::string path = entry.get<std::string>();
            json level = json::parse(ReadFile(std::string(ZENTRIK_ASSETS_DIR) + "/" + path), nullptr, false);
            EXPECT_FALSE(level.is_discarded()) << path;
            if (!level.is_discarded()) levels[level["name"].get<std::string>()] = level;
        }
    }
    return levels;
}

// The least game time a station's step list takes: its waits (the log's time is scaled game time too).
double WaitsOf(const json& station) {
    double total = 0.0;
    for (const auto& step : station.value("steps", json::array()))
        if (step.value("kind", "") == "Wait") total += step.value("time", 0.0);
    return total;
}

class LevelFlowRun {
public:
    explicit LevelFlowRun(std::vector<std::string> extra, const std::string& assets = ZENTRIK_ASSETS_DIR) {
        std::vector<std::string> args{
            "--headless", "--assets", assets,  "--data-dir", _dir.Path(), "--event-log", _dir.File("events.jsonl"),
            "--bot",      "--frames", "400000"};
        args.insert(args.end(), extra.begin(), extra.end());
        exitCode = RunGame(args, _dir.File("output.txt"));
        output = ReadFile(_dir.File("output.txt"));
        log = ReadLog(_dir.File("events.jsonl"));
        // Parameter order matters here, so the journal keeps it.
        std::ifstream in(_dir.File("analytics.jsonl"));
        for (std::string line; std::getline(in, line);)
            journal.push_back(nlohmann::ordered_json::parse(line, nullptr, false));
        runs = SplitRuns(log);
    }
    int exitCode = -1;
    std::string output;
    std::vector<Entry> log;
    std::vector<nlohmann::ordered_json> journal;
    std::vector<LevelRun> runs;

private:
    TempDir _dir;
};

// Fifteen level results without a loss: the first list, then five ordinary draws and a boss draw, twice, which
// plays every ordinary and both boss levels.
const LevelFlowRun& WinningRun() {
    static const LevelFlowRun run({"--levels", "15", "--seed", "11"});
    return run;
}

// Every second level run is lost once, revived, and then given up at its next fight.
const LevelFlowRun& LosingRun() {
    static const LevelFlowRun run({"--levels", "6", "--bot-lose", "2", "--seed", "5"});
    return run;
}

// The desktop's way: loads complete on worker threads in later frames, revives wait for a 2.5 s video, and every
// second level run is lost; every run still ends with its one result.
const LevelFlowRun& AsyncLosingRun() {
    static const LevelFlowRun run(
        {"--levels", "15", "--bot-lose", "2", "--async-loads", "--video-seconds", "2.5", "--seed", "3"});
    return run;
}

TEST(LevelFlowTest, WithAsynchronousLoadsEveryRunEndsWithOneResult) {
    const auto& run = AsyncLosingRun();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.runs.size(), 15u);
    int gaveUp = 0;
    for (size_t k = 0; k < run.runs.size(); ++k) {
        const LevelRun& r = run.runs[k];
        SCOPED_TRACE(r.level + " run " + std::to_string(k));
        EXPECT_NE(r.won, r.gaveUp) << "one result per level run";
        const auto& e = r.entries;
        const auto count = [&](const char* kind, const char* name) {
            return std::count_if(e.begin(), e.end(), [&](const Entry& x) { return Is(x, kind, name); });
        };
        EXPECT_EQ(count("event", "WIN"), r.won ? 1 : 0);
        EXPECT_EQ(count("hub", "OnGameWin"), r.won ? 1 : 0);
        gaveUp += r.gaveUp ? 1 : 0;
        // A revive pays once its video has played, in real time: frames of 1/60 s (a slowed game's time lags).
        for (size_t i = 0; i < e.size(); ++i) {
            if (!Is(e[i], "hub", "OnGameOver")) continue;
            const auto restore = std::find_if(e.begin() + static_cast<std::ptrdiff_t>(i), e.end(),
                                              [](const Entry& x) { return Is(x, "hub", "OnRestoreGame"); });
            if (restore != e.end()) {
                EXPECT_GE(static_cast<double>(restore->frame - e[i].frame) * kFrame, 2.5 - kFrame - kEps);
            }
        }
    }
    EXPECT_GE(gaveUp, 1);
}

TEST(LevelFlowTest, TheBotWinsEveryAuthoredLevel) {
    const auto& run = WinningRun();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::set<std::string> won;
    for (const auto& r : run.runs)
        if (r.won) won.insert(r.level);
    for (const auto& [name, level] : AuthoredLevels()) EXPECT_TRUE(won.count(name)) << name << " was never won";
    EXPECT_EQ(run.runs.size(), 15u);
    // Shooting first at the enemies sent at hostages, and never through a hostage, the bot loses none.
    EXPECT_TRUE(
        std::none_of(run.log.begin(), run.log.end(), [](const Entry& e) { return Is(e, "event", "KILL_HOSTAGE"); }));
}

TEST(LevelFlowTest, EachLevelRunFollowsTheTimelineOfAWin) {
    const auto& run = WinningRun();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto levels = AuthoredLevels();
    ASSERT_FALSE(run.runs.empty());
    for (const LevelRun& r : run.runs) {
        SCOPED_TRACE(r.level);
        ASSERT_TRUE(levels.count(r.level));
        const json& level = levels.at(r.level);
        const json& stations = level["path"]["stations"];
        const auto& e = r.entries;
        auto find = [&](const std::string& kind, const std::string& name, size_t from = 0) {
            for (size_t i = from; i < e.size(); ++i)
                if (Is(e[i], kind, name)) return i;
            return e.size();
        };

        // "TAP_TO_PLAY" 0.01 s after the start (after the trial-weapon choice when it was offered).
        size_t start = find("hub", "OnGameStartTryGun");
        if (start == e.size()) start = 0;
        const size_t tap = find("event", "TAP_TO_PLAY");
        ASSERT_LT(tap, e.size());
        EXPECT_GE(e[tap].time - e[start].time, 0.01 - kEps);
        EXPECT_LE(e[tap].time - e[start].time, 0.01 + kFrame + kEps);

        // Stations with enemies are activated in order, each after the player arrived and its step list ran.
        std::vector<int> activated;
        double lastArrival = -1.0;
        long long lastArrivalFrame = -1;
        double lastKill = -1.0;
        for (size_t i = tap; i < e.size(); ++i) {
            if (Is(e[i], "event", "PLAYER_END_MOVE")) {
                lastArrival = e[i].time;
                lastArrivalFrame = e[i].frame;
            }
            if (Is(e[i], "event", "ON_KILL_ENEMY")) lastKill = e[i].time;
            if (Is(e[i], "event", "PLAYER_START_MOVE") && !activated.empty() && lastKill > 0.0) {
                // The walk goes on the station's pause (0.75 s unless the level says otherwise) after its last
                // enemy fell; the station looks once per physics step.
                const double pause = stations[activated.back()].value("delayEventDeadAllEnemy", 0.75);
                EXPECT_GE(e[i].time - lastKill, pause - kEps);
                EXPECT_LE(e[i].time - lastKill, pause + 3 * kFrame);
                lastKill = -1.0;
            }
            if (!Is(e[i], "event", "ACTIVATED_SPAWN_POINT")) continue;
            const int station = e[i].payload.get<int>();
            EXPECT_TRUE(activated.empty() || station > activated.back()) << "station " << station;
            activated.push_back(station);
            ASSERT_LT(station, static_cast<int>(stations.size()));
            ASSERT_GE(lastArrival, 0.0);
            EXPECT_GE(e[i].frame, lastArrivalFrame + 1) << "a step list takes at least a frame";
            EXPECT_GE(e[i].time - lastArrival, WaitsOf(stations[station]) - kEps) << "station " << station;
        }
        std::vector<int> expected;
        for (int s = 0; s < static_cast<int>(stations.size()); ++s)
            if (!stations[s].value("spawns", json::array()).empty()) expected.push_back(s);
        EXPECT_EQ(activated, expected);

        // "MISSION_END" comes the win delay after the last station was left, OnGameWin 2 s later, then "WIN".
        const size_t allDown = find("event", "ALL_ENEMY_DESTROY");
        const size_t missionEnd = find("event", "MISSION_END");
        const size_t win = find("hub", "OnGameWin");
        const size_t winEvent = find("event", "WIN");
        ASSERT_LT(allDown, e.size());
        ASSERT_LT(missionEnd, e.size());
        ASSERT_LT(win, e.size());
        ASSERT_LT(winEvent, e.size());
        // The flying boss lengthens the win delay to 2 s, for its wreck to come apart.
        bool flyingBoss = false;
        for (const auto& station : stations)
            for (const auto& spawn : station.value("spawns", json::array()))
                flyingBoss = flyingBoss || spawn.value("enemy", "") == "enemies/boss_fly.json";
        const double winDelay = flyingBoss ? 2.0 : level["path"].value("timeDelayWin", 0.4);
        EXPECT_GE(e[missionEnd].time - e[allDown].time, winDelay - kEps);
        if (std::none_of(e.begin() + allDown, e.begin() + missionEnd,
                         [](const Entry& x) { return Is(x, "event", "PLAYER_START_MOVE"); })) {
            EXPECT_NEAR(e[missionEnd].time - e[allDown].time, winDelay, kFrame + kEps) << "nothing left to walk";
        }
        EXPECT_NEAR(e[win].time - e[missionEnd].time, 2.0, kFrame + kEps);
        EXPECT_LT(win, winEvent);
        EXPECT_EQ(std::count_if(e.begin(), e.end(), [](const Entry& x) { return Is(x, "event", "WIN"); }), 1);
    }
    // After each "WIN" the next level is made: "LEVEL_NEXT", the start panel, the new instance announced by
    // OnLevelLoadAsync and its "LEVEL_DID_LOAD", all before the next start.
    const auto& log = run.log;
    int wins = 0;
    for (size_t i = 0; i < log.size(); ++i) {
        if (!Is(log[i], "event", "WIN")) continue;
        ++wins;
        std::vector<std::string> after;
        for (size_t j = i + 1; j < log.size() && !Is(log[j], "hub", "OnGameStart"); ++j)
            if (Is(log[j], "event", "LEVEL_NEXT") || Is(log[j], "panel", "9") ||
                Is(log[j], "hub", "OnLevelLoadAsync") || Is(log[j], "event", "LEVEL_DID_LOAD"))
                after.push_back(log[j].name);
        EXPECT_EQ(after, (std::vector<std::string>{"LEVEL_NEXT", "9", "OnLevelLoadAsync", "LEVEL_DID_LOAD"}))
            << "after the WIN at frame " << log[i].frame;
    }
    EXPECT_EQ(wins, 15);
}

TEST(LevelFlowTest, LossesReviveAndRestartAsTheRulesSay) {
    const auto& run = LosingRun();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    int gaveUp = 0;
    for (size_t k = 0; k < run.runs.size(); ++k) {
        const LevelRun& r = run.runs[k];
        SCOPED_TRACE(r.level + " run " + std::to_string(k));
        const auto& e = r.entries;
        EXPECT_NE(r.won, r.gaveUp) << "one result per level run";
        const auto losses = std::count_if(e.begin(), e.end(), [](const Entry& x) { return Is(x, "event", "DEFEATE"); });
        if (losses == 0) continue;
        for (size_t i = 0; i < e.size(); ++i) {
            const bool defeat = Is(e[i], "event", "DEFEATE");
            if (!defeat && !Is(e[i], "event", "KILL_HOSTAGE")) continue;
            // One lose panel, 1 s later, with the reason.
            std::vector<size_t> panels, overs;
            for (size_t j = i + 1; j < e.size() && !Is(e[j], "hub", "OnRestoreGame"); ++j) {
                if (Is(e[j], "panel", "11")) panels.push_back(j);
                if (Is(e[j], "hub", "OnGameOver")) overs.push_back(j);
            }
            ASSERT_EQ(panels.size(), 1u);
            ASSERT_EQ(overs.size(), 1u);
            EXPECT_NEAR(e[overs[0]].time - e[i].time, 1.0, kFrame + kEps);
            EXPECT_EQ(e[overs[0]].payload, json::array({defeat ? 0 : 1}));
        }
        // The revive: "LEVEL_RECOVER", the same station's enemies fall again and the walk goes on without a new
        // activation of that station.
        const auto recover =
            std::find_if(e.begin(), e.end(), [](const Entry& x) { return Is(x, "event", "LEVEL_RECOVER"); });
        ASSERT_NE(recover, e.end());
        const auto defeat = std::find_if(e.begin(), e.end(), [](const Entry& x) { return Is(x, "event", "DEFEATE"); });
        const auto lostAt = std::find_if(std::make_reverse_iterator(defeat), e.rend(),
                                         [](const Entry& x) { return Is(x, "event", "ACTIVATED_SPAWN_POINT"); });
        ASSERT_NE(lostAt, e.rend());
        bool killedAfterRevive = false, walkedOn = false;
        for (auto it = recover; it != e.end(); ++it) {
            if (Is(*it, "event", "ACTIVATED_SPAWN_POINT") && !walkedOn) {
                EXPECT_NE(it->payload, lostAt->payload) << "the revived station is not activated again";
            }
            if (Is(*it, "event", "ON_KILL_ENEMY")) killedAfterRevive = true;
            if (Is(*it, "event", "PLAYER_START_MOVE") && killedAfterRevive) walkedOn = true;
        }
        EXPECT_TRUE(killedAfterRevive);
        EXPECT_TRUE(walkedOn);
        if (!r.gaveUp) continue;
        ++gaveUp;
        // Giving up restarts: "LEVEL_RESTART", then the next run is the same level while the first list lasts.
        EXPECT_TRUE(std::any_of(e.begin(), e.end(), [](const Entry& x) { return Is(x, "event", "LEVEL_RESTART"); }));
        if (k + 1 < run.runs.size() && k < 3) {
            EXPECT_EQ(run.runs[k + 1].level, r.level);
        }
    }
    EXPECT_GE(gaveUp, 1);
}

TEST(LevelFlowTest, LevelAnalyticsReachTheJournalInOrderEachFollowedByAFlush) {
    const auto& run = LosingRun();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<nlohmann::ordered_json> levelEvents;
    int count = 0, wins = 0;
    for (size_t i = 0; i < run.journal.size(); ++i) {
        const std::string name = run.journal[i].value("name", "");
        if (name != "level_start" && name != "level_finish") continue;
        ASSERT_LT(i + 1, run.journal.size());
        EXPECT_TRUE(run.journal[i + 1].value("flush", false)) << name << " is sent at once";
        const auto& p = run.journal[i]["params"];
        std::vector<std::string> keys;
        for (auto it = p.begin(); it != p.end(); ++it) keys.push_back(it.key());
        if (name == "level_start") {
            ++count;
            EXPECT_EQ(keys, (std::vector<std::string>{"level_number", "level_name", "level_count", "level_random",
                                                      "level_type", "try_new_gun"}));
            EXPECT_EQ(p["level_count"], count);
            EXPECT_EQ(p["level_number"], wins + 1);
        } else {
            EXPECT_EQ(keys, (std::vector<std::string>{"level_number", "level_name", "level_count", "level_random",
                                                      "level_type", "result", "time", "continue"}));
            EXPECT_EQ(p["level_count"], count);
            const std::string result = p["result"];
            EXPECT_TRUE(result == "win" || result == "lose") << result;
            if (result == "win") ++wins;
        }
        levelEvents.push_back(run.journal[i]);
    }
    // Starts and finishes alternate, one finish per run.
    ASSERT_EQ(levelEvents.size(), 2 * run.runs.size());
    for (size_t i = 0; i < levelEvents.size(); ++i)
        EXPECT_EQ(levelEvents[i]["name"], i % 2 == 0 ? "level_start" : "level_finish") << i;
    for (size_t k = 0; k < run.runs.size(); ++k) {
        const auto& e = run.runs[k].entries;
        EXPECT_EQ(levelEvents[2 * k]["params"]["level_name"], run.runs[k].level);
        EXPECT_EQ(levelEvents[2 * k + 1]["params"]["result"], run.runs[k].won ? "win" : "lose");
        // "continue" counts the revives of the run: 0 for a win without one, 1 for a revived give-up.
        const auto revives =
            std::count_if(e.begin(), e.end(), [](const Entry& x) { return Is(x, "hub", "OnRestoreGame"); });
        EXPECT_EQ(levelEvents[2 * k + 1]["params"]["continue"], revives) << "run " << k;
    }
}

} // namespace

// Whether a level has an enemy that walks at the player by itself: a walker, or a patrol that is not told to stay.
bool HasWalkingEnemy(const json& level) {
    for (const auto& station : level["path"]["stations"])
        for (const auto& spawn : station.value("spawns", json::array())) {
            if (spawn.value("enemy", "") == "enemies/walker.json") return true;
            if (spawn.contains("patrol") && spawn["patrol"].value("aggre", true)) return true;
        }
    return false;
}

// Whether a spawn of the level is sent at one of its hostages.
bool SendsAtAHostage(const json& level) {
    std::set<std::string> hostages;
    for (const auto& h : level.value("hostages", json::array())) hostages.insert(h.at("id").get<std::string>());
    for (const auto& station : level["path"]["stations"])
        for (const auto& spawn : station.value("spawns", json::array()))
            if (spawn.contains("target") && hostages.count(spawn["target"].get<std::string>())) return true;
    return false;
}

// A bot that never fires, on every level of the first and ordinary lists (each played alone: a copy of the assets
// whose first list names only it): a walking enemy reaches the player and ends the attempt by contact (one
// "DEFEATE", the lose panel's reason 0), or, where one is sent at a hostage, kills the hostage first (one
// "KILL_HOSTAGE", reason 1); the bot gives up, and no shot is ever fired.
TEST(LevelFlowTest, HoldingFireTheWalkingEnemiesEndEveryAttemptByContact) {
    std::set<std::string> levels;
    for (const char* list : {"first", "ordinary"}) {
        const json doc = json::parse(ReadFile(std::string(ZENTRIK_ASSETS_DIR) + "/levels/" + list + ".json"));
        for (const auto& entry : doc["levels"]) levels.insert(entry.get<std::string>());
    }
    struct Played {
        std::string name;
        bool hostageLevel;
        std::unique_ptr<LevelFlowRun> run;
    };
    std::vector<std::future<Played>> runs;
    std::vector<std::unique_ptr<TempDir>> copies;
    for (const std::string& path : levels) {
        const json level = json::parse(ReadFile(std::string(ZENTRIK_ASSETS_DIR) + "/" + path));
        const std::string name = level["name"];
        EXPECT_TRUE(HasWalkingEnemy(level)) << name << " has nobody walking at the player";
        copies.push_back(std::make_unique<TempDir>());
        const std::string assets = copies.back()->File("assets");
        std::filesystem::copy(ZENTRIK_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
        std::ofstream(assets + "/levels/first.json") << json{{"levels", {path}}}.dump();
        const bool hostageLevel = SendsAtAHostage(level);
        runs.push_back(std::async(std::launch::async, [name, hostageLevel, assets] {
            return Played{name, hostageLevel,
                          std::make_unique<LevelFlowRun>(
                              std::vector<std::string>{"--bot-hold-fire", "--levels", "1", "--seed", "11"}, assets)};
        }));
    }
    EXPECT_GE(runs.size(), 8u);
    for (auto& future : runs) {
        const Played played = future.get();
        SCOPED_TRACE(played.name);
        const bool hostageLevel = played.hostageLevel;
        const LevelFlowRun& run = *played.run;
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_EQ(run.runs.size(), 1u);
        const LevelRun& r = run.runs[0];
        EXPECT_EQ(r.level, played.name);
        EXPECT_FALSE(r.won);
        EXPECT_TRUE(r.gaveUp);
        int defeats = 0;
        int shots = 0;
        int hostagesKilled = 0;
        int losePanels = 0;
        std::vector<json> gameOvers;
        for (const Entry& e : r.entries) {
            defeats += Is(e, "event", "DEFEATE");
            shots += Is(e, "event", "ON_SHOT");
            hostagesKilled += Is(e, "event", "KILL_HOSTAGE");
            losePanels += Is(e, "panel", "11");
            if (Is(e, "hub", "OnGameOver")) gameOvers.push_back(e.payload);
        }
        // An enemy may still reach the player after the hostage: the attempt has its one result already.
        EXPECT_EQ(defeats, hostageLevel ? std::min(defeats, 1) : 1);
        EXPECT_EQ(hostagesKilled, hostageLevel ? 1 : 0);
        EXPECT_EQ(shots, 0);
        ASSERT_EQ(gameOvers.size(), 1u);
        EXPECT_EQ(gameOvers[0], json::array({hostageLevel ? 1 : 0}));
        EXPECT_EQ(losePanels, 1);
        if (hostageLevel) {
            // The killed hostage stops the station and the walk: nothing more is activated or walked, and the loss
            // comes 1 s later, however many enemies reach the player meanwhile (Market_02's walker does).
            const auto& e = r.entries;
            const auto kill =
                std::find_if(e.begin(), e.end(), [](const Entry& x) { return Is(x, "event", "KILL_HOSTAGE"); });
            ASSERT_NE(kill, e.end());
            const auto over = std::find_if(kill, e.end(), [](const Entry& x) { return Is(x, "hub", "OnGameOver"); });
            ASSERT_NE(over, e.end());
            EXPECT_NEAR(over->time - kill->time, 1.0, kFrame + kEps);
            for (auto it = kill; it != e.end(); ++it) {
                EXPECT_FALSE(Is(*it, "event", "ACTIVATED_SPAWN_POINT") || Is(*it, "event", "PLAYER_START_MOVE"))
                    << it->name << " at frame " << it->frame;
                if (Is(*it, "event", "LEVEL_RESTART")) break;
            }
            if (played.name == "Market_02") {
                EXPECT_EQ(defeats, 1);
            }
        }
        // The strike's triggers are the figure's and the camera's own: nothing is ignored on the way.
        EXPECT_EQ(run.output.find("warning:"), std::string::npos) << run.output;
    }
}
