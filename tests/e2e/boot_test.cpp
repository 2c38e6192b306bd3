#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e_support.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/saves.h"
#include "game/game_host.h"
#include "game/level/data_game.h"
#include "game/level/game_scene_manager.h"
#include "game/services/game_system.h"
#include "game/store/store_weapon_prefs.h"
#include "platform/prefs/sqlite_preference_store.h"

namespace {

using Modules::Saves::Saves;
using zentrik_e2e::CatalogueWeapon;
using zentrik_e2e::FirstStartOf;
using zentrik_e2e::ReadCatalogue;
using zentrik_e2e::ReadFile;
using zentrik_e2e::ReadJsonLines;
using zentrik_e2e::RunGame;
using zentrik_e2e::TempDir;
using zentrik_e2e::Unstamped;

constexpr int kFrames = 120;
constexpr float kDt = 1.0f / 60.0f;

// Forwards to the real store and notes, at the first read or write, whether the tuning asset had already been
// handed to GameSystem. Saves takes four of its defaults from that asset, so any touch of the player values
// before it is set builds them wrong (or not at all). Asking GameSystem::Instance() here would itself create
// the holder, and start the ad service, out of order, but only when the store is reached before start-up has
// created the holder, which is the fault being recorded anyway. It also keeps every write, in order.
class ProbeStore final : public platform::PreferenceStore {
public:
    struct Write {
        std::string key;
        std::string text;
    };

    explicit ProbeStore(platform::PreferenceStore& inner) : _inner(inner) {}

    bool HasKey(const std::string& key) const override {
        Touch();
        return _inner.HasKey(key);
    }
    int GetInt(const std::string& key, int fallback) const override {
        Touch();
        return _inner.GetInt(key, fallback);
    }
    float GetFloat(const std::string& key, float fallback) const override {
        Touch();
        return _inner.GetFloat(key, fallback);
    }
    std::string GetString(const std::string& key, const std::string& fallback) const override {
        Touch();
        return _inner.GetString(key, fallback);
    }
    void SetInt(const std::string& key, int value) override {
        Note(key, std::to_string(value));
        _inner.SetInt(key, value);
    }
    void SetFloat(const std::string& key, float value) override {
        Note(key, std::to_string(value));
        _inner.SetFloat(key, value);
    }
    void SetString(const std::string& key, const std::string& value) override {
        Note(key, value);
        _inner.SetString(key, value);
    }
    void DeleteKey(const std::string& key) override {
        Note(key, "<deleted>");
        _inner.DeleteKey(key);
    }
    void DeleteAll() override {
        Note("", "<all deleted>");
        _inner.DeleteAll();
    }
    bool Save() override { return _inner.Save(); }

    // Whether GameSettings was set at the first read or write; empty when the store was never reached.
    mutable std::optional<bool> settingsAtFirstAccess;
    std::vector<Write> writes;

private:
    void Touch() const {
        if (!settingsAtFirstAccess)
            settingsAtFirstAccess = Ostrevan::GameSystem::Instance().GameSettings() != nullptr;
    }
    void Note(const std::string& key, std::string text) {
        Touch();
        writes.push_back({key, std::move(text)});
    }

    platform::PreferenceStore& _inner;
};

// What one start of the game left behind.
struct Start {
    std::vector<nlohmann::json> journal;  // the journal lines this start added
    long long managerFrame = -1;          // first frame after which GameSceneManager::Instance() existed
    long long runOnFrame = -1;            // first frame after which RunOn had run
    int maxRunOnCount = 0;                // highest RunOnCount seen after any frame
    std::optional<bool> settingsAtFirstAccess;
    std::vector<ProbeStore::Write> writes;

