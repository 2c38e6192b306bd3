// The advertisement analytics as they land: the level an interstitial was offered at, the banner step without a
// level in play, and every event checked against the catalogue of names, order and kinds; the attribution start
// and the currency logger.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/application.h"
#include "game/core/sequences.h"
#include "game/level/game_manager.h"
#include "game/services/apps_flyer_manager.h"
#include "game/services/load_banner.h"
#include "platform/services/attribution.h"
#include "prefs_fixture.h"
#include "tests/game/ad_rig.h"

using Modules::Saves::Saves;
using Ostrevan::AdPlacement;
using zentrik_test::AdRig;
using Strings = std::vector<std::string>;

namespace {

// The base fixture is set up first and torn down last, around the game's own state. The settings
// are a member because SetCurrent is handed their address, so they must stay alive for the whole
// test.
class AdAnalyticsTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        Ostrevan::GameSettings::SetCurrent(&settings);
    }
    void TearDown() override {
        // The game system is a singleton, so without the reset its services would carry over into
        // the next test.
        Ostrevan::GameSystem::ResetForTests();
        PrefsFixture::TearDown();
    }
    // The value of a parameter of the last event of that name.
    static platform::AnalyticsValue Param(const AdRig& rig, const std::string& event, const std::string& key) {
        // Searched from the newest entry back, so repeated events of one name give the latest. An
        // event of that name without the key is passed over for an older one.
        for (auto e = rig.analytics.Entries().rbegin(); e != rig.analytics.Entries().rend(); ++e) {
            if (e->name != event) continue;
            for (const auto& [k, v] : e->params)
                if (k == key) return v;
        }
        // A missing parameter fails the test here with its name; the value returned after it only
        // lets the caller go on.
        ADD_FAILURE() << "no " << key << " in " << event;
        return 0;
    }
    Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
};

// The game's values are changed between the offer and the close, so each parameter shows which
// moment it was read at. Number and name are kept from the offer; count, random and type are read
// at the close.
TEST_F(AdAnalyticsTest, AnInterstitialsWatchKeepsTheLevelNumberAndNameOfItsOffer) {
    AdRig rig(ads);
    auto* manager = rig.world.CreateGameObject("GameManager")->AddComponent<Zentrik::GameManager>();
    manager->LevelName = "Town";
    manager->LevelType = "Boss";
    manager->IsRandom = true;
    Saves::LevelComplete().SetValue(3);
    rig.RunFor(31.0);
    rig.adapter->ShowInterstitial([] {}, AdPlacement::WinNoThanks);
    // One frame with the old values, before they change below.
    rig.Frame();
    // The player's values and the level move on while the advertisement is on screen.
    Saves::LevelComplete().SetValue(4);
    Saves::LevelCount().SetValue(9);
    manager->LevelName = "Harbour";
    manager->LevelType = "Normal";
    manager->IsRandom = false;
    rig.Frames(5);
    ASSERT_EQ(rig.Journal().size(), 3u);
    // The level number is one more than the levels won. Reading it at the close would give 4 + 1 =
    // 5.
    EXPECT_EQ(Param(rig, "video_ads_watch", "level_number"), platform::AnalyticsValue(4)) << "3 won, offered at 4";
    EXPECT_EQ(Param(rig, "video_ads_watch", "level_name"), platform::AnalyticsValue("Town"));
    EXPECT_EQ(Param(rig, "video_ads_watch", "level_count"), platform::AnalyticsValue(9)) << "of now";
    EXPECT_EQ(Param(rig, "video_ads_watch", "level_random"), platform::AnalyticsValue(0)) << "of now";
    EXPECT_EQ(Param(rig, "video_ads_watch", "level_type"), platform::AnalyticsValue("Normal")) << "of now";

    // A rewarded video reports the level of its close.
    rig.adapter->ShowRewardedVideo([] {}, AdPlacement::GiftBox, "Rifle");
    rig.Frames(10);
    // Four levels are won by now, so the number is 5, and the name is the new one because nothing
    // is kept from an offer for a rewarded video.
    EXPECT_EQ(Param(rig, "video_ads_watch", "level_number"), platform::AnalyticsValue(5));
    EXPECT_EQ(Param(rig, "video_ads_watch", "level_name"), platform::AnalyticsValue("Harbour"));
}

