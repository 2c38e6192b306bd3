// What the end-to-end tests share: a throw-away data folder, the JSON-lines files a run leaves (the analytics
// journal, the event log), the weapon catalogue read straight from its file as the expected values, a run
// of the real game binary in a child process, and a player's tap on a button of the current panel.
//
// The catalogue is read here with nlohmann, not through the game's loader, so a test compares the game against
// the file and not against itself. Every helper reports problems with ADD_FAILURE and returns something usable.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_layout.h"
#include "game/core/panel.h"
#include "game/core/panel_id.h"
#include "game/core/panel_manager.h"
#include "game/level/progress_loading.h"

namespace zentrik_e2e {

// A fresh folder under the system temp folder, removed with everything in it when the object dies.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentrik_e2e_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temp folder";
        _path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return _path; }
    std::string File(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// The whole file as bytes; "" when it cannot be read.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One JSON value per line; a line that does not parse is a test failure (and is skipped).
inline std::vector<nlohmann::json> ReadJsonLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
        if (value.is_discarded()) {
            ADD_FAILURE() << path << ":" << number << " is not JSON: " << line;
            continue;
        }
        lines.push_back(std::move(value));
    }
    return lines;
}

// The line without its stamp: what was sent, not when.
inline nlohmann::json Unstamped(nlohmann::json line) {
    line.erase("frame");
    line.erase("time");
    return line;
}

// first_start of the funnel step in the journal lines, or -1 when the step was not sent.
inline int FirstStartOf(const std::vector<nlohmann::json>& journal, const std::string& step) {
    for (const auto& line : journal) {
        if (line.value("name", "") != "technical") continue;
        const auto& params = line.value("params", nlohmann::json::object());
        if (params.value("step_name", "") == step) return params.value("first_start", -1);
    }
    return -1;
}

struct CatalogueWeapon {
    std::string id;
    float damage = 0.0f;
    int priceWin = 0;
};

// The weapons of the weapon page (page 0) of assets/catalogue/weapons.json, in file order.
inline std::vector<CatalogueWeapon> ReadCatalogue() {
    std::vector<CatalogueWeapon> weapons;
    nlohmann::json file =
        nlohmann::json::parse(ReadFile(std::string(ZENTRIK_ASSETS_DIR) + "/catalogue/weapons.json"), nullptr, false);
    if (file.is_discarded() || !file.contains("StorePages") || file["StorePages"].empty()) {
        ADD_FAILURE() << "the weapon catalogue cannot be read";
        return weapons;
    }
    for (const auto& w : file["StorePages"][0].at("Items"))
        weapons.push_back({w.at("_id").get<std::string>(), w.at("_damage").get<float>(), w.at("_priceWin").get<int>()});
    return weapons;
}

// Starts the game binary with the arguments and the environment (null: this process's), its stdout and stderr going
// to outputPath; the child's id, or -1 when it could not be started.
inline pid_t StartGame(const std::vector<std::string>& args, const std::string& outputPath,
                       const std::vector<std::string>* environment) {
    // The connectivity check and the remote configuration stay off the network unless a test names its own server
    // (a later --probe-url or --config-url wins).
    std::vector<std::string> all{ZENTRIK_BINARY, "--probe-url", "", "--config-url", ""};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment ? *environment : std::vector<std::string>{};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        if (environment)
            ::execve(argv[0], argv.data(), envp.data());
        else
            ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

// Waits for a started game: its exit code, 128 + the signal when it was killed, or -1 when it was not started or,
// with a time limit (timeoutSeconds > 0), was still running after it (then it is killed and the test fails).
inline int WaitForGame(pid_t child, int timeoutSeconds) {
    if (child < 0) return -1;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (true) {
        const pid_t done = ::waitpid(child, &status, timeoutSeconds > 0 ? WNOHANG : 0);
        if (done == child) break;
        if (done < 0) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the game was still running after " << timeoutSeconds << " s";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Runs the game binary with the arguments, its stdout and stderr going to outputPath. The exit code, or
// 128 + the signal when it was killed, or -1 when it could not be started.
inline int RunGame(const std::vector<std::string>& args, const std::string& outputPath) {
    return WaitForGame(StartGame(args, outputPath, nullptr), 0);
}

// The id of the panel now open; -1 before the panel manager exists.
inline int CurrentPanel() {
    const Modules::UI::UI* ui = Modules::UI::UI::Instance();
    return ui ? ui->CurrentPanelId() : -1;
}

// Steps the world (step(dt) runs one frame) until the start panel is open and the loading screen has gone, as a
// player waits before the first tap; false when that takes more than maxFrames.
template <class Step>
bool WaitForStartPanel(engine::World& world, Step&& step, int maxFrames = 600) {
    const int startPanel = static_cast<int>(Ostrevan::PanelId::GameStart);
    const auto ready = [&] {
        return CurrentPanel() == startPanel && world.FindObjectOfType<Zentrik::ProgressLoading>() == nullptr;
    };
    for (int i = 0; i < maxFrames && !ready(); ++i) step();
    return ready();
}

// The button with the name under the panel now open, if it is shown; null otherwise.
inline engine::Button* ButtonOnCurrentPanel(engine::World& world, const std::string& name) {
    const Modules::UI::UI* ui = Modules::UI::UI::Instance();
    if (!ui) return nullptr;
    for (engine::GameObject* root : world.AllRoots())
        for (auto* panel : root->GetComponentsInChildren<Ostrevan::Panel>())
            if (panel->Id() == ui->CurrentPanelId())
                for (auto* button : panel->gameObject()->GetComponentsInChildren<engine::Button>())
                    if (button->gameObject()->name() == name) return button;
    return nullptr;
}

// Presses the named button of the current panel as a player does: a tap at the centre of its screen rectangle
// through the scripted input, then the two frames of dtSeconds the tap takes (down, then up and the click).
// A missing button is a test failure and taps nothing.
inline bool TapButton(engine::World& world, const std::string& name, float dtSeconds = 1.0f / 60.0f) {
    engine::Button* button = ButtonOnCurrentPanel(world, name);
    if (!button) {
        ADD_FAILURE() << "the current panel shows no button '" << name << "'";
        return false;
    }
    engine::InputSystem::Of(world).scripted().Tap(engine::RectCenter(engine::ScreenRectOf(*button->gameObject())));
    world.Step(dtSeconds);
    world.Step(dtSeconds);
    return true;
}

} // namespace zentrik_e2e