    int WriteCount(const std::string& key) const {
        return static_cast<int>(std::count_if(writes.begin(), writes.end(), [&](auto& w) { return w.key == key; }));
    }
    // Position of the first write of the text under the key, or -1.
    long IndexOf(const std::string& key, const std::string& text) const {
        for (size_t i = 0; i < writes.size(); ++i)
            if (writes[i].key == key && writes[i].text == text) return static_cast<long>(i);
        return -1;
    }
    long LastIndexOf(const std::string& key) const {
        for (size_t i = writes.size(); i-- > 0;)
            if (writes[i].key == key) return static_cast<long>(i);
        return -1;
    }
};

// Starts of the game over one data folder, each one a fresh process as far as the game can tell: the SQLite
// file is reopened, and GameHost::Shutdown drops the player values and the service holder.
class BootTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::ResetForTests(); }
    void TearDown() override { engine::Application::ResetForTests(); }

    std::string PrefsPath() const { return data.File("prefs.sqlite"); }
    std::string JournalPath() const { return data.File("analytics.jsonl"); }

    // One start with the version ("" for the build's own), kFrames frames of kDt; whileRunning is called after
    // the last frame, with the game still up. A clean start logs no error.
    Start Run(const std::string& version = "", const std::function<void()>& whileRunning = {}) {
        Start start;
        engine::Application::SetVersionForTests(version);
        const size_t journalBefore =
            std::filesystem::exists(JournalPath()) ? ReadJsonLines(JournalPath()).size() : 0;
        engine::LogCapture log;
        {
            auto sqlite = platform::SqlitePreferenceStore::Open(PrefsPath());
            ProbeStore probe(*sqlite);
            Zentrik::GameHost host({.dataDir = data.Path(), .assetsDir = ZENTRIK_ASSETS_DIR, .seed = 1, .store = &probe});
            EXPECT_TRUE(host.Boot());
            for (int i = 0; i < kFrames; ++i) {
                host.Step(kDt);
                const long long frame = host.world().time().frameCount;
                const Zentrik::GameSceneManager* manager = Zentrik::GameSceneManager::Instance();
                if (manager && start.managerFrame < 0) start.managerFrame = frame;
                const int count = manager ? manager->RunOnCount() : 0;
                if (count > 0 && start.runOnFrame < 0) start.runOnFrame = frame;
                start.maxRunOnCount = std::max(start.maxRunOnCount, count);
            }
            if (whileRunning) whileRunning();
            host.Shutdown();
            start.settingsAtFirstAccess = probe.settingsAtFirstAccess;
            start.writes = probe.writes;
        }
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << "a clean start logs no error";
        auto lines = ReadJsonLines(JournalPath());
        start.journal.assign(lines.begin() + static_cast<long>(std::min(journalBefore, lines.size())), lines.end());
        return start;
    }

    // Changes the stored values between two starts, as an earlier run (or a player with a file editor) would.
    void Edit(const std::function<void(platform::PreferenceStore&)>& change) {
        auto store = platform::SqlitePreferenceStore::Open(PrefsPath());
        change(*store);
        ASSERT_TRUE(store->Save());
    }
    std::unique_ptr<platform::SqlitePreferenceStore> Stored() { return platform::SqlitePreferenceStore::Open(PrefsPath()); }

    // Makes every weapon's keys exist, through the player values as the store panel does (call while running).
    static void CreateWeaponRecords() {
        const Ostrevan::DataGame* catalogue = Ostrevan::DataGame::Instance();
        ASSERT_NE(catalogue, nullptr);
        for (int n = 0; n < catalogue->Count(); ++n) Saves::StoreWeapon(*catalogue->GetWeaponByIdInt(n));
    }
    // Lowers every weapon's damage as play does, and moves its win price off the catalogue value.
    void DecayWeapons() {
        Edit([&](platform::PreferenceStore& store) {
            for (const CatalogueWeapon& w : catalogue) {
                store.SetFloat(w.id + "Damage", w.damage / 4.0f);
                store.SetInt(w.id + "PriceWin", w.priceWin + 11);
            }
        });
    }

    TempDir data;
    const std::vector<CatalogueWeapon> catalogue = ReadCatalogue();
};

