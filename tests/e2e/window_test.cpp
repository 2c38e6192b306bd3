// The desktop game in a real window, under an Xvfb display of the test's own: the bot plays the first level with the
// window's mouse to a win and leaves the event log a headless run leaves; screenshots are taken at the size asked
// (and at the new size after a resize) and hold what the moment shows (the start panel, a station in combat with its
// enemies, the win panel's title); a fault that stops the start is shown, then the game exits 1; a quit request ends
// the run with 0; with no display the game exits 2 naming --headless. Screenshot moments are picked from a headless
// run's event log: with the same seed, --dt and bot the runs replay.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "e2e_support.h"
#include "window_support.h"

namespace {

using nlohmann::json;
using zentrik_e2e::ReadFile;
using zentrik_e2e::ReadJsonLines;
using zentrik_e2e::RunGameOnDisplay;
using zentrik_e2e::TempDir;
using zentrik_e2e::VirtualDisplay;

// The bot's first level, replayable: a fixed frame time and seed, and a frame limit so a bot that cannot win ends.
const std::vector<std::string> kBotRun{"--bot", "--levels", "1", "--dt", "0.0166", "--seed", "7", "--frames", "3000"};

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba; // rows top first

    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

Picture LoadPng(const std::string& path) {
    Picture picture;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
    if (!pixels) {
        ADD_FAILURE() << path << " is not a PNG: " << stbi_failure_reason();
        return {};
    }
    picture.rgba.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 4);
    stbi_image_free(pixels);
    return picture;
}

// The share of pixels that differ from the most common colour by more than a little.
double ShareOffTheCommonColour(const Picture& p) {
    std::map<unsigned, int> counts;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        ++counts[(p.rgba[i] << 16) | (p.rgba[i + 1] << 8) | p.rgba[i + 2]];
    if (counts.empty()) return 0.0;
    const unsigned common =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const int cr = (common >> 16) & 255, cg = (common >> 8) & 255, cb = common & 255;
    long long off = 0;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        if (std::abs(p.rgba[i] - cr) + std::abs(p.rgba[i + 1] - cg) + std::abs(p.rgba[i + 2] - cb) > 24) ++off;
    return static_cast<double>(off) / (static_cast<double>(p.rgba.size()) / 4.0);
}

// The share of the enemies' colour band: strongly red pixels.
double ShareOfEnemyRed(const Picture& p) {
    long long red = 0;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        if (p.rgba[i] > 140 && p.rgba[i + 1] < 80 && p.rgba[i + 2] < 80) ++red;
    return static_cast<double>(red) / (static_cast<double>(p.rgba.size()) / 4.0);
}

bool Light(const unsigned char* c) { return std::min({c[0], c[1], c[2]}) >= 190; }
bool Dark(const unsigned char* c) { return std::max({c[0], c[1], c[2]}) <= 100; }

// Pixels of the top quarter that are light text over a dark background in `after` (a dark pixel within a few
// pixels on the row) and were not light in `before`, the same moment without the panel.
int NewTextPixelsAtTheTop(const Picture& before, const Picture& after) {
    if (before.width != after.width || before.height != after.height) return 0;
    int count = 0;
    for (int y = 0; y < after.height / 4; ++y)
        for (int x = 4; x + 4 < after.width; ++x) {
            if (!Light(after.At(x, y)) || Light(before.At(x, y))) continue;
            bool darkNear = false;
            for (int d = -4; d <= 4 && !darkNear; ++d) darkNear = Dark(after.At(x + d, y));
            if (darkNear) ++count;
        }
    return count;
}

// The frame of the first event-log line that passes the test, or -1.
long long FrameOf(const std::vector<json>& log, const std::function<bool(const json&)>& test) {
    for (const json& line : log)
        if (test(line)) return line.value("frame", -1LL);
    return -1;
}

std::function<bool(const json&)> Event(const std::string& name) {
    return [name](const json& line) { return line.value("event", "") == name; };
}
std::function<bool(const json&)> Hub(const std::string& name) {
    return [name](const json& line) { return line.value("hub", "") == name; };
}
std::function<bool(const json&)> Panel(int id) {
    return [id](const json& line) { return line.value("panel", -1) == id; };
}

