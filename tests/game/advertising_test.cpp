/*
 * Runs the ad wrapper and the facade in front of it against a fake ad service, frame by frame, and
 * checks what players, listeners and analytics would notice. Most tests install a fresh fake,
 * build an AdRig around it, send requests through the rig's adapter, and step frames so that
 * queued service events reach the wrapper. Results are read back from three records: the rig's
 * timeline of callbacks, its analytics journal, and the calls the fake received. The fake must be
 * installed before the rig and outlive it, and saved values are shared between cases, so the big
 * table resets them for each row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/panel_id.h"
#include "game/core/saves.h"
#include "game/level/game_events.h"
#include "game/services/ad_placement.h"
#include "game/services/advertising.h"
#include "game/services/advertising_adapter.h"
#include "game/services/game_system.h"
#include "game/services/services_types.h"
#include "prefs_fixture.h"
#include "tests/game/ad_rig.h"

using Modules::Advertising::Advertising;
using Modules::Advertising::ConsentOutcome;
using Modules::Saves::Saves;
using Ostrevan::AdPlacement;
using Ostrevan::GameSystem;
using platform::AdDelivery;
using platform::AdEvent;
using platform::AdUnitKind;
using zentrik_test::AdRig;
using Strings = std::vector<std::string>;

namespace {

// Some log lines are expected in development builds alone. Their checks read "Logged(...) ||
// !kDev", which passes without looking in other builds; a check marked "in every build" has no
// such escape.
constexpr bool kDev = engine::Application::kDevelopmentBuild;

// The journal line of an offer or a start: ad type, placement, result, connection.
std::string Ad(const char* event, const char* type, const char* placement, const char* result) {
    // Compared as whole text with the rig's journal, so field order and quoting matter.
    // Started("rewarded", "Fail_Restore") gives
    // video_ads_started{ad_type:"rewarded",placement:"Fail_Restore",result:"start",connection:true}.
    return std::string(event) + "{ad_type:\"" + type + "\",placement:\"" + placement + "\",result:\"" + result +
           "\",connection:true}";
}
// The result is "success" when an ad was ready; rows with nothing to show pass "not_available",
// and then no "started" line follows.
std::string Available(const char* type, const char* placement, const char* result = "success") {
    return Ad("video_ads_available", type, placement, result);
}
std::string Started(const char* type, const char* placement) {
    return Ad("video_ads_started", type, placement, "start");
}
// A "watch" line with the level fields of a first run (no level in play).
std::string Watch(const char* type, const char* placement, const char* result) {
    return std::string("video_ads_watch{ad_type:\"") + type + "\",placement:\"" + placement + "\",result:\"" + result +
           "\",connection:true,level_number:1,level_name:\"\",level_count:0,level_random:0,level_type:\"Normal\"}";
}

// Installs a fresh stand-in whose clock is the current world's, for one case of a table.
struct FreshAds {
    // Declare it before the rig, so that the rig is destroyed first and the service outlives
    // everything that calls it.
    platform::FakeAdService ads;
    FreshAds() {
        ads.SetClock(zentrik_test::CurrentWorldAdClock());
        platform::SetAdMediation(&ads);
    }
    // Takes the pointer out of the global slot before the member it points to dies; the next case
    // installs its own.
    ~FreshAds() { platform::SetAdMediation(nullptr); }
};

class AdvertisingTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        // The base fixture goes first here and last in TearDown, so the game's objects live
        // entirely inside its set-up.
        PrefsFixture::SetUp();
        // Not through GameSystem: the holder is made by each rig, after its wrapper started.
        Ostrevan::GameSettings::SetCurrent(&settings);
    }
    void TearDown() override {
        GameSystem::ResetForTests();
        PrefsFixture::TearDown();
    }
    // A member, not a local of SetUp, because SetCurrent receives its address and the tests read
    // it afterwards.
    Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
};

// Every callback path of the wrapper under the facade, in the three ways the service may answer: what ran and
// in which order, what analytics received, and what the service was asked.
TEST_F(AdvertisingTest, EveryCallbackPathInEachDeliveryMode) {
    // One scenario: what to queue in the service, what to do, and what must come out. An empty
    // beforeInit leaves the fake to its default behaviour, and an empty check adds nothing to the
    // two comparisons.
    struct Row {
        const char* name;
        // Handed to the AdRig constructor rather than run in act, because a row such as R4 has to
        // decide the outcome of the very first load, which is asked for at start.
        std::function<void(platform::FakeAdService&)> beforeInit;
        std::function<void(AdRig&, platform::FakeAdService&)> act;
        // nullopt skips the comparison, whereas an empty list would demand that nothing ran. The
        // journal has no such choice and is compared for each row.
        std::optional<Strings> timeline;
        Strings journal;
        std::function<void(AdRig&)> check;
    };
    // Goes through the adapter, so the offer is journalled before the wrapper is asked. The
    // completion writes "CALLBACK name" to the timeline; the rows expecting "@once" after it are
    // those where the game goes on with no ad on screen and no failure event to wait for: a no-ads
    // purchase, the cooldown, an ad not ready, a show that throws.
    const auto rewarded = [](AdRig& r, const char* name, AdPlacement placement = AdPlacement::Fail_Restore) {
        r.Request([&] { r.adapter->ShowRewardedVideo(r.Completion(name), placement); });
    };
    const auto interstitial = [](AdRig& r, const char* name, AdPlacement placement = AdPlacement::WinNoThanks) {
        r.Request([&] { r.adapter->ShowInterstitial(r.Completion(name), placement); });
    };
    const auto showScript = [](AdUnitKind kind, platform::AdScript script) {
        // Captures by value because the returned function runs later, when the parameters are
        // gone. A script serves one show: in R6 the first request throws and the second plays
        // normally.
        return [kind, script](platform::FakeAdService& ads) { ads.QueueShow(kind, script); };
    };
    const auto cooled = [](AdRig& r) {
        // 31 s is just past the 30 s cooldown that starts with the wrapper. The timeline is
        // cleared afterwards, so that a row compares only what follows its own request.
        r.RunFor(31.0);
        r.timeline.clear();
    };
    // The usual acts: one rewarded request; one interstitial request once the cooldown is over.
    const auto askRewarded = [&](int frames) {
        // The frame count is copied because it is a parameter of the outer lambda and gone when
        // the row runs; the helpers may be taken by reference, as they live as long as the test.
        return [&, frames](AdRig& r, platform::FakeAdService&) {
            rewarded(r, "cb");
            r.Frames(frames);
        };
    };
    const auto askInterstitial = [&](int frames) {
        return [&, frames](AdRig& r, platform::FakeAdService&) {
            cooled(r);
            interstitial(r, "cb");
            r.Frames(frames);
        };
    };
    // The order is the rule being kept: the reward alone pays nothing, the completion waits for
    // the close, and the reload is reported after it.
    const Strings paidTail = {"reward", "hidden paid", "unavailable", "CALLBACK cb", "loaded", "available"};
    const Strings paidJournal = {Available("rewarded", "Fail_Restore"), Started("rewarded", "Fail_Restore"),
                                 Watch("rewarded", "Fail_Restore", "watched")};
    const Strings shownInterstitial = {Available("interstitial", "WinNoThanks"), Started("interstitial", "WinNoThanks"),
                                       Watch("interstitial", "WinNoThanks", "watched")};
    // A normal paid request is seven entries: the video becoming unavailable when it is taken,
    // then the six of the tail. R6 reuses the tail after its own beginning.
    Strings paid = {"unavailable"};
    paid.insert(paid.end(), paidTail.begin(), paidTail.end());

    // Rows come in pairs that differ in one event. A click turns the watch result into "clicked"
    // if the reward came (R2), but an early close stays "canceled" even after a click (R3). A
    // failed load between reward and close does not take the payment back (R7), while a reward
    // arriving after the close pays nothing (R8). A display failure writes no watch line at all
    // (R5, I4), and a repeated or late close adds neither a callback nor a journal line (R9, I6).
    const Row rows[] = {
        {"R1 paid",
         {},
         askRewarded(10),
         paid,
         paidJournal,
         [](AdRig& r) {
             // Fatal, because LastCall below needs a recorded show. An ASSERT leaves only this
             // lambda; the loop goes on to the next row.
             ASSERT_EQ(r.Calls("ShowAd rewarded"), 1);
             EXPECT_EQ(r.Calls("LoadAd rewarded"), 2) << "one at start, one after the reward";
             EXPECT_TRUE(r.Logged("RV ad is hidden") || !kDev);
             const std::string show = r.LastCall("ShowAd rewarded");
             // The placement is the last word of the recorded call, so the text after the final
             // space is compared.
             EXPECT_EQ(show.substr(show.rfind(' ') + 1), "Fail_Restore");
         }},
        {"R2 clicked",
         showScript(AdUnitKind::Rewarded,
                    {{AdEvent::Displayed}, {AdEvent::Clicked}, {AdEvent::Reward}, {AdEvent::Hidden}}),
         askRewarded(10),
         Strings{"unavailable", "clicked", "reward", "hidden paid", "unavailable", "CALLBACK cb", "loaded",
                 "available"},
         {Available("rewarded", "Fail_Restore"), Started("rewarded", "Fail_Restore"),
          Watch("rewarded", "Fail_Restore", "clicked")},
         {}},
        {"R3 closed early after a click",
         showScript(AdUnitKind::Rewarded, {{AdEvent::Displayed}, {AdEvent::Clicked}, {AdEvent::Hidden}}),
         askRewarded(10),
         Strings{"unavailable", "clicked", "hidden", "unavailable", "loaded", "available"},
         {Available("rewarded", "Fail_Restore"), Started("rewarded", "Fail_Restore"),
          Watch("rewarded", "Fail_Restore", "canceled")},
         {}},
        {"R4 not ready",
         [](auto& ads) { ads.QueueLoads(AdUnitKind::Rewarded, {{platform::AdLoad::Kind::Hang}}); },
         askRewarded(5),
         Strings{"unavailable"},
         {Available("rewarded", "Fail_Restore", "not_available")},
         [](AdRig& r) {
             // The hanging load never answers, so the request is journalled as "not_available",
             // nothing is shown, and the completion does not run: a rewarded completion means
             // payment.
             EXPECT_EQ(r.Calls("ShowAd"), 0);
             EXPECT_EQ(r.Calls("LoadAd rewarded"), 1) << "the load in flight is not asked again";
             EXPECT_TRUE(r.Logged("Rewarded video not available")) << "in every build";
         }},
        {"R5 display failed",
         showScript(AdUnitKind::Rewarded, {{AdEvent::DisplayFailed, 7}}),
         askRewarded(6),
         Strings{"unavailable", "unavailable", "loaded", "available"},
         {Available("rewarded", "Fail_Restore"), Started("rewarded", "Fail_Restore")},
         [](AdRig& r) { EXPECT_TRUE(r.Logged("RV ad failed to display") || !kDev); }},
        {"R6 show throws, the next request is its own",
         showScript(AdUnitKind::Rewarded, {{AdEvent::Throw}}),
         [&](AdRig& r, auto&) {
             rewarded(r, "thrown");
             // Four frames let the reload after the exception finish, so that the second request
             // finds a video ready.
             r.Frames(4);
             rewarded(r, "cb");
             r.Frames(10);
         },
         [&] {
             // The first three entries belong to the request that threw, and no "CALLBACK thrown"
             // is among them. The fourth opens the second request, and the tail completes it: ten
             // entries, with only "cb" paid. A completion left over from the failed show would
             // appear here.
             Strings t = {"unavailable", "loaded", "available", "unavailable"};
             t.insert(t.end(), paidTail.begin(), paidTail.end());
             return t;
         }(),
         {Available("rewarded", "Fail_Restore"), Started("rewarded", "Fail_Restore"), paidJournal[0], paidJournal[1],
          paidJournal[2]},
         {}},
        {"R7 reward, failed reload, close: paid",
         showScript(AdUnitKind::Rewarded,
                    {{AdEvent::Displayed}, {AdEvent::Reward}, {AdEvent::LoadFailed, 204}, {AdEvent::Hidden}}),
         askRewarded(10),
         paid,
         paidJournal,
         {}},
        {"R8 reward after the close: not paid",
         showScript(AdUnitKind::Rewarded, {{AdEvent::Displayed}, {AdEvent::Hidden}, {AdEvent::Reward}}),
         askRewarded(10),
         Strings{"unavailable", "hidden", "unavailable", "loaded", "available"},
         {Available("rewarded", "Fail_Restore"), Started("rewarded", "Fail_Restore"),
          Watch("rewarded", "Fail_Restore", "canceled")},
         {}},
        {"R9 a second close does nothing",
         showScript(AdUnitKind::Rewarded,
                    {{AdEvent::Displayed}, {AdEvent::Reward}, {AdEvent::Hidden}, {AdEvent::Hidden}}),
         askRewarded(10),
         paid,
         paidJournal,
         {}},
        {"R10 a request while the video plays keeps the first completion",
         {},
         [&](AdRig& r, auto&) {
             rewarded(r, "cb");
             // One frame puts the first video on screen. The second request is then turned away as
             // "not_available", and "CALLBACK second" must not appear, nor replace the first
             // completion.
             r.Frames(1);
             rewarded(r, "second");
             r.Frames(10);
         },
         paid,
         {paidJournal[0], paidJournal[1], Available("rewarded", "Fail_Restore", "not_available"), paidJournal[2]},
         {}},
        {"R11 a paid video restarts the cooldown",
         {},
         [&](AdRig& r, auto&) {
             // Switched on before the request, since the close consults it. A cooldown begun at
             // Init would end at about 1030 s on the rig's clock; an end more than five frames
             // later can only come from a restart at the close.
             r.wrapper->SetRewardedResetsInterstitial(true);
             rewarded(r, "cb");
             r.Frames(10);
         },
         paid,
         paidJournal,
         [](AdRig& r) {
             // Started at Init in frame 1; restarted at the close, frames later.
             EXPECT_GT(r.wrapper->TimeNextInterstitialAllowed(), 1000.0 + 30.0 + 5.0 * AdRig::kFrame);
         }},
        {"R12 no-ads purchase",
         {},
         [&](AdRig& r, auto&) {
             // With the purchase saved, the completion runs inside the request, unlike a missing
             // video, and no offer is journalled. The loop resets the saved value before the next
             // row.
             Saves::PurchaseNoAds().SetValue(1);
             rewarded(r, "cb");
             r.Frames(5);
         },
         Strings{"CALLBACK cb@once"},
         {},
         [](AdRig& r) { EXPECT_EQ(r.Calls("ShowAd"), 0); }},
        {"R13 a panel gone during its video is not called",
         {},
         [&](AdRig& r, auto&) {
             // The completion reads the panel through a raw pointer. LifeOf(panel) ties the call
             // to the object's life; without it the close would run the lambda on a destroyed
             // panel. The video still counts as paid and watched in the journal, only the callback
             // is left out.
             engine::GameObject* panel = r.world.CreateGameObject("RevivePanel");
             r.Request([&] {
                 r.adapter->ShowRewardedVideo([&r, panel] { r.timeline.push_back("CALLBACK " + panel->name()); },
                                              AdPlacement::Fail_Restore, "", engine::LifeOf(panel));
             });
             r.Frames(1);
             r.world.Destroy(panel);
             r.Frames(10);
         },
         Strings{"unavailable", "reward", "hidden paid", "unavailable", "loaded", "available"},
         paidJournal,
         {}},
        {"R14 straight to the wrapper: the previous offer's placement",
         {},
         [&](AdRig& r, auto&) {
             // The offer made through the adapter sets the placement that later watch lines carry.
             // The second request skips the adapter, so it has no "available" line, starts as
             // ChestRoom_Keys, and is journalled as watched under Win_CoinsX3.
             rewarded(r, "cb", AdPlacement::Win_CoinsX3);
             r.Frames(10);
             r.Request([&] { r.wrapper->ShowRewardedVideo(r.Completion("keys"), AdPlacement::ChestRoom_Keys); });
             r.Frames(10);
         },
         std::nullopt,
         {Available("rewarded", "Win_CoinsX3"), Started("rewarded", "Win_CoinsX3"),
          Watch("rewarded", "Win_CoinsX3", "watched"), Started("rewarded", "ChestRoom_Keys"),
          Watch("rewarded", "Win_CoinsX3", "watched")},
         [](AdRig& r) {
             // The timeline is not compared as a whole in this row, so the completion of the
             // direct request is counted here instead.
             EXPECT_EQ(std::count(r.timeline.begin(), r.timeline.end(), "CALLBACK keys"), 1);
             EXPECT_EQ(r.Calls("ShowAd rewarded"), 2);
         }},
        {"I1 interstitial shown",
         {},
         askInterstitial(8),
         Strings{"interstitial closed", "CALLBACK cb", "interstitial loaded"},
         shownInterstitial,
         [](AdRig& r) {
             // The clock begins at 1000 s and the request comes 31 s later, so an end beyond 1061
             // s means a full 30 s window counted from the close.
             EXPECT_GT(r.wrapper->TimeNextInterstitialAllowed(), 1000.0 + 31.0 + 30.0) << "restarted at the close";
             // One load at start and one after the close; without the second there would be no
             // interstitial for the next request.
             EXPECT_EQ(r.Calls("LoadAd interstitial"), 2);
             EXPECT_TRUE(r.Logged("InterstitialLoaded")) << "in every build";
             EXPECT_TRUE(r.Logged("Interstitial ad is hidden") || !kDev);
         }},
        {"I2 in the cooldown",
         {},
         [&](AdRig& r, auto&) {
             // Two seconds short of the 30 s window. The request is turned down before it counts
             // as an offer, hence the empty journal.
             r.RunFor(28.0);
             interstitial(r, "cb");
             r.Frames(4);
         },
         Strings{"CALLBACK cb@once", "interstitial loaded"},
         {},
         [](AdRig& r) { EXPECT_EQ(r.Calls("ShowAd"), 0); }},
        {"I3 not ready",
         [](auto& ads) { ads.QueueLoads(AdUnitKind::Interstitial, {{platform::AdLoad::Kind::Hang}}); },
         askInterstitial(4),
         Strings{"CALLBACK cb@once"},
         {Available("interstitial", "WinNoThanks", "not_available")},
         {}},
        {"I4 display failed",
         showScript(AdUnitKind::Interstitial, {{AdEvent::DisplayFailed, 7}}),
         askInterstitial(6),
         Strings{"CALLBACK cb", "interstitial loaded"},
         {Available("interstitial", "WinNoThanks"), Started("interstitial", "WinNoThanks")},
         [](AdRig& r) {
             // A failure to display must still let the game continue, so the completion runs,
             // though no "interstitial closed" comes before it.
             EXPECT_TRUE(r.Logged("InterstitialAdFailedToDisplay")) << "in every build";
             EXPECT_TRUE(r.Logged("Interstitial ad failed to display") || !kDev);
         }},
        {"I5 show throws: the game goes on once",
         showScript(AdUnitKind::Interstitial, {{AdEvent::Throw}}),
         askInterstitial(6),
         Strings{"CALLBACK cb@once", "interstitial loaded"},
         {Available("interstitial", "WinNoThanks"), Started("interstitial", "WinNoThanks")},
         {}},
        {"I6 closed twice",
         showScript(AdUnitKind::Interstitial, {{AdEvent::Displayed}, {AdEvent::Hidden}, {AdEvent::Hidden}}),
         askInterstitial(8),
         Strings{"interstitial closed", "CALLBACK cb", "interstitial loaded"},
         shownInterstitial,
         {}},
        {"I6 failed, then closed",
         showScript(AdUnitKind::Interstitial, {{AdEvent::DisplayFailed, 7}, {AdEvent::Hidden}}),
         askInterstitial(8),
         Strings{"CALLBACK cb", "interstitial loaded"},
         {Available("interstitial", "WinNoThanks"), Started("interstitial", "WinNoThanks")},
         {}},
        {"I8 clicked, and the next offer starts unclicked",
         showScript(AdUnitKind::Interstitial, {{AdEvent::Displayed}, {AdEvent::Clicked}, {AdEvent::Hidden}}),
         [&](AdRig& r, auto&) {
             cooled(r);
             interstitial(r, "first");
             r.Frames(8);
             // The first close restarted the cooldown, so another 31 s must pass. cooled() is not
             // used again because it would erase the first request's entries. The second watch
             // line says "watched", which shows that the click did not carry over.
             r.RunFor(31.0);
             interstitial(r, "second");
             r.Frames(8);
         },
         Strings{"interstitial clicked", "interstitial closed", "CALLBACK first", "interstitial loaded",
                 "interstitial closed", "CALLBACK second", "interstitial loaded"},
         {shownInterstitial[0], shownInterstitial[1], Watch("interstitial", "WinNoThanks", "clicked"),
          shownInterstitial[0], shownInterstitial[1], shownInterstitial[2]},
         {}},
    };
    // The rows hold no expectation that depends on the mode: the order of callbacks must be the
    // same whether the service answers later, inside the call, or from a thread.
    for (AdDelivery delivery : {AdDelivery::Deferred, AdDelivery::Immediate, AdDelivery::Thread}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.name << ", delivery " << static_cast<int>(delivery));
            FreshAds fresh;
            platform::FakeAdService& ads = fresh.ads;
            // Saved values outlive a rig. Without the reset, the purchase made in R12 would
            // suppress the ads of the rows after it.
            Saves::ResetForTests();
            Saves::PurchaseNoAds().SetValue(0);
            Saves::ForceRewardedAds().SetValue(0);
            {
                // The rig has its own block, so that it is gone before the service is uninstalled
                // at the end of the iteration.
                AdRig rig(ads, delivery, row.beforeInit);
                row.act(rig, ads);
                if (row.timeline) {
                    EXPECT_EQ(rig.timeline, *row.timeline);
                }
                EXPECT_EQ(rig.Journal(), row.journal);
                if (row.check) row.check(rig);
            }
        }
    }
}

} // namespace

namespace {

// The wrapper queues what the service reports and takes one entry per frame, so no two handlers
// run in the same frame and arrival order is kept.
TEST_F(AdvertisingTest, CallbacksOfOneFrameAreHandledOnePerFrameInArrivalOrderAlsoFromAThread) {
    for (AdDelivery delivery : {AdDelivery::Deferred, AdDelivery::Thread}) {
        SCOPED_TRACE(static_cast<int>(delivery));
        FreshAds fresh;
        AdRig rig(fresh.ads, delivery);
        std::vector<std::string> seen;
        const auto at = [&](const char* what) {
            // The text is copied because the handler runs after at() has returned. The frame
            // number is read when the handler runs, not when it is registered.
            return [&, what] { seen.push_back(what + std::string("@") + std::to_string(rig.world.time().frameCount)); };
        };
        rig.wrapper->OnRewardedAdClicked.AddAnonymous(at("clicked"));
        // The flag is ignored: the only change expected here is the one caused by the failed load
        // in the middle.
        rig.wrapper->RewardedVideoAvailabilityChanged.AddAnonymous([&](bool) { at("unavailable")(); });
        const long long frame = rig.world.time().frameCount;
        // Three answers of one moment: all in the queue before the next frame.
        fresh.ads.Send(AdUnitKind::Rewarded,
                       {{AdEvent::Clicked}, {AdEvent::LoadFailed, 1, 0}, {AdEvent::Clicked, 0, 0}});
        // Without this wait a threaded answer could arrive after the next frame, and the count
        // below would depend on timing.
        fresh.ads.WaitForThreads();
        rig.Frame();
        // Three were queued and this frame handled one, which leaves two.
        EXPECT_EQ(rig.wrapper->QueuedCallbacks(), 2u);
        // Two frames empty the queue; the third would reveal a surplus callback.
        rig.Frames(3);
        EXPECT_EQ(seen, (Strings{"clicked@" + std::to_string(frame + 1), "unavailable@" + std::to_string(frame + 2),
                                 "clicked@" + std::to_string(frame + 3)}));
    }
}

// Real seconds, with the game paused throughout: 7 failed loads retry at +2 ... +64, +64; requests meanwhile start
// no loads of their own; a load that succeeds starts the count again.
TEST_F(AdvertisingTest, FailedLoadsRetryOnOneChainPerUnitInRealTime) {
    FreshAds fresh;
    std::vector<platform::AdLoad> outcomes(7, {platform::AdLoad::Kind::Failed, 204});
    // The eighth load succeeds and ends the first series. The ninth, asked for after the reward,
    // fails again; the tenth is not scripted and follows the fake's default.
    outcomes.push_back({});
    outcomes.push_back({platform::AdLoad::Kind::Failed, 204});
    AdRig rig(fresh.ads, AdDelivery::Deferred,
              [&](platform::FakeAdService& ads) { ads.QueueLoads(AdUnitKind::Rewarded, outcomes); });
    // Game time stands still from here on, so a retry that waited on scaled time would never come.
    rig.world.time().timeScale = 0.0f;
    // 190 s of retries, with a player asking for a video every 5 s.
    for (int i = 0; i < 40 && rig.wrapper->RewardedRetryAttempt() > 0; ++i) {
        // Asked before time is advanced, while the retry count is still above zero, so no video
        // can be ready and the completion must not run.
        rig.adapter->ShowRewardedVideo([] { ADD_FAILURE() << "no video was ready"; }, AdPlacement::Win_CoinsX3);
        rig.RunFor(5.0, 0.05f);
    }
    ASSERT_TRUE(rig.wrapper->IsRewardedVideoAvailable());
    EXPECT_EQ(rig.wrapper->RewardedRetryAttempt(), 0);

    // The next video's reload fails: its retry waits 2 s again.
    rig.adapter->ShowRewardedVideo([] {}, AdPlacement::Win_CoinsX3);
    // Enough for the show, the reward, the failed reload and the 2 s wait for its retry.
    rig.RunFor(3.0, 0.05f);
    std::vector<double> loads;
    for (const auto& call : fresh.ads.CallsStartingWith("LoadAd rewarded")) loads.push_back(call.seconds);
    // Fatal because the ranges below depend on it: ten loads give nine waits, of which the first
    // seven are taken as retries.
    ASSERT_EQ(loads.size(), 10u) << "start, 7 retries (the 7th loads), the reward's reload, its retry";
    std::vector<long> waits;
    // Rounded to whole seconds, since a retry starts on a frame and is therefore slightly late.
    for (size_t i = 1; i < loads.size(); ++i) waits.push_back(std::lround(loads[i] - loads[i - 1]));
    const std::vector<long> retries(waits.begin(), waits.begin() + 7);
    EXPECT_EQ(retries, (std::vector<long>{2, 4, 8, 16, 32, 64, 64}));
    EXPECT_TRUE(rig.Logged("RV ad failed to load (retryAttempt) 7") || !kDev);
    // The wait before this one, from the last retry to the reload after the reward, depends on
    // when the video was watched and is not checked.
    EXPECT_EQ(waits.back(), 2);
}

// The cooldown runs on the monotonic clock, whatever the time scale; a new remote value counts from the next
// restart, and a value out of range is held to 0 .. 3600 s.
TEST_F(AdvertisingTest, TheInterstitialCooldownRunsInRealTimeAndTakesANewValueAtItsNextRestart) {
    FreshAds fresh;
    AdRig rig(fresh.ads);
    rig.world.time().timeScale = 0.0f;
    int continued = 0;
    // Counts completions, which must run whether the interstitial is shown or refused.
    const auto ask = [&] { rig.adapter->ShowInterstitial([&] { ++continued; }, AdPlacement::LeaveGame); };
    rig.RunFor(28.0);
    ask();
    EXPECT_EQ(continued, 1) << "in the cooldown the game goes on at once";
    EXPECT_EQ(rig.Calls("ShowAd"), 0);
    // 28 + 3 = 31 s, just past the 30 s window. The refused request in between must not have
    // extended it.
    rig.RunFor(3.0);
    ask();
    EXPECT_EQ(rig.Calls("ShowAd interstitial"), 1);
    // Lets the interstitial close; its completion is the second one counted, and the close starts
    // the next window.
    rig.Frames(6);
    EXPECT_EQ(continued, 2);
    // The remote configuration's new value, inside the window the close just started.
    rig.wrapper->SetInterstitialTimer(45);
    rig.RunFor(31.0);
    ask();
    EXPECT_EQ(rig.Calls("ShowAd interstitial"), 2) << "the window after the first close was still 30 s";
    rig.Frames(6);
    // 44 s is inside the new 45 s window, so the number of shows stays at 2; the 2 s added below
    // end it.
    rig.RunFor(44.0);
    ask();
    EXPECT_EQ(rig.Calls("ShowAd interstitial"), 2) << "the second close restarted it with 45 s";
    rig.RunFor(2.0);
    ask();
    EXPECT_EQ(rig.Calls("ShowAd interstitial"), 3);

    for (auto [timer, window] : {std::pair{-5, 0.0}, std::pair{100000000, 3600.0}}) {
        rig.wrapper->SetInterstitialTimer(timer);
        // Setting the value does not move a running window, so it has to be restarted before the
        // limits can be seen: -5 becomes 0 s and 100000000 becomes 3600 s. No frame runs in
        // between, which lets Now() be compared so closely.
        rig.wrapper->StartInterstitialTimer();
        EXPECT_DOUBLE_EQ(rig.wrapper->TimeNextInterstitialAllowed(), Advertising::Now() + window);
    }
}

// The service's ready report: the age flag, the debugger of development builds, both units loading, the banner
// made hidden, and the consent outcome once, kept for listeners of the hub that come late.
TEST_F(AdvertisingTest, TheReadyReportDecidesTheConsentOnceAndLateListenersStillHearIt) {
    struct Case {
        const char* name;
        std::optional<platform::ConsentDialogState> state; // nullopt: the service never answers
        bool consentGiven;
        const char* outcome; // "open", "none" or "" for nothing
    };
    // The dialog is opened in one combination only: consent applies and has not been given. An
    // unknown state counts as nothing to ask, while a service that never answers yields no
    // outcome.
    const Case cases[] = {
        {"applies, not given", platform::ConsentDialogState::Applies, false, "open"},
        {"applies, given", platform::ConsentDialogState::Applies, true, "none"},
        {"does not apply", platform::ConsentDialogState::DoesNotApply, false, "none"},
        {"unknown", platform::ConsentDialogState::Unknown, false, "none"},
        {"never ready", std::nullopt, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshAds fresh;
        // Set before the rig is built, because the report is handled during its start and the
        // outcome is decided there.
        fresh.ads.SetUserConsent(c.consentGiven);
        AdRig rig(fresh.ads, AdDelivery::Deferred, [&](platform::FakeAdService& ads) { ads.SetInitAnswer(c.state); });
        Strings early, late;
        const auto listen = [&](Strings& heard) {
            rig.hub->ListenPrivacy(
                engine::ListenerKey::Tagged(&heard), [&heard] { heard.push_back("open"); },
                [&heard] { heard.push_back("none"); });
        };
        // The early listener came before the report (the rig is ready by now: it came at once, as late does).
        listen(early);
        // If the outcome were sent again in a later frame, the early list would hold two entries
        // and fail the comparison.
        rig.Frames(3);
        listen(late);
        // Tests the first character: the empty text of the last case becomes an empty list, not a
        // list with one empty string.
        const Strings expected = *c.outcome ? Strings{c.outcome} : Strings{};
        EXPECT_EQ(early, expected);
        EXPECT_EQ(late, expected);
        EXPECT_EQ(rig.Calls("Initialize"), 1);
        if (!c.state) {
            // Loading waits for the ready report; being initialized is not enough.
            EXPECT_EQ(rig.Calls("LoadAd"), 0);
            continue;
        }
        EXPECT_EQ(rig.Calls("SetIsAgeRestrictedUser false"), 1);
        EXPECT_EQ(rig.Calls("ShowMediationDebugger"), engine::Application::kDevelopmentBuild ? 1 : 0);
        EXPECT_EQ(rig.Calls("LoadAd rewarded"), 1);
        EXPECT_EQ(rig.Calls("LoadAd interstitial"), 1);
        const auto banner = fresh.ads.CallsStartingWith("CreateBanner");
        // Fatal, so that the banner checks below do not run without a banner.
        ASSERT_EQ(banner.size(), 1u);
        EXPECT_EQ(rig.Calls("SetBannerExtraParameter"), 1);
        EXPECT_NE(fresh.ads.CallsStartingWith("SetBannerExtraParameter")[0].what.find("adaptive_banner=true"),
                  std::string::npos);
        EXPECT_NE(fresh.ads.CallsStartingWith("SetBannerBackgroundColor")[0].what.find("255,255,255,255"),
                  std::string::npos);
        EXPECT_FALSE(fresh.ads.BannerShown());
    }
}

TEST_F(AdvertisingTest, ASecondWrapperGivesWayAndLeavesTheFirstOnesHandlers) {
    FreshAds fresh;
    AdRig rig(fresh.ads);
    engine::LogCapture log;
    auto* second = rig.world.CreateGameObject("Second")->AddComponent<Advertising>();
    rig.Frames(2);
    // After these frames the pointer is only compared, not followed, because the duplicate may
    // already be gone.
    EXPECT_NE(Advertising::Instance(), second);
    EXPECT_EQ(Advertising::Instance(), rig.wrapper);
    // The first wrapper still hears the service after the duplicate went.
    int clicks = 0;
    rig.wrapper->OnRewardedAdClicked.AddAnonymous([&] { ++clicks; });
    fresh.ads.Send(AdUnitKind::Rewarded, {{AdEvent::Clicked}});
    rig.Frames(2);
    // Exactly one: zero would mean the duplicate took the first wrapper's handlers with it, two
    // that both were listening.
    EXPECT_EQ(clicks, 1);
}

TEST_F(AdvertisingTest, WithoutAWrapperTheFacadeSaysSoAndTheGameGoesOn) {
    engine::World world;
    // Drops any earlier holder, so that the adapter is created now, in a world without a wrapper.
    GameSystem::ResetForTests();
    // Must start before the adapter is fetched, as the error is logged during the statements that
    // follow.
    engine::LogCapture log;
    Ostrevan::AdvertisingAdapter& adapter = GameSystem::Instance().AdvertisingAdapter();
    UseSettings(settings);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no Advertising has started yet"));
    int continued = 0;
    adapter.ShowInterstitial([&] { ++continued; }, AdPlacement::LeaveGame);
    // No frame is stepped, so the completion has to run inside the call; the game must not wait
    // for an ad that cannot come.
    EXPECT_EQ(continued, 1);
    // Both banner calls have to return quietly without a wrapper; there is nothing further to
    // compare.
    adapter.LoadBanner();
    adapter.DestroyBanner();
    EXPECT_FALSE(adapter.IsInterstitialVideoAvailable());
}

} // namespace

namespace {

// A configured service key reaches the service and nothing else: no log line, no analytics value, no recorded call.
TEST_F(AdvertisingTest, TheServiceKeyIsGivenToTheServiceAndWrittenNowhere) {
    // Long and distinctive, so that finding it in any record cannot be a coincidence.
    const std::string key = "sk-0123456789abcdef";
    FreshAds fresh;
    engine::World world;
    engine::Registry registry;
    engine::RegisterEngineTypes(registry);
    Ostrevan::RegisterServicesTypes(registry);
    platform::RecordingAnalytics analytics;
    platform::SetAnalytics(&analytics);
    // Starts before the template is parsed, so that messages from loading the fields are searched
    // as well.
    engine::LogCapture log;
    // Built from a template instead of a rig, so the key takes the route of a configured field. A
    // timer of 0 means no cooldown that would turn away the interstitial request below.
    const nlohmann::json document = {
        {"objects",
         {{{"name", "Advertising"},
           {"components",
            {{{"type", "Advertising"},
              {"fields", {{"_appLovinKeyAndroid", key}, {"_interstitialTimer", 0}, {"_autoInitialize", true}}}}}}}}}};
    std::string error;
    auto def = engine::ParseTemplate(document, "ads", registry, engine::TreeKind::Template, error);
    ASSERT_TRUE(def) << error;
    ASSERT_TRUE(engine::Instantiate(*def, world, {}, &error)) << error;
    // One step starts the wrapper; the adapter made next looks for one that is already there.
    world.Step(AdRig::kFrame);
    GameSystem::ResetForTests();
    Ostrevan::AdvertisingAdapter& adapter = GameSystem::Instance().AdvertisingAdapter();
    UseSettings(settings);
    // Gives the service time to report ready and load, so that the two requests exercise the show
    // path too.
    for (int i = 0; i < 6; ++i) world.Step(AdRig::kFrame);
    adapter.ShowRewardedVideo([] {}, AdPlacement::Fail_Restore);
    adapter.ShowInterstitial([] {}, AdPlacement::LeaveGame);
    for (int i = 0; i < 10; ++i) world.Step(AdRig::kFrame);
    platform::SetAnalytics(nullptr);

    // The fake notes only the length of the key. This proves that the key arrived while keeping it
    // out of the call list searched below.
    EXPECT_EQ(fresh.ads.CallsStartingWith("SetSdkKey").at(0).what, "SetSdkKey length " + std::to_string(key.size()));
    // The minimum sizes keep the searches from passing over empty records.
    ASSERT_GT(log.Lines().size(), 5u);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
    ASSERT_GT(analytics.Entries().size(), 3u);
    for (const auto& entry : analytics.Entries())
        EXPECT_EQ(zentrik_test::JournalLine(entry).find(key), std::string::npos);
    for (const auto& call : fresh.ads.Calls()) EXPECT_EQ(call.what.find(key), std::string::npos) << call.what;
}

} // namespace