TEST_F(BootTest, FirstStartSendsTheFunnelStoresTheDefaultsAndHandsOverOnce) {
    const Start first = Run();

    const std::vector<nlohmann::json> funnel{
        {{"name", "AppOpen"}},
        {{"name", "Notification"}, {"params", {{"NotificationSetting", "True"}}}},
        {{"name", "technical"}, {"params", {{"step_name", "01_initialize"}, {"first_start", 1}}}},
        {{"flush", true}},
        {{"name", "technical"}, {"params", {{"step_name", "02_loading"}, {"first_start", 1}}}},
        {{"flush", true}},
        {{"name", "technical"}, {"params", {{"step_name", "03_game_scene_load"}, {"first_start", 1}}}},
        {{"flush", true}},
    };
    ASSERT_GE(first.journal.size(), funnel.size());
    for (size_t i = 0; i < funnel.size(); ++i) EXPECT_EQ(Unstamped(first.journal[i]), funnel[i]) << "line " << i;
    for (const auto& line : first.journal) {
        EXPECT_TRUE(line.contains("frame") && line["frame"].is_number_integer()) << line;
        EXPECT_TRUE(line.contains("time") && line["time"].is_number()) << line;
    }

    auto store = Stored();
    EXPECT_EQ(store->GetString("SelectedStoreItem", "?"), "Default");
    EXPECT_EQ(store->GetString("CurrentApplicationVersion", "?"), engine::Application::version());
    EXPECT_TRUE(store->HasKey("SelectedTruGUnItem"));
    EXPECT_EQ(store->GetString("SelectedTruGUnItem", "?"), "");
    EXPECT_TRUE(store->HasKey("FirstApplicationStart"));
    // Start-up writes no weapon record; the level's touch controller writes the one of the weapon in use when it
    // selects it.
    for (const CatalogueWeapon& w : catalogue)
        EXPECT_EQ(store->HasKey(w.id + "Price"), w.id == "Default") << w.id;

    // The manager appears when the game scene has loaded (at the end of a frame); the hand-over, checking once
    // per frame, calls RunOn in the next frame, and never again.
    ASSERT_GT(first.managerFrame, 0) << "the game scene never came up";
    EXPECT_EQ(first.journal[6]["frame"], first.managerFrame) << "the manager reports the scene load as it wakes";
    EXPECT_EQ(first.runOnFrame, first.managerFrame + 1);
    EXPECT_EQ(first.maxRunOnCount, 1);
}

TEST_F(BootTest, SecondStartWithTheSameVersionReportsNoFirstStartAndRewritesNothing) {
    Run("", CreateWeaponRecords);
    DecayWeapons();

    const Start second = Run();
    EXPECT_EQ(FirstStartOf(second.journal, "01_initialize"), 0);
    auto store = Stored();
    for (const CatalogueWeapon& w : catalogue) {
        EXPECT_EQ(store->GetFloat(w.id + "Damage"), w.damage / 4.0f) << w.id;
        EXPECT_EQ(second.WriteCount(w.id + "Damage"), 0) << w.id;
    }
    EXPECT_EQ(store->GetString("CurrentApplicationVersion"), engine::Application::version());
    EXPECT_EQ(second.maxRunOnCount, 1);
}

TEST_F(BootTest, AnUpdateRewritesEveryWeaponOnceThenStoresTheVersionAndTheNextStartKeepsThem) {
    Run("", CreateWeaponRecords);
    DecayWeapons();

    const Start update = Run("9.9.9");
    EXPECT_EQ(FirstStartOf(update.journal, "01_initialize"), 0);
    const long versionStored = update.IndexOf("CurrentApplicationVersion", "9.9.9");
    ASSERT_GE(versionStored, 0) << "the new version was not stored";
    {
        auto store = Stored();
        EXPECT_EQ(store->GetString("CurrentApplicationVersion"), "9.9.9");
        for (const CatalogueWeapon& w : catalogue) {
            SCOPED_TRACE(w.id);
            EXPECT_EQ(store->GetFloat(w.id + "Damage"), w.damage) << "back to the catalogue";
            EXPECT_EQ(store->GetInt(w.id + "PriceWin"), w.priceWin + 11) << "prices are not rewritten";
            EXPECT_EQ(update.WriteCount(w.id + "Damage"), 1);
            EXPECT_LT(update.LastIndexOf(w.id + "Damage"), versionStored) << "the version is stored last";
        }
    }

    DecayWeapons();
    const Start next = Run("9.9.9");
    auto store = Stored();
    for (const CatalogueWeapon& w : catalogue) {
        EXPECT_EQ(store->GetFloat(w.id + "Damage"), w.damage / 4.0f) << w.id;
        EXPECT_EQ(next.WriteCount(w.id + "Damage"), 0) << w.id;
    }
}

