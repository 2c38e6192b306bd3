// zentrik: the game. Without --headless it opens the desktop window and draws every frame with OpenGL; with
// --headless it runs the same frame loop without one. Either way it boots the first scene and writes the
// analytics journal (and, on request, an event log) to the data folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "app/run_log.h"
#include "app/screenshot.h"
#include "app/window.h"
#include "engine/input/input.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/render_system.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/debug/test_bot.h"
#include "game/game_host.h"

namespace {

// A stand-in rewarded video a person watches when the run names no length.
constexpr float kPersonVideoSeconds = 5.0f;

using Zentrik::Options;
using Clock = std::chrono::steady_clock;

constexpr long long kFramesAfterBot = 30;
// Frames per second when the game sets no target.
constexpr int kPlatformFrameRate = 60;
// A frame that took longer (the window dragged, the machine busy) is stepped as this long.
constexpr float kLongestFrameSeconds = 1.0f / 3.0f;
// How long the message of a fault that stopped the start stays in the window, unless clicked away.
constexpr double kFaultMessageSeconds = 5.0;

Zentrik::TestBotOptions BotOptions(const Options& o) {
    Zentrik::TestBotOptions bot = Zentrik::TestBotOptions::Levels(o.botLevels);
    bot.loseEvery = o.botLoseEvery;
    bot.holdFire = o.botHoldFire;
    bot.visitBase = o.botBase;
    bot.buyNoAds = o.botBuyNoAds;
    bot.plan = o.botPlan;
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

// What the window adds to a run: the drawing backend, frame pacing and the last frame kept for a screenshot.
class Display {
public:
    Display(Zentrik::DesktopWindow& window, const Options& options) : _window(window), _options(options) {}

    // Installs the OpenGL backend and the window's input in the world; false (with the reason on stderr) when the
    // backend cannot be made.
    bool Attach(engine::World& world) {
        engine::GlBackendOptions backendOptions;
        backendOptions.assetsDir = _options.assetsDir;
        std::string error;
        std::unique_ptr<engine::GlRenderBackend> backend = engine::GlRenderBackend::Create(backendOptions, &error);
        if (!backend) {
            std::fprintf(stderr, "zentrik: cannot draw in the window: %s\n", error.c_str());
            return false;
        }
        _backend = backend.get();
        engine::RenderSystem::Of(world).SetBackend(std::move(backend));
        engine::InputSystem::Of(world).AddSource(_window.input());
        SyncSize();
        _frameStart = Clock::now();
        return true;
    }

    // Reads the window's events before a frame; false when the player closed it. *dt becomes the real time since
    // the previous frame unless the command line fixed it.
    bool BeginFrame(float* dt) {
        _window.PumpEvents();
        if (_window.closeRequested()) return false;
        SyncSize();
        const Clock::time_point now = Clock::now();
        if (!_options.fixedDt) {
            const float real = std::chrono::duration<float>(now - _frameStart).count();
            *dt = _firstFrame ? 1.0f / static_cast<float>(FrameRate()) : std::clamp(real, 1e-4f, kLongestFrameSeconds);
        }
        _firstFrame = false;
        _frameStart = now;
        return true;
    }

    // Shows the frame just drawn and sleeps out the rest of the frame period.
    void EndFrame() {
        KeepFrame();
        _window.Swap();
        std::this_thread::sleep_until(_frameStart + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(1.0 / FrameRate())));
    }

    // The message of a fault that stopped the start, for a few seconds or until a click or a close.
    void ShowFault(const std::string& text) {
        const long long clicks = _window.clicks();
        const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                           std::chrono::duration<double>(kFaultMessageSeconds));
        while (Clock::now() < until) {
            _window.PumpEvents();
            if (_window.closeRequested() || _window.clicks() != clicks) break;
            SyncSize();
            _backend->DrawMessage(text);
            KeepFrame();
            _window.Swap();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // Writes the last frame drawn to the --screenshot file; false (with the reason on stderr) when it cannot.
    bool WriteScreenshot() const {
        if (_options.screenshot.empty()) return true;
        if (_shot.empty()) {
            std::fprintf(stderr, "zentrik: no frame was drawn for the screenshot %s\n", _options.screenshot.c_str());
            return false;
        }
        if (!Zentrik::WritePng(_options.screenshot, _shot, _shotWidth, _shotHeight)) {
            std::fprintf(stderr, "zentrik: cannot write the screenshot %s\n", _options.screenshot.c_str());
            return false;
        }
        return true;
    }

    // The backend belongs to the world; it goes with it.
    void Detach() { _backend = nullptr; }

private:
    static int FrameRate() {
        const int target = engine::Application::targetFrameRate();
        return target > 0 ? target : kPlatformFrameRate;
    }

    void SyncSize() {
        if (!_backend) return;
        if (_window.drawableWidth() == _width && _window.drawableHeight() == _height) return;
        _width = _window.drawableWidth();
        _height = _window.drawableHeight();
        _backend->SetDrawableSize(_width, _height);
    }

    // The frame is read back before the swap, while it is still in the back buffer.
    void KeepFrame() {
        if (_options.screenshot.empty() || !_backend) return;
        if (!_backend->ReadPixels(_shot, _shotWidth, _shotHeight)) _shot.clear();
    }

    Zentrik::DesktopWindow& _window;
    const Options& _options;
    engine::GlRenderBackend* _backend = nullptr; // owned by the world's render system
    int _width = 0, _height = 0;
    Clock::time_point _frameStart;
    bool _firstFrame = true;
    std::vector<unsigned char> _shot;
    int _shotWidth = 0, _shotHeight = 0;
};

// The frame loop of a booted game, until --frames, the bot's last result, the game's quit or a closed window: 0, or
// 4 when the bot ran out of frames.
int PlayFrames(Zentrik::GameHost& host, const Options& o, Zentrik::DesktopWindow* window, Display* display,
               Zentrik::RunLog* runLog) {
    std::unique_ptr<Zentrik::TestBot> bot;
    if (o.bot) {
        Zentrik::TestBotOptions botOptions = BotOptions(o);
        // In the window the bot clicks with the window's own mouse, as a person would.
        if (window) botOptions.tap = [window](engine::Vector2 point) { window->PushClick(point); };
        botOptions.ads = &host.ads();
        bot = std::make_unique<Zentrik::TestBot>(host.world(), botOptions);
    }
    // After the bot's last result a few frames more show the next level being made.
    long long afterDone = kFramesAfterBot;
    for (long long frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
        float dt = o.dt;
        if (display && !display->BeginFrame(&dt)) break;
        host.Step(dt);
        if (runLog) runLog->AttachHub();
        bool done = false;
        if (bot) {
            bot->Update();
            if (bot->Done() && --afterDone <= 0) done = true;
        }
        if (engine::Application::isQuitting()) done = true;
        if (display) display->EndFrame();
        if (done) break;
    }
    if (!bot) return 0;
    std::fprintf(stderr, "zentrik: bot: %d level runs, %d wins, %d losses\n", bot->Runs(), bot->Wins(), bot->Losses());
    if (bot->Done()) return 0;
    std::fprintf(stderr, "zentrik: bot: only %d of %d level results before the run ended\n", bot->Results(),
                 o.botLevels);
    return 4;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

} // namespace

int main(int argc, char** argv) {
    auto options = Zentrik::ParseOptions(argc, argv);
    if (!options) {
        Zentrik::PrintUsage();
        return 2;
    }
    Options& o = *options;
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    if (o.assetsDir.empty()) o.assetsDir = ZENTRIK_DEFAULT_ASSETS;
    if (std::string problem = AssetsProblem(o.assetsDir); !problem.empty()) {
        std::fprintf(stderr, "zentrik: content folder (--assets) %s: %s\n", o.assetsDir.c_str(), problem.c_str());
        return 2;
    }
    // The window outlives the game's world: the backend drawing into it goes with the world.
    std::unique_ptr<Zentrik::DesktopWindow> window;
    if (!o.headless) {
        std::string error;
        window = Zentrik::DesktopWindow::Open("Zentrik", o.windowWidth, o.windowHeight, &error);
        if (!window) {
            std::fprintf(stderr,
                         "zentrik: no display to open the game window on (%s); use --headless to run without one\n",
                         error.c_str());
            return 2;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "zentrik: cannot create the data folder %s: %s\n", o.dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    std::vector<std::string> errorLines;
    int errorSink = engine::Debug::AddSink([&](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Error) errorLines.push_back(text);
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
        hostOptions.adFill = o.adFill;
        hostOptions.consent = o.consent;
        hostOptions.probeUrl = o.probeUrl;
        hostOptions.configUrl = o.configUrl;
        hostOptions.personAds = window && !o.bot;
        hostOptions.purchases = o.purchases.value_or(hostOptions.personAds ? platform::StoreAnswer::Person
                                                                           : platform::StoreAnswer::Confirm);
        hostOptions.platform = o.platform;
        hostOptions.videoSeconds = o.videoSeconds.value_or(hostOptions.personAds ? kPersonVideoSeconds : 0.0f);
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
        std::unique_ptr<Display> display;
        if (window) {
            display = std::make_unique<Display>(*window, o);
            if (!display->Attach(host.world())) {
                engine::Debug::RemoveSink(errorSink);
                return 1;
            }
        }
        const bool booted = host.Boot();
        status = booted ? PlayFrames(host, o, window.get(), display.get(), runLog.get()) : 1;
        if (engine::Application::isStopped()) {
            std::fprintf(stderr, "zentrik: stopped: %s\n", engine::Application::stopReason().c_str());
            status = 1;
        }
        if (display && (!booted || engine::Application::isStopped())) {
            const std::string text = JoinLines(errorLines);
            display->ShowFault(text.empty() ? "The game could not start." : text);
        }
        if (display && !display->WriteScreenshot() && status == 0) status = 1;
        frames = host.world().time().frameCount;
        gameTime = host.world().time().time;
        if (display) display->Detach();
        host.Shutdown();
    }
    std::fprintf(stderr, "zentrik: %lld frames, %.2f s of game time, %zu errors\n", frames, gameTime,
                 errorLines.size());
    engine::Debug::RemoveSink(errorSink);
    if (status == 0 && !errorLines.empty()) status = 3;
    return status;
}