// A step that notes that it ran.
class Reached final : public Ostrevan::ISequence {
public:
    explicit Reached(bool* reached) : _reached(reached) {}
    engine::Routine Do(engine::Behaviour&) override {
        *_reached = true;
        // The co_return makes Do a coroutine, which is what the Routine return type calls for,
        // even though it never waits.
        co_return;
    }
    const char* Kind() const override { return "Reached"; }

private:
    // Not owned: it points at a local of the test, which must outlive the steps.
    bool* _reached;
};

TEST_F(AdAnalyticsTest, TheBannerStepWithoutAGameManagerReportsAndTheStepListGoesOn) {
    AdRig rig(ads);
    // The test means nothing if a manager is left over from an earlier one, so this is checked
    // first.
    ASSERT_EQ(Zentrik::GameManager::Instance(), nullptr);
    bool reached = false;
    engine::GameObject* object = rig.world.CreateGameObject("Loading steps");
    // The object is inactive while the list is put together, so the sequence starts only once
    // SetSequences has given it its steps.
    object->SetActive(false);
    std::vector<std::unique_ptr<Ostrevan::ISequence>> steps;
    steps.push_back(std::make_unique<Ostrevan::LoadBanner>());
    steps.push_back(std::make_unique<Reached>(&reached));
    object->AddComponent<Ostrevan::BaseSequence>()->SetSequences(std::move(steps));
    object->SetActive(true);
    rig.Frames(3);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(ads.BannerShown());
    // Without a manager there is no level name to report, and the parameter is sent empty instead
    // of being left out.
    EXPECT_EQ(Param(rig, "video_ads_watch", "level_name"), platform::AnalyticsValue(""));
    EXPECT_EQ(Param(rig, "video_ads_watch", "placement"), platform::AnalyticsValue("GameStart"));
}

// Every event the advertising and the two game builders send, against the catalogue: the parameters' names in
// order and their kinds (i int, b boolean, s text, m map).
TEST_F(AdAnalyticsTest, EveryLandedEventMatchesTheCatalogue) {
    const std::vector<std::pair<std::string, char>> ad = {
        {"ad_type", 's'}, {"placement", 's'}, {"result", 's'}, {"connection", 'b'}};
    // The watch event is the common four parameters followed by five about the level. The order
    // matters, since entries are compared position by position.
    std::vector<std::pair<std::string, char>> watch = ad;
    for (auto field : std::vector<std::pair<std::string, char>>{{"level_number", 'i'},
                                                                {"level_name", 's'},
                                                                {"level_count", 'i'},
                                                                {"level_random", 'i'},
                                                                {"level_type", 's'}})
        watch.push_back(field);
    const std::map<std::string, std::vector<std::pair<std::string, char>>> catalogue = {
        {"video_ads_available", ad},
        {"video_ads_started", ad},
        {"video_ads_watch", watch},
        {"All Guns Received", {{"current level number", 'i'}}},
        {"Location Complete", {{"Harbour Complete", 'm'}}},
    };
    // Allowed texts for the parameters that have a fixed set. A key that is not listed here, such
    // as placement, may hold any text.
    const std::map<std::string, Strings> values = {
        {"ad_type", {"rewarded", "interstitial", "banner"}},
        {"result", {"success", "not_available", "start", "fail", "canceled", "clicked", "watched"}},
        {"level_type", {"Normal", "Bonus", "Boss"}},
    };
    AdRig rig(ads);
    rig.adapter->ShowRewardedVideo([] {}, AdPlacement::TruGunBuy, "Rifle");
    rig.Frames(10);
    // The interstitial is asked for only after this wait, as in the first test.
    rig.RunFor(31.0);
    rig.adapter->ShowInterstitial([] {}, AdPlacement::Meta_close);
    rig.Frames(8);
    rig.adapter->ShowBanner(Ostrevan::PanelId::WinScrennBonus);
    Ostrevan::AnalyticsAdapter& analytics = Ostrevan::GameSystem::Instance().AnalyticsAdapter();
    analytics.LogEventGuns();
    analytics.LogEventLocationComplete("Harbour");

    // The loop below checks only what was logged, so the count is what catches an event that was
    // never sent.
    ASSERT_EQ(rig.analytics.Entries().size(), 9u);
    for (const auto& entry : rig.analytics.Entries()) {
        // Adds the event to any failure message inside the loop, which otherwise would not tell
        // the entries apart.
        SCOPED_TRACE(zentrik_test::JournalLine(entry));
        const auto found = catalogue.find(entry.name);
        // An ASSERT and not an EXPECT, because the iterator is dereferenced on the next line. The
        // size check after it likewise guards the indexing.
        ASSERT_NE(found, catalogue.end()) << "not in the catalogue";
        ASSERT_EQ(entry.params.size(), found->second.size());
        for (size_t i = 0; i < entry.params.size(); ++i) {
            const auto& [key, value] = entry.params[i];
            EXPECT_EQ(key, found->second[i].first);
            // Anything that is none of the four kinds becomes 'd', which the catalogue does not
            // use, so it fails the comparison.
            const char kind = value.IsInt()      ? 'i'
                              : value.IsBool()   ? 'b'
                              : value.IsString() ? 's'
                              : value.IsMap()    ? 'm'
                                                 : 'd';
            EXPECT_EQ(kind, found->second[i].second) << key;
            if (const auto allowed = values.find(key); allowed != values.end()) {
                EXPECT_NE(std::find(allowed->second.begin(), allowed->second.end(), value.AsString()),
                          allowed->second.end())
                    << key << " = " << value.AsString();
            }
        }
    }
    // The loop only saw that this parameter is a map; its content is checked here.
    const auto& location = rig.analytics.Entries().back().params[0].second.AsMap();
    EXPECT_EQ(location, (platform::AnalyticsParams{{"current level number", 1}}));
}

} // namespace

