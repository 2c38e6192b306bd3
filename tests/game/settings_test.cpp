// The player's settings and the small services around them: haptic assets and the vibration switch, the sound
// and vibration buttons, the rating panel's stars, the store-review routine and the tracking seams.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "build_scene.h"
#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui.h"
#include "game/core/saves.h"
#include "game/core/skeletal_events.h"
#include "game/services/rate_us.h"
#include "game/services/review_dialog_view.h"
#include "game/services/services_types.h"
#include "game/services/settings_buttons.h"
#include "game/services/tracking_managers.h"
#include "game/services/vibration_config.h"
#include "platform/services/haptics.h"
#include "platform/services/review.h"
#include "platform/services/tracking.h"
#include "prefs_fixture.h"

namespace {

using Modules::Saves::Saves;
using platform::HapticType;

// Gives each test its own world, component registry and recording haptics, and installs them
// behind the process-wide accessors that the game code uses. Tests build objects from JSON with
// Build, move game time with Frames and then read what was recorded.
class SettingsTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        Ostrevan::GameSettings::SetCurrent(&settings);
        engine::World::SetCurrent(&world);
        platform::SetHaptics(&haptics);
        Ostrevan::VibrationConfig::ResetForTests();
        engine::RegisterEngineTypes(registry);
        Ostrevan::RegisterServicesTypes(registry);
    }
    // The accessors hold pointers to members of this fixture, so they are cleared before those
    // members are destroyed. Review and tracking are not installed by SetUp: tests point them at
    // their own local objects, and clearing them here lets the next test start with none. The base
    // class is torn down last, in reverse of SetUp.
    void TearDown() override {
        Ostrevan::VibrationConfig::ResetForTests();
        platform::SetHaptics(nullptr);
        platform::SetReview(nullptr);
        platform::SetTracking(nullptr);
        engine::Application::ResetForTests();
        Ostrevan::GameSettings::SetCurrent(nullptr);
        PrefsFixture::TearDown();
    }
    // Each step advances the world by dt, so at the default five frames make 0.1 s of game time.
    void Frames(int count, float dt = 0.02f) {
        for (int i = 0; i < count; ++i) world.Step(dt);
    }

    // Returns the first root only, or null when nothing was built; callers check for null before
    // using it.
    engine::GameObject* Build(const nlohmann::json& object) {
        std::vector<engine::GameObject*> roots = zentrik_test::BuildScene(object, registry, world, "", defs);
        return roots.empty() ? nullptr : roots[0];
    }

    const Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
    engine::Registry registry;
    engine::World world;
    std::vector<std::shared_ptr<const engine::TemplateDef>> defs;
    platform::RecordingHaptics haptics;
};

// Only the Android members are filled in; the others keep their defaults.
Ostrevan::VibrationConfig Haptic(HapticType type, float delaySeconds) {
    Ostrevan::VibrationConfig config;
    config.vibroTypeAndroid = type;
    config.vibrationDelayAndroid = delaySeconds;
    return config;
}

TEST_F(SettingsTest, VibrateKeepsEachAssetsIntervalAndTheSwitchSilencesEveryHaptic) {
    Ostrevan::VibrationConfig light = Haptic(HapticType::LightImpact, 0.1f);
    Ostrevan::VibrationConfig heavy = Haptic(HapticType::HeavyImpact, 0.1f);
    Frames(1);
    light.Vibrate();
    light.Vibrate(); // within the delay
    heavy.Vibrate(); // another asset keeps its own interval
    EXPECT_EQ(haptics.Played(), (std::vector<HapticType>{HapticType::LightImpact, HapticType::HeavyImpact}));
    // Five frames would add 0.10 s, right at the delay, and leave the outcome to float rounding;
    // the sixth puts the time clearly past it.
    Frames(6); // 0.12 s of game time
    light.Vibrate();
    EXPECT_EQ(haptics.Played().size(), 3u);

    Saves::VibrationSetting().SetValue(0);
    // Ten frames add 0.2 s, twice the delay, so the silence that follows can come only from the
    // switch and not from the interval.
    Frames(10);
    light.Vibrate();
    heavy.Vibrate();
    // This action has no asset and no delay of its own, yet the switch must stop it too. The same
    // action plays once the value is back to 1.
    Ostrevan::VibrationEventAction(HapticType::Success).Do();
    EXPECT_EQ(haptics.Played().size(), 3u);
    Saves::VibrationSetting().SetValue(1);
    Ostrevan::VibrationEventAction(HapticType::Success).Do();
    EXPECT_EQ(haptics.Played().back(), HapticType::Success);
}

