// The floating text of a hit: what Create makes and sets up, the sorting order that puts later popups over earlier
// ones, the turn with the camera, the fade after a second and the end after about 1.33 s, and a template without the
// popup component.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/template.h"
#include "engine/render/camera.h"
#include "engine/runtime/log.h"
#include "game/combat/combat_types.h"
#include "game/combat/damage_popup.h"
#include "tests/game/rail_fixture.h"

namespace rail_test {
namespace {

using Zentrik::DamagePopup;
using Zentrik::Prefab;

// Writes two small templates to the assets folder, loads them through the registry and checks the
// popups that Create makes from them. Template turns a path into a Prefab, which the tests pass to
// Create with a position, a text and a critical flag. Time moves only through Frames, so the fade
// is checked at exact frame counts.
class DamagePopupTest : public RailFixture {
protected:
    void SetUp() override {
        RailFixture::SetUp();
        // The combat types are registered before any template is loaded, since the loader gets
        // this registry to resolve component names such as DamagePopup.
        Zentrik::RegisterCombatTypes(registry);
        const std::string assets = engine::Application::assetsPath();
        std::filesystem::create_directories(assets + "/effects");
        // The TextMesh sits on a child and not beside DamagePopup, so Text() has to find it below
        // the popup. The temporary stream closes at the end of the statement, so the file is
        // complete before Template reads it.
        std::ofstream(assets + "/effects/popup.json")
            << json{{"objects",
                     {{{"name", "popup"},
                       {"components", {{{"type", "DamagePopup"}}}},
                       {"children", {{{"name", "label"}, {"components", {{{"type", "TextMesh"}}}}}}}}}}}
                   .dump();
        std::ofstream(assets + "/effects/plain.json") << json{{"objects", {{{"name", "plain"}}}}}.dump();
    }

    // A failed load is reported with the loader's error but does not stop the test; the Prefab
    // then comes back with an empty def.
    Prefab Template(const std::string& path) {
        std::string error;
        Prefab prefab;
        prefab.path = path;
        prefab.def = engine::LoadTemplateFile(engine::Application::assetsPath(), path, registry,
                                              engine::TreeKind::Template, error);
        EXPECT_TRUE(prefab.def) << error;
        return prefab;
    }
};

TEST_F(DamagePopupTest, CreateSetsUpTheTextAtThePointAndLaterPopupsDrawOver) {
    Build({{"name", "Holder"}});
    const Prefab popup = Template("effects/popup.json");
    DamagePopup* critical = DamagePopup::Create({1, 2, 3}, "HEADSHOT", true, popup);
    DamagePopup* plain = DamagePopup::Create({4, 5, 6}, "12", false, popup);
    ASSERT_NE(critical, nullptr);
    ASSERT_NE(plain, nullptr);
    const struct {
        DamagePopup* popup;
        engine::Vector3 at;
        const char* text;
        // The critical flag shows in the font size: 45 with it, 36 without.
        int size;
    } cases[] = {{critical, {1, 2, 3}, "HEADSHOT", 45}, {plain, {4, 5, 6}, "12", 36}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.popup->transform()->parent(), nullptr);
        EXPECT_EQ(c.popup->transform()->position(), c.at);
        EXPECT_EQ(c.popup->transform()->rotation(), engine::Math::Identity());
        const engine::TextMesh* text = c.popup->Text();
        ASSERT_NE(text, nullptr) << "the label below the popup";
        EXPECT_EQ(text->text, c.text);
        EXPECT_EQ(text->fontSize, c.size);
        EXPECT_EQ(text->color, (engine::Color{1, 1, 1, 1}));
        EXPECT_FLOAT_EQ(c.popup->DisappearTimer(), DamagePopup::DISAPPEAR_TIMER_MAX);
    }
    // Compared with each other and not with fixed numbers, because the order is read through a
    // static call and earlier popups may have raised it.
    EXPECT_EQ(plain->Text()->sortingOrder, critical->Text()->sortingOrder + 1) << "made in the same frame, drawn over";
    EXPECT_EQ(DamagePopup::SortingOrder(), plain->Text()->sortingOrder);
}

// Whole for a second, then 3 alpha a second off, so gone after about 1.33 s (at 60 frames a second: whole for 60
// frames, half faded at 70, gone at 81); it turns with the camera meanwhile.
TEST_F(DamagePopupTest, ItFacesTheCameraFadesAfterASecondAndGoes) {
    Build({{"name", "Camera"},
           {"tag", "MainCamera"},
           {"transform", {{"rotation", {10, 150, 0}}}},
           {"components", {{{"type", "Camera"}}}}});
    // Held in a Ref because the popup destroys itself during the test; the Ref then tests false,
    // where a raw pointer would dangle.
    engine::Ref<DamagePopup> popup(DamagePopup::Create({0, 0, 0}, "HEADSHOT", true, Template("effects/popup.json")));
    ASSERT_TRUE(popup);
    Frames(1);
    const engine::Quaternion camera = world->Find("Camera")->transform()->rotation();
    EXPECT_NEAR(engine::Math::Angle(popup->transform()->rotation(), camera), 0.0f, 0.01f);
    Frames(59);
    EXPECT_EQ(popup->Text()->color.a, 1.0f);
    // Each frame past the first second takes 3/60 = 0.05 off the alpha, so ten frames leave 1 -
    // 0.5 = 0.5.
    Frames(10);
    ASSERT_TRUE(popup);
    EXPECT_NEAR(popup->Text()->color.a, 0.5f, 1e-3f);
    // At frame 79 the alpha is about 1 - 19 x 0.05 = 0.05, just above the end.
    Frames(9);
    EXPECT_TRUE(popup) << "still there after 79 frames";
    // Frame 80 brings the alpha to about zero, where rounding decides, so the check waits for
    // frame 81.
    Frames(2);
    EXPECT_FALSE(popup) << "gone after 81";
}

TEST_F(DamagePopupTest, ATemplateWithoutThePopupMakesNoneAndSaysSo) {
    engine::LogCapture log;
    EXPECT_EQ(DamagePopup::Create({0, 0, 0}, "HEADSHOT", true, Template("effects/plain.json")), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "effects/plain.json"));
    // Gives a pending destruction of the instance a frame to finish before the search by name.
    Frames(1);
    EXPECT_EQ(world->Find("plain(Clone)"), nullptr) << "nothing left behind";
    EXPECT_EQ(DamagePopup::Create({0, 0, 0}, "HEADSHOT", true, Prefab{}), nullptr) << "no template, no popup";
}

} // namespace
} // namespace rail_test