TEST_F(BootTest, PlayerValuesAreFirstReachedOnlyOnceTheTuningAssetIsSet) {
    struct Case {
        const char* start;
        std::string version;
        int firstStart;
    };
    for (const Case& c : {Case{"first", "", 1}, Case{"second", "", 0}, Case{"after an update", "9.9.9", 0}}) {
        SCOPED_TRACE(c.start);
        const Start start = Run(c.version);
        ASSERT_TRUE(start.settingsAtFirstAccess.has_value()) << "the store was never reached";
        EXPECT_TRUE(*start.settingsAtFirstAccess);
        EXPECT_EQ(FirstStartOf(start.journal, "01_initialize"), c.firstStart);
    }
}

TEST_F(BootTest, ATrialWeaponPendingFromTheLastRunIsClearedAtBoot) {
    Run();
    Edit([](platform::PreferenceStore& store) { store.SetString("SelectedTruGUnItem", "Rifle"); });

    Run("", [] {
        ASSERT_NE(Ostrevan::DataGame::Instance()->GetActualWeapon(), nullptr);
        EXPECT_EQ(Ostrevan::DataGame::Instance()->GetActualWeapon()->Id(), "Default") << "the selected weapon is in use";
    });
    EXPECT_EQ(Stored()->GetString("SelectedTruGUnItem", "?"), "");
}

// The real binary, as a player or a CI job starts it.
class BinaryTest : public ::testing::Test {
protected:
    // Runs zentrik headless over dir/data with the event log at dir/events.jsonl; the exit code.
    static int RunHeadless(const TempDir& dir, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--headless", "--frames", "300", "--data-dir", dir.File("data"),
                                      "--event-log", dir.File("events.jsonl")};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunGame(args, dir.File("output.txt"));
    }
};

TEST_F(BinaryTest, AHeadlessRunExitsCleanlyAndLogsThePanelsInOrder) {
    TempDir dir;
    ASSERT_EQ(RunHeadless(dir), 0) << ReadFile(dir.File("output.txt"));

    const auto events = ReadJsonLines(dir.File("events.jsonl"));
    ASSERT_FALSE(events.empty());
    std::vector<nlohmann::json> panels;
    long long lastFrame = 0;
    for (const auto& line : events) {
        ASSERT_TRUE(line.is_object()) << line;
        ASSERT_TRUE(line.contains("frame") && line["frame"].is_number_integer()) << line;
        ASSERT_TRUE(line.contains("time") && line["time"].is_number()) << line;
        const long long frame = line["frame"];
        EXPECT_GE(frame, lastFrame) << "lines are written as they happen";
        EXPECT_NEAR(line["time"].get<double>(), frame / 60.0, 1e-4) << "game time of the frame at 1/60 s: " << line;
        lastFrame = frame;
        if (line.contains("panel")) panels.push_back(line);
    }
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0], (nlohmann::json{{"frame", 0}, {"time", 0.0}, {"panel", 8}})) << "opened as the scene loads";
    EXPECT_EQ(panels[1]["panel"], 9);
    EXPECT_GT(panels[1]["frame"].get<long long>(), 0) << "opened by the step list";

    const auto journal = ReadJsonLines(dir.File("data/analytics.jsonl"));
    EXPECT_EQ(FirstStartOf(journal, "01_initialize"), 1);
    EXPECT_EQ(FirstStartOf(journal, "03_game_scene_load"), 1);
    auto store = platform::SqlitePreferenceStore::Open(dir.File("data/prefs.sqlite"));
    EXPECT_EQ(store->GetString("CurrentApplicationVersion", "?"), engine::Application::version());
    EXPECT_EQ(store->GetString("SelectedStoreItem", "?"), "Default");
}