// Runs of the game in a throw-away folder, each over a fresh data folder of its own (a won level is stored).
class GameRuns {
public:
    // The exit code of a run named `name` on the display ("" for none), its output kept for Output(name).
    int Run(const std::string& name, const std::string& display, std::vector<std::string> args) {
        // First, so that an --assets of the test's own comes later and wins.
        args.insert(args.begin(), {"--data-dir", _dir.File(name + "-data"), "--assets", ZENTRIK_ASSETS_DIR});
        return RunGameOnDisplay(display, args, Output(name));
    }
    int RunHeadless(const std::string& name, std::vector<std::string> args) {
        args.push_back("--headless");
        return Run(name, "", args);
    }
    std::string Output(const std::string& name) const { return _dir.File(name + ".txt"); }
    std::string File(const std::string& name) const { return _dir.File(name); }
    std::string Said(const std::string& name) const { return ReadFile(Output(name)); }

private:
    TempDir _dir;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(_xvfb.display().empty()) << _xvfb.error(); }

    const std::string& display() const { return _xvfb.display(); }
    int RunWindow(const std::string& name, std::vector<std::string> args) {
        return runs.Run(name, _xvfb.display(), std::move(args));
    }
    // A screenshot taken in the window after `frames` frames of the bot's run.
    Picture ShotAt(const std::string& name, long long frames) {
        std::vector<std::string> args = kBotRun;
        args.back() = std::to_string(frames);
        args.insert(args.end(), {"--screenshot", runs.File(name + ".png")});
        const int code = RunWindow(name, args);
        // The bot has not finished its level that early: the frame limit ends the run.
        EXPECT_TRUE(code == 0 || code == 4) << name << ": exit " << code << "\n" << runs.Said(name);
        return LoadPng(runs.File(name + ".png"));
    }

    GameRuns runs;

private:
    VirtualDisplay _xvfb;
};

TEST_F(WindowTest, TheBotWinsTheFirstLevelWithTheWindowsMouseAndLeavesTheHeadlessEventLog) {
    std::vector<std::string> headless = kBotRun, windowed = kBotRun;
    headless.insert(headless.end(), {"--event-log", runs.File("headless.jsonl")});
    windowed.insert(windowed.end(), {"--event-log", runs.File("window.jsonl")});
    ASSERT_EQ(runs.RunHeadless("headless", headless), 0) << runs.Said("headless");
    ASSERT_EQ(RunWindow("window", windowed), 0) << runs.Said("window");

    const std::vector<json> log = ReadJsonLines(runs.File("window.jsonl"));
    EXPECT_GE(FrameOf(log, Event("ON_KILL_ENEMY")), 0) << "the bot's clicks shot the enemies";
    EXPECT_GE(FrameOf(log, Hub("OnGameWin")), 0) << "the level was won";
    EXPECT_NE(runs.Said("window").find("1 wins, 0 losses"), std::string::npos) << runs.Said("window");
    const std::string expected = ReadFile(runs.File("headless.jsonl"));
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(ReadFile(runs.File("window.jsonl")), expected) << "the same seed, frame time and taps replay the run";
}

