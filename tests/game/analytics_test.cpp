/*
 * Checks how analytics events leave the game, first in memory and then as text on disk. The
 * adapter tests install a recording service and compare names, parameters and value types. The
 * journal tests write to a temporary folder of their own and read the file back line by line.
 * Services are installed through global pointers, so each must be taken out again before the
 * object behind it is used by no one and destroyed. A separate test covers which console messages
 * reach the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/console.h"
#include "game/services/analytics_adapter.h"
#include "platform/services/analytics.h"
#include "platform/services/analytics_journal.h"
#include "platform/services/notifications.h"

using platform::AnalyticsParams;

namespace {

class AnalyticsAdapterTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetAnalytics(&analytics); }
    void TearDown() override {
        // Both slots are global, and the notification test installs a local object, so both are
        // emptied after each test.
        platform::SetAnalytics(nullptr);
        platform::SetNotifications(nullptr);
    }

    platform::RecordingAnalytics analytics;
    Ostrevan::AnalyticsAdapter adapter;
};

TEST_F(AnalyticsAdapterTest, EventsKeepTheirParametersInOrderAndNothingIsFlushed) {
    // A parameter value can itself be a list of parameters; the whole tree is compared below.
    const AnalyticsParams nested = {{"Base Complete", AnalyticsParams{{"current level number", 7}}}};
    adapter.LogEvent("Meta Screen Users", nested);
    adapter.LogEvent("level_finish", {{"level_number", 3}, {"result", "win"}, {"time", 12.5}, {"continue", 0}});
    adapter.TechnicalEvent("02_loading", false);

    ASSERT_EQ(analytics.Names(), (std::vector<std::string>{"Meta Screen Users", "level_finish", "technical"}));
    EXPECT_EQ(analytics.Entries()[0].params, nested);
    const AnalyticsParams& finish = analytics.Entries()[1].params;
    // Fatal because the last of the four entries is indexed next.
    ASSERT_EQ(finish.size(), 4u);
    EXPECT_EQ(finish[0].first, "level_number");
    EXPECT_EQ(finish[3].first, "continue");
    EXPECT_TRUE(finish[2].second.IsDouble());
    const AnalyticsParams& step = analytics.Entries()[2].params;
    // The step name and the flag become two parameters of one "technical" event, with false
    // written as the integer 0.
    EXPECT_EQ(step, (AnalyticsParams{{"step_name", "02_loading"}, {"first_start", 0}}));
    EXPECT_TRUE(step[1].second.IsInt()) << "first_start is an integer, not a boolean";
}

TEST_F(AnalyticsAdapterTest, NotificationSettingIsTheServiceAnswerAsText) {
    // Refuses at Initialize and counts the calls, which shows whether the adapter really asked the
    // installed service.
    struct Refusing final : platform::NotificationService {
        bool Initialize() override {
            ++calls;
            return false;
        }
        void CancelAllScheduled() override {}
        void RegisterChannel(const platform::NotificationChannel&) override {}
        void SendNotification(const platform::LocalNotification&, const std::string&) override {}
        int calls = 0;
    };
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "refused");
        Refusing refusing;
        platform::SetNotifications(enabled ? nullptr : &refusing);
        analytics.Clear();
        adapter.InitNotification();
        ASSERT_EQ(analytics.Names(), (std::vector<std::string>{"AppOpen", "Notification"}));
        // An event logged without parameters is marked as having none.
        EXPECT_FALSE(analytics.Entries()[0].hasParams);
        EXPECT_EQ(analytics.Entries()[1].params,
                  (AnalyticsParams{{"NotificationSetting", enabled ? "True" : "False"}}));
        EXPECT_EQ(refusing.calls, enabled ? 0 : 1);
    }
}

TEST(ConsoleTest, PrintsOnlyErrorsAndPlainLinesInDevelopmentBuilds) {
    engine::LogCapture log;
    Ostrevan::Console::Print("plain");
    Ostrevan::Console::Print("bad", Ostrevan::LogType::Error);
    Ostrevan::Console::Print("careful", Ostrevan::LogType::Warning);
    Ostrevan::Console::Print("odd", Ostrevan::LogType::Exception);
    if constexpr (engine::Application::kDevelopmentBuild) {
        // Four messages go in and two come out: the warning and the exception are dropped even in
        // development builds.
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "plain"));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "bad"));
    } else {
        EXPECT_TRUE(log.Lines().empty());
    }
}

class AnalyticsJournalTest : public ::testing::Test {
protected:
    AnalyticsJournalTest() {
        std::random_device seed;
        // A random suffix keeps test runs that overlap from sharing a folder.
        dir = std::filesystem::temp_directory_path() / ("zentrik-journal-" + std::to_string(seed()));
        std::filesystem::create_directories(dir);
    }
    ~AnalyticsJournalTest() override {
        std::error_code ignored;
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the program.
        std::filesystem::remove_all(dir, ignored);
    }
    std::vector<std::string> Lines() const {
        std::ifstream in(dir / "analytics.jsonl");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::filesystem::path dir;
};

TEST_F(AnalyticsJournalTest, WritesOneLinePerEventAndFlushWithTheWorldsFrameAndGameTime) {
    engine::World world;
    auto clock = &Ostrevan::WorldAnalyticsStamp;
    {
        platform::AnalyticsJournal journal(dir.string(), clock);
        ASSERT_TRUE(journal.IsOpen());
        platform::SetAnalytics(&journal);
        Ostrevan::AnalyticsAdapter adapter;
        // Two steps of 0.25 s account for the frame 2 and time 0.5 in all three lines.
        world.Step(0.25f);
        world.Step(0.25f);
        adapter.LogEvent("AppOpen");
        adapter.LogEvent("level_start", {{"level_number", 2},
                                         {"level_name", "Level_02"},
                                         {"level_random", 0},
                                         {"try_new_gun", "none"},
                                         {"nested", AnalyticsParams{{"b", true}, {"a", 1.5}}}});
        platform::Analytics().Flush();
        // Uninstalled while the journal still exists; the end of the block then closes it before
        // the file is read.
        platform::SetAnalytics(nullptr);
    }
    // Compared character by character: "b" stays ahead of "a", so keys are not sorted, and AppOpen
    // has no "params" field at all.
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           R"({"frame":2,"time":0.5,"name":"AppOpen"})",
                           R"({"frame":2,"time":0.5,"name":"level_start","params":{"level_number":2,)"
                           R"("level_name":"Level_02","level_random":0,"try_new_gun":"none",)"
                           R"("nested":{"b":true,"a":1.5}}})",
                           R"({"frame":2,"time":0.5,"flush":true})",
                       }));

    // A later run appends.
    platform::AnalyticsJournal again(dir.string(), clock);
    again.Flush();
    // Three lines from the first journal plus one flush; opening that cleared the file would leave
    // a single line.
    EXPECT_EQ(Lines().size(), 4u);
}

TEST_F(AnalyticsJournalTest, AFolderThatCannotBeWrittenDropsTheEventsWithOneError) {
    engine::LogCapture log;
    // Two levels of the path are missing, and the journal does not create them.
    platform::AnalyticsJournal journal((dir / "missing" / "deeper").string(), nullptr);
    EXPECT_FALSE(journal.IsOpen());
    journal.LogEvent("AppOpen");
    journal.Flush();
    // The event and the flush after the failed opening add no errors of their own.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "analytics.jsonl"));
}

} // namespace