TEST_F(BinaryTest, TwoRunsWithTheSameSeedLeaveTheSameFiles) {
    TempDir a;
    TempDir b;
    ASSERT_EQ(RunHeadless(a, {"--seed", "42"}), 0) << ReadFile(a.File("output.txt"));
    ASSERT_EQ(RunHeadless(b, {"--seed", "42"}), 0) << ReadFile(b.File("output.txt"));
    for (const char* file : {"events.jsonl", "data/analytics.jsonl"}) {
        SCOPED_TRACE(file);
        const std::string first = ReadFile(a.File(file));
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first, ReadFile(b.File(file)));
    }
}

TEST_F(BinaryTest, ABadCommandLineExitsWithTwoAndStartsNoRun) {
    const std::vector<std::vector<std::string>> cases{
        {"--headless", "--bogus"},
        {"--headless", "--frames"},
        {"--headless", "--frames", "many"},
        {"--headless", "--frames", "-2"},
        {"--headless", "--frames", "10abc"},
        {"--headless", "--seed", "-1"},
        {"--headless", "--dt", "0"},
        {"--headless", "--dt", "0.5x"},
        {"--headless", "--screenshot", "frame.png"},
        {"--window", "540"},
        {"--window", "0x960"},
        {"--window", "540x960x2"},
        {"--headless", "--config-url", "file:///etc/hostname"},
        {"--headless", "--config-url"},
    };
    for (const auto& options : cases) {
        TempDir dir;
        std::vector<std::string> args{"--data-dir", dir.File("data")};
        args.insert(args.end(), options.begin(), options.end());
        SCOPED_TRACE(nlohmann::json(options).dump());
        EXPECT_EQ(RunGame(args, dir.File("output.txt")), 2) << ReadFile(dir.File("output.txt"));
        EXPECT_FALSE(std::filesystem::exists(dir.File("data")));
    }
}

// A fault that can pass (a level whose file fails its check is passed over) lets the run go on, and the run
// still reports that errors were logged.
TEST_F(BinaryTest, ARunThatLogsErrorsExitsWithThree) {
    TempDir dir;
    const std::string assets = dir.File("assets");
    std::filesystem::copy(ZENTRIK_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    // The second entry of the first list is preloaded while the first one plays.
    std::ofstream(assets + "/levels/Docks_02.json", std::ios::trunc) << R"({"format": "level", "name": 5})";

    EXPECT_EQ(RunHeadless(dir, {"--assets", assets}), 3) << ReadFile(dir.File("output.txt"));
    const std::string output = ReadFile(dir.File("output.txt"));
    EXPECT_NE(output.find("Docks_02.json"), std::string::npos) << "names the file";
    EXPECT_NE(output.find("passed over"), std::string::npos);
    EXPECT_NE(output.find("zentrik: 300 frames"), std::string::npos) << "the run went on";
}

// What start-up cannot do without (the settings, the weapon catalogue, the level lists) stops the run at once,
// non-zero, with the message; no frame runs on against what is missing.
TEST_F(BinaryTest, AStartUpFaultStopsTheRunAtOnceWithItsMessage) {
    const struct {
        const char* file;
        const char* contents;
        const char* message;
    } cases[] = {
        {"settings/game_settings.json", R"({"_giftTimeClose": "soon"})", "_giftTimeClose"},
        {"catalogue/weapons.json", "[", "_weaponsData"},
        {"levels/boss.json", R"({"levels": []})", "boss.json: /levels: the list is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const std::string assets = dir.File("assets");
        std::filesystem::copy(ZENTRIK_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
        std::ofstream(assets + "/" + c.file, std::ios::trunc) << c.contents;

        EXPECT_EQ(RunHeadless(dir, {"--assets", assets}), 1) << ReadFile(dir.File("output.txt"));
        const std::string output = ReadFile(dir.File("output.txt"));
        EXPECT_NE(output.find(std::string("zentrik: stopped: ")), std::string::npos) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_EQ(output.find("Saves used before"), std::string::npos) << "nothing ran on without the settings";
        EXPECT_EQ(output.find("zentrik: 300 frames"), std::string::npos) << "the run stopped at once";
    }
}

} // namespace
