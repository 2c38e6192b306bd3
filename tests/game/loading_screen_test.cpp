// The loading screen and the privacy consent: the bar's timing against the level's readiness, the canvas held
// until consent is settled, the funnel steps, and the popup's step and buttons.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/log.h"
#include "engine/ui/ui.h"
#include "game/core/saves.h"
#include "game/level/progress_loading.h"
#include "game/services/advertising.h"
#include "game/services/privacy_policy.h"
#include "platform/services/browser.h"
#include "tests/game/level_fixture.h"

namespace {

using Modules::Saves::Saves;
using Strings = std::vector<std::string>;
using Zentrik::ProgressLoading;

// The parameter's value in an event's parameters (an empty text when absent).
platform::AnalyticsValue ParamOf(const platform::AnalyticsParams& params, const std::string& key) {
    for (const auto& [k, v] : params)
        if (k == key) return v;
    return platform::AnalyticsValue(std::string());
}

// A step that notes that the list reached it.
struct Mark final : Ostrevan::ISequence {
    bool* flag;
    explicit Mark(bool* f) : flag(f) {}
    engine::Routine Do(engine::Behaviour&) override {
        *flag = true;
        co_return;
    }
    const char* Kind() const override { return "Mark"; }
};

class LoadingScreenTest : public zentrik_test::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        assets.AddOneLevelLists();
        Ostrevan::RegisterPrivacyPolicyTypes(registry);
    }

    // The loading canvas with its bar and the consent popup (inactive) under it, and the screen on the canvas.
    ProgressLoading* MakeScreen(float approximatelySeconds = 4.0f, float maxLoad = 0.9f) {
        canvas = world->CreateGameObject("LoadingCanvas");
        canvas->SetActive(false);
        bar = world->CreateGameObject("Bar", canvas->transform())->AddComponent<engine::Image>();
        popup = world->CreateGameObject("Popup", canvas->transform());
        popup->SetActive(false);
        auto* screen = canvas->AddComponent<ProgressLoading>();
        screen->SetTiming(approximatelySeconds, maxLoad);
        screen->SetParts(bar, canvas, popup);
        canvas->SetActive(true);
        return screen;
    }

    // The ad wrapper over the fixture's stand-in, answering with state; its report is handled in a later frame.
    void StartAds(platform::ConsentDialogState state) {
        ads.SetInitAnswer(state);
        engine::GameObject* object = world->CreateGameObject("Advertising");
        object->SetActive(false);
        object->AddComponent<Modules::Advertising::Advertising>()->SetAutoInitialize(true);
        object->SetActive(true);
    }

    // The loading screen's funnel steps sent, as "step first_start".
    Strings Steps() const {
        Strings steps;
        for (const auto& e : analytics.Entries())
            if (e.name == "technical" && ParamOf(e.params, "step_name").AsString().rfind("02_", 0) == 0)
                steps.push_back(ParamOf(e.params, "step_name").AsString() + " " +
                                std::to_string(ParamOf(e.params, "first_start").AsInt()));
        return steps;
    }

    engine::GameObject* canvas = nullptr;
    engine::GameObject* popup = nullptr;
    engine::Image* bar = nullptr;
};