TEST_F(WindowTest, TheWindowDrawsAtTheSizeItWasGiven) {
    const struct {
        std::vector<std::string> args;
        int width, height;
    } cases[] = {
        {{}, 540, 960},
        {{"--window", "360x640"}, 360, 640},
        {{"--window", "800x600"}, 800, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(json(c.args).dump());
        std::vector<std::string> args{"--frames", "5", "--screenshot", runs.File("size.png")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(RunWindow("size", args), 0) << runs.Said("size");
        const Picture shot = LoadPng(runs.File("size.png"));
        EXPECT_EQ(shot.width, c.width);
        EXPECT_EQ(shot.height, c.height);
    }
}

TEST_F(WindowTest, AStartUpFaultIsShownInTheWindowAndExitsWithOne) {
    const std::string assets = runs.File("assets");
    std::filesystem::copy(ZENTRIK_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    std::ofstream(assets + "/settings/game_settings.json", std::ios::trunc) << R"({"_giftTimeClose": "soon"})";

    EXPECT_EQ(RunWindow("fault", {"--assets", assets, "--frames", "100", "--screenshot", runs.File("fault.png")}), 1)
        << runs.Said("fault");
    EXPECT_NE(runs.Said("fault").find("zentrik: stopped: "), std::string::npos) << runs.Said("fault");
    EXPECT_NE(runs.Said("fault").find("_giftTimeClose"), std::string::npos) << runs.Said("fault");
    const Picture shot = LoadPng(runs.File("fault.png"));
    EXPECT_EQ(shot.width, 540) << "the message was drawn in the window";
}

// A resize reaches the drawing: the last frame is drawn at the window's new size (xdotool resizes it, as a window
// manager would).
TEST_F(WindowTest, AResizedWindowIsDrawnAtItsNewSize) {
    ASSERT_FALSE(zentrik_e2e::FindProgram("xdotool").empty())
        << "xdotool is not installed (scripts/deps.sh installs it)";
    const std::vector<std::string> env = zentrik_e2e::EnvironmentWithDisplay(display());
    const pid_t game = zentrik_e2e::StartGame({"--data-dir", runs.File("resize-data"), "--assets", ZENTRIK_ASSETS_DIR,
                                               "--screenshot", runs.File("resize.png")},
                                              runs.Output("resize"), &env);
    ASSERT_GT(game, 0);
    const std::string xdotool = "DISPLAY=" + display() + " timeout 30 xdotool search --sync --name '^Zentrik$'";
    const int resized = std::system((xdotool + " windowsize 400 700 >/dev/null").c_str());
    // Frames go on until the new size has arrived and been drawn with.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(game, SIGTERM);
    EXPECT_EQ(zentrik_e2e::WaitForGame(game, 30), 0) << runs.Said("resize");
    ASSERT_EQ(resized, 0) << "xdotool could not resize the window";
    const Picture shot = LoadPng(runs.File("resize.png"));
    EXPECT_EQ(shot.width, 400);
    EXPECT_EQ(shot.height, 700);
}

// The system's request to quit (what SDL makes of SIGTERM, as of closing the window) ends the run in order.
TEST_F(WindowTest, AQuitRequestEndsTheRunInOrderWithZero) {
    const std::vector<std::string> env = zentrik_e2e::EnvironmentWithDisplay(display());
    const pid_t game = zentrik_e2e::StartGame({"--data-dir", runs.File("quit-data"), "--assets", ZENTRIK_ASSETS_DIR},
                                              runs.Output("quit"), &env);
    ASSERT_GT(game, 0);
    // Until the first scene has booted, so the window is up and frames are running.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (runs.Said("quit").find("03_game_scene_load") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(game, SIGTERM);
    EXPECT_EQ(zentrik_e2e::WaitForGame(game, 30), 0) << runs.Said("quit");
    EXPECT_NE(runs.Said("quit").find("0 errors"), std::string::npos) << "the closing line: " << runs.Said("quit");
}

// What a player sees at three moments of the first level: the start panel, a fight, the win panel.
TEST_F(WindowTest, ScreenshotsHoldTheStartPanelTheEnemiesInCombatAndTheWinTitle) {
    std::vector<std::string> headless = kBotRun;
    headless.insert(headless.end(), {"--event-log", runs.File("headless.jsonl")});
    ASSERT_EQ(runs.RunHeadless("headless", headless), 0) << runs.Said("headless");
    const std::vector<json> log = ReadJsonLines(runs.File("headless.jsonl"));
    // The start panel over the loaded level until the bot starts; a station's fight from its activation to the
    // first kill; the win panel until the bot closes it (the last frame before, so any fade-in is over).
    const long long loaded = FrameOf(log, Event("LEVEL_DID_LOAD")), started = FrameOf(log, Hub("OnGameStart"));
    const long long activated = FrameOf(log, Event("ACTIVATED_SPAWN_POINT"));
    const long long killed = FrameOf(log, Event("ON_KILL_ENEMY"));
    const long long won = FrameOf(log, Panel(23)), closed = FrameOf(log, Hub("OnWinClosed"));
    ASSERT_TRUE(loaded >= 0 && started > loaded && activated > started && killed > activated && won > killed &&
                closed > won)
        << ReadFile(runs.File("headless.jsonl"));

    const Picture start = ShotAt("start", started - 1);
    const Picture combat = ShotAt("combat", (activated + killed) / 2);
    const Picture beforeWin = ShotAt("before-win", won - 1);
    const Picture win = ShotAt("win", closed - 1);
    for (const auto& [name, shot] : {std::pair{"start", &start}, {"combat", &combat}, {"win", &win}}) {
        SCOPED_TRACE(name);
        EXPECT_GT(ShareOffTheCommonColour(*shot), 0.02) << "more than one flat colour";
    }
    EXPECT_GE(ShareOfEnemyRed(combat), 0.001) << "the enemies' red is on the screen";
    EXPECT_GE(NewTextPixelsAtTheTop(beforeWin, win), 100) << "the win panel's title is drawn near the top";
}

// A fault that stops start-up is written in the window, not only on the terminal.
TEST_F(WindowTest, AStartUpFaultsMessageIsDrawn) {
    const std::string assets = runs.File("assets");
    std::filesystem::copy(ZENTRIK_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    std::ofstream(assets + "/settings/game_settings.json", std::ios::trunc) << R"({"_giftTimeClose": "soon"})";

    ASSERT_EQ(RunWindow("fault", {"--assets", assets, "--screenshot", runs.File("fault.png")}), 1)
        << runs.Said("fault");
    EXPECT_GT(ShareOffTheCommonColour(LoadPng(runs.File("fault.png"))), 0.002) << "the message's text is drawn";
}

TEST(NoDisplay, TheGameExitsWithTwoAndNamesHeadless) {
    GameRuns runs;
    EXPECT_EQ(runs.Run("none", "", {"--frames", "10"}), 2) << runs.Said("none");
    EXPECT_NE(runs.Said("none").find("use --headless"), std::string::npos) << runs.Said("none");
    EXPECT_FALSE(std::filesystem::exists(runs.File("none-data"))) << "no run was started";
}

} // namespace
