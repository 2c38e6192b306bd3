/*
 * Checks the engine's interface layout: pixel rectangles, canvas scale factors, the order and
 * colours of the draw list, and the reading of widget fields from JSON. Most tests build a small
 * tree in a UiScene, whose world and input they share, then compare GetScreenRect, ScreenRectOf or
 * the list filled by CollectUiDrawItems with numbers worked out by hand. Rectangles are in pixels
 * with y growing upward from the bottom of the screen. The UiTypesTest fixture goes the other way
 * in: it registers the engine types, parses template text against that registry and, for a good
 * template, instantiates it and reads the components back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "tests/engine/ui/allocation_count.h"
#include "tests/engine/ui/ui_scene.h"

namespace engine {
// For messages: gtest finds it by the argument's namespace.
std::ostream& operator<<(std::ostream& os, const ScreenRect& r) {
    return os << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}
} // namespace engine

namespace {

using namespace ui_test;

// Allows a thousandth of a pixel, since scaled values such as 110 * 4 / 3 have no exact float. The
// four checks don't stop at the first failure, and each prints the whole rectangle, so one run
// shows which sides are off.
void ExpectRect(const ScreenRect& actual, const ScreenRect& expected) {
    constexpr float kTolerance = 1e-3f;
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << actual;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << actual;
    EXPECT_NEAR(actual.width, expected.width, kTolerance) << actual;
    EXPECT_NEAR(actual.height, expected.height, kTolerance) << actual;
}

// One row of the rectangle table. The layouts are in canvas units, which equal pixels only while
// the scale factor is 1; the expected rectangle is already scaled.
struct RectCase {
    const char* name;
    int screenWidth, screenHeight;
    bool scaler;                  // the game's 540x960 scaler, matched halfway
    // Empty puts the child straight under the canvas.
    std::optional<Layout> parent; // a rectangle between the canvas and the child
    Layout child;
    ScreenRect expected; // pixels
};

// The rows follow one rule per axis: size = parent size x anchor span + sizeDelta, not below 0;
// the pivot lies at its fraction of the anchor span plus anchoredPosition; the lower edge is the
// pivot less pivot x size. Under a scaler this is done in canvas units, then multiplied by the
// scale factor.
TEST(UiLayout, RectanglesFollowAnchorsPivotPositionSizeAndTheScaler) {
    // On a 540x960 canvas the centre falls at (270, 480 - 200) = (270, 280), so the lower-left
    // corner is (270 - 160, 280 - 48) = (110, 232). On the 1080x480 screen the same sum gives y =
    // 240 - 200 - 48 = -8: a rectangle may reach past the screen edge and is not clipped.
    const Layout button = Centered({0, -200}, {320, 96});
    // Width is 540 - 40 = 500 and the top edge, where the pivot sits, is 960 - 120 = 840, so the
    // lower-left corner is (270 - 250, 840 - 140) = (20, 700).
    const Layout title = {{0, 1}, {1, 1}, {0.5f, 1}, {0, -120}, {-40, 140}};
    // In the row whose size is smaller than its anchors, the width 540 - 600 = -60 has to become 0
    // before the pivot is applied: 270 - 0.5 x 0 = 270, where the raw width would give x = 300. In
    // the moved-parent row the parent spans 220 to 420 by 380 to 580, so a 20x20 child held at its
    // top-right corner starts at (400, 560).
    const RectCase cases[] = {
        {"stretched over the canvas", 540, 960, false, {}, Stretched(), {0, 0, 540, 960}},
        {"a point anchor in the middle", 540, 960, false, {}, Centered({0, 0}, {100, 50}), {220, 455, 100, 50}},
        {"pivot bottom-left at the bottom-left anchor",
         540,
         960,
         false,
         {},
         {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}},
         {10, 20, 100, 50}},
        {"pivot top-right at the top-right anchor",
         540,
         960,
         false,
         {},
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}},
         {430, 900, 100, 50}},
        {"stretched with insets",
         540,
         960,
         false,
         {},
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
         {20, 20, 500, 920}},
        {"a title stretched along the top", 540, 960, false, {}, title, {20, 700, 500, 140}},
        {"a size smaller than the anchors leaves nothing",
         540,
         960,
         false,
         {},
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-600, 0}},
         {270, 0, 0, 960}},
        {"nested in a moved parent",
         540,
         960,
         false,
         Centered({50, 0}, {200, 200}),
         {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {20, 20}},
         {400, 560, 20, 20}},
        {"nested stretched with a pivot offset",
         540,
         960,
         false,
         Centered({0, 0}, {200, 100}),
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 30}},
         {170, 440, 200, 30}},
        {"the game's scaler at its own size", 540, 960, true, {}, button, {110, 232, 320, 96}},
        {"the game's scaler at twice the size", 1080, 1920, true, {}, button, {220, 464, 640, 192}},
        {"the game's scaler at 720x1280",
         720,
         1280,
         true,
         {},
         button,
         {110 * 4 / 3.0f, 232 * 4 / 3.0f, 320 * 4 / 3.0f, 96 * 4 / 3.0f}},
        // Twice as wide and half as high as the reference, matched halfway: one canvas unit stays one pixel.
        {"the game's scaler on a landscape screen", 1080, 480, true, {}, button, {380, -8, 320, 96}},
        {"a title under the scaler at twice the size", 1080, 1920, true, {}, title, {40, 1400, 1000, 280}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each row, so no canvas or screen size carries over from the row before.
        UiScene scene;
        scene.input.SetScreenSize(c.screenWidth, c.screenHeight);
        GameObject* canvas = scene.NewCanvas("Canvas", 0, c.scaler);
        GameObject* parent = c.parent ? scene.NewRect(canvas, "Parent", *c.parent) : canvas;
        GameObject* child = scene.NewRect(parent, "Child", c.child);
        ExpectRect(child->GetComponent<RectTransform>()->GetScreenRect(), c.expected);
        // An object with no RectTransform of its own covers its parent's rectangle.
        GameObject* label = scene.world.CreateGameObject("Label", child->transform());
        // The label was given no layout, so matching the child's rectangle shows that ScreenRectOf
        // looks up to the parent.
        ExpectRect(ScreenRectOf(*label), c.expected);
    }
}

// The factor is 2 to the power of the blend of log2(width / reference width) and log2(height /
// reference height). For 1080x960 at match 0.5 the logs are 1 and 0, which gives 2^0.5 = 1.414,
// where a plain average of the ratios would give 1.5. For 1080x480 the logs 1 and -1 cancel out to
// a factor of 1.
TEST(UiLayout, ScaleFactorBlendsWidthAndHeightLogarithmically) {
    struct Case {
        int width, height;
        float match;
        float expected;
    };
    const Case cases[] = {
        {540, 960, 0.5f, 1.0f},  {1080, 1920, 0.5f, 2.0f}, {720, 1280, 0.5f, 4.0f / 3.0f},
        {1080, 960, 0.0f, 2.0f}, {1080, 960, 1.0f, 1.0f},  {1080, 960, 0.5f, std::sqrt(2.0f)},
        {1080, 480, 0.5f, 1.0f}, {1080, 960, 7.0f, 1.0f}, // out-of-range matches are clamped
    };
    for (const Case& c : cases) {
        // The reference resolution is left at its default of 540x960, and every expected factor in
        // the table depends on that.
        CanvasScaler scaler;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFactor(c.width, c.height), c.expected, 1e-4f)
            << c.width << "x" << c.height << " match " << c.match;
    }
    // A reference width of 0 would make the width ratio a division by zero. The fallback is
    // exactly 1, so the comparison needs no tolerance.
    CanvasScaler broken;
    broken.referenceResolution = {0.0f, 960.0f};
    EXPECT_EQ(broken.ScaleFactor(540, 960), 1.0f) << "a reference without an area scales nothing";
}

// Covers both ways of having no canvas: none among the ancestors, and one that is switched off.
// Each gives a default ScreenRect rather than a failure.
TEST(UiLayout, ObjectsOutsideEveryCanvasHaveNoRectangle) {
    UiScene scene;
    GameObject* loose = scene.world.CreateGameObject("Loose");
    GameObject* child = scene.NewRect(loose, "Child", Centered({0, 0}, {100, 100}));
    // Compared exactly, because an empty rectangle is a default value and not the result of
    // arithmetic.
    EXPECT_EQ(child->GetComponent<RectTransform>()->GetScreenRect(), ScreenRect{});
    // A disabled canvas is no canvas; the rectangle comes back with it.
    GameObject* canvas = scene.NewCanvas("Canvas", 0, false);
    GameObject* widget = scene.NewRect(canvas, "Widget", Centered({0, 0}, {100, 100}));
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(ScreenRectOf(*widget), ScreenRect{});
    canvas->GetComponent<Canvas>()->SetEnabled(true);
    // This scene sets no screen size, so the numbers rest on the default 540x960 screen: (270 -
    // 50, 480 - 50) = (220, 430).
    ExpectRect(ScreenRectOf(*widget), {220, 430, 100, 100});
}

// "name:r,g,b,a" of each drawn widget, the colour rounded to hundredths.
std::vector<std::string> Describe(const std::vector<UiDrawItem>& items) {
    std::vector<std::string> out;
    for (const UiDrawItem& item : items) {
        char colour[64];
        std::snprintf(colour, sizeof colour, "%.2f,%.2f,%.2f,%.2f", item.color.r, item.color.g, item.color.b,
                      item.color.a);
        // The kind is part of the string, so a text item can't pass for an image item of the same
        // object and colour.
        out.push_back(item.object->name() + (item.kind == UiDrawItem::Kind::Text ? "[text]:" : ":") + colour);
    }
    return out;
}

// One tree covers the rules for order, tint, alpha and skipping together. An item's colour is the
// widget's own colour times the button tint, and its alpha is also multiplied by the alpha of
// every CanvasGroup above it.
TEST(UiLayout, DrawListGoesByCanvasOrderThenTreeOrderWithTintsAndGroupAlphas) {
    UiScene scene;
    // Made first but sorted above the other.
    GameObject* top = scene.NewCanvas("Top", 5);
    GameObject* hub = scene.NewCanvas("Hub", 0);
    scene.NewCover(top, "Overlay")->GetComponent<Image>()->color = {0, 0, 0, 0.5f};

    GameObject* panel = scene.NewCover(hub, "Panel");
    // This group halves the alpha of everything below Panel. Inner hangs from Hub and not from
    // Panel, so InnerCover keeps alpha 1.
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Button* play = scene.NewButton(panel, "Play", Centered({0, 0}, {320, 96}));
    play->GetComponent<Image>()->color = {0.2f, 0.6f, 0.4f, 1.0f};
    // Set by hand, with no input and no frame run. Play's green comes out as 0.6 x 0.78 = 0.468,
    // printed as 0.47.
    play->pressed = true;
    GameObject* label = scene.world.CreateGameObject("Label", play->transform());
    // The label stays white although its button is pressed: the tint goes to the button's own
    // image, while the group alpha of 0.5 reaches the text too.
    label->AddComponent<Text>()->text = "Play";

    GameObject* locked = scene.NewRect(panel, "Locked", Centered({0, -200}, {320, 96}));
    // Shop takes its disabled tint from this group above it; nothing on the button itself is
    // changed.
    locked->AddComponent<CanvasGroup>()->interactable = false;
    locked->GetComponent<CanvasGroup>()->alpha = 0.4f;
    Button* shop = scene.NewButton(locked, "Shop", Stretched());

    // Neither this inactive object nor the one with a disabled Image below may appear, so the
    // expected list has six items.
    scene.NewCover(panel, "Hidden")->SetActive(false);
    scene.NewCover(panel, "Disabled")->GetComponent<Image>()->SetEnabled(false);
    // A canvas inside the hub's tree is drawn in its own turn, not twice.
    GameObject* inner = scene.NewCanvas("Inner", 1);
    inner->transform()->SetParent(hub->transform(), false);
    scene.NewCover(inner, "InnerCover");

    std::vector<UiDrawItem> items;
    CollectUiDrawItems(scene.world, items);
    EXPECT_EQ(Describe(items), (std::vector<std::string>{
                                   "Panel:1.00,1.00,1.00,0.50",
                                   "Play:0.16,0.47,0.31,0.50", // pressed tint 0.78
                                   "Label[text]:1.00,1.00,1.00,0.50",
                                   "Shop:0.78,0.78,0.78,0.10", // disabled tint, alpha 0.5 x 0.5 x 0.4
                                   "InnerCover:1.00,1.00,1.00,1.00",
                                   "Overlay:0.00,0.00,0.00,0.50",
                               }));
    // Play is the second item. Its corner is (270 - 160, 480 - 48) = (110, 432).
    ExpectRect(items[1].rect, {110, 432, 320, 96});

    play->pressed = false;
    locked->GetComponent<CanvasGroup>()->interactable = true;
    // Red would show up at once if the disabled tint were still used after the group became
    // interactable again. The white normal tint leaves alpha 0.5 x 0.4 = 0.20.
    shop->disabledColor = {1, 0, 0, 1};
    // The same vector is passed again and its old items are replaced, not added to; the indexes
    // below and the later count of 5 depend on that.
    CollectUiDrawItems(scene.world, items);
    EXPECT_EQ(Describe(items)[1], "Play:0.20,0.60,0.40,0.50") << "the normal tint is white";
    EXPECT_EQ(Describe(items)[3], "Shop:1.00,1.00,1.00,0.20") << "interactable again: the normal tint";

    // Takes away Overlay, the one item on this canvas, and leaves 6 - 1 = 5.
    top->SetActive(false);
    CollectUiDrawItems(scene.world, items);
    EXPECT_EQ(items.size(), 5u) << "an inactive canvas draws nothing";
}

// With equal sorting orders the place in the hierarchy decides. After the moves the roots are B,
// Holder and D, with A under Holder and then C2 and C1 under A.
TEST(UiLayout, CanvasesOfOneSortingOrderDrawInHierarchyOrder) {
    UiScene scene;
    GameObject* b = scene.NewCanvas("B");
    GameObject* a = scene.NewCanvas("A");
    GameObject* holder = scene.world.CreateGameObject("Holder");
    GameObject* d = scene.NewCanvas("D");
    GameObject* c2 = scene.NewCanvas("C2");
    GameObject* c1 = scene.NewCanvas("C1");
    // Roots go in creation order, each followed by its subtree; siblings in their order.
    c2->transform()->SetParent(a->transform(), false);
    c1->transform()->SetParent(a->transform(), false);
    // A was created before Holder, but now takes its turn from Holder's place among the roots,
    // after B and before D.
    a->transform()->SetParent(holder->transform(), false);
    // The covers are made in another order than the expected one, so neither creation order nor
    // names could produce it by chance. ACover becomes a later child of A than C2 and C1, yet
    // comes before their covers: a canvas draws its own widgets before the canvases nested in it.
    for (GameObject* canvas : {a, b, c1, c2, d}) scene.NewCover(canvas, canvas->name() + "Cover");
    std::vector<UiDrawItem> items;
    CollectUiDrawItems(scene.world, items);
    std::vector<std::string> names;
    for (const UiDrawItem& item : items) names.push_back(item.object->name());
    EXPECT_EQ(names, (std::vector<std::string>{"BCover", "ACover", "C2Cover", "C1Cover", "DCover"}));
}

// The scaled canvas gets 1080 / 540 = 1920 / 960 = 2 and the one without a scaler gets 1. Sorting
// order 1 puts the plain canvas second, so the indexes are fixed.
TEST(UiLayout, ScaleOfEveryItemIsItsCanvasFactor) {
    UiScene scene;
    scene.input.SetScreenSize(1080, 1920);
    scene.NewCover(scene.NewCanvas("Scaled"), "A");
    scene.NewCover(scene.NewCanvas("Plain", 1, false), "B");
    std::vector<UiDrawItem> items;
    CollectUiDrawItems(scene.world, items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FLOAT_EQ(items[0].scale, 2.0f);
    EXPECT_FLOAT_EQ(items[1].scale, 1.0f);
    // Both covers fill the screen: 540x960 units at factor 2, and 1080x1920 units at factor 1.
    ExpectRect(items[0].rect, {0, 0, 1080, 1920});
    ExpectRect(items[1].rect, {0, 0, 1080, 1920});
}

// The first collection may allocate while its storage grows; the ten after it, over an unchanged
// scene, must reuse that storage.
TEST(UiLayout, AWarmDrawListAllocatesNothing) {
    UiScene scene;
    for (int c = 0; c < 3; ++c) {
        // Sorting orders run 3, 2, 1 against creation order, so the canvases really have to be
        // reordered in each collection.
        GameObject* canvas = scene.NewCanvas("Canvas" + std::to_string(c), 3 - c);
        for (int p = 0; p < 4; ++p) {
            GameObject* panel = scene.NewCover(canvas, "Panel");
            panel->AddComponent<CanvasGroup>();
            scene.NewButton(panel, "Button", Centered({0, 0}, {320, 96}));
            panel->AddComponent<Text>();
        }
    }
    std::vector<UiDrawItem> items;
    CollectUiDrawItems(scene.world, items);
    const size_t count = items.size();
    // Nothing but the collections stands between the start and end of counting, as a string or a
    // test macro in there might allocate and be counted too.
    BeginCountingAllocations();
    for (int frame = 0; frame < 10; ++frame) CollectUiDrawItems(scene.world, items);
    EXPECT_EQ(EndCountingAllocations(), 0);
    // An unchanged length shows that the list was rebuilt in each frame and didn't pile up.
    EXPECT_EQ(items.size(), count);
}

class UiTypesTest : public ::testing::Test {
protected:
    // Must run before Parse, which passes this registry on for the component types and their
    // fields.
    void SetUp() override { RegisterEngineTypes(registry); }
    // Returns null and fills error when the template is wrong. Malformed JSON never gets that far,
    // since json::parse throws first. The name ui.json serves as the file name at the front of the
    // messages.
    std::shared_ptr<const TemplateDef> Parse(const char* text, std::string& error) {
        return ParseTemplate(nlohmann::json::parse(text), "ui.json", registry, TreeKind::Template, error);
    }
    Registry registry;
    World world;
};

TEST_F(UiTypesTest, LayoutAndWidgetFieldsAreReadFromFiles) {
    std::string error;
    auto def = Parse(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Canvas", "fields": {"sortingOrder": 3}},
        {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 1}}],
      "children": [{"name": "Bar", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                             "anchoredPosition": [0, -20], "sizeDelta": [-40, 30]}},
        {"type": "Image", "fields": {"raycastTarget": false, "type": "Filled", "fillMethod": "Radial360",
                                     "fillOrigin": 2, "fillAmount": 0.25}},
        {"type": "Text", "fields": {"fontSize": 48, "alignment": "UpperLeft", "raycastTarget": true}},
        {"type": "Button", "fields": {"normalColor": [1, 0, 0], "pressedColor": [0, 1, 0],
                                      "disabledColor": [0, 0, 1, 0.5]}}]}]}]})",
                     error);
    // Stops the test here on failure, because def is dereferenced right after.
    ASSERT_TRUE(def) << error;
    GameObject* canvas = Instantiate(*def, world);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->GetComponent<Canvas>()->sortingOrder, 3);
    EXPECT_EQ(canvas->GetComponent<CanvasScaler>()->referenceResolution, Vector2(1080, 1920));
    EXPECT_EQ(canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight, 1.0f);
    GameObject* bar = canvas->transform()->GetChild(0)->gameObject();
    const auto* rt = bar->GetComponent<RectTransform>();
    EXPECT_EQ(rt->anchorMin, Vector2(0, 1));
    EXPECT_EQ(rt->anchorMax, Vector2(1, 1));
    EXPECT_EQ(rt->pivot, Vector2(0.5f, 1));
    EXPECT_EQ(rt->anchoredPosition, Vector2(0, -20));
    EXPECT_EQ(rt->sizeDelta, Vector2(-40, 30));
    const auto* image = bar->GetComponent<Image>();
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_EQ(image->type, ImageType::Filled);
    EXPECT_EQ(image->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(image->fillOrigin, 2);
    const auto* text = bar->GetComponent<Text>();
    EXPECT_EQ(text->fontSize, 48.0f);
    EXPECT_EQ(text->alignment, TextAnchor::UpperLeft);
    EXPECT_TRUE(text->raycastTarget);
    const auto* button = bar->GetComponent<Button>();
    // The file gives three numbers for this colour, and the missing alpha is read as 1;
    // disabledColor gives a fourth and keeps its 0.5.
    EXPECT_EQ(button->normalColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(button->pressedColor, (Color{0, 1, 0, 1}));
    EXPECT_EQ(button->disabledColor, (Color{0, 0, 1, 0.5f}));
    // Matched to the height of a 1920 reference, the default 540x960 screen shows half a pixel per unit.
    ExpectRect(rt->GetScreenRect(), {10, 935, 520, 15});
}

// Each message has to name the file and the path to the bad field. The vector row gives just that
// much, leaving the rest of its wording free.
TEST_F(UiTypesTest, BadEnumNamesAndVectorsAreClearErrors) {
    struct Case {
        const char* component;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"type": "Image", "fields": {"fillMethod": "Diagonal"}})",
         "ui.json: /objects/0/components/0/fields/fillMethod: unknown value \"Diagonal\" of FillMethod"},
        {R"({"type": "Image", "fields": {"type": "Sliced"}})",
         "ui.json: /objects/0/components/0/fields/type: unknown value \"Sliced\" of ImageType"},
        {R"({"type": "Text", "fields": {"alignment": "Center"}})",
         "ui.json: /objects/0/components/0/fields/alignment: unknown value \"Center\" of TextAnchor"},
        {R"({"type": "RectTransform", "fields": {"sizeDelta": [1, 2, 3]}})",
         "ui.json: /objects/0/components/0/fields/sizeDelta"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The component is the first of the first object, which is why each expected path begins
        // with /objects/0/components/0.
        const std::string doc = std::string(R"({"objects": [{"name": "W", "components": [)") + c.component + "]}]}";
        EXPECT_FALSE(Parse(doc.c_str(), error)) << c.component;
        // rfind with position 0 can match only at the start of the string, so this is a prefix
        // test and anything may follow the expected text.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

} // namespace
