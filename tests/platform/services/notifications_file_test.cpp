// The desktop notification service: the file follows every change, and a folder it cannot write to is reported
// once while the run goes on.
#include "platform/services/notifications.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/log.h"

namespace {

// With exceptions turned off, a missing or malformed file gives a discarded value instead of a
// throw from the parser.
nlohmann::json Read(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(NotificationsFileTest, TheFileFollowsCancelChannelAndSendAndAChannelIsReplacedById) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zentrik_notifications_follow_test";
    // The folder name is fixed, so a file left by an earlier run would break the check that
    // nothing exists before the first flush.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    platform::NotificationsFile file(dir.string());
    platform::NotificationChannel channel;
    channel.id = "c";
    channel.name = "First";
    file.RegisterChannel(channel);
    // Same id with a new name: the second registration must replace the first, leaving one channel
    // called "Second".
    channel.name = "Second";
    file.RegisterChannel(channel);
    platform::LocalNotification item;
    item.title = "t";
    file.SendNotification(item, "c");
    // Nothing is written until the owner flushes: a whole series costs one write.
    EXPECT_FALSE(std::filesystem::exists(file.Path()));
    file.Flush();
    nlohmann::json json = Read(file.Path());
    ASSERT_EQ(json["channels"].size(), 1u);
    EXPECT_EQ(json["channels"][0]["name"], "Second");
    EXPECT_EQ(json["notifications"].size(), 1u);
    // Cancelling empties the notifications but leaves the channel registered.
    file.CancelAllScheduled();
    file.Flush();
    json = Read(file.Path());
    EXPECT_TRUE(json["notifications"].empty());
    EXPECT_EQ(json["channels"].size(), 1u);
    // No temporary file may stay beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(file.Path() + ".tmp"));
    std::filesystem::remove_all(dir);
}

TEST(NotificationsFileTest, AFolderThatCannotBeWrittenIsReportedOnce) {
    const std::filesystem::path blocker = std::filesystem::temp_directory_path() / "zentrik_notifications_blocker";
    std::filesystem::remove_all(blocker);
    // A plain file takes the folder's place, so nothing can be created beneath it. Unlike removed
    // permissions, this also stops a user with full rights.
    std::ofstream(blocker) << "a file where the data folder should be";
    engine::LogCapture log;
    platform::NotificationsFile file(blocker.string());
    // A change comes before each flush, so all three flushes have something to write and fail.
    file.CancelAllScheduled();
    file.Flush();
    file.RegisterChannel(platform::NotificationChannel{});
    file.Flush();
    file.SendNotification({}, "c");
    file.Flush();
    // The exact count matters: 0 would mean a silent failure, and 3 a report for every flush.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Notifications: cannot write"));
    std::filesystem::remove_all(blocker);
}

} // namespace