TEST_F(SettingsTest, HapticAssetsAreReadOnceSharedAndRefusedWithTheMemberNamed) {
    struct Case {
        nlohmann::json json;
        // A part of the expected message, looked for anywhere in the text that FromJson returns.
        const char* error;
    };
    // Each entry breaks one rule. The type 9 is one past the upper limit of 8. In the last entry
    // both Android members are valid, which shows that vibroTypeIos is checked when present,
    // although good.json below loads without it.
    const Case refused[] = {
        {nlohmann::json::array(), "must be an object"},
        {{{"vibrationDelayAndroid", 0.1}}, "vibroTypeAndroid is missing"},
        {{{"vibroTypeAndroid", 9}, {"vibrationDelayAndroid", 0.1}}, "vibroTypeAndroid must be a haptic type 0..8"},
        {{{"vibroTypeAndroid", "heavy"}, {"vibrationDelayAndroid", 0.1}}, "vibroTypeAndroid must be"},
        {{{"vibroTypeAndroid", 4}, {"vibrationDelayAndroid", -1}}, "vibrationDelayAndroid must be seconds"},
        {{{"vibroTypeAndroid", 4}}, "vibrationDelayAndroid is missing"},
        {{{"vibroTypeAndroid", 4}, {"vibrationDelayAndroid", 0}, {"vibroTypeIos", -1}}, "vibroTypeIos must be"},
    };
    for (const Case& c : refused) {
        std::string error;
        EXPECT_FALSE(Ostrevan::VibrationConfig::FromJson(c.json, &error)) << c.json.dump();
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }

    const std::filesystem::path root = std::filesystem::temp_directory_path() / "zentrik_haptic_assets_test";
    std::filesystem::create_directories(root);
    std::ofstream(root / "good.json") << R"({"vibroTypeAndroid": 6, "vibrationDelayAndroid": 1.0})";
    std::ofstream(root / "bad.json") << R"({"vibroTypeAndroid": 6})";
    // Load takes names relative to the assets path, so the files written above are found as plain
    // "good.json" and "bad.json".
    engine::Application::SetAssetsPath(root.string());
    engine::LogCapture log;
    Ostrevan::VibrationConfig* good = Ostrevan::VibrationConfig::Load("good.json");
    ASSERT_NE(good, nullptr);
    // The same pointer must come back, not an equal copy: the interval is kept per object, so
    // users of one asset share one interval only if they share the object.
    EXPECT_EQ(Ostrevan::VibrationConfig::Load("good.json"), good);
    EXPECT_EQ(good->vibroTypeAndroid, HapticType::HeavyImpact);
    EXPECT_EQ(Ostrevan::VibrationConfig::Load("bad.json"), nullptr);
    EXPECT_EQ(Ostrevan::VibrationConfig::Load("missing.json"), nullptr);
    // The third failing load adds no line. The first load of bad.json logs one error and
    // missing.json another, which makes the two counted below; the repeat still returns null, but
    // the failure has already been reported.
    EXPECT_EQ(Ostrevan::VibrationConfig::Load("bad.json"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "bad.json: vibrationDelayAndroid is missing"));
    std::filesystem::remove_all(root);
}

TEST(HapticAssetsTest, EveryShippedHapticAssetLoads) {
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ZENTRIK_ASSETS_DIR) + "/settings/vibration")) {
        std::ifstream in(entry.path());
        std::string error;
        // With exceptions turned off, a file that is not valid JSON parses to a discarded value.
        // That is no object, so FromJson refuses it and the failure names the file instead of
        // throwing out of the loop.
        EXPECT_TRUE(Ostrevan::VibrationConfig::FromJson(nlohmann::json::parse(in, nullptr, false), &error))
            << entry.path() << ": " << error;
        ++files;
    }
    // Without a lower bound, an empty folder would pass with nothing checked.
    EXPECT_GE(files, 10);
}

// A switch button with its picture, as the start panel holds it.
nlohmann::json SwitchButton(const char* type, const std::string& name) {
    // The id equals the name, so the _image reference leads back to the Image on this same object.
    // Each object built needs its own name to keep that reference unambiguous.
    return {
        {"name", name},
        {"components",
         {{{"type", "Button"}},
          {{"type", "Image"}},
          {{"type", type}, {"fields", {{"_on", "ui/on.png"}, {"_off", "ui/off.png"}, {"_image", {{"ref", name}}}}}}}},
        {"id", name}};
}