// A level ready at readyAt seconds: where the bar stops before jumping to full, when it is full and when loaded.
TEST_F(LoadingScreenTest, TheBarFillsByTimeUntilItsShareOrTheLevelThenIsLoadedAfterAPause) {
    struct Case {
        const char* name;
        double readyAt;    // seconds after the screen started
        float lastPartial; // the fill before the jump
        double fullAt;     // when the fill reaches 1
    };
    const Case cases[] = {
        {"level ready after the share of the time", 10.0, 0.9f, 3.6},
        {"level ready early", 1.0, 0.25f, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRun();
        ProgressLoading* screen = MakeScreen(4.0f, 0.9f);
        // The screen's clock starts with the frame in which it starts (that frame's time counts).
        const double started = world->time().time;
        world->Step(kFrame);
        float lastPartial = 0.0f;
        double fullAt = -1.0, loadedAt = -1.0;
        bool ranOn = false;
        while (world->time().time - started < 12.0 && loadedAt < 0.0) {
            if (!ranOn && world->time().time - started >= c.readyAt - 1e-6) {
                // A level already in the scene is the manager's level as soon as it runs on.
                engine::GameObject* level = world->CreateGameObject("F0");
                level->SetTag("LEVEL");
                level->AddComponent<Zentrik::Level>();
                manager->RunOn();
                ASSERT_NE(manager->LoadLevel(), nullptr);
                ranOn = true;
            }
            world->Step(kFrame);
            const double t = world->time().time - started;
            if (screen->Fill() < 1.0f) lastPartial = screen->Fill();
            if (fullAt < 0.0 && screen->Fill() == 1.0f) fullAt = t;
            if (loadedAt < 0.0 && screen->isLoad) loadedAt = t;
            EXPECT_FLOAT_EQ(bar->fillAmount, screen->Fill());
        }
        EXPECT_NEAR(lastPartial, c.lastPartial, 0.0126f) << "within a frame's step (0.0125) of its stop";
        EXPECT_NEAR(fullAt, c.fullAt, kFrame + 1e-3);
        EXPECT_NEAR(loadedAt - fullAt, ProgressLoading::kLoadedDelaySeconds, kFrame + 1e-3);
        EndRun();
    }
}

// Whether the canvas goes once loaded: after OnPrivacyNone, with stored consent, and (not) while consent is asked.
TEST_F(LoadingScreenTest, TheCanvasGoesOnlyOnceLoadedAndConsentIsSettled) {
    struct Case {
        const char* name;
        std::optional<platform::ConsentDialogState> state; // nullopt: no ad service report at all
        bool storedConsent;
        bool popupShown;
        bool canvasStays;
    };
    const Case cases[] = {
        {"no consent needed", platform::ConsentDialogState::DoesNotApply, false, false, false},
        {"consent stored from an earlier run", platform::ConsentDialogState::Applies, true, false, false},
        {"consent asked", platform::ConsentDialogState::Applies, false, true, true},
        {"no report, nothing stored", std::nullopt, false, false, true},
        {"no report, consent stored", std::nullopt, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.storedConsent) Saves::PrivacyPolicyApplovin().SetValue(1);
        StartRun();
        if (c.state) StartAds(*c.state);
        MakeScreen(0.5f, 0.9f);
        StepFrames(40);
        EXPECT_EQ(popup->activeSelf(), c.popupShown);
        EXPECT_EQ(canvas->activeSelf(), c.canvasStays);
        const Strings shown = c.popupShown ? Strings{"02_loading 1", "02_1_GDPR 1"} : Strings{"02_loading 1"};
        EXPECT_EQ(Steps(), shown);
        EndRun();
        analytics.Clear();
        store.DeleteAll();
        Saves::ResetForTests();
    }
}

TEST_F(LoadingScreenTest, AReportBeforeTheScreenStartedStillEndsIt) {
    StartRun();
    StartAds(platform::ConsentDialogState::DoesNotApply);
    StepFrames(5);
    ASSERT_TRUE(hub->PrivacyOpen().has_value()) << "the report came before the screen";
    MakeScreen(0.5f, 0.9f);
    StepFrames(40);
    EXPECT_FALSE(canvas->activeSelf());
}

// The popup up: the canvas waits for Accept, which stores consent, tells the ad service and sends its step once.
TEST_F(LoadingScreenTest, AcceptEndsTheScreenAndASecondRunAsksNothing) {
    StartRun();
    StartAds(platform::ConsentDialogState::Applies);
    MakeScreen(0.5f, 0.9f);
    auto* accept = world->CreateGameObject("AcceptButton", popup->transform());
    accept->AddComponent<engine::Button>();
    accept->AddComponent<Ostrevan::AcceptPrivacyPolicyButton>();
    StepFrames(40);
    ASSERT_TRUE(popup->activeSelf());
    ASSERT_TRUE(canvas->activeSelf()) << "the screen waits for the player";
    EXPECT_FALSE(ads.HasUserConsent());

    ASSERT_TRUE(accept->GetComponent<engine::Button>()->Click());
    world->Step(kFrame);
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(Saves::PrivacyPolicyApplovin().Value(), 1);
    EXPECT_TRUE(ads.HasUserConsent()) << "the ad service is told";
    EXPECT_EQ(Steps(), (Strings{"02_loading 1", "02_1_GDPR 1", "02_2_GDPR_accept 1"}));
    EndRun();
    EXPECT_EQ(Saves::GameFirstStart().Value(), 1) << "the screen's end marks the first start";

    analytics.Clear();
    StartRun();
    StartAds(platform::ConsentDialogState::Applies);
    MakeScreen(0.5f, 0.9f);
    StepFrames(40);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(Steps(), Strings{"02_loading 0"});
}

TEST_F(LoadingScreenTest, ASecondAskWhileThePopupIsUpSendsNoSecondStep) {
    StartRun();
    ProgressLoading* screen = MakeScreen();
    screen->OpenPrivacy();
    screen->OpenPrivacy();
    Ostrevan::AskPrivacyConsent(popup);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(Steps(), Strings{"02_1_GDPR 1"});
}

// The start-up step: shows the panel and waits for consent; with consent stored it shows nothing and ends in a frame.
TEST_F(LoadingScreenTest, TheConsentStepWaitsForAcceptOrEndsAfterOneFrame) {
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "consent stored" : "consent not given");
        if (stored) Saves::PrivacyPolicyApplovin().SetValue(1);
        StartRun();
        engine::GameObject* panel = world->CreateGameObject("ConsentPanel");
        panel->SetActive(false);
        auto* component = world->CreateGameObject("Privacy")->AddComponent<Ostrevan::PrivacyPolicyComponent>();
        component->SetPrivacy(panel);
        auto step = std::make_unique<Ostrevan::ShowPrivacyPolicy>();
        step->SetPrivacyPolicy(component);
        bool after = false;
        engine::GameObject* steps = world->CreateGameObject("Steps");
        steps->SetActive(false);
        auto* player = steps->AddComponent<Ostrevan::BaseSequence>();
        player->AddSequence(std::move(step));
        player->AddSequence(std::make_unique<Mark>(&after));
        steps->SetActive(true);
        EXPECT_EQ(panel->activeSelf(), !stored);
        world->Step(kFrame);
        world->Step(kFrame);
        EXPECT_EQ(after, stored) << "stored consent: one frame; otherwise the step waits";
        if (!stored) {
            StepFrames(20);
            EXPECT_FALSE(after);
            Saves::PrivacyPolicyApplovin().SetValue(1);
            StepFrames(2);
            EXPECT_TRUE(after);
        }
        EXPECT_EQ(Steps(), stored ? Strings{} : Strings{"02_1_GDPR 1"});
        EndRun();
        analytics.Clear();
        store.DeleteAll();
        Saves::ResetForTests();
    }
}

// The link opens its configured http(s) address, and nothing else.
TEST_F(LoadingScreenTest, ThePrivacyLinkOpensOnlyAWebAddress) {
    StartRun();
    platform::RecordingBrowser browser;
    platform::SetBrowser(&browser);
    engine::LogCapture log;
    for (const char* url : {"https://example.org/privacy", "file:///etc/passwd"}) {
        nlohmann::json document = {{"objects",
                                    {{{"name", "Link"},
                                      {"components",
                                       {{{"type", "Button"}},
                                        {{"type", "OpenPrivacyPolicyButton"},
                                         {"fields", {{"_urlAndroid", url}, {"_urlIos", "https://ios"}}}}}}}}}};
        std::string error;
        auto def = engine::ParseTemplate(document, "link", registry, engine::TreeKind::Template, error);
        ASSERT_TRUE(def) << error;
        engine::GameObject* link = engine::Instantiate(*def, *world, {}, &error);
        ASSERT_TRUE(link) << error;
        world->Step(kFrame);
        ASSERT_TRUE(link->GetComponent<engine::Button>()->Click());
    }
    platform::SetBrowser(nullptr);
    EXPECT_EQ(browser.Opened(), Strings{"https://example.org/privacy"});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

} // namespace