namespace {

TEST_F(AdAnalyticsTest, AttributionStartsTwoSecondsAfterTheFirstSceneAndAgainOnATrackingAnswer) {
    platform::RecordingAttribution attribution;
    // The service is reached through a global pointer to this local object, so it is cleared below
    // before the object goes away.
    platform::SetAttribution(&attribution);
    engine::World world;
    engine::LogCapture log;
    auto* manager = world.CreateGameObject("AppsFlyerManager")->AddComponent<Ostrevan::AppsFlyerManager>();
    manager->gameObject()->AddComponent<Ostrevan::LogEvents>();
    const auto runFor = [&](double seconds) {
        // Adding 0.5 rounds to the nearest frame, since 1.9 * 60 may come out just under 114 and
        // lose one when cut. The two runs make 114 + 12 = 126 frames, or 2.1 seconds.
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) world.Step(1.0f / 60.0f);
    };
    runFor(1.9);
    EXPECT_TRUE(attribution.Entries().empty());
    runFor(0.2);
    ASSERT_EQ(attribution.Entries().size(), 1u);
    EXPECT_EQ(attribution.Entries()[0].name, "Start");
    engine::Transform* child = manager->transform()->Find("AppsFlyer");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->localPosition(), engine::Vector3(0.0f));

    // An undecided answer must not start attribution while a denial must. With the start from
    // above that makes two entries; a third would mean that the undecided answer counted as well.
    manager->ConsentViewDidEvent(Ostrevan::TrackingStatus::NotDetermined);
    manager->ConsentViewDidEvent(Ostrevan::TrackingStatus::Denied);
    // Long enough to cover the same two second delay again.
    runFor(2.1);
    EXPECT_EQ(attribution.Entries().size(), 2u) << "a denied or authorised answer starts it again; others do not";
    platform::SetAttribution(nullptr);

    Saves::SoftCurrency().SetValue(120);
    // Compares two booleans, so the line must be present in a development build and absent from
    // any other.
    EXPECT_EQ(log.Contains(engine::LogLevel::Info, "SoftCurrency added: 120 total: 120"),
              engine::Application::kDevelopmentBuild);
}

} // namespace