TEST_F(SettingsTest, TheSwitchButtonsFlipTheirValueAndPictureAndKeepThemAcrossARestart) {
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound" : "vibration");
        // The setting is looked up anew at each call, so no reference is carried across
        // Saves::ResetForTests below.
        auto setting = [&]() -> Modules::Saves::PrefsInt& {
            return sound ? Saves::SoundSetting() : Saves::VibrationSetting();
        };
        // The component is created as SoundButton or VibroButton but fetched by the type
        // SwitchButton, so one test body serves both.
        auto make = [&](const std::string& name) -> Ostrevan::SwitchButton* {
            engine::GameObject* object = Build(SwitchButton(sound ? "SoundButton" : "VibroButton", name));
            return object ? object->GetComponent<Ostrevan::SwitchButton>() : nullptr;
        };
        Ostrevan::SwitchButton* button = make(sound ? "sound1" : "vibro1");
        ASSERT_NE(button, nullptr);
        Frames(1);
        // Nothing has been stored yet at this point, so this also pins down that both settings
        // start as on.
        EXPECT_EQ(button->Shown(), "ui/on.png");
        ASSERT_TRUE(button->GetComponent<engine::Button>()->Click());
        EXPECT_EQ(setting().Value(), 0);
        EXPECT_EQ(button->Shown(), "ui/off.png");

        // A new run over the same store.
        Saves::ResetForTests();
        // The second button is a new object under a new name, so the "off" picture it shows can
        // come only from the stored value and not from the first button.
        Ostrevan::SwitchButton* again = make(sound ? "sound2" : "vibro2");
        ASSERT_NE(again, nullptr);
        Frames(1);
        EXPECT_EQ(again->Shown(), "ui/off.png");
        again->OnClick();
        EXPECT_EQ(again->Shown(), "ui/on.png");
        // Anything but 0 is "on" for the click and "off" for the picture.
        setting().SetValue(5);
        again->OnClick();
        EXPECT_EQ(setting().Value(), 0);
    }
}

// Builds a rating panel with five grey stars and a hidden submit group, and keeps the pieces the
// test looks at: the panel, the group and the star images in order from left to right.
class RatingPanelTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        nlohmann::json stars = nlohmann::json::array();
        nlohmann::json refs = nlohmann::json::array();
        for (int i = 0; i < 5; ++i) {
            const std::string id = "star" + std::to_string(i);
            stars.push_back(
                {{"id", id},
                 {"name", id},
                 {"components",
                  {{{"type", "Button"}}, {{"type", "Image"}, {"fields", {{"sprite", "ui/star_grey.png"}}}}}}});
            refs.push_back({{"ref", id}});
        }
        // The group starts transparent and closed to input, so that each of its three values has
        // to change when a star is clicked.
        stars.push_back({{"id", "submit"},
                         {"name", "submit"},
                         {"components",
                          {{{"type", "CanvasGroup"},
                            {"fields", {{"alpha", 0.0}, {"blocksRaycasts", false}, {"interactable", false}}}}}}});
        // The panel is built inactive because switching it on is itself under test: activation
        // moves the RateUs value from 0 to 1.
        engine::GameObject* object = Build(
            {{"name", "rating"},
             {"active", false},
             {"components",
              {{{"type", "RateUsPanel"},
                {"fields",
                 {{"_imagesStar", refs}, {"_whiteSprite", "ui/star_white.png"}, {"_alphaBtn", {{"ref", "submit"}}}}}}}},
             {"children", stars}});
        // A fatal failure in SetUp makes the framework skip the test body, so the pointers set
        // below are not used while still null.
        ASSERT_NE(object, nullptr);
        panel = object->GetComponent<Ostrevan::RateUsPanel>();
        group = object->transform()->Find("submit")->gameObject()->GetComponent<engine::CanvasGroup>();
        for (int i = 0; i < 5; ++i)
            images.push_back(
                object->transform()->Find("star" + std::to_string(i))->gameObject()->GetComponent<engine::Image>());
    }

    // Gives one mark per star, "*" for the white sprite and "." for anything else. Since a wrong
    // sprite would also read as ".", the test compares the grey sprite by name as well.
    std::vector<std::string> Lit() const {
        std::vector<std::string> lit;
        for (const auto& star : images) lit.push_back(star.Get()->sprite == "ui/star_white.png" ? "*" : ".");
        return lit;
    }

    Ostrevan::RateUsPanel* panel = nullptr;
    engine::CanvasGroup* group = nullptr;
    std::vector<engine::Ref<engine::Image>> images;
};

