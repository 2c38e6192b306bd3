/*
 * Drives the game-event hub through its public events and checks what it opens, emits, sends and
 * saves, in order. HubTest adds a canvas of stub panels to the shared fixture; a recorder on each
 * panel passes its opening data to the open observer, which writes one line to the flow log that
 * also holds bus emits and analytics calls. A typical test sets player values through Saves,
 * empties the log with Take, invokes an event and compares the new lines. Some lines appear only
 * after frames have run, so tests that expect them call Advance first. Table-driven tests share
 * one hub, so each row must restore the state it depends on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/ui.h"
#include "game/core/data_provider.h"
#include "game/core/panel.h"
#include "game/core/panel_manager.h"
#include "game/core/saves.h"
#include "game/level/data_game.h"
#include "game/level/game_events.h"
#include "game/level/game_manager.h"
#include "game/level/level.h"
#include "game/level/level_seconds.h"
#include "game/store/store_weapon_prefs.h"
#include "game/store/store_weapon_settings.h"
#include "tests/game/hub_fixture.h"

using Modules::Saves::Saves;
using Ostrevan::GameEvents;
using Ostrevan::LevelType;
using platform::AnalyticsParams;
using Strings = std::vector<std::string>;

namespace {

// Points at the running fixture's _pendingData between SetUp and TearDown and is null otherwise.
// The recorders are made by the engine without arguments, so they reach the fixture through this
// global.
std::string* g_pendingData = nullptr;
// How long the level has lasted, as the level timer would tell the hub.
int g_levelSeconds = 0;

// Tries the known kinds in turn. A value of another kind becomes "?", so it shows up in a failed
// comparison instead of vanishing.
std::string Describe(const Modules::UI::DataValue& value) {
    if (auto type = value.Get<LevelType>())
        return *type == LevelType::Normal ? "Normal" : *type == LevelType::Bonus ? "Bonus" : "Boss";
    if (auto flag = value.Get<bool>()) return *flag ? "true" : "false";
    if (auto number = value.Get<int>()) return std::to_string(*number);
    return "?";
}

// Writes the opening data of its panel where the open observer picks it up.
class DataRecorder : public engine::Behaviour, public Modules::UI::IDataConsumer {
public:
    // Joins the values with commas, so Normal and true become "Normal, true". The text replaces
    // what was there, and it must be written before the open observer runs, or it would be
    // credited to the next panel.
    void SetData(const Modules::UI::IDataProvider& data) override {
        std::string text;
        for (const auto& value : data.Data()) text += (text.empty() ? "" : ", ") + Describe(value);
        *g_pendingData = text;
    }
};

// The log line for a panel is "panel 9" without data and "panel 23 [Normal, true]" with it; the
// tests compare these strings exactly.
class HubTest : public zentrik_test::HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        g_pendingData = &_pendingData;
        engine::GameObject* canvas = world->CreateGameObject("Canvas");
        // The canvas stays inactive while it is built, so the UI component wakes only once its
        // panel list and first panel are set.
        canvas->SetActive(false);
        canvas->AddComponent<engine::Canvas>();
        auto* ui = canvas->AddComponent<Modules::UI::UI>();
        std::vector<engine::GameObject*> panels;
        // As the tests below use them: 4 chest room, 9 after a finished level, 10 skip, 11 loss,
        // 12 play, 16 surprise box, 19 trial offer, 22 trial purchase, and 23, 24 and 25 the
        // results of a normal, boss and bonus level. An id the hub opens must be in this list.
        for (int id : {8, 4, 9, 10, 11, 12, 16, 19, 22, 23, 24, 25}) {
            engine::GameObject* panel = world->CreateGameObject("Panel" + std::to_string(id), canvas->transform());
            panel->SetActive(false);
            panel->AddComponent<Ostrevan::Panel>()->SetId(id);
            panel->AddComponent<DataRecorder>();
            panels.push_back(panel);
        }
        ui->SetCanvasPanels(panels);
        ui->SetInitPanelId(8);
        // Clearing the text after use keeps one panel's data from being shown on a later panel
        // that opens without any.
        Modules::UI::UI::SetOpenObserver([this](int id) {
            log.push_back("panel " + std::to_string(id) + (_pendingData.empty() ? "" : " [" + _pendingData + "]"));
            _pendingData.clear();
        });
        canvas->SetActive(true);
        g_levelSeconds = 0;
        // The source is a captureless lambda over a global, so a test changes the level's duration
        // just by assigning g_levelSeconds.
        Ostrevan::LevelSeconds::SetSource([] { return g_levelSeconds; });
        // Drops whatever waking the canvas logged, so a test starts from an empty log.
        log.clear();
    }
    void TearDown() override {
        // The base class goes first: it removes the open observer, which captures this fixture,
        // and destroys the world while the recorders' target is still set.
        HubFixture::TearDown();
        Ostrevan::LevelSeconds::SetSource(nullptr);
        g_pendingData = nullptr;
    }

    // The flow log since the last call.
    Strings Take() {
        // Copies, then empties, so successive calls return separate stretches of the flow. Calling
        // it just to discard lines is how tests drop the noise of their set-up.
        Strings taken = log;
        log.clear();
        return taken;
    }

    // A level object in the scene, as a created copy of a template names it.
    engine::GameObject* MakeLevel(const std::string& name, LevelType type = LevelType::Normal) {
        // The world owns the object. A test that makes several levels has to destroy each one
        // before the next, or two would carry the tag at once.
        engine::GameObject* level = world->CreateGameObject(name);
        level->SetTag("LEVEL");
        level->AddComponent<Zentrik::Level>()->SetLevelType(type);
        return level;
    }

private:
    std::string _pendingData;
};

// Every handler, from the state in which its event can arrive: what it opens, emits and sends, in order.
TEST_F(HubTest, EachHandlerRoutesAsTheLevelFlowRequires) {
    // arrange brings the run to the point where the event may arrive and its log lines are
    // discarded; act is what is measured. verify may be empty and is then skipped.
    struct Case {
        const char* name;
        std::function<void(GameEvents&)> arrange;
        std::function<void(GameEvents&)> act;
        Strings expected;
        std::function<void()> verify;
    };
    // Several routes share these endings. In winEnd the "WIN" event goes out before panel 9 opens.
    const Strings finishSent = {"analytics level_finish", "flush"};
    const Strings winEnd = {"emit WIN", "panel 9"};
    auto none = [](GameEvents&) {};
    const Case cases[] = {
        {"ReloadGame", none, [](GameEvents& h) { h.OnReloadGame.Invoke(); }, {"panel 9"}, {}},
        {"GameStart Normal", none, [](GameEvents& h) { h.OnGameStart.Invoke(LevelType::Normal); },
         {"panel 12 [Normal]", "analytics level_start", "flush", "emit TAP_TO_PLAY"},
         [] { EXPECT_EQ(Saves::LevelCount().Value(), 1); }},
        {"GameStart Boss", none, [](GameEvents& h) { h.OnGameStart.Invoke(LevelType::Boss); },
         {"panel 12 [Boss]", "analytics level_start", "flush", "emit TAP_TO_PLAY"}, {}},
        {"GameStart Normal with the trial offer due",
         [](GameEvents&) {
             // These values meet the first trial threshold: two ordinary wins, the fixture's
             // _tryGunVisibleStart, and a LevelTryGun that is not 0.
             Saves::LevelComplete().SetValue(2);
             Saves::LevelTryGun().SetValue(1);
         },
         [](GameEvents& h) { h.OnGameStart.Invoke(LevelType::Normal); }, {"panel 19"},
         [] {
             // The offer holds back the level start and the tap event, so panel 19 is the whole
             // flow, yet the run has already been counted in LevelCount.
             EXPECT_EQ(Saves::TryGunStart().Value(), 1);
             EXPECT_EQ(Saves::TryGunOpenPanel().Value(), 1);
             EXPECT_EQ(Saves::LevelCount().Value(), 1);
         }},
        {"GameStartTryGun", none, [](GameEvents& h) { h.OnGameStartTryGun.Invoke(); },
         {"analytics level_start", "flush", "panel 12 [Normal]", "emit UPDATE_CONSTANTS", "emit TAP_TO_PLAY"},
         [] { EXPECT_EQ(Saves::TryGunOpenPanel().Value(), 0); }},
        {"GameWin Normal", none, [](GameEvents& h) { h.OnGameWin.Invoke(LevelType::Normal); },
         {"analytics level_finish", "flush", "panel 23 [Normal, true]"},
         [] {
             // An ordinary win counts once in LevelComplete, grants one chest key and moves the
             // trial counter on, while the counter for other level types stays put.
             EXPECT_EQ(Saves::LevelComplete().Value(), 1);
             EXPECT_EQ(Saves::ChestKeys().Value(), 1);
             EXPECT_EQ(Saves::LevelTryGun().Value(), 1);
             EXPECT_EQ(Saves::LevelCompleteOther().Value(), 0);
         }},
        {"GameWin Normal with a trial weapon", [](GameEvents&) { Saves::SelectedTryGunItem().SetValue("Rifle"); },
         [](GameEvents& h) { h.OnGameWin.Invoke(LevelType::Normal); },
         {"analytics level_finish", "flush", "panel 23 [Normal, false]"}, {}},
        {"GameWin Bonus", none, [](GameEvents& h) { h.OnGameWin.Invoke(LevelType::Bonus); },
         {"analytics level_finish", "flush", "panel 25 [Bonus]"},
         [] {
             // Bonus levels are counted apart and grant no key, so they bring neither the chest
             // room nor the trial offer closer.
             EXPECT_EQ(Saves::LevelCompleteOther().Value(), 1);
             EXPECT_EQ(Saves::LevelComplete().Value(), 0);
             EXPECT_EQ(Saves::ChestKeys().Value(), 0);
         }},
        {"GameWin Boss", none, [](GameEvents& h) { h.OnGameWin.Invoke(LevelType::Boss); },
         {"analytics level_finish", "flush", "panel 24 [Boss]"},
         [] { EXPECT_EQ(Saves::LevelCompleteOther().Value(), 1); }},
        {"GameOver", none, [](GameEvents& h) { h.OnGameOver.Invoke(1); }, {"panel 11 [1]"}, {}},
        {"RestoreGame", [](GameEvents& h) { h.OnGameOver.Invoke(0); }, [](GameEvents& h) { h.OnRestoreGame.Invoke(); },
         {"panel 12"}, {}},
        {"SkipLevel", [](GameEvents& h) { h.OnGameOver.Invoke(0); }, [](GameEvents& h) { h.OnSkipLevel.Invoke(); },
         {"panel 10"}, [] { EXPECT_EQ(Saves::LevelComplete().Value(), 1); }},
        {"GiftClosed", [](GameEvents& h) { h.OnGameWin.Invoke(LevelType::Normal); },
         [](GameEvents& h) { h.OnGiftClosed.Invoke(false); }, {"panel 23 [false]"}, {}},
        {"WinClosed Boss", [](GameEvents& h) { h.OnGameWin.Invoke(LevelType::Boss); },
         [](GameEvents& h) { h.OnWinClosed.Invoke(false, LevelType::Boss); }, winEnd,
         [] { EXPECT_EQ(Saves::RateUs().Value(), 1); }},
        {"SurpriseBoxClosed",
         [](GameEvents& h) {
             // The box must be waiting when the win panel closes, because that close opens panel
             // 16 and only then does closing the box mean anything. The win leaves a single key,
             // so the flow goes on to the end of the win and not to the chest room.
             Saves::BoxCollected().SetValue(1);
             h.OnGameWin.Invoke(LevelType::Normal);
             h.OnWinClosed.Invoke(false, LevelType::Normal);
         },
         [](GameEvents& h) { h.OnSurpriseBoxClosed.Invoke(); }, winEnd, {}},
        {"ChestsClosed",
         [](GameEvents& h) {
             // The win raises both counters from 2 to 3, which is just enough for the chest room,
             // so closing the win panel opens it and its own close can be tested.
             Saves::LevelComplete().SetValue(2);
             Saves::ChestKeys().SetValue(2);
             h.OnGameWin.Invoke(LevelType::Normal);
             h.OnWinClosed.Invoke(false, LevelType::Normal);
         },
         [](GameEvents& h) { h.OnChestsClosed.Invoke(); }, winEnd, {}},
        {"TryGunBuyClose",
         [](GameEvents& h) {
             // A selected trial weapon makes the win panel's close open the purchase panel, the
             // state from which this event arrives.
             Saves::SelectedTryGunItem().SetValue("Rifle");
             h.OnGameWin.Invoke(LevelType::Normal);
             h.OnWinClosed.Invoke(false, LevelType::Normal);
         },
         [](GameEvents& h) { h.OnTryGunBuyClose.Invoke(); }, winEnd, {}},
        {"LoseClosed", [](GameEvents& h) { h.OnGameOver.Invoke(0); }, [](GameEvents& h) { h.OnLoseClosed.Invoke(); },
         {"analytics level_finish", "flush", "emit LEVEL_RESTART", "panel 9"}, {}},
        {"LeaveGame", none, [](GameEvents& h) { h.OnLeaveGame.Invoke(); }, finishSent, {}},
        {"OpenStoreItem", none, [](GameEvents& h) { h.OnOpenStoreItem.Invoke("Rifle"); }, {}, {}},
        {"GunsReceived without a catalogue", none, [](GameEvents& h) { h.OnGunsReceived.Invoke(); }, {},
         [] { EXPECT_FALSE(Saves::GunsReceived().Value()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the store and Saves are reset, so no counter or flag set by one row reaches the
        // next.
        store.DeleteAll();
        Modules::Saves::Saves::ResetForTests();
        // A bonus start is never turned into a trial offer, so it opens a run whatever the
        // counters say. LevelCount is zeroed afterwards so that the count a row verifies begins at
        // 0.
        hub->OnGameStart.Invoke(LevelType::Bonus);  // a fresh, undecided run
        Saves::LevelCount().SetValue(0);
        c.arrange(*hub);
        // Lets the delayed tap event of the start above go out now; otherwise it would land in the
        // flow of the event under test.
        Advance(0.05);
        Take();
        c.act(*hub);
        // Taken before any frame has run, so it holds only what the handler did synchronously. The
        // tap event must be missing here and may appear only after the frames that follow.
        const Strings before = log;
        Advance(0.05);
        EXPECT_EQ(Take(), c.expected);
        for (const std::string& line : before) EXPECT_NE(line, "emit TAP_TO_PLAY") << "emitted before 0.01 s passed";
        if (c.verify) c.verify();
    }
}

TEST_F(HubTest, HandlersAreSubscribedFromWakeToDestructionAheadOfLaterListeners) {
    // A count of exactly one catches both a forgotten subscription and a doubled one, which would
    // count wins or send analytics twice.
    const size_t hubCounts[] = {
        hub->OnReloadGame.Count(),    hub->OnGameStart.Count(),         hub->OnGameStartTryGun.Count(),
        hub->OnSkipLevel.Count(),     hub->OnGameWin.Count(),           hub->OnGameOver.Count(),
        hub->OnGiftClosed.Count(),    hub->OnSurpriseBoxClosed.Count(), hub->OnChestsClosed.Count(),
        hub->OnWinClosed.Count(),     hub->OnLoseClosed.Count(),        hub->OnOpenStoreItem.Count(),
        hub->OnRestoreGame.Count(),   hub->OnTryGunBuyClose.Count(),    hub->OnGunsReceived.Count(),
        hub->OnLeaveGame.Count(),
    };
    for (size_t count : hubCounts) EXPECT_EQ(count, 1u);
    // The hub declares these three events but does not listen to them itself; they are there for
    // other subscribers.
    EXPECT_TRUE(hub->OnLevelLoadAsync.Empty());
    EXPECT_TRUE(hub->OnBuyWeapon.Empty());
    EXPECT_TRUE(hub->OnUpgradeGame.Empty());

    // The listener reads the current panel while the event is still being delivered. It can see
    // 24, the boss result, only if the hub's handler has already run.
    int seenPanel = -1;
    hub->OnGameWin.AddKeyed(engine::ListenerKey::Tagged(&seenPanel),
                            [&](LevelType) { seenPanel = Modules::UI::UI::Instance()->CurrentPanelId(); });
    hub->OnGameWin.Invoke(LevelType::Boss);
    EXPECT_EQ(seenPanel, 24) << "the hub answers before listeners that subscribed after it";

    // A second hub destroys itself and subscribes nothing.
    engine::Ref<engine::GameObject> second = world->CreateGameObject("GameEvents2");
    second->AddComponent<GameEvents>();
    // The extra hub is gone after one frame, and the Ref then tests false, where a raw pointer
    // would dangle.
    world->Step(0.02f);
    EXPECT_FALSE(second);
    // The two are the first hub's handler and the test's tagged listener. A third would mean the
    // duplicate had subscribed before leaving.
    EXPECT_EQ(hub->OnGameWin.Count(), 2u);

    world->DestroyImmediate(hub->gameObject());
    EXPECT_EQ(hub->OnReloadGame.Count(), 0u);
    EXPECT_EQ(hub->OnLeaveGame.Count(), 0u);
    EXPECT_EQ(hub->OnGameWin.Count(), 1u) << "only the hub's own handler is removed";
    hub = nullptr;
}

// Before the first offer, LevelComplete has to be exactly 2: with LevelTryGun at 1, 2 wins bring
// the offer and 3 do not. Once TryGunStart is 1 the total no longer matters and LevelTryGun has to
// reach 5, so 0 and 7 wins both qualify. Bonus and boss levels get no offer.
TEST_F(HubTest, TrialWeaponIsOfferedAtTheFirstThresholdAndThenEveryFewWins) {
    struct Case {
        int levelComplete, tryGunStart, levelTryGun;
        LevelType type;
        bool offered;
    };
    const Case cases[] = {
        {2, 0, 0, LevelType::Normal, false}, {2, 0, 1, LevelType::Normal, true},
        {0, 1, 5, LevelType::Normal, true},  {7, 1, 5, LevelType::Normal, true},
        {2, 1, 1, LevelType::Normal, false}, {3, 0, 1, LevelType::Normal, false},
        {0, 0, 4, LevelType::Normal, false}, {2, 0, 5, LevelType::Bonus, false},
        {2, 0, 5, LevelType::Boss, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "LevelComplete " << c.levelComplete << ", TryGunStart " << c.tryGunStart
                                        << ", LevelTryGun " << c.levelTryGun << ", type "
                                        << static_cast<int>(c.type));
        store.DeleteAll();
        Modules::Saves::Saves::ResetForTests();
        Saves::LevelComplete().SetValue(c.levelComplete);
        Saves::TryGunStart().SetValue(c.tryGunStart);
        Saves::LevelTryGun().SetValue(c.levelTryGun);
        Take();
        hub->OnGameStart.Invoke(c.type);
        // Runs the delayed tap event inside its own row, so it cannot leak into the next one.
        Advance(0.05);
        const Strings flow = Take();
        ASSERT_FALSE(flow.empty());
        // An offer is recognised by the first line of the flow; without one, the first line is the
        // play panel or analytics.
        EXPECT_EQ(flow.front() == "panel 19", c.offered) << flow.front();
        EXPECT_EQ(Saves::TryGunOpenPanel().Value(), c.offered ? 1 : 0);
        EXPECT_EQ(Events("level_start").size(), c.offered ? 0u : 1u) << "an offer defers the level start";
        // The recording is separate from the flow log and Take does not empty it, so the
        // level_start count of the next row needs this.
        analytics.recording.Clear();
    }
}

TEST_F(HubTest, LevelStartReportsTheTrialChoice) {
    struct Case {
        const char* name;
        int openPanel;
        std::string tryGun;
        bool viaTryGun;
        LevelType type;
        const char* reported;
    };
    // The flag decides first: with openPanel at 0 the answer is "none" even though a rifle is
    // selected. With the flag at 1, a selected weapon gives "use" and an empty selection gives
    // "cancel", for a boss start too.
    const Case cases[] = {
        {"plain start", 0, "", false, LevelType::Normal, "none"},
        {"offer taken", 1, "Rifle", true, LevelType::Normal, "use"},
        {"offer refused", 1, "", true, LevelType::Normal, "cancel"},
        {"boss start", 0, "Rifle", false, LevelType::Boss, "none"},
        {"boss start with the offer flag left set", 1, "", false, LevelType::Boss, "cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analytics.recording.Clear();
        Saves::TryGunOpenPanel().SetValue(c.openPanel);
        Saves::SelectedTryGunItem().SetValue(c.tryGun);
        // At 0 no plain start becomes a trial offer, which would hold back the event and leave
        // starts empty.
        Saves::LevelTryGun().SetValue(0);
        if (c.viaTryGun)
            hub->OnGameStartTryGun.Invoke();
        else
            hub->OnGameStart.Invoke(c.type);
        const auto starts = Events("level_start");
        ASSERT_EQ(starts.size(), 1u);
        // The trial choice is the last parameter of level_start, so back() picks it out.
        EXPECT_EQ(starts[0].back(), (AnalyticsParams::value_type{"try_new_gun", c.reported}));
        if (c.viaTryGun) {
            EXPECT_EQ(Saves::TryGunOpenPanel().Value(), 0);
        }
    }
}

// After an ordinary win the first matching rule wins; a weapon obtained on the win panel skips box and chests.
TEST_F(HubTest, WinClosedRoutesToPurchaseBoxOrChestRoomElseWin) {
    // boxes to levelCompleteOther are the player values at the moment the panel closes, first is
    // the first line logged by the close, and keysAfter and rateUs are the values it leaves
    // behind.
    struct Case {
        const char* name;
        LevelType type;
        std::string tryGun;
        int boxes, keys, levelComplete, levelCompleteOther;
        bool weaponEquip;
        const char* first;
        int keysAfter, rateUs;
    };
    // The rows show the precedence: trial purchase, then box, then chest room, then the plain
    // ending. The chest room needs at least 3 keys and 3 ordinary wins and takes the 3 keys, so 3
    // becomes 0; with 2 wins the keys are kept. RateUs turns 1 only when the plain ending is
    // reached with some level counted.
    const Case cases[] = {
        {"trial weapon first", LevelType::Normal, "Rifle", 1, 3, 5, 0, true, "panel 22", 3, 0},
        {"box", LevelType::Normal, "", 1, 3, 5, 0, false, "panel 16", 3, 0},
        {"weapon obtained skips box and chests", LevelType::Normal, "", 1, 3, 5, 0, true, "emit WIN", 3, 1},
        {"chest room", LevelType::Normal, "", 0, 3, 3, 0, false, "panel 4", 0, 0},
        {"too few wins for the chest room", LevelType::Normal, "", 0, 3, 2, 0, false, "emit WIN", 3, 1},
        {"too few keys", LevelType::Normal, "", 0, 2, 5, 0, false, "emit WIN", 2, 1},
        {"boss ignores every rule", LevelType::Boss, "Rifle", 1, 3, 5, 1, false, "emit WIN", 3, 1},
        {"bonus ignores every rule", LevelType::Bonus, "", 1, 3, 5, 1, false, "emit WIN", 3, 1},
        {"no level counted yet: RateUs stays", LevelType::Boss, "", 0, 0, 0, 0, false, "emit WIN", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteAll();
        Modules::Saves::Saves::ResetForTests();
        hub->OnGameStart.Invoke(LevelType::Bonus);
        // The win must come before the assignments below, because its handler changes these
        // counters itself. Setting them afterwards makes the row's numbers exact; the last row
        // depends on it to have no level counted although a boss was just beaten.
        hub->OnGameWin.Invoke(c.type);
        Saves::SelectedTryGunItem().SetValue(c.tryGun);
        Saves::BoxCollected().SetValue(c.boxes);
        Saves::ChestKeys().SetValue(c.keys);
        Saves::LevelComplete().SetValue(c.levelComplete);
        Saves::LevelCompleteOther().SetValue(c.levelCompleteOther);
        Take();
        hub->OnWinClosed.Invoke(c.weaponEquip, c.type);
        const Strings flow = Take();
        ASSERT_FALSE(flow.empty());
        EXPECT_EQ(flow.front(), c.first);
        // Only the plain ending is compared as a whole; for the other routes the first line
        // already tells which panel was chosen.
        if (std::string(c.first) == "emit WIN") {
            EXPECT_EQ(flow, (Strings{"emit WIN", "panel 9"}));
        }
        EXPECT_EQ(Saves::ChestKeys().Value(), c.keysAfter);
        EXPECT_EQ(Saves::RateUs().Value(), c.rateUs);
    }
}

// Closing the box looks at the keys alone: 3 keys open the chest room and are spent, 2 are kept
// and the level ends.
TEST_F(HubTest, SurpriseBoxClosedOpensTheChestRoomWithoutTheWinCount) {
    for (int keys : {3, 2}) {
        SCOPED_TRACE(keys);
        store.DeleteAll();
        Modules::Saves::Saves::ResetForTests();
        hub->OnGameStart.Invoke(LevelType::Bonus);
        Saves::BoxCollected().SetValue(1);
        hub->OnGameWin.Invoke(LevelType::Normal);
        // Set after the win, which would otherwise raise it. At 0 ordinary wins the win panel's
        // own close would not open the chest room, so reaching it here proves that the box's close
        // skips that condition.
        Saves::LevelComplete().SetValue(0);
        Saves::ChestKeys().SetValue(keys);
        hub->OnWinClosed.Invoke(false, LevelType::Normal);
        // Discards the opening of the box panel, leaving only the effects of its close.
        Take();
        hub->OnSurpriseBoxClosed.Invoke();
        const Strings expected = keys == 3 ? Strings{"panel 4"} : Strings{"emit WIN", "panel 9"};
        EXPECT_EQ(Take(), expected);
        EXPECT_EQ(Saves::ChestKeys().Value(), keys == 3 ? 0 : 2);
        EXPECT_EQ(Saves::RateUs().Value(), 0) << "only the win panel's close marks the rating";
    }
}

// Two losses with revivals, a win, and then a second run that is left early. Losses and revivals
// send nothing; each run yields one start and one finish.
TEST_F(HubTest, LevelEventsCarryTheirParametersInOrderEachFollowedByAFlush) {
    MakeLevel("City_03(Clone)");
    // Two wins would match the first trial threshold, but LevelTryGun is still 0, so the start is
    // not held back. By the second start the win has moved it to 1 and LevelComplete to 3, which
    // again brings no offer.
    Saves::LevelComplete().SetValue(2);
    Saves::LevelCompleteOther().SetValue(1);

    hub->OnGameStart.Invoke(LevelType::Normal);
    hub->OnGameOver.Invoke(0);
    hub->OnRestoreGame.Invoke();
    hub->OnGameOver.Invoke(1);
    hub->OnRestoreGame.Invoke();
    // Set only just before the win, so the 42 in the finish shows that the duration is read when
    // the level ends.
    g_levelSeconds = 42;
    hub->OnGameWin.Invoke(LevelType::Normal);
    hub->OnWinClosed.Invoke(false, LevelType::Normal);
    hub->OnGameStart.Invoke(LevelType::Normal);
    hub->OnLeaveGame.Invoke();

    EXPECT_EQ(analytics.recording.Names(),
              (Strings{"level_start", "flush", "level_finish", "flush", "level_start", "flush", "level_finish", "flush"}));
    const auto starts = Events("level_start");
    const auto finishes = Events("level_finish");
    // The sizes are asserted fatally because the lines below index into both lists.
    ASSERT_EQ(starts.size(), 2u);
    ASSERT_EQ(finishes.size(), 2u);
    // Equality compares value kinds too: "level_random" is the integer 0, not false.
    EXPECT_EQ(starts[0], (AnalyticsParams{{"level_number", 4},
                                          {"level_name", "City_03"},
                                          {"level_count", 1},
                                          {"level_random", 0},
                                          {"level_type", "Normal"},
                                          {"try_new_gun", "none"}}));
    // level_number is both win counters plus one: 2 + 1 + 1 = 4. The finish reports the same 4 as
    // its start although this win raises LevelComplete to 3. The two revivals appear as
    // "continue".
    EXPECT_EQ(finishes[0], (AnalyticsParams{{"level_number", 4},
                                            {"level_name", "City_03"},
                                            {"level_count", 1},
                                            {"level_random", 0},
                                            {"level_type", "Normal"},
                                            {"result", "win"},
                                            {"time", 42},
                                            {"continue", 2}}));
    // After the win the number is 3 + 1 + 1 = 5, and level_count is 2 for the second run.
    // "continue" is back at 0, while the time is still 42 because the source has not changed.
    EXPECT_EQ(finishes[1], (AnalyticsParams{{"level_number", 5},
                                            {"level_name", "City_03"},
                                            {"level_count", 2},
                                            {"level_random", 0},
                                            {"level_type", "Normal"},
                                            {"result", "leave"},
                                            {"time", 42},
                                            {"continue", 0}}));
}

TEST_F(HubTest, LevelNameAndOriginComeFromTheSceneAndTheGameManager) {
    struct Case {
        const char* objectName;  // null: no level object
        bool isRandom;
        const char* name;
        int random;
    };
    // The name is cut at the first bracket, so "Boss_01 (1)(Clone)" keeps its trailing space, and
    // "City" without a bracket stays whole. Without a level object the text "Null" is sent, but
    // the type is still "Boss", the one given to the start event.
    const Case cases[] = {
        {"City_03(Clone)", false, "City_03", 0},
        {"Boss_01 (1)(Clone)", true, "Boss_01 ", 1},
        {"City", true, "City", 1},
        {nullptr, false, "Null", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objectName ? c.objectName : "no level");
        analytics.recording.Clear();
        engine::GameObject* level = c.objectName ? MakeLevel(c.objectName, LevelType::Boss) : nullptr;
        engine::GameObject* managerObject = world->CreateGameObject("GameManager");
        managerObject->AddComponent<Zentrik::GameManager>()->IsRandom = c.isRandom;
        hub->OnGameStart.Invoke(LevelType::Boss);
        // A loss alone sends no finish; the result "lose" goes out only when the lose panel is
        // closed.
        hub->OnGameOver.Invoke(0);
        hub->OnLoseClosed.Invoke();
        const auto start = Events("level_start");
        const auto finish = Events("level_finish");
        ASSERT_EQ(start.size(), 1u);
        ASSERT_EQ(finish.size(), 1u);
        // Start and finish share their first five parameters in the same order, so one set of
        // indices serves both; the result follows at index 5 of the finish.
        for (const AnalyticsParams* params : {&start[0], &finish[0]}) {
            EXPECT_EQ((*params)[1], (AnalyticsParams::value_type{"level_name", c.name}));
            EXPECT_EQ((*params)[3], (AnalyticsParams::value_type{"level_random", c.random}));
            EXPECT_EQ((*params)[4], (AnalyticsParams::value_type{"level_type", "Boss"}));
        }
        EXPECT_EQ(finish[0][5], (AnalyticsParams::value_type{"result", "lose"}));
        // Level and manager must be gone before the next row, or its look-up could find the old
        // name or the old IsRandom.
        if (level) world->DestroyImmediate(level);
        world->DestroyImmediate(managerObject);
        world->FlushDestructions();
    }
}

TEST_F(HubTest, MetaAndWeaponEventsAreBuiltAsTheirReceiversExpectAndNotFlushed) {
    Saves::LevelComplete().SetValue(2);
    Saves::LevelCompleteOther().SetValue(1);
    hub->AnalyticsEventMeta(GameEvents::ANALYTICS_SKIP, "Boss Win_No Thanks");
    hub->AnalyticsEventWeapon("Rifle", "random_chest");

    // Recorded flushes would appear in this list as well, so its two names also prove that neither
    // call flushes.
    EXPECT_EQ(analytics.recording.Names(), (Strings{"Meta Screen Users", "skin_unlock"}));
    // The level number follows the same sum as in level events, 2 + 1 + 1 = 4, and sits two levels
    // deep: referrer, then button, then level.
    const AnalyticsParams current = {{"Current level", 4}};
    const AnalyticsParams button = {{"Boss Win_No Thanks", current}};
    EXPECT_EQ(Events("Meta Screen Users")[0], (AnalyticsParams{{"Skip Referrer", button}}));
    EXPECT_EQ(Events("skin_unlock")[0],
              (AnalyticsParams{{"skin_type", "weapon"}, {"skin_name", "Rifle"}, {"unlock_type", "random_chest"}}));
}

TEST_F(HubTest, AllGunsReceivedIsSentOnceWhenNoBuyableWeaponIsLocked) {
    // The rows vary only in id, lock, sale and video count; the rest are filler the settings
    // reader needs. If a row is refused, value() throws after the expectation has reported the
    // error, so the test stops there.
    auto weapon = [](const std::string& id, int idInt, bool locked, bool canBeSell, int videos) {
        nlohmann::json json = {
            {"_id", id},         {"_price", 500},        {"_isLocked", locked},       {"_canBeSell", canBeSell},
            {"_videoAdsCount", videos}, {"_idInt", idInt}, {"_priceWin", 300},        {"_damage", 7.5},
            {"_firstDelayShot", 0.25}, {"_fireRate", 0.08}, {"_fireRateBetweenRound", 0.3},
            {"_countBulletInRound", 5}, {"_timeReload", 1.75}, {"_ammoCapacity", 30}, {"_typeAmmo", "Auto"},
            {"_templateBullet", "templates/projectiles/bullet.json"}, {"_impulseBullet", 0.8},
        };
        std::string error;
        auto settings = Modules::Store::StoreWeaponSettings::FromJson(json, &error);
        EXPECT_TRUE(settings.has_value()) << error;
        return settings.value();
    };
    auto* catalogue = world->CreateGameObject("DataGame")->AddComponent<Ostrevan::DataGame>();
    catalogue->SetWeapons({
        weapon("Default", 0, false, true, 0),
        weapon("Rifle", 1, true, true, 0),
        weapon("Promo", 2, true, true, 2),   // bought with videos: does not count
        weapon("Hidden", 3, true, false, 0), // not for sale: does not count
    });
    // With no other levels counted, 6 wins make the reported level number 7.
    Saves::LevelComplete().SetValue(6);

    hub->OnGunsReceived.Invoke();
    EXPECT_TRUE(Events("All Guns Received").empty()) << "the rifle is still locked";
    EXPECT_FALSE(Saves::GunsReceived().Value());

    // The unlock goes through the player's saved state for that weapon, and the next check takes
    // it into account. The rifle was the only locked weapon that counted.
    Saves::StoreWeapon(*catalogue->GetWeaponById("Rifle")).SetIsLocked(false);
    hub->OnGunsReceived.Invoke();
    // The second call must stay silent: GunsReceived was set by the first and keeps the event from
    // being sent again.
    hub->OnGunsReceived.Invoke();
    const auto sent = Events("All Guns Received");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (AnalyticsParams{{"current level number", 7}}));
    EXPECT_TRUE(Saves::GunsReceived().Value());
}

// A level has one result: the first of win or loss decides, each result panel closes once, "WIN" goes out once.
TEST_F(HubTest, ALevelHasOneResult) {
    // decide settles the run and its lines are dropped; lateFlow is what the late event may still
    // cause. An empty lateFlow means that the event is ignored and the win counters stay as they
    // were.
    struct Case {
        const char* name;
        std::function<void(GameEvents&)> decide;  // from a fresh run
        std::function<void(GameEvents&)> late;    // what arrives afterwards
        Strings lateFlow;
    };
    const Case cases[] = {
        {"loss after a win", [](GameEvents& h) { h.OnGameWin.Invoke(LevelType::Normal); },
         [](GameEvents& h) { h.OnGameOver.Invoke(0); }, {}},
        {"win after a loss", [](GameEvents& h) { h.OnGameOver.Invoke(0); },
         [](GameEvents& h) { h.OnGameWin.Invoke(LevelType::Normal); }, {}},
        {"second loss", [](GameEvents& h) { h.OnGameOver.Invoke(0); }, [](GameEvents& h) { h.OnGameOver.Invoke(1); },
         {}},
        {"second win", [](GameEvents& h) { h.OnGameWin.Invoke(LevelType::Boss); },
         [](GameEvents& h) { h.OnGameWin.Invoke(LevelType::Boss); }, {}},
        {"second close of the win panel",
         [](GameEvents& h) {
             h.OnGameWin.Invoke(LevelType::Boss);
             h.OnWinClosed.Invoke(false, LevelType::Boss);
         },
         [](GameEvents& h) { h.OnWinClosed.Invoke(false, LevelType::Boss); }, {}},
        {"second close of the chest room",
         [](GameEvents& h) {
             // The win lifts 4 wins to 5 and 2 keys to 3, so closing the win panel opens the chest
             // room and closing that ends the level. Both closes are then repeated and must do
             // nothing.
             Saves::LevelComplete().SetValue(4);
             Saves::ChestKeys().SetValue(2);
             h.OnGameWin.Invoke(LevelType::Normal);
             h.OnWinClosed.Invoke(false, LevelType::Normal);
             h.OnChestsClosed.Invoke();
         },
         [](GameEvents& h) {
             h.OnChestsClosed.Invoke();
             h.OnWinClosed.Invoke(false, LevelType::Normal);
         },
         {}},
        {"the win panel closed twice while the box is up",
         [](GameEvents& h) {
             // The first close opens the box. The repeated one must not end the level behind it,
             // and of the two box closes only the first does, so "WIN" appears once.
             Saves::BoxCollected().SetValue(1);
             h.OnGameWin.Invoke(LevelType::Normal);
             h.OnWinClosed.Invoke(false, LevelType::Normal);
         },
         [](GameEvents& h) {
             h.OnWinClosed.Invoke(false, LevelType::Normal);
             h.OnSurpriseBoxClosed.Invoke();
             h.OnSurpriseBoxClosed.Invoke();
         },
         {"emit WIN", "panel 9"}},
        {"second give-up", [](GameEvents& h) { h.OnGameOver.Invoke(0); h.OnLoseClosed.Invoke(); },
         [](GameEvents& h) { h.OnLoseClosed.Invoke(); }, {}},
        {"skip twice", [](GameEvents& h) { h.OnGameOver.Invoke(0); h.OnSkipLevel.Invoke(); },
         [](GameEvents& h) { h.OnSkipLevel.Invoke(); }, {}},
        {"revive twice", [](GameEvents& h) { h.OnGameOver.Invoke(0); h.OnRestoreGame.Invoke(); },
         [](GameEvents& h) { h.OnRestoreGame.Invoke(); }, {}},
        {"revive undecides the run", [](GameEvents& h) { h.OnGameOver.Invoke(0); h.OnRestoreGame.Invoke(); },
         [](GameEvents& h) { h.OnGameOver.Invoke(1); }, {"panel 11 [1]"}},
        {"a new run can be won after a loss", [](GameEvents& h) { h.OnGameOver.Invoke(0); h.OnLoseClosed.Invoke(); },
         [](GameEvents& h) {
             // A new start clears the earlier loss, so the win counts. No frames run in this test,
             // which is why the delayed tap event is absent from the expected flow.
             h.OnGameStart.Invoke(LevelType::Boss);
             h.OnGameWin.Invoke(LevelType::Boss);
         },
         {"panel 12 [Boss]", "analytics level_start", "flush", "analytics level_finish", "flush", "panel 24 [Boss]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteAll();
        Modules::Saves::Saves::ResetForTests();
        hub->OnGameStart.Invoke(LevelType::Bonus);
        c.decide(*hub);
        // Read after the deciding events, so a win that legitimately counted there is not mistaken
        // for an effect of the late one.
        const int levelComplete = Saves::LevelComplete().Value();
        const int levelCompleteOther = Saves::LevelCompleteOther().Value();
        Take();
        c.late(*hub);
        EXPECT_EQ(Take(), c.lateFlow);
        // Rows with a flow are left out because their late events may count a win, as the boss win
        // in the last row does.
        if (c.lateFlow.empty()) {
            EXPECT_EQ(Saves::LevelComplete().Value(), levelComplete);
            EXPECT_EQ(Saves::LevelCompleteOther().Value(), levelCompleteOther);
        }
    }
}

TEST_F(HubTest, TwoRevivalsAreCountedAndTheNextStartResetsThem) {
    hub->OnGameStart.Invoke(LevelType::Normal);
    for (int i = 0; i < 2; ++i) {
        // Each revival needs its own loss first, since a second revival after the same loss is
        // ignored and would leave the count at 1.
        hub->OnGameOver.Invoke(0);
        hub->OnRestoreGame.Invoke();
    }
    EXPECT_EQ(hub->CountContinue(), 2);
    // The run is neither won nor left before this, so the start itself resets the count.
    hub->OnGameStart.Invoke(LevelType::Normal);
    EXPECT_EQ(hub->CountContinue(), 0);
}

} // namespace
