// zentrik: the game. For now only the headless runner exists: it boots the first scene and runs the frame loop
// with a fixed frame time, writing the analytics journal (and, on request, an event log) to the data folder.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/run_log.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/debug/test_bot.h"
#include "game/game_host.h"
#include "game/services/advertising_adapter.h"

namespace {

constexpr long long kFramesAfterBot = 30;

struct Options {
    bool headless = false;
    long long frames = -1;  // -1: until the game quits
    std::string dataDir;
    std::string assetsDir;
    std::string eventLog;
    std::uint64_t seed = 1;
    float dt = 1.0f / 60.0f;
    bool bot = false;
    int botLevels = 1;
    int botLoseEvery = 0;
    bool asyncLoads = false;
    float videoSeconds = 0.0f;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: zentrik --headless [--frames N] [--data-dir DIR] [--assets DIR] [--seed S]\n"
                 "               [--event-log FILE] [--dt SECONDS] [--bot [--levels N] [--bot-lose K]]\n"
                 "               [--async-loads] [--video-seconds S]\n");
}

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    auto value = [&](int& i) -> const char* {
        if (i + 1 >= argc) return nullptr;
        return argv[++i];
    };
    bool bad = false;
    // A number is taken only when the whole argument is one ("10abc" and "-1" for a seed are refused).
    auto number = [&](const char* text, auto& out) {
        const char* end = text + std::strlen(text);
        auto [ptr, err] = std::from_chars(text, end, out);
        if (err != std::errc() || ptr != end || *text == '\0') bad = true;
    };
    {
        for (int i = 1; i < argc; ++i) {
            std::string a = argv[i];
            const char* v = nullptr;
            if (a == "--headless") {
                o.headless = true;
            } else if (a == "--frames" && (v = value(i))) {
                number(v, o.frames);
            } else if (a == "--data-dir" && (v = value(i))) {
                o.dataDir = v;
            } else if (a == "--assets" && (v = value(i))) {
                o.assetsDir = v;
            } else if (a == "--seed" && (v = value(i))) {
                if (*v == '-') bad = true;
                number(v, o.seed);
            } else if (a == "--event-log" && (v = value(i))) {
                o.eventLog = v;
            } else if (a == "--dt" && (v = value(i))) {
                number(v, o.dt);
            } else if (a == "--bot") {
                o.bot = true;
            } else if (a == "--levels" && (v = value(i))) {
                number(v, o.botLevels);
            } else if (a == "--bot-lose" && (v = value(i))) {
                number(v, o.botLoseEvery);
            } else if (a == "--async-loads") {
                o.asyncLoads = true;
            } else if (a == "--video-seconds" && (v = value(i))) {
                number(v, o.videoSeconds);
            } else {
                std::fprintf(stderr, "zentrik: unknown or incomplete option '%s'\n", a.c_str());
                return std::nullopt;
            }
        }
    }
    if (bad) {
        std::fprintf(stderr, "zentrik: bad number in the options\n");
        return std::nullopt;
    }
    if (o.frames < -1 || !(o.dt > 0.0f && o.dt <= 1.0f)) {
        std::fprintf(stderr, "zentrik: --frames must be >= 0 and --dt in (0, 1]\n");
        return std::nullopt;
    }
    if (!(o.videoSeconds >= 0.0f && o.videoSeconds <= 60.0f)) {
        std::fprintf(stderr, "zentrik: --video-seconds must be in [0, 60]\n");
        return std::nullopt;
    }
    if (o.botLevels < 1 || o.botLoseEvery < 0) {
        std::fprintf(stderr, "zentrik: --levels must be >= 1 and --bot-lose >= 0\n");
        return std::nullopt;
    }
    return o;
}

Zentrik::TestBotOptions BotOptions(const Options& o) {
    Zentrik::TestBotOptions bot = Zentrik::TestBotOptions::Levels(o.botLevels);
    bot.loseEvery = o.botLoseEvery;
    return bot;
}

// The build list the scene manager starts a run from, inside the content folder.
constexpr const char* kBuildList = "project/build.json";