TEST_F(RatingPanelTest, StarsResetBeforeLightingAndTheSubmitGroupComesUp) {
    EXPECT_EQ(Saves::RateUs().Value(), 0);
    panel->gameObject()->SetActive(true);
    EXPECT_EQ(Saves::RateUs().Value(), 1);

    images[4].Get()->GetComponent<engine::Button>()->Click(); // the fifth star
    EXPECT_EQ(Lit(), (std::vector<std::string>{"*", "*", "*", "*", "*"}));
    // Going down from five stars to three is the telling order: if a click only lit stars and did
    // not first reset them, the fourth and fifth would stay white.
    images[2].Get()->GetComponent<engine::Button>()->Click(); // then the third
    EXPECT_EQ(Lit(), (std::vector<std::string>{"*", "*", "*", ".", "."}));
    EXPECT_EQ(images[3].Get()->sprite, "ui/star_grey.png");
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_TRUE(group->interactable);

    // Numbers outside the row are accepted: 12 lights all five stars, and -1 below lights none.
    panel->OnClickStart(12);
    EXPECT_EQ(Lit(), (std::vector<std::string>{"*", "*", "*", "*", "*"}));
    panel->OnClickStart(-1);
    EXPECT_EQ(Lit(), (std::vector<std::string>{".", ".", ".", ".", "."}));

    panel->OnClickBack();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(SettingsTest, AReviewFailureLogsItsOwnStepsCodeAndALaunchFollowsOnlyAGoodRequest) {
    using Code = platform::ReviewErrorCode;
    // One scripted run: the results of the request and of the launch, whether the store answers
    // late, how many launches must follow, and the error text expected, with null meaning that no
    // error may be logged.
    struct Case {
        const char* name;
        Code request;
        Code launch;
        bool deferred;
        size_t launches;
        const char* logged;
    };
    const Case cases[] = {
        {"request fails", Code::ErrorRequestingFlow, Code::NoError, false, 0, "RateUs: ErrorRequestingFlow"},
        {"no store", Code::StoreNotFound, Code::NoError, true, 0, "RateUs: StoreNotFound"},
        {"launch fails", Code::NoError, Code::ErrorLaunchingFlow, false, 1, "RateUs: ErrorLaunchingFlow"},
        {"both go through", Code::NoError, Code::NoError, true, 1, nullptr},
    };
    // One requester serves all four cases, so a failed request must leave it able to ask again in
    // the next case.
    auto* rate = world.CreateGameObject("rate")->AddComponent<Modules::RateUs::RateUs>();
    EXPECT_EQ(Modules::RateUs::RateUs::Instance(), rate);
    // A second requester gives way at once.
    world.CreateGameObject("second")->AddComponent<Modules::RateUs::RateUs>();
    EXPECT_EQ(Modules::RateUs::RateUs::Instance(), rate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScriptedReview review;
        review.SetRequestError(c.request);
        review.SetLaunchError(c.launch);
        review.SetDeferred(c.deferred);
        // The scripted store lives for one pass of the loop, which is why the pointer is cleared
        // again at the end of the pass.
        platform::SetReview(&review);
        engine::LogCapture log;
        rate->RequestReview();
        // RequestReview does not finish within the call; the routine moves on as the world is
        // stepped, so frames are needed before looking at the results.
        Frames(2);
        if (c.deferred) {
            EXPECT_TRUE(review.Launches().empty()); // still waiting for the store
            // A deferred store holds each answer until told to finish. When both steps go through,
            // the first call completes the request and the second completes the launch that it
            // leads to. With StoreNotFound no launch follows the first.
            review.FinishPending();
            Frames(2);
            review.FinishPending();
            Frames(2);
        }
        EXPECT_EQ(review.Requests(), 1);
        // This check is fatal because the next lines read the first launch, which must exist.
        ASSERT_EQ(review.Launches().size(), c.launches);
        if (c.launches) {
            // The token handed out by the request must be the one passed to the launch. Each case
            // has a fresh store, so it is "review-1" each time.
            EXPECT_EQ(review.Launches()[0].token, "review-1");
        }
        if (c.logged) {
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged));
        } else {
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
        }
        platform::SetReview(nullptr);
    }
}

