/*
 * Drives the event system with scripted fingers, frame by frame, and checks which button is
 * pressed, which one clicks and what the game still sees of the touches. The first group of tests
 * builds small canvases in code, where a press shows in the button's pressed flag and a click in a
 * counter handed over when the button is made. The second group loads the canvas of the real
 * start-up scene from JSON, strips it to its interface components and records clicks by panel and
 * button name. Script calls only queue input: nothing is observed until frames are run, so each
 * expectation follows a Frames or TapAt call.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/ui/event_system.h"
#include "tests/engine/ui/ui_scene.h"

namespace {

using namespace ui_test;

// The centre of a 540 by 960 screen. A centred 320 by 96 button there spans x 110 to 430 and y 432
// to 528, which is what the other positions in these tests are chosen against.
const Vector2 kMiddle{270.0f, 480.0f};

// Records what the game sees of the touches during Update.
class TouchProbe : public Behaviour {
public:
    // Only the Began phase is recorded, so a finger held or moved over several frames still adds
    // one position.
    void Update() override {
        for (int i = 0; i < Input::touchCount(); ++i)
            if (Input::GetTouch(i).phase == TouchPhase::Began) began.push_back(Input::GetTouch(i).position);
    }
    std::vector<Vector2> began;
};

// Members are initialised in the order they are declared, and that order is needed: the canvas is
// made by the scene, and the button needs both the canvas and the address of the counter.
class EventSystemTest : public ::testing::Test {
protected:
    UiScene scene;
    GameObject* canvas = scene.NewCanvas("Canvas");
    int clicks = 0;
    Button* button = scene.NewButton(canvas, "Button", Centered({0, 0}, {320, 96}), &clicks);
};

TEST_F(EventSystemTest, ATapPressesWhileDownAndClicksWhenItLifts) {
    scene.script.Tap(kMiddle);
    scene.Frames(1);
    EXPECT_TRUE(button->pressed);
    EXPECT_EQ(clicks, 0);
    scene.Frames(1);
    EXPECT_FALSE(button->pressed);
    EXPECT_EQ(clicks, 1);
    // Idle frames after the lift show that the click is raised once and not repeated while nothing
    // touches the screen.
    scene.Frames(3);
    EXPECT_EQ(clicks, 1);
}

// The finger stays the same throughout each part, so the button must remember which finger pressed
// it while the pressed flag comes and goes. The point (400, 500) lies inside the button's right
// end, and (270, 700) lies well above its top edge at 528.
TEST_F(EventSystemTest, PressedFollowsTheFingerAndOnlyALiftOverTheButtonClicks) {
    const Vector2 off{270.0f, 700.0f};
    scene.script.FingerDown(0, kMiddle);
    scene.Frames(1);
    EXPECT_TRUE(button->pressed);
    scene.script.FingerMove(0, off);
    scene.Frames(1);
    EXPECT_FALSE(button->pressed);
    scene.script.FingerMove(0, {400.0f, 500.0f});
    scene.Frames(1);
    EXPECT_TRUE(button->pressed) << "back over the button";
    scene.script.FingerMove(0, off);
    scene.script.FingerUp(0);
    scene.Frames(2);
    EXPECT_EQ(clicks, 0) << "lifted away from the button";

    scene.script.FingerDown(0, kMiddle);
    scene.Frames(1);
    scene.script.FingerCancel(0);
    scene.Frames(2);
    EXPECT_FALSE(button->pressed);
    EXPECT_EQ(clicks, 0) << "a canceled touch clicks nothing";

    // A finger that goes down beside the button and slides onto it presses nothing.
    scene.script.FingerDown(0, off);
    scene.Frames(1);
    scene.script.FingerMove(0, kMiddle);
    scene.Frames(1);
    EXPECT_FALSE(button->pressed);
    scene.script.FingerUp(0);
    scene.Frames(2);
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, ABlockedTapPressesNothing) {
    // One arrangement of objects around a standard button. The expected click count, 0 or 1, also
    // says whether the button should show as pressed while the finger is down.
    struct Case {
        const char* name;
        std::function<void(UiScene&, GameObject* canvas, Button* button)> arrange;
        int clicks;
    };
    const Case cases[] = {
        {"nothing in the way", [](UiScene&, GameObject*, Button*) {}, 1},
        {"under a blocking canvas group overlay",
         [](UiScene& s, GameObject* c, Button*) { s.NewCover(c, "Overlay")->AddComponent<CanvasGroup>(); }, 0},
        {"under an overlay whose group lets raycasts through",
         [](UiScene& s, GameObject* c, Button*) {
             s.NewCover(c, "Overlay")->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         1},
        {"under an overlay that is no raycast target",
         [](UiScene& s, GameObject* c, Button*) {
             // The cover is still drawn over the button; only its flag as a raycast target is
             // turned off, which sets this case apart from the group cases above.
             s.NewCover(c, "Overlay")->GetComponent<Image>()->raycastTarget = false;
         },
         1},
        {"under a raycast-target text",
         [](UiScene& s, GameObject* c, Button*) {
             s.NewRect(c, "Caption", Stretched())->AddComponent<Text>()->raycastTarget = true;
         },
         0},
        {"inside an inactive panel",
         [](UiScene& s, GameObject* c, Button* b) {
             GameObject* panel = s.NewRect(c, "Panel", Stretched());
             b->transform()->SetParent(panel->transform(), false);
             panel->SetActive(false);
         },
         0},
        {"under an inactive panel's cover",
         [](UiScene& s, GameObject* c, Button*) { s.NewCover(c, "Panel")->SetActive(false); }, 1},
        {"under an overlay canvas sorted above",
         [](UiScene& s, GameObject*, Button*) { s.NewCover(s.NewCanvas("Top", 1), "Overlay"); }, 0},
        {"over a canvas sorted below",
         [](UiScene& s, GameObject* c, Button*) {
             // Without this the order of 1 given to the other canvas would put its cover on top,
             // as the case before this one shows. Raising this canvas to 2 reverses the two.
             c->GetComponent<Canvas>()->sortingOrder = 2;
             s.NewCover(s.NewCanvas("Below", 1), "Overlay");
         },
         1},
        {"on a panel inside a group that is not interactable",
         [](UiScene&, GameObject* c, Button*) { c->AddComponent<CanvasGroup>()->interactable = false; }, 0},
        {"not interactable itself", [](UiScene&, GameObject*, Button* b) { b->interactable = false; }, 0},
        {"disabled", [](UiScene&, GameObject*, Button* b) { b->SetEnabled(false); }, 0},
        {"in a group that does not block raycasts",
         [](UiScene&, GameObject* c, Button*) { c->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for every case, separate from the fixture's, keeps the covers and groups
        // of one arrangement from affecting the next.
        UiScene s;
        GameObject* canvas = s.NewCanvas("Canvas");
        int count = 0;
        Button* target = s.NewButton(canvas, "Button", Centered({0, 0}, {320, 96}), &count);
        c.arrange(s, canvas, target);
        s.script.FingerDown(0, kMiddle);
        s.Frames(1);
        // The press is checked between down and lift, because after the lift the flag is false in
        // every case and would prove nothing.
        EXPECT_EQ(target->pressed, c.clicks == 1);
        s.script.FingerUp(0);
        s.Frames(1);
        EXPECT_EQ(count, c.clicks);
    }
}

// The locked button lies exactly over the fixture's button, in a panel added to the canvas later.
// A tap must stop at the locked one even though it cannot react, so neither counter moves; falling
// through would raise the counter of the button behind.
TEST_F(EventSystemTest, AButtonThatCannotBeUsedStillTakesTheTapFromTheOneBehindIt) {
    GameObject* panel = scene.NewRect(canvas, "LockedPanel", Stretched());
    panel->AddComponent<CanvasGroup>()->interactable = false;
    int lockedClicks = 0;
    Button* locked = scene.NewButton(panel, "Locked", Centered({0, 0}, {320, 96}), &lockedClicks);
    scene.TapAt(kMiddle);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(lockedClicks, 0);
    EXPECT_FALSE(locked->pressed);

    // The widget hit decides the button: a label child hands the tap to its button.
    panel->GetComponent<CanvasGroup>()->interactable = true;
    GameObject* label = scene.NewRect(locked->gameObject(), "Label", Stretched());
    label->AddComponent<Text>()->raycastTarget = true;
    scene.TapAt(kMiddle);
    EXPECT_EQ(lockedClicks, 1);
    EXPECT_EQ(clicks, 0);
}

// The probe reads Input directly, so this checks that a button taking a tap does not hide that tap
// from game code. Both positions are expected, in the order they were tapped.
TEST_F(EventSystemTest, TapsReachTheGameWhetherOrNotTheyHitAButton) {
    auto* probe = scene.world.CreateGameObject("Probe")->AddComponent<TouchProbe>();
    const Vector2 miss{40.0f, 900.0f};
    scene.TapAt(miss);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->pressed);
    scene.TapAt(kMiddle);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->began, (std::vector<Vector2>{miss, kMiddle}));
}

TEST_F(EventSystemTest, TwoFingersPressTheirOwnButtons) {
    int otherClicks = 0;
    // An offset of -200 from the centre puts this button's middle at y 480 - 200 = 280, where the
    // second finger goes down. It spans y 232 to 328 and so does not overlap the first button.
    Button* other = scene.NewButton(canvas, "Other", Centered({0, -200}, {320, 96}), &otherClicks);
    scene.script.FingerDown(0, kMiddle);
    scene.script.FingerDown(1, {270.0f, 280.0f});
    scene.Frames(1);
    EXPECT_TRUE(button->pressed);
    EXPECT_TRUE(other->pressed);
    // The finger that went down second lifts first: its own button must click while the other
    // stays pressed and unclicked, which a single shared press could not satisfy.
    scene.script.FingerUp(1);
    scene.Frames(1);
    EXPECT_TRUE(button->pressed);
    EXPECT_EQ(otherClicks, 1);
    EXPECT_EQ(clicks, 0);
    scene.script.FingerUp(0);
    scene.Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, AButtonHiddenWhileHeldIsReleasedWithoutAClick) {
    scene.script.FingerDown(0, kMiddle);
    scene.Frames(1);
    button->gameObject()->SetActive(false);
    scene.Frames(1);
    EXPECT_FALSE(button->pressed);
    // The button is shown again before the finger lifts, so the lift happens over a visible,
    // usable button. The missing click can then only come from the press having been dropped while
    // it was hidden.
    button->gameObject()->SetActive(true);
    scene.script.FingerUp(0);
    scene.Frames(1);
    EXPECT_EQ(clicks, 0) << "the press ended when the button went away";
}

TEST_F(EventSystemTest, PointerOverAnInterfaceObjectIsAnsweredPerFinger) {
    EventSystem& events = EventSystem::Of(scene.world);
    scene.script.FingerDown(0, kMiddle);
    scene.script.FingerDown(1, {40.0f, 900.0f});
    scene.Frames(1);
    EXPECT_TRUE(events.IsPointerOverGameObject(0));
    EXPECT_FALSE(events.IsPointerOverGameObject(1));
    EXPECT_FALSE(events.IsPointerOverGameObject(7)) << "no such finger";
    // Raycast asks about a position rather than a finger, and returns the draw item that was hit,
    // or null when there is none.
    const UiDrawItem* hit = events.Raycast(kMiddle);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object, button->gameObject());
}

// The canvas of the real start-up scene, with only its interface components: every panel shown alone, each of
// its buttons tapped at the centre of its rectangle, at several screen sizes.
class LoadingCanvasTest : public ::testing::Test {
protected:
    // Reads the scene, picks out the canvas, strips it, instantiates it into the test world and
    // then hooks every button. A fatal failure here keeps the test body from running, so the tests
    // can rely on the canvas and panels being set.
    void SetUp() override {
        RegisterEngineTypes(registry);
        std::ifstream file(std::string(ZENTRIK_ASSETS_DIR) + "/scenes/Loading.json");
        // With exceptions turned off a parse failure gives a discarded value, which the next line
        // checks. A file that could not be opened ends there too, since empty input is not valid
        // JSON.
        nlohmann::json scene = nlohmann::json::parse(file, nullptr, false);
        ASSERT_FALSE(scene.is_discarded()) << "Loading.json does not parse";
        nlohmann::json canvasObject;
        for (const auto& object : scene["objects"])
            if (object.value("id", "") == "canvas") canvasObject = object;
        ASSERT_FALSE(canvasObject.is_null()) << "Loading.json has no object with the id \"canvas\"";
        KeepInterfaceComponents(canvasObject);
        std::string error;
        // The canvas object is wrapped in an objects array of its own, so it is parsed as a
        // template with a single root.
        auto def = ParseTemplate(nlohmann::json{{"objects", {canvasObject}}}, "Loading.json#canvas", registry,
                                 TreeKind::Template, error);
        ASSERT_TRUE(def) << error;
        canvas = Instantiate(*def, ui.world, {}, &error);
        ASSERT_TRUE(canvas) << error;
        // The canvas's direct children are taken as the panels, which Show later switches between.
        for (Transform* child : canvas->transform()->children()) {
            GameObject* panel = child->gameObject();
            panels.push_back(panel);
            for (Button* b : panel->GetComponentsInChildren<Button>(true)) {
                const std::string name = panel->name() + "/" + b->gameObject()->name();
                // The name is captured by value because the handler runs long after this loop
                // iteration has ended.
                b->onClick.AddAnonymous([this, name] { clicked.push_back(name); });
            }
        }
    }

    // The game's components are not registered here; only the layout and the widgets matter.
    static void KeepInterfaceComponents(nlohmann::json& object) {
        static const std::set<std::string> kept{"Canvas", "CanvasScaler", "CanvasGroup", "RectTransform",
                                                "Image",  "Text",         "Button"};
        if (object.contains("components")) {
            // The list is rebuilt rather than erased from while looping. Kept components stay in
            // their order, and an entry without a type reads as an empty string and is dropped.
            nlohmann::json components = nlohmann::json::array();
            for (auto& c : object["components"])
                if (kept.count(c.value("type", ""))) components.push_back(c);
            object["components"] = components;
        }
        if (object.contains("children"))
            for (auto& child : object["children"]) KeepInterfaceComponents(child);
    }

    void SetScreen(int width, int height) {
        ui.script.ScreenSize(width, height);
        // The new size is only queued by the script; a frame has to run before the input reports
        // it and rectangles are read.
        ui.Frames(1);
        ASSERT_EQ(ui.input.screenWidth(), width);
    }

    void Show(GameObject* shown) {
        // At most one panel is left active, so a tap cannot be taken by another panel that
        // overlaps the shown one.
        for (GameObject* panel : panels) panel->SetActive(panel == shown);
    }

    // "panel/button" of every button, with the centre of its rectangle on this screen.
    std::map<std::string, Vector2> ButtonCentres() {
        std::map<std::string, Vector2> centres;
        for (GameObject* panel : panels)
            for (Button* b : panel->GetComponentsInChildren<Button>(true))
                centres[panel->name() + "/" + b->gameObject()->name()] = RectCenter(ScreenRectOf(*b->gameObject()));
        return centres;
    }

    // Walks from the button itself up to the root; one canvas group along the way that is not
    // interactable is enough to close it.
    static bool ClosedByItsGroup(const Button& button) {
        for (const Transform* t = button.gameObject()->transform(); t; t = t->parent())
            if (const auto* group = t->gameObject()->GetComponent<CanvasGroup>(); group && !group->interactable)
                return true;
        return false;
    }

    Registry registry;
    UiScene ui;
    GameObject* canvas = nullptr;
    std::vector<GameObject*> panels;
    std::vector<std::string> clicked;
};

TEST_F(LoadingCanvasTest, EveryButtonIsPressedByATapOnItsRectangleAtEverySize) {
    const std::pair<int, int> sizes[] = {{540, 960}, {720, 1280}, {1080, 1920}, {1080, 1620}, {960, 600}};
    SetScreen(540, 960);
    const std::map<std::string, Vector2> reference = ButtonCentres();
    // The exact count guards against a scene that loads with panels missing, which would let the
    // loops below pass with little to check. It has to be changed along with the scene's buttons.
    // Two buttons with the same panel and name would share one entry and lower it.
    ASSERT_EQ(reference.size(), 34u);
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // The screen must be set before the centres are collected, since they are positions on the
        // current screen.
        SetScreen(width, height);
        const std::map<std::string, Vector2> centres = ButtonCentres();
        for (GameObject* panel : panels) {
            Show(panel);
            for (Button* b : panel->GetComponentsInChildren<Button>()) {
                const std::string name = panel->name() + "/" + b->gameObject()->name();
                const ScreenRect rect = ScreenRectOf(*b->gameObject());
                EXPECT_GE(rect.x, 0.0f) << name;
                EXPECT_GE(rect.y, 0.0f) << name;
                EXPECT_LE(rect.x + rect.width, static_cast<float>(width)) << name;
                EXPECT_LE(rect.y + rect.height, static_cast<float>(height)) << name;
                // Clicks are cleared before each tap, so the comparison below shows that this
                // button clicked once and that no other did.
                clicked.clear();
                ui.TapAt(centres.at(name));
                // A button its canvas group keeps closed (the rating panel's submit before a star is chosen)
                // takes no tap.
                if (ClosedByItsGroup(*b)) {
                    EXPECT_TRUE(clicked.empty()) << name;
                    continue;
                }
                EXPECT_EQ(clicked, std::vector<std::string>{name});
                // On a screen of the reference's shape the same tap, scaled with the screen, lands on it too.
                if (width * 960 == height * 540) {
                    clicked.clear();
                    // The width alone gives the factor because the shapes match: 720 / 540 is 1.33
                    // and 1080 / 540 is 2. The sizes 1080 by 1620 and 960 by 600 have other shapes
                    // and skip this check.
                    const Vector2 scaled = reference.at(name) * (static_cast<float>(width) / 540.0f);
                    ui.TapAt(scaled);
                    EXPECT_EQ(clicked, std::vector<std::string>{name}) << "scaled tap";
                }
            }
            // The corners are free of buttons: a tap there is the game's.
            clicked.clear();
            ui.TapAt({2.0f, 2.0f});
            ui.TapAt({static_cast<float>(width) - 2.0f, static_cast<float>(height) - 2.0f});
            EXPECT_TRUE(clicked.empty()) << panel->name();
        }
    }
}

// The same point is tapped twice, first with only the gameplay panel shown and then with only the
// start panel. The second tap proves that the point really is on the start button, so the silence
// of the first comes from the panel being hidden.
TEST_F(LoadingCanvasTest, AButtonOfAHiddenPanelIsNotPressedAndTheGameplayPanelLetsTapsThrough) {
    GameObject* start = nullptr;
    GameObject* gameplay = nullptr;
    for (GameObject* panel : panels) {
        if (panel->name() == "GameStart") start = panel;
        if (panel->name() == "Gameplay") gameplay = panel;
    }
    // Both pointers are used below, so a renamed panel has to stop the test here.
    ASSERT_TRUE(start && gameplay);
    const Vector2 play = RectCenter(ScreenRectOf(*start->transform()->Find("StartButton")->gameObject()));
    Show(gameplay);
    EventSystem& events = EventSystem::Of(ui.world);
    ui.TapAt(play);
    EXPECT_TRUE(clicked.empty()) << "the start panel is hidden";
    EXPECT_EQ(events.Raycast(play), nullptr) << "the gameplay panel has no cover that takes taps";
    Show(start);
    EXPECT_NE(events.Raycast({20.0f, 20.0f}), nullptr) << "the start panel's background takes taps";
    ui.TapAt(play);
    EXPECT_EQ(clicked, std::vector<std::string>{"GameStart/StartButton"});
}

} // namespace