// What keeps the content folder from starting a run, or "" when it can: it must be a folder holding the build list.
std::string AssetsProblem(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status folder = fs::status(dir, ec);
    if (folder.type() == fs::file_type::not_found) return "no such folder";
    if (ec) return ec.message();
    if (!fs::is_directory(folder)) return "not a folder";
    const fs::file_status list = fs::status(fs::path(dir) / kBuildList, ec);
    if (!fs::is_regular_file(list)) return std::string("no build list (") + kBuildList + ") in the folder";
    return {};
}

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zentrik";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/zentrik";
    return "zentrik-data";
}

} // namespace

int main(int argc, char** argv) {
    auto options = Parse(argc, argv);
    if (!options) {
        Usage();
        return 2;
    }
    if (!options->headless) {
        std::fprintf(stderr, "zentrik: the desktop window is not built yet; run with --headless\n");
        return 2;
    }
    Options& o = *options;
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    if (o.assetsDir.empty()) o.assetsDir = ZENTRIK_DEFAULT_ASSETS;
    if (std::string problem = AssetsProblem(o.assetsDir); !problem.empty()) {
        std::fprintf(stderr, "zentrik: content folder (--assets) %s: %s\n", o.assetsDir.c_str(), problem.c_str());
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "zentrik: cannot create the data folder %s: %s\n", o.dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    int errors = 0;
    int errorSink = engine::Debug::AddSink([&](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Error) ++errors;
        std::fprintf(stderr, "%s%s\n",
                     level == engine::LogLevel::Error     ? "error: "
                     : level == engine::LogLevel::Warning ? "warning: "
                                                          : "",
                     text.c_str());
    });

    int status = 0;
    long long frames = 0;
    double gameTime = 0.0;
    {
        Zentrik::GameHostOptions hostOptions;
        hostOptions.dataDir = o.dataDir;
        hostOptions.assetsDir = o.assetsDir;
        hostOptions.seed = o.seed;
        hostOptions.lockstepLoads = !o.asyncLoads;
        Ostrevan::AdvertisingAdapter::SetStandInVideoSeconds(o.videoSeconds);
        Zentrik::GameHost host(hostOptions);
        std::unique_ptr<Zentrik::RunLog> runLog;
        if (!o.eventLog.empty()) {
            runLog = std::make_unique<Zentrik::RunLog>(o.eventLog, host.world());
            if (!runLog->IsOpen()) {
                std::fprintf(stderr, "zentrik: cannot write the event log %s\n", o.eventLog.c_str());
                engine::Debug::RemoveSink(errorSink);
                return 1;
            }
        }
        if (!host.Boot()) {
            status = 1;
        } else {
            std::unique_ptr<Zentrik::TestBot> bot;
            if (o.bot) bot = std::make_unique<Zentrik::TestBot>(host.world(), BotOptions(o));
            // After the bot's last result a few frames more show the next level being made.
            long long afterDone = kFramesAfterBot;
            for (long long frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
                host.Step(o.dt);
                if (runLog) runLog->AttachHub();
                if (bot) {
                    bot->Update();
                    if (bot->Done() && --afterDone <= 0) break;
                }
                if (engine::Application::isQuitting()) break;
            }
            if (bot) {
                std::fprintf(stderr, "zentrik: bot: %d level runs, %d wins, %d losses\n", bot->Runs(), bot->Wins(),
                             bot->Losses());
                if (!bot->Done()) {
                    std::fprintf(stderr, "zentrik: bot: only %d of %d level results before the run ended\n",
                                 bot->Results(), o.botLevels);
                    status = 4;
                }
            }
        }
        if (engine::Application::isStopped()) {
            std::fprintf(stderr, "zentrik: stopped: %s\n", engine::Application::stopReason().c_str());
            status = 1;
        }
        frames = host.world().time().frameCount;
        gameTime = host.world().time().time;
        host.Shutdown();
    }
    std::fprintf(stderr, "zentrik: %lld frames, %.2f s of game time, %d errors\n", frames, gameTime, errors);
    engine::Debug::RemoveSink(errorSink);
    if (status == 0 && errors > 0) status = 3;
    return status;
}