TEST_F(SettingsTest, APersonAnswersTheRatingDialogAndTheReviewEndsWithoutError) {
    platform::PromptReview review;
    platform::SetReview(&review);
    auto button = [](const char* id) {
        return nlohmann::json{{"id", id}, {"name", id}, {"components", {{{"type", "Button"}}, {{"type", "Image"}}}}};
    };
    const nlohmann::json fields = {{"_panel", {{"ref", "panel"}}},
                                   {"_rateButton", {{"ref", "rate"}, {"component", "Button"}}},
                                   {"_laterButton", {{"ref", "later"}, {"component", "Button"}}}};
    const nlohmann::json component = {{"type", "ReviewDialogView"}, {"fields", fields}};
    const nlohmann::json panelObject = {
        {"id", "panel"}, {"name", "panel"}, {"children", nlohmann::json::array({button("rate"), button("later")})}};
    // The view component sits on the root and only its child panel is shown and hidden, so the
    // root stays active and keeps being stepped while the dialog is closed.
    engine::GameObject* view = Build({{"name", "dialog"},
                                      {"components", nlohmann::json::array({component})},
                                      {"children", nlohmann::json::array({panelObject})}});
    ASSERT_NE(view, nullptr);
    engine::GameObject* panel = view->transform()->Find("panel")->gameObject();
    auto* rate = world.CreateGameObject("rate")->AddComponent<Modules::RateUs::RateUs>();
    engine::LogCapture log;
    for (const char* answer : {"rate", "later"}) {
        // The JSON does not mark the panel inactive; it is found hidden only after the view has
        // had a frame to run.
        Frames(1);
        EXPECT_FALSE(panel->activeSelf());
        rate->RequestReview();
        Frames(2);
        ASSERT_TRUE(review.Prompting());
        ASSERT_TRUE(panel->activeSelf());
        EXPECT_TRUE(panel->transform()->Find(answer)->gameObject()->GetComponent<engine::Button>()->Click());
        // No frame passes between the click and these checks: the answer and the closing of the
        // panel both take effect within Click.
        EXPECT_FALSE(review.Prompting());
        EXPECT_FALSE(panel->activeSelf());
    }
    Frames(2);
    // "rate" is recorded as true and "later" as false, and neither counts as an error.
    EXPECT_EQ(review.Answers(), (std::vector<bool>{true, false}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(SettingsTest, TheTrackingSeamsSetTheFlagsAndOnlyTheManagerStoresThem) {
    platform::RecordingTracking tracking;
    platform::SetTracking(&tracking);
    auto* manager =
        world.CreateGameObject("att")->AddComponent<Modules::IronSourceSDK::AppTrackingTransparencyManager>();
    // Version 14.0 must make no request and 14.5 must make one, so the limit lies above the first
    // and no higher than the second.
    manager->SetVersion(14.0f);
    manager->RequestTracking("start");
    EXPECT_TRUE(tracking.Calls().empty());
    manager->SetVersion(14.5f);
    manager->RequestTracking("start");
    EXPECT_EQ(manager->Place(), "start");
    manager->SetFBAdvertiserTracking(true);
    EXPECT_TRUE(Saves::AdvertiserTrackingEnabled().Value());
    EXPECT_TRUE(Saves::AdvertiserIDCollectionEnabled().Value());
    // One call comes from RequestTracking; the other two come from the single
    // SetFBAdvertiserTracking call, which sets both flags and stores both values.
    EXPECT_EQ(tracking.Calls(), (std::vector<std::string>{"request", "tracking true", "collection true"}));

    auto* att = world.CreateGameObject("attManager")->AddComponent<Ostrevan::ATTManager>();
    engine::LogCapture log;
    att->ConsentViewDidEvent(platform::TrackingStatus::Denied, "start");
    att->ConsentViewDidEvent(platform::TrackingStatus::NotDetermined, "start");
    // Three calls were already recorded above, so the two consent events add two more, and index 3
    // is the first of these.
    EXPECT_EQ(tracking.Calls().size(), 5u);
    EXPECT_EQ(tracking.Calls()[3], "tracking false");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "False"));
    // The stored values stay as they were.
    EXPECT_TRUE(Saves::AdvertiserTrackingEnabled().Value());
}

} // namespace
