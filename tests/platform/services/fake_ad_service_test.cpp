/*
 * Drives FakeAdService through loads and shows and compares what its listeners hear, and when.
 * Listen connects the rewarded callbacks to a Heard, which stamps each with the frame the test
 * last set. The delivery mode decides whether a callback comes from a later Pump, inside the call
 * itself or from another thread. The service also keeps a log of the calls made to it, which the
 * tests read by prefix.
 */
#include "platform/services/fake_ad_service.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::AdDelivery;
using platform::AdEvent;
using platform::AdUnitKind;
using platform::FakeAdService;

// Every callback the fake delivers, as "event@frame" (the frame of the latest pump).
struct Heard {
    // In Thread mode the callbacks arrive on another thread than the test's.
    std::mutex mutex;
    std::vector<std::string> lines;
    long long frame = 0;
    void Add(const std::string& what) {
        std::lock_guard lock(mutex);
        lines.push_back(what + "@" + std::to_string(frame));
    }
};

// The lambdas hold a reference to the caller's Heard, so it must exist for as long as callbacks
// can arrive.
platform::AdServiceListeners Listen(Heard& heard) {
    platform::AdServiceListeners l;
    l.rewardedLoaded = [&] { heard.Add("loaded"); };
    l.rewardedDisplayed = [&] { heard.Add("displayed"); };
    l.rewardedReward = [&] { heard.Add("reward"); };
    l.rewardedHidden = [&] { heard.Add("hidden"); };
    l.rewardedLoadFailed = [&](int code) { heard.Add("failed " + std::to_string(code)); };
    return l;
}

TEST(FakeAdServiceTest, AnswersComeInOrderInEachDeliveryMode) {
    struct Case {
        AdDelivery delivery;
        std::vector<std::string> expected;
    };
    // Deferred hands out one event per pump, so a show in frame 1 is heard over frames 2 to 4. The
    // other two modes need no pump: the load is heard at 0 and the whole show at 1.
    const Case cases[] = {
        {AdDelivery::Deferred, {"loaded@1", "displayed@2", "reward@3", "hidden@4"}},
        {AdDelivery::Immediate, {"loaded@0", "displayed@1", "reward@1", "hidden@1"}},
        {AdDelivery::Thread, {"loaded@0", "displayed@1", "reward@1", "hidden@1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.delivery));
        FakeAdService fake;
        Heard heard;
        fake.AddListeners(Listen(heard));
        fake.SetDelivery(c.delivery);
        fake.LoadAd(AdUnitKind::Rewarded, "rv");
        // Waits before the frame moves on; a late thread callback would otherwise be stamped with
        // a later frame.
        fake.WaitForThreads();
        for (long long frame = 1; frame <= 4; ++frame) {
            // Set before Pump, because callbacks made inside it read this value.
            heard.frame = frame;
            fake.Pump({frame, frame / 60.0});
            // The show comes after the first pump, since a deferred load is not ready earlier.
            if (frame == 1) {
                ASSERT_TRUE(fake.IsAdReady(AdUnitKind::Rewarded, "rv"));
                fake.ShowAd(AdUnitKind::Rewarded, "rv", "Fail_Restore");
                fake.WaitForThreads();
                EXPECT_FALSE(fake.IsAdReady(AdUnitKind::Rewarded, "rv")) << "shown: no longer ready";
            }
        }
        EXPECT_EQ(heard.lines, c.expected);
        const auto shows = fake.CallsStartingWith("ShowAd");
        ASSERT_EQ(shows.size(), 1u);
        EXPECT_EQ(shows[0].what, "ShowAd rewarded rv Fail_Restore");
        EXPECT_EQ(shows[0].frame, 1);
    }
}

TEST(FakeAdServiceTest, ScriptsQueueOutcomesAndAThrowingShowThrows) {
    FakeAdService fake;
    Heard heard;
    const int token = fake.AddListeners(Listen(heard));
    fake.SetDelivery(AdDelivery::Immediate);
    // Two outcomes for three loads: the first fails with 204, the second never answers, and the
    // third finds the queue empty and loads as usual.
    fake.QueueLoads(AdUnitKind::Rewarded, {{platform::AdLoad::Kind::Failed, 204}, {platform::AdLoad::Kind::Hang}});
    fake.LoadAd(AdUnitKind::Rewarded, "rv");
    fake.LoadAd(AdUnitKind::Rewarded, "rv");
    fake.LoadAd(AdUnitKind::Rewarded, "rv");
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"failed 204@0", "loaded@0"})) << "failed, hung, default";
    fake.QueueShow(AdUnitKind::Rewarded, {{AdEvent::Throw}});
    EXPECT_THROW(fake.ShowAd(AdUnitKind::Rewarded, "rv", std::nullopt), std::runtime_error);
    // The call is logged even though it threw, and a missing placement is written as "none".
    EXPECT_EQ(fake.CallsStartingWith("ShowAd").back().what, "ShowAd rewarded rv none");

    // The log may give the key's length, 16 here, but no part of its text.
    fake.SetSdkKey("secret-key-value");
    for (const auto& call : fake.Calls()) EXPECT_EQ(call.what.find("secret"), std::string::npos);
    EXPECT_EQ(fake.CallsStartingWith("SetSdkKey").back().what, "SetSdkKey length 16");

    // Removed listeners hear nothing more.
    fake.RemoveListeners(token);
    // Without the removal this load would succeed and add a third line.
    fake.LoadAd(AdUnitKind::Rewarded, "rv");
    EXPECT_EQ(heard.lines.size(), 2u);
}

} // namespace
