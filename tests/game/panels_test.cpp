/*
 * Runs the panel manager, its buttons, the event hub and the data provider inside a World that
 * each test owns. Boot builds a canvas with panels and templates, sets up the manager while the
 * canvas is inactive, then wakes it. From there tests call Open, Back or a button's OnClick and
 * compare the stack, the history, the shown children and the announced ids. TestPanel and Consumer
 * add to one shared log, so a test can check the order of calls within one opening as well as the
 * end state. The hub and data provider tests at the end need no manager and stand apart from the
 * fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui.h"
#include "game/core/button_bases.h"
#include "game/core/data_provider.h"
#include "game/core/panel.h"
#include "game/core/panel_buttons.h"
#include "game/core/panel_id.h"
#include "game/core/panel_manager.h"
#include "game/level/back_to_previous_panel.h"
#include "game/level/game_events.h"
#include "game/level/level_type.h"

using Modules::UI::DataProvider;
using Modules::UI::IDataProvider;
using Modules::UI::PanelTemplate;
using Modules::UI::UI;
using Ostrevan::LevelType;
using Ostrevan::PanelId;

namespace {

// Shared by every panel and consumer and not part of the fixture, so its lines outlive a test.
// SetUp and Boot clear it, and some tests clear it again midway to look at one opening alone.
std::vector<std::string> g_log;

// Panel ids the scenarios use.
constexpr int kHome = static_cast<int>(PanelId::MainScreen);
constexpr int kEmpty = static_cast<int>(PanelId::EmptyPanel);
constexpr int kA = static_cast<int>(PanelId::GameStart);
constexpr int kB = static_cast<int>(PanelId::Gameplay);
constexpr int kC = static_cast<int>(PanelId::WinScreenUsual);
constexpr int kT = static_cast<int>(PanelId::SurpriseBox);   // template only
constexpr int kD = static_cast<int>(PanelId::ChestsScreen);  // destroyable template
// No canvas panel or template is ever given this id, and it lies above the last enumerator, 25.
// Log checks look for its digits, "99".
constexpr int kUnknown = 99;

// A panel that logs its lifecycle and its Show/Hide calls.
class TestPanel : public Ostrevan::Panel {
public:
    void OnEnable() override { g_log.push_back(gameObject()->name() + ".enable"); }
    // Not a coroutine itself: the line is logged at the moment of the call, and the base routine
    // is then passed back for the caller to run. Hide works the same way, so the log gives call
    // order, not when an animation ends.
    engine::Routine Show() override {
        g_log.push_back(gameObject()->name() + ".show");
        return Panel::Show();
    }
    engine::Routine Hide() override {
        g_log.push_back(gameObject()->name() + ".hide");
        return Panel::Hide();
    }
};

// Destroy only writes to the log. When a test sees such an object disappear, the removal was
// therefore done by the manager and not by the panel.
class DestroyableTestPanel : public TestPanel, public Modules::UI::IDestroyable {
public:
    void Destroy() override { g_log.push_back(gameObject()->name() + ".destroy"); }
};

// Records the opening data it gets; onSetData lets a scenario re-enter the manager.
class Consumer : public engine::Behaviour, public Modules::UI::IDataConsumer {
public:
    // The data is logged and stored before the callback runs, so a nested opening started by
    // onSetData finds this call already recorded.
    void SetData(const IDataProvider& data) override {
        g_log.push_back(gameObject()->name() + ".setData");
        received.push_back(data.GetData<LevelType>());
        if (onSetData) onSetData();
    }
    std::vector<LevelType> received;
    std::function<void()> onSetData;
};

class PanelsTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }

    // A panel object (inactive, with a consumer) under parent.
    engine::GameObject* MakePanel(const std::string& name, int id, engine::Transform* parent, bool destroyable = false) {
        engine::GameObject* go = world.CreateGameObject(name, parent);
        go->SetActive(false);
        TestPanel* panel = destroyable ? go->AddComponent<DestroyableTestPanel>() : go->AddComponent<TestPanel>();
        panel->SetId(id);
        go->AddComponent<Consumer>();
        return go;
    }

    // Pairs an id with a factory the manager can call later. Name and id are captured by value
    // because the factory outlives this call. Each run raises copies[id], which is how tests tell
    // a reused panel from a new one.
    PanelTemplate Template(const std::string& name, int id, bool destroyable = false) {
        return {id, [this, name, id, destroyable](engine::Transform* parent) {
                    ++copies[id];
                    return MakePanel(name + "(Clone)", id, parent, destroyable);
                }};
    }

    // The manager on an inactive canvas, configured and then woken.
    UI* Boot(const std::map<int, std::string>& canvasPanels, int initId, std::vector<PanelTemplate> templates = {},
             int maxCountHistory = 2) {
        canvas = world.CreateGameObject("Canvas");
        canvas->SetActive(false);
        canvas->AddComponent<engine::Canvas>();
        UI* ui = canvas->AddComponent<UI>();
        std::vector<engine::GameObject*> objects;
        // The map iterates by ascending id, which fixes the order of the canvas children: Home (0)
        // comes before A (9) and B (12). Shown reports names in that order, with template copies
        // after them.
        for (const auto& [id, name] : canvasPanels) {
            engine::GameObject* go = MakePanel(name, id, canvas->transform());
            panels[name] = go;
            objects.push_back(go);
        }
        ui->SetCanvasPanels(objects);
        ui->SetTemplatePanels(std::move(templates));
        ui->SetInitPanelId(initId);
        ui->SetMaxCountHistory(maxCountHistory);
        canvas->SetActive(true);
        // Added only after the manager has woken, so events leaves out the initial opening,
        // although stack and history include it. The log is cleared next for the same reason.
        ui->OnPanelChanged.AddKeyed(engine::ListenerKey::Tagged(this), [this](int id) { events.push_back(id); });
        g_log.clear();
        return ui;
    }
    UI* BootABC(std::vector<PanelTemplate> templates = {}) {
        return Boot({{kA, "A"}, {kB, "B"}, {kC, "C"}, {kHome, "Home"}}, kA, std::move(templates));
    }

    // Names of the panels under the canvas that are shown.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (engine::Transform* child : canvas->transform()->children())
            if (child->gameObject()->activeSelf()) names.push_back(child->gameObject()->name());
        return names;
    }
    // Covers only panels made by Boot; at() throws for other names. Template copies are not in the
    // map and have to be looked up through world.Find.
    Consumer* ConsumerOf(const std::string& name) { return panels.at(name)->GetComponent<Consumer>(); }

    // Owns the game objects; the raw pointers below only refer to them. Each test gets a fresh
    // fixture, and the first test relies on no manager being registered before Boot.
    engine::World world;
    engine::GameObject* canvas = nullptr;
    std::map<std::string, engine::GameObject*> panels;
    std::map<int, int> copies;
    std::vector<int> events;
};

TEST_F(PanelsTest, ManagerRegistersSurvivesScenesAndOpensTheInitialPanel) {
    EXPECT_EQ(UI::Instance(), nullptr);
    UI* ui = BootABC();
    EXPECT_EQ(UI::Instance(), ui);
    EXPECT_EQ(canvas->sceneHandle(), engine::World::kDontDestroyOnLoadScene);
    EXPECT_EQ(ui->CurrentPanelId(), kA);
    EXPECT_EQ(ui->History(), std::vector<int>{kA});
    EXPECT_EQ(Shown(), std::vector<std::string>{"A"});

    // A second manager destroys itself; the first keeps its stack and panels.
    engine::GameObject* other = world.CreateGameObject("Canvas2");
    other->AddComponent<engine::Canvas>();
    other->AddComponent<UI>();
    world.Step(0.02f);
    EXPECT_EQ(world.Find("Canvas2"), nullptr);
    EXPECT_EQ(UI::Instance(), ui);
    ui->Open(kB);
    EXPECT_EQ(ui->StackIds(), (std::vector<int>{kA, kB}));
}

// One row of the table: operations applied after BootABC has opened A, and the state expected at
// the end. stack and history must count A where it still remains; events must not.
struct Scenario {
    const char* name;
    std::vector<int> ops;  // panel ids to open; kBack for Back()
    std::vector<int> stack;
    std::vector<int> history;
    std::vector<std::string> shown;
    std::vector<int> events;
};
// Shares the ops list with panel ids, so it must differ from all of them. It is also kept apart
// from -1, the manager's answer for no panel.
constexpr int kBack = -100;
// GoogleTest finds this by argument-dependent lookup and prints the scenario name in failures;
// without it the parameter would be shown as raw bytes.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class OpenScenarioTest : public PanelsTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(OpenScenarioTest, StackHistoryShownPanelsAndEvents) {
    const Scenario& s = GetParam();
    UI* ui = BootABC();
    for (int op : s.ops) {
        if (op == kBack)
            ui->Back();
        else
            ui->Open(op);
    }
    EXPECT_EQ(ui->StackIds(), s.stack);
    EXPECT_EQ(ui->History(), s.history);
    // The previous panel is the oldest entry kept, so with a limit of two it is the one before the
    // current. Calling front() requires a non-empty history in every scenario.
    EXPECT_EQ(ui->GetPreviousPanelId(), s.history.front());
    EXPECT_EQ(Shown(), s.shown);
    EXPECT_EQ(events, s.events);
}

// In BackWalksDownTheStack the stack goes from A to A,B to A,B,C, then back to A,B and A. Back
// counts as an opening, so it fires events and enters the history, of which the last two, B and A,
// remain. The lambda turns the scenario name into the test name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Panels, OpenScenarioTest,
    ::testing::Values(
        // Opening a panel lower in the stack drops the ones above it; Back then finds nothing.
        Scenario{"ReopenBottomDropsAbove", {kB, kC, kA, kBack}, {kA}, {kC, kA}, {"A"}, {kB, kC, kA}},
        Scenario{"BackOpensThePanelBelow", {kB, kBack}, {kA}, {kB, kA}, {"A"}, {kB, kA}},
        Scenario{"BackWalksDownTheStack", {kB, kC, kBack, kBack}, {kA}, {kB, kA}, {"A"}, {kB, kC, kB, kA}},
        // No panel and no template: the current one is hidden, the stack keeps naming it, the event still fires.
        Scenario{"UnknownIdHidesAndAnnounces", {kB, kUnknown}, {kA, kB}, {kB, kUnknown}, {}, {kB, kUnknown}},
        Scenario{"HistoryKeepsTwo", {kB, kC, kHome}, {kA, kB, kC, kHome}, {kC, kHome}, {"Home"},
                 {kB, kC, kHome}}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

TEST_F(PanelsTest, OpenHidesActivatesHandsDataShowsThenAnnounces) {
    UI* ui = BootABC();
    // Writes the announcement into the same log as the panel calls, which proves it comes last.
    // The key differs from Boot's, so both listeners stay attached. 12 is the number of kB.
    ui->OnPanelChanged.AddKeyed(engine::ListenerKey::Tagged(&g_log),
                                [](int id) { g_log.push_back("changed:" + std::to_string(id)); });
    const DataProvider boss{LevelType::Boss};
    ui->Open(kB, &boss);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.hide", "B.enable", "B.setData", "B.show", "changed:12"}));

    // The current id again: no hide, the new data, Show again, the event again.
    g_log.clear();
    const DataProvider bonus{LevelType::Bonus};
    ui->Open(kB, &bonus);
    EXPECT_EQ(g_log, (std::vector<std::string>{"B.setData", "B.show", "changed:12"}));
    EXPECT_EQ(ConsumerOf("B")->received, (std::vector<LevelType>{LevelType::Boss, LevelType::Bonus}));

    // Without data the consumer is not called.
    g_log.clear();
    ui->Open(kB);
    EXPECT_EQ(g_log, (std::vector<std::string>{"B.show", "changed:12"}));
    // Three openings of B leave a single entry, because opening the current id does not push it
    // again.
    EXPECT_EQ(ui->StackIds(), (std::vector<int>{kA, kB}));
}

TEST_F(PanelsTest, TemplateCopyIsMadeOnceUnderTheCanvasAndReused) {
    UI* ui = BootABC({Template("T", kT)});
    ui->Open(kT);
    ASSERT_EQ(copies[kT], 1);
    engine::GameObject* copy = world.Find("T(Clone)");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), canvas->transform());
    EXPECT_EQ(ui->CurrentPanelId(), kT);

    // First T is reopened from below B, then it is dropped from the stack by opening A and opened
    // once more. The copy count stays at 1, so leaving the stack does not discard the copy.
    ui->Open(kB);
    ui->Open(kT);
    ui->Open(kA);
    ui->Open(kT);
    EXPECT_EQ(copies[kT], 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"T(Clone)"});
}

TEST_F(PanelsTest, DestroyablePanelIsDestroyedAfterHideAndCreatedAgainWhenReopened) {
    UI* ui = BootABC({Template("D", kD, true)});
    ui->Open(kD);
    // A Ref rather than a raw pointer, because it turns false once the object is gone and can
    // still be tested after the Step.
    engine::Ref<engine::GameObject> first = world.Find("D(Clone)");
    ASSERT_TRUE(first);
    g_log.clear();
    ui->Open(kB);
    EXPECT_EQ(g_log, (std::vector<std::string>{"D(Clone).hide", "D(Clone).destroy", "B.enable", "B.show"}));
    world.Step(0.02f);
    EXPECT_FALSE(first);

    // It stays in the stack under B; Back picks its id and a fresh copy is made from the template.
    EXPECT_EQ(ui->StackIds(), (std::vector<int>{kA, kD, kB}));
    ui->Back();
    EXPECT_EQ(copies[kD], 2);
    EXPECT_EQ(ui->CurrentPanelId(), kD);
    EXPECT_EQ(Shown(), std::vector<std::string>{"D(Clone)"});
    // The new copy is pushed on top instead of cutting the stack back to the older D entry, so
    // going back here makes the stack longer: A,D,B becomes A,D,B,D.
    EXPECT_EQ(ui->StackIds(), (std::vector<int>{kA, kD, kB, kD}));
}

TEST_F(PanelsTest, CreateSinglePanelShowsACopyOutsideStackAndHistory) {
    UI* ui = BootABC({Template("T", kT)});
    const DataProvider boss{LevelType::Boss};
    // The two calls cover the int and the PanelId overload for the same template. Only the first
    // passes data, and the lookup by name below finds that first copy.
    ui->CreateSinglePanel(kT, &boss);
    ui->CreateSinglePanel(PanelId::SurpriseBox);
    EXPECT_EQ(copies[kT], 2);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "T(Clone)", "T(Clone)"}));
    EXPECT_EQ(world.Find("T(Clone)")->GetComponent<Consumer>()->received, std::vector<LevelType>{LevelType::Boss});
    EXPECT_EQ(ui->StackIds(), std::vector<int>{kA});
    EXPECT_EQ(ui->History(), std::vector<int>{kA});
    EXPECT_TRUE(events.empty());

    // Not known either: opening the id makes yet another copy.
    ui->Open(kT);
    EXPECT_EQ(copies[kT], 3);

    engine::LogCapture logs;
    ui->CreateSinglePanel(kUnknown);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "99"));
    EXPECT_EQ(ui->CurrentPanelId(), kT);
}

TEST_F(PanelsTest, EmptyStackAndHistoryAnswerMinusOne) {
    engine::LogCapture logs;
    // The capture must exist before Boot, since the warning about the unknown initial id is logged
    // while the canvas wakes. With no panels and a history limit of 0, both lists stay empty and
    // Back has nothing to open.
    UI* ui = Boot({}, kUnknown, {}, 0);
    EXPECT_EQ(ui->CurrentPanelId(), -1);
    EXPECT_EQ(ui->GetPreviousPanelId(), -1);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "99"));
    ui->Back();
    EXPECT_EQ(ui->CurrentPanelId(), -1);
}

TEST_F(PanelsTest, DestroyedCanvasPanelCountsAsMissing) {
    // B exists both on the canvas and as a template. Once the canvas object is destroyed, the
    // manager falls back to the template. The pointer in panels is stale from then on, so the
    // result is checked by name.
    UI* ui = BootABC({Template("B", kB)});
    world.Destroy(panels["B"]);
    world.Step(0.02f);
    ui->Open(kB);
    EXPECT_EQ(copies[kB], 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"B(Clone)"});
}

TEST_F(PanelsTest, OpenFromSetDataRunsInsideTheOuterOpening) {
    UI* ui = BootABC();
    ConsumerOf("B")->onSetData = [ui] { ui->Open(kC); };
    const DataProvider data{LevelType::Normal};
    // B is already in the stack and history when its consumer opens C, hence A,B,C and B,C. The
    // outer call then finishes and announces B, so the last event is kB although the current panel
    // is C.
    ui->Open(kB, &data);
    EXPECT_EQ(ui->StackIds(), (std::vector<int>{kA, kB, kC}));
    EXPECT_EQ(ui->CurrentPanelId(), kC);
    EXPECT_EQ(ui->History(), (std::vector<int>{kB, kC}));
    EXPECT_EQ(events, (std::vector<int>{kC, kB}));  // the inner opening ends first
    EXPECT_EQ(Shown(), std::vector<std::string>{"C"});  // B, hidden by the inner opening, is not shown again
}

TEST_F(PanelsTest, OpenFromAnOnPanelChangedListenerRunsInsideTheOuterOpening) {
    UI* ui = BootABC();
    bool once = false;
    // Boot's listener was added earlier and records Home before this one opens A, which gives B,
    // Home, A. In the previous test the nested opening started before the announcement, so there
    // the inner id came first.
    ui->OnPanelChanged.AddKeyed(engine::ListenerKey::Tagged(&once), [&](int id) {
        if (id == kHome && !once) {
            once = true;
            ui->Open(kA);
        }
    });
    ui->Open(kB);
    ui->Open(kHome);
    EXPECT_EQ(ui->StackIds(), std::vector<int>{kA});
    EXPECT_EQ(events, (std::vector<int>{kB, kHome, kA}));
    EXPECT_EQ(Shown(), std::vector<std::string>{"A"});
}

// The stack starts as A,B. The first click opens C; the second finds the target already current
// and returns to B; the third opens C again, so the button works as a toggle.
TEST_F(PanelsTest, SwitchPanelsClickedTwiceReturnsToThePanelBefore) {
    UI* ui = BootABC();
    ui->Open(kB);
    auto* button = world.CreateGameObject("switch")->AddComponent<Modules::UI::SwitchPanels>();
    button->SetTargetId(PanelId::WinScreenUsual);
    button->OnClick();
    EXPECT_EQ(ui->CurrentPanelId(), kC);
    button->OnClick();
    EXPECT_EQ(ui->CurrentPanelId(), kB);
    button->OnClick();
    EXPECT_EQ(ui->CurrentPanelId(), kC);
}

TEST_F(PanelsTest, PanelButtonsOpenBackAndCreate) {
    UI* ui = BootABC({Template("T", kT)});
    engine::GameObject* buttons = world.CreateGameObject("buttons");
    auto* open = buttons->AddComponent<Modules::UI::OpenPanelById>();
    open->SetId(PanelId::Gameplay);
    open->OnClick();
    EXPECT_EQ(ui->CurrentPanelId(), kB);

    buttons->AddComponent<Modules::UI::BackToPreviousPanel>()->OnClick();
    EXPECT_EQ(ui->CurrentPanelId(), kA);

    ui->Open(kC);
    buttons->AddComponent<Modules::UI::BackToHomeButton>()->OnClick();
    EXPECT_EQ(ui->CurrentPanelId(), kHome);

    auto* create = buttons->AddComponent<Modules::UI::CreatePanelById>();
    create->SetId(PanelId::SurpriseBox);
    create->OnClick();
    EXPECT_EQ(copies[kT], 1);
    EXPECT_EQ(ui->CurrentPanelId(), kHome);
    // Creating the single panel added nothing: the two entries are the explicit opening of C and
    // the home button's opening.
    EXPECT_EQ(ui->History(), (std::vector<int>{kC, kHome}));
}

// Boot is not called and no hub is made, so each click has no receiver. Each must end in a logged
// error, two in total, instead of a crash.
TEST_F(PanelsTest, ButtonsWithoutAManagerOrHubLogAndDoNothing) {
    engine::LogCapture logs;
    engine::GameObject* buttons = world.CreateGameObject("buttons");
    buttons->AddComponent<Modules::UI::BackToHomeButton>()->OnClick();
    buttons->AddComponent<Modules::UI::BackToPreviousPanel>()->OnBossClick();
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 2u);
}

TEST_F(PanelsTest, CheckActiveButtonHidesItselfWhileTheTargetIsActive) {
    for (bool targetActive : {true, false}) {
        engine::GameObject* target = world.CreateGameObject("target");
        target->SetActive(targetActive);
        engine::GameObject* go = world.CreateGameObject("check");
        // The component checks its target when it becomes active, so the target has to be assigned
        // while the object is still off.
        go->SetActive(false);
        go->AddComponent<Modules::UI::CheckActiveButton>()->SetTargetObject(target);
        go->SetActive(true);
        EXPECT_EQ(go->activeSelf(), !targetActive) << "target active: " << targetActive;
    }
}

class CountingClickHandler : public Modules::UI::ButtonClickHandler {
public:
    int clicks = 0;
    size_t listenersAtAwakeAdditional = 0;

protected:
    // Takes the listener count at the moment the hook runs. A value of 1 shows that the base class
    // had already bound its click listener before calling AwakeAdditional.
    void AwakeAdditional() override { listenersAtAwakeAdditional = button()->onClick.Count(); }
    void ClickHandler() override { ++clicks; }
};

// Makes the protected button() accessor public so that a test can compare the result of the
// lookup.
class FoundButton : public MyUtilites::BaseButton {
public:
    engine::Button* Found() const { return button(); }
};

TEST_F(PanelsTest, ButtonBasesBindTheirButtons) {
    engine::GameObject* go = world.CreateGameObject("handler");
    go->SetActive(false);
    auto* button = go->AddComponent<engine::Button>();
    auto* handler = go->AddComponent<CountingClickHandler>();
    handler->SetButton(button);
    go->SetActive(true);
    EXPECT_EQ(handler->listenersAtAwakeAdditional, 1u);
    button->Click();
    button->Click();
    EXPECT_EQ(handler->clicks, 2);

    // BaseButton: its own button first, else the first in its subtree, inactive ones included.
    engine::GameObject* root = world.CreateGameObject("base");
    // Added while no button exists yet, so the lookup must happen later than AddComponent for this
    // to pass. The inactive child comes before "later" and must win, which shows that inactive
    // objects are searched too.
    auto* base = root->AddComponent<FoundButton>();
    engine::GameObject* hidden = world.CreateGameObject("hidden", root->transform());
    hidden->SetActive(false);
    auto* childButton = hidden->AddComponent<engine::Button>();
    world.CreateGameObject("later", root->transform())->AddComponent<engine::Button>();
    world.Step(0.02f);
    EXPECT_EQ(base->Found(), childButton);

    engine::GameObject* own = world.CreateGameObject("own");
    auto* ownBase = own->AddComponent<FoundButton>();
    // The child's button is created before the object's own one, so the expected result cannot
    // come from creation order.
    world.CreateGameObject("child", own->transform())->AddComponent<engine::Button>();
    auto* ownButton = own->AddComponent<engine::Button>();
    world.Step(0.02f);
    EXPECT_EQ(ownBase->Found(), ownButton);
}

TEST_F(PanelsTest, BossBackButtonRaisesOnBossFly) {
    auto* hub = world.CreateGameObject("GameEvents")->AddComponent<Ostrevan::GameEvents>();
    int raised = 0;
    hub->OnBossFly.AddKeyed(engine::ListenerKey::Tagged(&raised), [&] { ++raised; });
    // No manager is booted: this click needs only the hub, unlike the Back path of the same
    // component.
    world.CreateGameObject("back")->AddComponent<Modules::UI::BackToPreviousPanel>()->OnBossClick();
    EXPECT_EQ(raised, 1);
}

TEST(GameEventsTest, SingleHubSurvivesScenesAndADuplicateDestroysItself) {
    engine::World world;
    EXPECT_EQ(Ostrevan::GameEvents::Instance(), nullptr);
    auto* hub = world.CreateGameObject("GameEvents")->AddComponent<Ostrevan::GameEvents>();
    EXPECT_EQ(Ostrevan::GameEvents::Instance(), hub);
    EXPECT_EQ(hub->gameObject()->sceneHandle(), engine::World::kDontDestroyOnLoadScene);

    engine::Ref<engine::GameObject> duplicate = world.CreateGameObject("GameEvents2");
    duplicate->AddComponent<Ostrevan::GameEvents>();
    world.Step(0.02f);
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(Ostrevan::GameEvents::Instance(), hub);

    std::vector<std::string> heard;
    // Formats the arguments as "equip:type", so true with Boss gives "1:2". The later OnGameOver
    // call must add nothing, which shows that the events keep separate listeners.
    hub->OnWinClosed.AddKeyed(engine::ListenerKey::Tagged(&heard), [&](bool equip, LevelType type) {
        heard.push_back(std::to_string(equip) + ":" + std::to_string(static_cast<int>(type)));
    });
    hub->OnWinClosed.Invoke(true, LevelType::Boss);
    hub->OnGameOver.Invoke(1);
    EXPECT_EQ(heard, std::vector<std::string>{"1:2"});

    // Destroying the hub must also clear Instance, or later tests would find a pointer to a dead
    // object.
    world.Destroy(hub->gameObject());
    world.Step(0.02f);
    EXPECT_EQ(Ostrevan::GameEvents::Instance(), nullptr);
}

TEST(DataProviderTest, GetDataReturnsTheFirstElementOfExactlyThatType) {
    const DataProvider bossWin{LevelType::Boss, true};
    EXPECT_EQ(bossWin.GetData<LevelType>(), LevelType::Boss);
    EXPECT_TRUE(bossWin.GetData<bool>());
    // The bool and the enum are not converted to int, so the result is the zero default. A missing
    // PanelId likewise comes back as MainScreen, whose value is 0, so a caller cannot tell the two
    // apart.
    EXPECT_EQ(bossWin.GetData<int>(), 0);
    EXPECT_EQ(bossWin.GetData<PanelId>(), PanelId::MainScreen);

    // Mixes kinds to check the search: 3 is returned and 4 ignored because the first match wins,
    // the leading nullptr is skipped, and a string literal can be read back as std::string.
    const DataProvider mixed{nullptr, 0.5f, PanelId::Gameplay, 3, 4, "text", LevelType::Bonus, false};
    EXPECT_EQ(mixed.GetData<int>(), 3);
    EXPECT_FLOAT_EQ(mixed.GetData<float>(), 0.5f);
    EXPECT_EQ(mixed.GetData<PanelId>(), PanelId::Gameplay);
    EXPECT_EQ(mixed.GetData<LevelType>(), LevelType::Bonus);
    EXPECT_EQ(mixed.GetData<std::string>(), "text");
    EXPECT_FALSE(mixed.GetData<bool>());

    const DataProvider empty;
    EXPECT_EQ(empty.GetData<int>(), 0);
    EXPECT_EQ(empty.GetData<std::string>(), "");
    EXPECT_EQ(empty.GetData<engine::Object*>(), nullptr);
}

// Unlike plain values, which need the exact type, object pointers also match through a base class
// or interface. Asking for Component returns the panel because it is listed before the canvas.
TEST(DataProviderTest, ObjectsMatchByClassAndNeverWhenNullOrDestroyed) {
    engine::World world;
    engine::GameObject* go = world.CreateGameObject("panel");
    auto* panel = go->AddComponent<Ostrevan::Panel>();
    auto* canvas = go->AddComponent<engine::Canvas>();
    const DataProvider data{static_cast<engine::Object*>(nullptr), panel, canvas};
    EXPECT_EQ(data.GetData<Ostrevan::Panel*>(), panel);
    EXPECT_EQ(data.GetData<Modules::UI::IPanel*>(), panel);
    EXPECT_EQ(data.GetData<engine::Canvas*>(), canvas);
    EXPECT_EQ(data.GetData<engine::Component*>(), panel);
    EXPECT_EQ(data.GetData<engine::Button*>(), nullptr);

    // The provider still lists the panel, but a destroyed object no longer matches. The search
    // moves on, so the same Component request now returns the canvas.
    world.DestroyImmediate(panel);
    EXPECT_EQ(data.GetData<Ostrevan::Panel*>(), nullptr);
    EXPECT_EQ(data.GetData<engine::Component*>(), canvas);
}

TEST(PanelIdTest, NamesAreTheEnumeratorNames) {
    // Samples both ends of the enum and some values between. 25 is the last valid id; 26 and -1
    // fall outside and come back as plain digits. Names must match the enumerators letter for
    // letter, including the spelling of WinScrennBonus.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "MainScreen"},  {8, "EmptyPanel"},      {9, "GameStart"},        {12, "Gameplay"},
        {17, "DebugFPS"},   {22, "TryGunBuyPanel"}, {24, "WinScreenBoss"},   {25, "WinScrennBonus"},
        {26, "26"},         {-1, "-1"},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(Ostrevan::PanelIdName(id), name) << id;
    EXPECT_EQ(static_cast<int>(PanelId::WinScrennBonus), Ostrevan::kPanelIdCount - 1);
}

} // namespace
