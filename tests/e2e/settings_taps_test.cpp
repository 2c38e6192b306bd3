// The start panel's settings as a player meets them: the gear opens the strip, the sound and vibration switches
// change their stored value and picture, and a new run on the same data folder shows what was chosen.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"
#include "engine/runtime/application.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui.h"
#include "game/core/panel_id.h"
#include "game/core/panel_manager.h"
#include "game/core/saves.h"
#include "game/game_host.h"

namespace {

using Modules::Saves::Saves;
using zentrik_e2e::TapButton;
using zentrik_e2e::TempDir;

constexpr float kDt = 1.0f / 60.0f;

// Hands the wait a callback that steps this host, so the frames spent waiting are the same 1/60 s
// frames the test steps by hand.
bool OnStartPanel(Zentrik::GameHost& host) {
    return zentrik_e2e::WaitForStartPanel(host.world(), [&host] { host.Step(kDt); });
}

// Searches depth first, the object itself before its children, so when a name occurs twice the
// first one met in that order wins. Active state is not looked at, which lets the test find the
// strip while it is still hidden. The object must not be null.
engine::GameObject* FindBelow(engine::GameObject* object, const std::string& name) {
    if (object->name() == name) return object;
    for (engine::Transform* child : object->transform()->children())
        if (engine::GameObject* found = FindBelow(child->gameObject(), name)) return found;
    return nullptr;
}

engine::GameObject* Find(engine::World& world, const std::string& name) {
    for (engine::GameObject* root : world.AllRoots())
        if (engine::GameObject* found = FindBelow(root, name)) return found;
    return nullptr;
}

// A missing object and an object without an image both give "", so a wrong name fails the
// comparison with a picture path instead of dereferencing null.
std::string Picture(engine::World& world, const std::string& name) {
    engine::GameObject* object = Find(world, name);
    const auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
    return image ? image->sprite : "";
}

class SettingsTaps : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::ResetForTests(); }
    void TearDown() override { engine::Application::ResetForTests(); }
};

TEST_F(SettingsTaps, TheSwitchesChangeTheirValueAndPictureAndANewRunShowsThem) {
    TempDir data;
    {
        // The inner block ends this host before the second one opens the same data folder.
        Zentrik::GameHost host({.dataDir = data.Path(), .assetsDir = ZENTRIK_ASSETS_DIR, .seed = 1});
        ASSERT_TRUE(host.Boot());
        ASSERT_TRUE(OnStartPanel(host));
        engine::World& world = host.world();
        ASSERT_NE(Find(world, "SettingsStrip"), nullptr);
        EXPECT_FALSE(Find(world, "SettingsStrip")->activeSelf());
        ASSERT_TRUE(TapButton(world, "SettingsButton"));
        host.Step(kDt);
        EXPECT_TRUE(Find(world, "SettingsStrip")->activeSelf());
        host.Step(kDt); // the switches start
        EXPECT_EQ(Picture(world, "VibroButton"), "ui/vibro_on.png");
        // No frame is stepped between the tap and the checks: the stored value and the picture
        // must both have changed by the time the tap returns.
        ASSERT_TRUE(TapButton(world, "VibroButton"));
        EXPECT_EQ(Saves::VibrationSetting().Value(), 0);
        EXPECT_EQ(Picture(world, "VibroButton"), "ui/vibro_off.png");
        ASSERT_TRUE(TapButton(world, "SoundButton"));
        EXPECT_EQ(Saves::SoundSetting().Value(), 0);
        EXPECT_EQ(Picture(world, "SoundButton"), "ui/sound_off.png");
        // The gear closes the strip again.
        ASSERT_TRUE(TapButton(world, "SettingsButton"));
        host.Step(kDt);
        EXPECT_FALSE(Find(world, "SettingsStrip")->activeSelf());
    }
    Zentrik::GameHost again({.dataDir = data.Path(), .assetsDir = ZENTRIK_ASSETS_DIR, .seed = 1});
    ASSERT_TRUE(again.Boot());
    ASSERT_TRUE(OnStartPanel(again));
    ASSERT_TRUE(TapButton(again.world(), "SettingsButton"));
    // The strip starts closed in the new run too, so it takes the tap, one frame, and a second
    // frame for the switches to start before their pictures can be compared.
    again.Step(kDt);
    again.Step(kDt);
    EXPECT_EQ(Picture(again.world(), "VibroButton"), "ui/vibro_off.png");
    EXPECT_EQ(Picture(again.world(), "SoundButton"), "ui/sound_off.png");
}

} // namespace
