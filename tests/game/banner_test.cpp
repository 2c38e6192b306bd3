// The house banner and the banner area around the mediated banner: when the house banner goes (the banner loaded
// before or after it was requested, from a thread, or never), its links, a bad list, and the area's switches; and
// the ad stand-in as a person meets it on the same top canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/runtime/application.h"
#include "engine/ui/ui.h"
#include "game/core/safe_area_offset.h"
#include "game/level/banner_controller.h"
#include "game/services/ad_stand_in_view.h"
#include "game/services/banner_status.h"
#include "game/services/services_types.h"
#include "platform/net/http_get.h"
#include "platform/services/browser.h"
#include "prefs_fixture.h"
#include "tests/game/ad_rig.h"

using Modules::Saves::Saves;
using zentrik_test::AdRig;

namespace {

// Shared set-up for the tests of both banners. The settings, the registry and the recording
// browser are members because the game and the platform layer are handed their addresses, so they
// have to live through the whole test.
class BannerTest : public zentrik_test::PrefsFixture {
protected:
    // The base fixture comes first and the browser last. The three Register calls teach the
    // registry the component types that the templates below name, such as "Button" and
    // "BannerController"; ParseTemplate gets this registry.
    void SetUp() override {
        PrefsFixture::SetUp();
        Ostrevan::GameSettings::SetCurrent(&settings);
        engine::RegisterEngineTypes(registry);
        Ostrevan::RegisterServicesTypes(registry);
        Ostrevan::RegisterBannerControllerTypes(registry);
        platform::SetBrowser(&browser);
    }
    void TearDown() override {
        // The platform still holds the address of the browser member, which dies with the fixture,
        // so it is cleared first. The base class is torn down last, the reverse of SetUp.
        platform::SetBrowser(nullptr);
        Ostrevan::GameSystem::ResetForTests();
        PrefsFixture::TearDown();
    }
    // A house banner with two pictures that link to the address, or with none.
    engine::GameObject* MakeHouseBanner(engine::World& world, const char* link, bool empty = false) {
        nlohmann::json banners = nlohmann::json::array();
        if (!empty) {
            banners.push_back({{"pictureObject", {{"ref", "a"}}}, {"urlAndroid", link}, {"Name", "A"}});
            banners.push_back({{"pictureObject", {{"ref", "b"}}}, {"urlAndroid", link}, {"Name", "B"}});
        }
        // The refs are resolved inside this one tree: "a" and "b" are the two child pictures, and
        // _rt points back at the object that carries the controller. The height of 84 is the base
        // that the safe-area test adds to.
        const nlohmann::json document = {
            {"objects",
             {{{"id", "area"},
               {"name", "HouseBanner"},
               {"components",
                {{{"type", "Button"}},
                 {{"type", "RectTransform"}, {"fields", {{"sizeDelta", {0, 84}}}}},
                 {{"type", "BannerController"}, {"fields", {{"_banners", banners}, {"_rt", {{"ref", "area"}}}}}}}},
               {"children", {{{"id", "a"}, {"name", "PictureA"}}, {{"id", "b"}, {"name", "PictureB"}}}}}}}};
        std::string error;
        // EXPECT is used because ASSERT needs a function returning void. After a failed parse the
        // helper returns null, and the callers use the result unchecked, so such a test stops at
        // its first use of the banner.
        auto def = engine::ParseTemplate(document, "house banner", registry, engine::TreeKind::Template, error);
        EXPECT_TRUE(def) << error;
        return def ? engine::Instantiate(*def, world, {}, &error) : nullptr;
    }
    // Counts the pictures by their own active flag, so a picture still counts if only its parent
    // is switched off. Both children must exist, since the result of Find is not checked.
    static int PicturesShown(engine::GameObject* banner) {
        int shown = 0;
        for (const char* name : {"PictureA", "PictureB"})
            if (banner->transform()->Find(name)->gameObject()->activeSelf()) ++shown;
        return shown;
    }

    Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
    engine::Registry registry;
    platform::RecordingBrowser browser;
};

TEST_F(BannerTest, TheHouseBannerStaysUntilTheMediatedBannerHasLoaded) {
    struct Case {
        const char* name;
        platform::BannerLoad load;
        platform::AdDelivery delivery;
        bool loadsLater; // the test sends the load after the request
        bool goes;
    };
    // The load mode says whether the banner is there when the rig creates it; the delivery says
    // how a later load arrives. Only the last row gets no load at all, so it is the only one whose
    // house banner must stay.
    const Case cases[] = {
        {"loaded before the request", platform::BannerLoad::AtCreate, platform::AdDelivery::Deferred, false, true},
        {"loaded after the request", platform::BannerLoad::Never, platform::AdDelivery::Deferred, true, true},
        {"loaded after, from a thread", platform::BannerLoad::Never, platform::AdDelivery::Thread, true, true},
        {"never loaded", platform::BannerLoad::Never, platform::AdDelivery::Deferred, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loaded flag is read through a static call and would outlive a case: without the
        // reset, the "never loaded" row could see the load of the row before it.
        Ostrevan::BannerStatus::ResetForTests();
        // Each case has its own service, declared outside the inner block. The rig, which refers
        // to it, therefore ends first, then the mediation pointer is cleared, and only then does
        // the service go.
        platform::FakeAdService fakeAds;
        fakeAds.SetClock(zentrik_test::CurrentWorldAdClock());
        platform::SetAdMediation(&fakeAds);
        {
            // The lambda gives the service the load mode of this case. The next check needs it in
            // force by the time the rig stands: with AtCreate the flag is already true there,
            // before any request.
            AdRig rig(fakeAds, c.delivery, [&](platform::FakeAdService& a) { a.SetBannerLoad(c.load); });
            EXPECT_EQ(Ostrevan::BannerStatus::AdBannerLoaded(), c.load == platform::BannerLoad::AtCreate);
            engine::GameObject* banner = MakeHouseBanner(rig.world, "https://example.com/b");
            rig.Frames(3);
            EXPECT_EQ(PicturesShown(banner), 1);
            // This is the request for the mediated banner. A load alone must not remove the house
            // banner: in the first row the flag is already true, and yet one picture was still
            // showing after three frames.
            rig.hub->OnBannerLoad.Invoke();
            if (c.loadsLater) {
                EXPECT_EQ(PicturesShown(banner), 1) << "requested, not loaded yet";
                fakeAds.SendBannerLoaded();
                // Waiting makes the check below certain: the thread has finished and the flag is
                // still false, so the load is held until a frame runs on the main thread.
                fakeAds.WaitForThreads();
                EXPECT_FALSE(Ostrevan::BannerStatus::AdBannerLoaded()) << "handed over on the main thread only";
            }
            // Two frames are enough for the load to be handed over and the house banner to go.
            // Where it must stay, 100 frames leave time for a wrong, late removal to show up.
            rig.Frames(c.goes ? 2 : 100);
            EXPECT_EQ(PicturesShown(banner), c.goes ? 0 : 1);
            // The button has to follow the pictures, or an area that shows nothing would still
            // take clicks.
            EXPECT_EQ(banner->GetComponent<engine::Button>()->interactable, !c.goes);
        }
        platform::SetAdMediation(nullptr);
    }
}

TEST_F(BannerTest, TheAreaRisesOverTheUnsafeBottomStripTwoFramesAfterTheStart) {
    AdRig rig(ads);
    // Set before the banner is made, so the area finds the strip height when it starts. The value
    // is static and is reset at the end of the test, so that other tests do not inherit it.
    SafeAreaOffset::BottomUnsafeHeight = 30.0f;
    engine::GameObject* banner = MakeHouseBanner(rig.world, "https://example.com/b");
    auto* rect = banner->GetComponent<engine::RectTransform>();
    rig.Frames(2);
    EXPECT_EQ(rect->sizeDelta.y, 84.0f) << "not before the two frames";
    rig.Frame();
    // 84 + 30 = 114. Growth by 30 around a centred pivot would push the bottom edge down by 15,
    // and the shift of 15 up cancels that.
    EXPECT_EQ(rect->sizeDelta.y, 114.0f);
    EXPECT_EQ(rect->anchoredPosition.y, 15.0f) << "the bottom edge stays where it was";
    SafeAreaOffset::ResetForTests();
}

TEST_F(BannerTest, AClickOpensOnlyAnHttpsLinkAndAnEmptyListIsAContentError) {
    AdRig rig(ads);
    for (const char* link : {"https://example.com/b", "javascript:alert(1)"}) {
        SCOPED_TRACE(link);
        // A fresh capture for each link, so a warning found below belongs to this link.
        engine::LogCapture log;
        engine::GameObject* banner = MakeHouseBanner(rig.world, link);
        rig.Frames(2);
        // The browser keeps its record over both rounds, so the check compares with the count
        // before the click: the second round starts at 1, not 0.
        const size_t before = browser.Opened().size();
        banner->GetComponent<engine::Button>()->Click();
        // rfind with position 0 matches only at the start of the string, which makes it a prefix
        // test.
        if (std::string(link).rfind("https", 0) == 0) {
            // ASSERT, because back() on an empty list is undefined.
            ASSERT_EQ(browser.Opened().size(), before + 1);
            EXPECT_EQ(browser.Opened().back(), link);
        } else {
            EXPECT_EQ(browser.Opened().size(), before) << "nothing opened";
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not one with 'javascript:'"));
        }
        rig.world.Destroy(banner);
        rig.Frame();
    }
    EXPECT_FALSE(platform::OpenUrl("file:///etc/passwd"));

    engine::LogCapture log;
    // With the empty flag set, the link is not used and _banners is an empty array. The controller
    // must then report -1, and both the request and the click below must pass without a picture to
    // work on.
    engine::GameObject* empty = MakeHouseBanner(rig.world, "", true);
    rig.Frames(2);
    EXPECT_EQ(empty->GetComponent<Ostrevan::BannerController>()->BannedId(), -1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'HouseBanner(Clone)': _banners is empty"));
    rig.hub->OnBannerLoad.Invoke();
    const size_t opened = browser.Opened().size();
    empty->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(browser.Opened().size(), opened);
}

TEST_F(BannerTest, TheBannerAreaFollowsTheForceSwitchAndGoesForABuyer) {
    AdRig rig(ads);
    const nlohmann::json document = {
        {"objects",
         {{{"name", "BannerArea"},
           {"components",
            {{{"type", "BannerLoader"},
              {"fields", {{"_banner", {{"ref", "strip"}}}, {"_bannerBackgroundWhite", {{"ref", "white"}}}}}}}},
           {"children", {{{"id", "strip"}, {"name", "Strip"}}, {{"id", "white"}, {"name", "White"}}}}}}}};
    std::string error;
    auto def = engine::ParseTemplate(document, "banner area", registry, engine::TreeKind::Template, error);
    ASSERT_TRUE(def) << error;
    engine::GameObject* area = engine::Instantiate(*def, rig.world, {}, &error);
    // One frame lets the area start before its switches are tried. No frame runs between the
    // SetValue calls and their checks below, so the area has to react inside SetValue.
    rig.Frame();
    engine::GameObject* strip = area->transform()->Find("Strip")->gameObject();
    EXPECT_TRUE(strip->activeSelf());
    Saves::ForceRewardedAds().SetValue(1);
    // The expected value depends on the build: in a development build the switch hides the strip,
    // in any other build the strip stays on.
    EXPECT_EQ(strip->activeSelf(), !engine::Application::kDevelopmentBuild);
    Saves::ForceRewardedAds().SetValue(0);
    EXPECT_TRUE(strip->activeSelf());
    Saves::PurchaseNoAds().SetValue(1);
    // A purchase switches off the whole area, not just the strip, and the mediated banner is told
    // to hide exactly once.
    EXPECT_FALSE(area->activeSelf());
    EXPECT_EQ(rig.Calls("HideBanner"), 1);
}

} // namespace

namespace {

// The shipped first scene: two house banners with https links, and the wrapper with no service key in the repo.
TEST(BannerContentTest, TheFirstSceneShipsTwoHouseBannersAndNoServiceKey) {
    const nlohmann::json scene =
        nlohmann::json::parse(std::ifstream(std::string(ZENTRIK_ASSETS_DIR) + "/scenes/Loading.json"));
    std::vector<nlohmann::json> found;
    // A std::function, because the lambda calls itself for the children. The defaults given to
    // value() let objects without components or children pass.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& object) {
        for (const auto& c : object.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "BannerController" || c.value("type", "") == "Advertising") found.push_back(c);
        for (const auto& child : object.value("children", nlohmann::json::array())) walk(child);
    };
    for (const auto& object : scene["objects"]) walk(object);
    // This counts the components of both types together. The house banners are the entries of
    // _banners, counted in the loop below.
    ASSERT_EQ(found.size(), 2u);
    for (const auto& c : found) {
        const nlohmann::json& fields = c["fields"];
        if (c["type"] == "BannerController") {
            ASSERT_EQ(fields["_banners"].size(), 2u);
            for (const auto& banner : fields["_banners"]) {
                EXPECT_TRUE(platform::IsHttpUrl(banner["urlAndroid"].get<std::string>()));
                // Stricter than the check above it: the link must begin with https.
                EXPECT_EQ(banner["urlAndroid"].get<std::string>().rfind("https://", 0), 0u);
            }
        } else {
            EXPECT_EQ(fields["_appLovinKeyAndroid"], "");
            EXPECT_EQ(fields["_appLovinKeyIos"], "");
            EXPECT_EQ(fields["_interstitialTimer"], 30);
            for (const char* unit : {"_adUnitIdInterAndroid", "_adUnitIdRewardedAndroid", "_adUnitIdBannerAndroid"})
                EXPECT_FALSE(fields[unit].get<std::string>().empty()) << unit;
        }
    }
}

} // namespace

namespace {

// The stand-in as a person meets it in a desktop run, from the shipped first scene's top canvas: a full-screen
// advertisement with a countdown, then Close pays; Skip closes unpaid; Visit reports a click; the banner strip.
TEST_F(BannerTest, APersonWatchesCountsDownAndChoosesOnTheStandInPanel) {
    // The two seconds set here give the countdown text "2 s" below, and the later run of 2.1 s
    // passes their end.
    ads.SetPersonAnswers(true);
    ads.SetVideoSeconds(2.0);
    AdRig rig(ads);
    const nlohmann::json scene =
        nlohmann::json::parse(std::ifstream(std::string(ZENTRIK_ASSETS_DIR) + "/scenes/Loading.json"));
    nlohmann::json top;
    for (const auto& object : scene["objects"])
        if (object.value("name", "") == "BannerCanvas") top = object;
    std::string error;
    // Only the canvas is parsed, wrapped as a document with a single object, so the rest of the
    // scene is not built.
    auto def = engine::ParseTemplate(nlohmann::json{{"objects", {top}}}, "Loading.json#BannerCanvas", registry,
                                     engine::TreeKind::Template, error);
    ASSERT_TRUE(def) << error;
    engine::GameObject* canvas = engine::Instantiate(*def, rig.world, {}, &error);
    ASSERT_TRUE(canvas) << error;
    std::vector<std::string> journal;
    // The listener writes to a local vector by reference, so it is removed at the end of the test,
    // before the vector goes.
    Ostrevan::AdStandInView::Journal().AddKeyed(
        engine::ListenerKey::Tagged(this),
        [&](const std::string& what, const std::string& detail) { journal.push_back(what + " " + detail); });
    engine::Transform* view = canvas->transform()->Find("AdStandIn");
    ASSERT_NE(view, nullptr);
    engine::GameObject* panel = view->Find("AdPanel")->gameObject();
    engine::GameObject* strip = view->Find("BannerStrip")->gameObject();
    const auto press = [&](const char* name) {
        panel->transform()->Find(name)->gameObject()->GetComponent<engine::Button>()->Click();
    };
    rig.Frame();
    EXPECT_FALSE(panel->activeSelf());

    rig.adapter->ShowRewardedVideo(rig.Completion("paid"), Ostrevan::AdPlacement::Fail_Restore);
    rig.Frames(2);
    ASSERT_TRUE(panel->activeSelf());
    // A reference to the live text, so the later check reads the new value without another lookup.
    const auto& countdown = panel->transform()->Find("Countdown")->gameObject()->GetComponent<engine::Text>()->text;
    EXPECT_EQ(countdown, "Advertisement: 2 s");
    EXPECT_FALSE(panel->transform()->Find("CloseButton")->gameObject()->GetComponent<engine::Button>()->interactable);
    press("ClickButton");
    rig.RunFor(2.1);
    EXPECT_TRUE(panel->activeSelf()) << "a click keeps the advertisement";
    EXPECT_EQ(countdown, "Advertisement: done");
    // Close was not interactable during the countdown; pressed after it, the completion runs
    // exactly once.
    press("CloseButton");
    rig.Frames(6);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(std::count(rig.timeline.begin(), rig.timeline.end(), "CALLBACK paid"), 1);

    rig.adapter->ShowRewardedVideo(rig.Completion("skipped"), Ostrevan::AdPlacement::Fail_Restore);
    rig.Frames(2);
    // Skip is pressed after two frames, well inside the two seconds, so the completion must not
    // run.
    press("SkipButton");
    rig.Frames(6);
    EXPECT_EQ(std::count(rig.timeline.begin(), rig.timeline.end(), "CALLBACK skipped"), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"prompt rewarded", "choice click", "choice close", "prompt rewarded",
                                                 "choice skip"}));
    // This is the rig's journal, not the view's list checked above: its third line reports the
    // click and its last one the cancelled second advertisement.
    const auto journalLines = rig.Journal();
    EXPECT_NE(journalLines[2].find("\"clicked\""), std::string::npos) << journalLines[2];
    EXPECT_NE(journalLines.back().find("\"canceled\""), std::string::npos) << journalLines.back();

    // The banner strip: shown once the banner is asked for, the stand-in's banner having loaded at its creation.
    EXPECT_FALSE(strip->activeSelf());
    rig.adapter->ShowBanner(Ostrevan::PanelId::GameStart);
    rig.Frame();
    EXPECT_TRUE(strip->activeSelf());
    Ostrevan::AdStandInView::Journal().RemoveAll(engine::ListenerKey::Tagged(this));
}

} // namespace
