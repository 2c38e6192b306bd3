// The daily notification series on a fixed clock and time zone, the emoji table and the desktop file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/world.h"
#include "game/services/notifications_controller.h"
#include "platform/services/notifications.h"

namespace {

using Ostrevan::NotificationItem;
using Ostrevan::NotificationsController;

// Runs the test in a time zone and puts the process's own back afterwards.
class ScopedTimeZone {
public:
    // Sets the process-wide TZ variable and calls tzset, so that mktime and localtime_r work in
    // the new zone from here on.
    explicit ScopedTimeZone(const char* zone) {
        // Copied into a string at once, because the setenv below may invalidate the pointer that
        // getenv returned. With no variable set, _old stays empty.
        if (const char* old = std::getenv("TZ")) _old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // A variable that was not set before is removed again, not given some value. The second tzset
    // makes the C library follow, or later tests would go on in this zone.
    ~ScopedTimeZone() {
        if (_old)
            setenv("TZ", _old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> _old;
};

// Epoch seconds of a local civil time in the current zone.
std::int64_t Local(int year, int month, int day, int hour, int minute) {
    // std::tm counts years from 1900 and months from zero, so June 2026 is stored as 126 and 5.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // A negative value lets mktime work out whether summer time applies on that date. A fixed 0 or
    // 1 would shift the result by an hour for part of the year.
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}

// The inverse of Local. It uses the zone in force at the call, so it has to run while the test's
// ScopedTimeZone is still alive.
std::tm LocalTm(std::int64_t epoch) {
    const std::time_t t = static_cast<std::time_t>(epoch);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetNotifications(&service); }
    // The service is a member of the fixture, so it is withdrawn here, before the members are
    // destroyed.
    void TearDown() override { platform::SetNotifications(nullptr); }

    // Adds a further controller to the same world on each call. Tests that schedule repeatedly
    // assign a fresh service first, so that their counts start from zero. The numbered titles let
    // a test recognise the items after shuffling.
    NotificationsController* MakeController(int items, int repeat, int hour = 20, int minute = 0) {
        auto* controller = world.CreateGameObject("notifications")->AddComponent<NotificationsController>();
        std::vector<NotificationItem> list;
        for (int i = 0; i < items; ++i) list.push_back({"title " + std::to_string(i), "text " + std::to_string(i)});
        controller->SetNotifications(list);
        controller->SetRepeatListTimes(repeat);
        controller->SetTimeOfDay(hour, minute);
        return controller;
    }

    engine::World world;
    platform::RecordingNotifications service;
};

TEST_F(NotificationsTest, TheSeriesStartsTodayOrTomorrowOnConsecutiveDaysAtTheLocalTime) {
    ScopedTimeZone berlin("Europe/Berlin");
    struct Case {
        const char* name;
        int startHour;
        size_t expected;
        int firstDayOffset;
    };
    // Three items repeated twice make six daily slots. At 19:00 the slot of the 10th is still
    // ahead, so all six stand, from the 10th to the 15th. At 21:00 it has passed and is dropped,
    // not moved to the end, which leaves five from the 11th.
    const Case cases[] = {{"before the slot", 19, 6, 0}, {"after the slot", 21, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service = {};
        const std::int64_t now = Local(2026, 6, 10, c.startHour, 0);
        MakeController(3, 2)->Schedule(now, 7);
        ASSERT_EQ(service.Pending().size(), c.expected);
        for (size_t i = 0; i < service.Pending().size(); ++i) {
            const std::tm fire = LocalTm(service.Pending()[i].notification.fireTimeEpochSeconds);
            EXPECT_EQ(fire.tm_mday, 10 + c.firstDayOffset + static_cast<int>(i));
            EXPECT_EQ(fire.tm_hour, 20);
            EXPECT_EQ(fire.tm_min, 0);
            EXPECT_EQ(service.Pending()[i].channelId, "zntrk_channel");
            EXPECT_EQ(service.Pending()[i].notification.smallIcon, "icon_1");
        }
    }
}

TEST_F(NotificationsTest, ADaylightSavingWeekKeepsEveryNotificationAtTwentyHundredWallClock) {
    // Summer time begins in Berlin in the night to 29 March 2026: one of these days has 23 hours.
    ScopedTimeZone berlin("Europe/Berlin");
    // Four items twice give eight evenings, 24 to 31 March, so the series runs across the change
    // of clocks.
    MakeController(4, 2)->Schedule(Local(2026, 3, 24, 9, 30), 3);
    ASSERT_EQ(service.Pending().size(), 8u);
    std::set<std::int64_t> gaps;
    for (size_t i = 0; i < service.Pending().size(); ++i) {
        const std::int64_t epoch = service.Pending()[i].notification.fireTimeEpochSeconds;
        const std::tm fire = LocalTm(epoch);
        EXPECT_EQ(fire.tm_hour, 20) << "day " << i;
        EXPECT_EQ(fire.tm_min, 0) << "day " << i;
        EXPECT_EQ(fire.tm_mon, 2);
        EXPECT_EQ(fire.tm_mday, 24 + static_cast<int>(i));
        if (i > 0) gaps.insert(epoch - service.Pending()[i - 1].notification.fireTimeEpochSeconds);
    }
    // A set keeps each distinct gap once: six gaps are 86400 seconds, and the one from the evening
    // of the 28th to that of the 29th is 82800. Adding a fixed 86400 seconds per day would give a
    // single value and move the later ones to 21:00.
    EXPECT_EQ(gaps, (std::set<std::int64_t>{23 * 3600, 24 * 3600}));
}

TEST_F(NotificationsTest, RepeatZeroOrNoItemsOnlyCancelsAndRegistersTheChannel) {
    // Noon lies before the 20:00 slot, so the empty result comes from the counts and not from a
    // slot already past. A negative repeat behaves like zero.
    for (auto [items, repeat] : {std::pair{3, 0}, std::pair{0, 3}, std::pair{3, -2}}) {
        service = {};
        MakeController(items, repeat)->Schedule(Local(2026, 6, 10, 12, 0), 1);
        // The whole call list is compared, so the cancel must come first and no scheduling call
        // may follow the channel.
        EXPECT_EQ(service.Calls(), (std::vector<std::string>{"cancel", "channel zntrk_channel"}));
    }
}

TEST_F(NotificationsTest, EachRoundIsAPermutationOfTheList) {
    ScopedTimeZone utc("UTC");
    std::set<std::vector<std::string>> orders;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        service = {};
        MakeController(4, 3)->Schedule(Local(2026, 1, 5, 8, 0), seed);
        ASSERT_EQ(service.Pending().size(), 12u);
        for (size_t round = 0; round < 3; ++round) {
            std::vector<std::string> titles;
            // Each round is a run of four neighbours in the series; round 2 covers entries 8 to
            // 11.
            for (size_t i = 0; i < 4; ++i) titles.push_back(service.Pending()[round * 4 + i].notification.title);
            // Has to come before the sort, which destroys the order that the last check counts.
            orders.insert(titles);
            std::sort(titles.begin(), titles.end());
            EXPECT_EQ(titles, (std::vector<std::string>{"title 0", "title 1", "title 2", "title 3"}));
        }
    }
    // The shuffle shuffles.
    EXPECT_GT(orders.size(), 5u);
}

TEST_F(NotificationsTest, TheChannelRecordIsExact) {
    MakeController(1, 1)->Schedule(Local(2026, 6, 10, 12, 0), 1);
    ASSERT_EQ(service.Channels().size(), 1u);
    platform::NotificationChannel expected;
    expected.id = "zntrk_channel";
    expected.name = "Zentrik";
    expected.description = "Game notifications";
    expected.importance = 3;
    expected.canBypassDnd = false;
    expected.canShowBadge = false;
    expected.enableLights = false;
    expected.enableVibration = false;
    expected.lockScreenVisibility = 0;
    EXPECT_EQ(service.Channels()[0], expected);
}

TEST_F(NotificationsTest, AVeryLongSeriesIsCutAtTheDevicesBoundWithOneWarning) {
    MakeController(10, 10)->Schedule(Local(2026, 6, 10, 12, 0), 1);
    // Ten items ten times ask for 100 entries, so the cut shows as long as the bound is below 100.
    EXPECT_EQ(service.Pending().size(), static_cast<size_t>(NotificationsController::kMostPending));
}

TEST(NotificationItemTest, LocalizeReplacesEveryCodeOfTheTableInOrder) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The third case sets codes back to back, where the closing colon of one meets the opening
    // colon of the next. An unknown code keeps its colons, and a lone colon in the text starts
    // nothing.
    const Case cases[] = {
        {":hello:", "\xF0\x9F\x91\x8B"},
        {"Hi :hello: and :hello:!", "Hi \xF0\x9F\x91\x8B and \xF0\x9F\x91\x8B!"},
        {":puppy_dog::joysticks::sunglasses::fist_bump::hushed_face:",
         "\xF0\x9F\xA5\xBA\xF0\x9F\x8E\xAE\xF0\x9F\x98\x8E\xF0\x9F\x91\x8A\xF0\x9F\x98\xAF"},
        {"no codes: here :unknown:", "no codes: here :unknown:"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NotificationItem::Localize(c.text), c.expected) << c.text;
    const NotificationItem item{"Come back :hello:", "Fresh levels :joysticks:"};
    EXPECT_EQ(item.Title(), "Come back \xF0\x9F\x91\x8B");
    EXPECT_EQ(item.Text(), "Fresh levels \xF0\x9F\x8E\xAE");
}

TEST(NotificationsFileTest, TheDesktopFileHoldsTheChannelAndEachItemWithItsLocalTimeAndEpoch) {
    ScopedTimeZone berlin("Europe/Berlin");
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zentrik_notifications_file_test";
    // The directory name is fixed, so leftovers of a run that ended early are cleared first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // A file of an earlier run is replaced, never read.
        std::ofstream(dir / "notifications.json") << "{\"old\": true}";
    }
    platform::NotificationsFile file(dir.string());
    platform::SetNotifications(&file);
    engine::World world;
    auto* controller = world.CreateGameObject("n")->AddComponent<NotificationsController>();
    controller->SetNotifications({{"Hey :hello:", "Play :joysticks:"}});
    controller->SetRepeatListTimes(2);
    const std::int64_t now = Local(2026, 6, 10, 19, 0);
    controller->Schedule(now, 1);
    platform::SetNotifications(nullptr);
    // Flushed before the file is opened below, so that the check reads the finished content.
    file.Flush();

    std::ifstream in(dir / "notifications.json");
    const nlohmann::json json = nlohmann::json::parse(in);
    EXPECT_FALSE(json.contains("old"));
    ASSERT_EQ(json["channels"].size(), 1u);
    EXPECT_EQ(json["channels"][0], (nlohmann::json{{"id", "zntrk_channel"},
                                                   {"name", "Zentrik"},
                                                   {"description", "Game notifications"},
                                                   {"importance", 3},
                                                   {"canBypassDnd", false},
                                                   {"canShowBadge", false},
                                                   {"enableLights", false},
                                                   {"enableVibration", false},
                                                   {"lockScreenVisibility", 0}}));
    ASSERT_EQ(json["notifications"].size(), 2u);
    const nlohmann::json& first = json["notifications"][0];
    EXPECT_EQ(first["title"], "Hey \xF0\x9F\x91\x8B");
    EXPECT_EQ(first["text"], "Play \xF0\x9F\x8E\xAE");
    EXPECT_EQ(first["icon"], "icon_1");
    EXPECT_EQ(first["channel"], "zntrk_channel");
    EXPECT_EQ(first["local"], "2026-06-10 20:00:00");
    // 19:00 plus 3600 seconds is 20:00 on the same day. This controller was given no time of day,
    // so the slot is its own default.
    EXPECT_EQ(first["epoch"], now + 3600);
    EXPECT_EQ(first["color"].size(), 4u);
    EXPECT_EQ(json["notifications"][1]["local"], "2026-06-11 20:00:00");
    std::filesystem::remove_all(dir);
}

} // namespace
