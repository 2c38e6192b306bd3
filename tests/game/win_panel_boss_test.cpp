/*
 * Runs the boss win panel through the hub: a boss level is reported as started and won, the world
 * is stepped in frames of 1/60 s, and the labels, buttons and saves are read back. The payment
 * reaches the saves at the opening, while the panel normally counts its hammers up and brings its
 * buttons over the next two seconds, so the checks depend on how many frames have passed. The save
 * values that choose between the buttons are stored before the opening. The last test adds a step
 * of its own to the panel's sequence component to see when that list plays.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/ui/ui.h"
#include "game/core/data_provider.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/panel.h"
#include "game/core/panel_manager.h"
#include "game/core/saves.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"
#include "game/meta/location_manager.h"
#include "game/meta/win_panel_boss.h"
#include "game/meta/win_sequence.h"
#include "tests/game/win_panel_fixture.h"

using Modules::Saves::Saves;
using Modules::UI::DataProvider;
using Modules::UI::UI;
using Ostrevan::LevelType;
using Strings = std::vector<std::string>;

namespace {

// The boss win panel (24).
class WinPanelBossTest : public zentrik_test::WinPanelFixture {
protected:
    void SetUp() override {
        WinPanelFixture::SetUp();
        // Notes panel ids as they are opened, so a panel that appears only in passing is seen too;
        // CurrentPanelId alone would tell just the last one.
        UI::SetOpenObserver([this](int id) { opened.push_back(id); });
    }

    // The harbour as the current location (no progress stored: level 0, the next level costs 2).
    void AddLocation() {
        engine::GameObject* object = world->CreateGameObject("LocationManager");
        // The object is inactive while the component gets its files, so the component becomes
        // active with the list already in place.
        object->SetActive(false);
        object->AddComponent<Zentrik::LocationManager>()->SetLocationFiles({{"locations/harbour.json"}});
        object->SetActive(true);
        ASSERT_NE(Zentrik::LocationManager::Find()->GetCurrentLocation(), nullptr);
    }

    // These one-argument forms hide the base class overloads of the same name, so the base call
    // has to be qualified; a plain Find(24, path) would not compile here.
    engine::GameObject* Find(const std::string& path) const { return WinPanelFixture::Find(24, path); }
    bool Shown(const std::string& path) const { return WinPanelFixture::Shown(24, path); }
    std::string Label(const std::string& path) const { return TextOf(24, path); }
    // Shown is not enough for the continue: its button is active from the opening on, and the
    // canvas group decides whether it can be seen and clicked. An alpha below 1 counts as not
    // open.
    bool ContinueOpen() const {
        auto* group = Find("ContinueCanvas")->GetComponent<engine::CanvasGroup>();
        return group->alpha == 1.0f && group->interactable && group->blocksRaycasts;
    }
    // A boss level played and won: the hub opens the panel.
    void Open() {
        // Going through panel 9 first leaves the boss panel, so a second call within one test is a
        // new opening and not a repeat on the panel already shown.
        UI::Instance()->Open(9);
        hub->OnGameStart.Invoke(LevelType::Boss);
        hub->OnGameWin.Invoke(LevelType::Boss);
        ASSERT_EQ(UI::Instance()->CurrentPanelId(), 24);
    }
    // A boss win once the base was opened, with videos that pay at once: the count-up ends in the hammer video.
    void OpenWithTheHammerVideo() {
        AddLocation();
        // With the base already opened once, the panel offers the hammer video and not the build
        // button, even when the hammers suffice.
        Saves::LocationBuildOpen().SetValue(1);
        Saves::PurchaseNoAds().SetValue(1);
        Open();
        // 125 frames are 2.08 s, just past the 2.0 s at which the buttons come.
        Frames(125);
    }
    std::vector<int> opened;
};

TEST_F(WinPanelBossTest, TheHammersCountUpThenTheButtonsComeAndNoLocationMeansTheStartPanel) {
    Open();
    // The cash of 12.9 pays 12 coins on top of 100, and the boss pays 3 hammers on top of 5; both
    // are stored before the first frame, while the label still reads 0.
    EXPECT_EQ(Saves::SoftCurrency().Value(), 112);
    EXPECT_EQ(Saves::Hammer().Value(), 8);
    EXPECT_EQ(Label("RewardedBoss/HammerCount"), "0");
    EXPECT_TRUE(Shown("RewardedBoss"));
    EXPECT_FALSE(Shown("RewardedUsual"));
    EXPECT_FALSE(Shown("CoinsButton"));
    EXPECT_TRUE(Shown("ContinueCanvas/ContinueButton")) << "offered at every opening";
    // _delay 0.5 s, _duration 1 s, _delay 0.5 s: "0" until 0.5 s, "3" by 1.5 s, the buttons at 2.0 s.
    Frames(29);
    EXPECT_EQ(Label("RewardedBoss/HammerCount"), "0");
    // The counts keep close to the changes: 29 frames are 0.48 s, 91 are 1.52 s and 123 are 2.05
    // s. A change to the panel's delays or duration means new counts here.
    Frames(62);
    EXPECT_EQ(Label("RewardedBoss/HammerCount"), "3");
    EXPECT_FALSE(Shown("BuildButton"));
    Frames(32);
    // No location: no next level, so not short; the base was never opened, so only the build button leads on.
    EXPECT_TRUE(Shown("BuildButton"));
    EXPECT_FALSE(Shown("HammersButton"));
    EXPECT_FALSE(ContinueOpen());

    // Emptied so that the checks below see only what the click on the build button causes.
    log.clear();
    opened.clear();
    Find("BuildButton")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(UI::Instance()->CurrentPanelId(), 9);
    EXPECT_EQ(opened, std::vector<int>{9}) << "never the location panel without a location";
    EXPECT_NE(std::find(log.begin(), log.end(), "emit WIN"), log.end());
    const auto meta = Events("Meta Screen Users");
    ASSERT_EQ(meta.size(), 1u);
    ASSERT_FALSE(meta[0].empty());
    EXPECT_EQ(meta[0][0].first, "Open Referrer");
}

// The build button needs both enough hammers for the next level and a base that was never opened;
// in every other row the video button and the continue take its place. The one-tap flag changes
// nothing in the outcome.
TEST_F(WinPanelBossTest, ShowButtonsOffersTheBuildOrTheVideoAndKeepsTheContinueWhenShort) {
    AddLocation();
    const struct {
        int hammersBefore;
        bool oneTap;
        int opened;
        bool build, continueOpen;
    } cases[] = {
        {5, false, 0, true, false},  {5, false, 1, false, true}, {-3, false, 0, false, true},
        {-3, false, 1, false, true}, {5, true, 0, true, false},  {-2, true, 0, false, true},
        {5, true, 1, false, true},   {-2, true, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hammersBefore << " hammers, one-tap " << c.oneTap << ", opened "
                                        << c.opened);
        // The win adds 3 before the panel compares with the cost of 2: 5 becomes 8 and is enough,
        // -3 becomes 0 and -2 becomes 1, which are both short.
        Saves::Hammer().SetValue(c.hammersBefore);
        Saves::IsCompletelyBuild().SetValue(c.oneTap);
        Saves::LocationBuildOpen().SetValue(c.opened);
        Open();
        Frames(125);
        EXPECT_EQ(Shown("BuildButton"), c.build);
        EXPECT_EQ(Shown("HammersButton"), !c.build);
        EXPECT_EQ(ContinueOpen(), c.continueOpen);
    }
}

TEST_F(WinPanelBossTest, AFullyBuiltBaseShowsTheCoinsAndNoCountUp) {
    Saves::LocationBuildComplete().SetValue(1);
    Open();
    // The hammers are still paid when nothing is left to build; only their display gives way to
    // the coins.
    EXPECT_EQ(Saves::Hammer().Value(), 8);
    // 150 frames are 2.5 s, longer than the whole count-up would take, so a label still at 0 means
    // that it never ran.
    Frames(150);
    EXPECT_EQ(Label("RewardedBoss/HammerCount"), "0");
    EXPECT_TRUE(Shown("CoinsButton"));
    EXPECT_TRUE(Shown("RewardedUsual"));
    EXPECT_FALSE(Shown("RewardedBoss"));
    EXPECT_FALSE(Shown("HammersButton"));
    EXPECT_FALSE(Shown("BuildButton"));
    EXPECT_TRUE(ContinueOpen());
    Saves::PurchaseNoAds().SetValue(1);
    log.clear();
    Find("ContinueCanvas/ContinueButton")->GetComponent<engine::Button>()->Click();
    const auto meta = Events("Meta Screen Users");
    ASSERT_EQ(meta.size(), 1u);
    ASSERT_FALSE(meta[0].empty());
    EXPECT_EQ(meta[0][0].first, "Skip Referrer");
    EXPECT_EQ(UI::Instance()->CurrentPanelId(), 9);
}

TEST_F(WinPanelBossTest, PaidHammersCountOnAndEndWithTheBuildButton) {
    OpenWithTheHammerVideo();
    ASSERT_TRUE(Shown("HammersButton"));
    EXPECT_EQ(Label("HammersButton/Label"), "2");
    Find("HammersButton")->GetComponent<engine::Button>()->Click();
    // The video adds the 2 on its label to the 8 already stored; the panel's own count goes on
    // from 3 to 5, because it shows what this win brought and not the balance.
    EXPECT_EQ(Saves::Hammer().Value(), 10);
    EXPECT_FALSE(Shown("HammersButton"));
    EXPECT_FALSE(Shown("ContinueCanvas/ContinueButton"));
    // The second count-up has the timing of the first: 92 frames are 1.53 s, past its end, and 124
    // are 2.07 s, past the closing delay.
    Frames(92);
    EXPECT_EQ(Label("RewardedBoss/HammerCount"), "5");
    Frames(32);
    EXPECT_TRUE(Shown("BuildButton"));
    // The next opening offers the continue again.
    Open();
    EXPECT_TRUE(Shown("ContinueCanvas/ContinueButton"));
}

// A step that notes "<what> <state>" at its Init, at the start of its Do and at its end two frames later.
class NotingStep final : public Ostrevan::ISequence {
public:
    // The state is a function and not a string, so each note reads the panel at the moment it is
    // written.
    NotingStep(std::function<std::string()> state, Strings* notes) : _state(std::move(state)), _notes(notes) {}
    void Init() override { Note("init"); }
    // The routine uses the step's members after each wait, so the step has to stay in its list
    // until the routine has ended.
    engine::Routine Do(engine::Behaviour&) override {
        Note("do");
        co_await engine::NextFrame();
        co_await engine::NextFrame();
        Note("end");
    }
    const char* Kind() const override { return "NotingStep"; }

private:
    void Note(const char* what) const { _notes->push_back(std::string(what) + " " + _state()); }
    std::function<std::string()> _state;
    // Borrowed: the list must outlive every run of the step.
    Strings* _notes;
};

TEST_F(WinPanelBossTest, TheRewardCompleteListPlaysOnThePanelAfterTheHammerButtonSwitchedItselfOff) {
    OpenWithTheHammerVideo();
    ASSERT_TRUE(Shown("HammersButton"));
    Strings notes;
    // The sequence component sits on the button's parent. A routine stops when its object is
    // deactivated, so one running on the button would end as the button hides itself.
    auto* sequences =
        Find("HammersButton")->transform()->parent()->gameObject()->GetComponent<Ostrevan::BaseWinSequence>();
    ASSERT_NE(sequences, nullptr);
    // The hammer label and whether the hammer button is shown.
    sequences->RewardComplete().push_back(std::make_unique<NotingStep>(
        [this] { return Label("RewardedBoss/HammerCount") + (Shown("HammersButton") ? " shown" : " hidden"); },
        &notes));

    Find("HammersButton")->GetComponent<engine::Button>()->Click();
    // 110 frames are 1.83 s: the count has reached 5, but the closing delay lasts until 2.0 s. The
    // 20 frames after that leave room for the step's two waits.
    Frames(110);
    EXPECT_TRUE(notes.empty()) << "the list waits for the count-up";
    Frames(20);
    EXPECT_EQ(notes, (Strings{"init 5 hidden", "do 5 hidden", "end 5 hidden"}));
    EXPECT_TRUE(Shown("BuildButton"));
}

} // namespace
