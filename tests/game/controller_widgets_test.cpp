// The controller's debug widgets: the control-type button and the controller label.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/world.h"
#include "engine/ui/ui.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"
#include "game/debug/controller_widgets.h"
#include "tests/game/prefs_fixture.h"

namespace {

namespace Names = MyUtilites::EventNames;
using MyUtilites::EventManager;

// Runs two debug widgets in a small world and checks the text they show, the value they store and
// the events they send. The fixture's emit observer records the integer of each
// SET_CONTROLL_PLAYER event in order, so a test can compare the whole sequence. Tests build their
// objects first, then step the world one frame so that the widgets have started before anything is
// checked.
class ControllerWidgetsTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        UseSettings(settings);
        world.CreateGameObject("EventManager")->AddComponent<MyUtilites::EventManager>();
        EventManager::SetEmitObserver([this](const std::string& name, const MyUtilites::EventData& data) {
            if (name == Names::SET_CONTROLL_PLAYER) announced.push_back(data.AsInt());
        });
    }
    void TearDown() override {
        // The observer captures this and is set through a static call, so it is replaced before
        // the fixture goes away; otherwise a later emit would call into a destroyed object.
        EventManager::SetEmitObserver({});
        PrefsFixture::TearDown();
    }

    Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
    engine::World world;
    std::vector<int> announced;
};

// A fresh install writes 0 (with no flush of its own) and shows the digit; each click flips the stored value.
TEST_F(ControllerWidgetsTest, TheControlTypeButtonWritesZeroFirstAndEachClickFlipsIt) {
    engine::GameObject* go = world.CreateGameObject("ChangeType");
    auto* button = go->AddComponent<engine::Button>();
    go->AddComponent<Zentrik::ChangeTypeController>();
    engine::GameObject* label = world.CreateGameObject("Label");
    label->transform()->SetParent(go->transform(), false);
    auto* text = label->AddComponent<engine::Text>();
    // Reset just before the first step, so that SaveCount covers only what the widget does from
    // its start on.
    store.ResetRecord();
    world.Step(1.0f / 60.0f);

    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(store.GetInt("IS_SHHOTING_CONTROLL", -1), 0);
    EXPECT_EQ(store.SaveCount(), 0) << "a direct key is written without a flush";
    EXPECT_EQ(text->text, "TYPE CONTROLLER0");
    button->Click();
    EXPECT_EQ(store.GetInt("IS_SHHOTING_CONTROLL", -1), 1);
    EXPECT_EQ(text->text, "TYPE CONTROLLER1");
    button->Click();
    EXPECT_EQ(text->text, "TYPE CONTROLLER0");
    // The first 0 is announced at start, before any click; the 1 and the last 0 come from the two
    // clicks.
    EXPECT_EQ(announced, (std::vector<int>{0, 1, 0}));
}

TEST_F(ControllerWidgetsTest, TheControllerLabelFollowsThePlayerValueOnUpdateConstants) {
    auto* text = world.CreateGameObject("TypeGamePlay")->AddComponent<engine::Text>();
    text->gameObject()->AddComponent<Zentrik::TypeGamePlay>();
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(text->text, "support controller");
    Modules::Saves::Saves::MainControllPlayer().SetValue(true);
    EXPECT_EQ(text->text, "support controller") << "read again only on the event";
    // No step follows, so the label has to change within the emit call itself.
    EventManager::EmitEvent(Names::UPDATE_CONSTANTS);
    EXPECT_EQ(text->text, "main controller");
}

} // namespace
