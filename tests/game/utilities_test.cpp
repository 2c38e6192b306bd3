// The small shared pieces of the foundation: the turn about the vertical axis, the on-screen text log, the
// frame-rate label, the interface toggle, shrink and destroy, the pools, the safe-area offset and a few of the
// small scene components.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui.h"
#include "game/core/core_types.h"
#include "game/core/debug_text.h"
#include "game/core/event_manager.h"
#include "game/core/panel_manager.h"
#include "game/core/pool_manager.h"
#include "game/core/safe_area_offset.h"
#include "game/core/saves.h"
#include "game/core/scale_down.h"
#include "game/core/small_components.h"
#include "game/core/toggle_show_ui.h"
#include "game/core/utilites.h"
#include "prefs_fixture.h"

using MyUtilites::EventData;
using MyUtilites::EventManager;

namespace {

// One frame at 60 per second; the frame counts in the tests below are worked out from it.
constexpr float kFrame = 1.0f / 60.0f;

// Gives each test a world of its own. The text log, the pools and the safe-area heights live in
// statics that outlast a world, so they are reset both before and after a test.
class UtilitiesTest : public zentrik_test::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        // Static calls such as DebugText::RedrawText take no world, so the current one has to be
        // set before a test creates components.
        engine::World::SetCurrent(&world);
        Ostrevan::GameSettings::SetCurrent(&settings);
        DebugText::ResetForTests();
        MyUtilites::PoolManager::ResetForTests();
        SafeAreaOffset::ResetForTests();
    }
    void TearDown() override {
        DebugText::ResetForTests();
        // Done while the world member still exists, since pooled objects belong to it.
        MyUtilites::PoolManager::ResetForTests();
        SafeAreaOffset::ResetForTests();
        engine::Application::ResetForTests();
        // Cleared only if it still points at this world, which is about to be destroyed with the
        // fixture; a pointer to another world is left alone.
        if (engine::World::Current() == &world) engine::World::SetCurrent(nullptr);
        PrefsFixture::TearDown();
    }
    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) world.Step(dt);
    }
    Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
    engine::World world;
    // Payloads of the toggle event in order of arrival, filled by the listener in the ToggleShowUI
    // test.
    std::vector<bool> toggles;
};

TEST_F(UtilitiesTest, RotateVector3XZTurnsByItsOwnSignConvention) {
    using MyUtilites::Vector3Extension::UtilsVector3::RotateVector3XZ;
    // A positive angle turns +x towards +z: x' = x cos - z sin and z' = x sin + z cos. So (0, 0,
    // 1) at 90 degrees gives (-1, 0, 0).
    struct Case {
        engine::Vector3 in;
        float degrees;
        engine::Vector3 out;
    } cases[] = {
        {{1, 0, 0}, 90, {0, 0, 1}},  {{0, 0, 1}, 90, {-1, 0, 0}},  {{1, 2, 0}, 180, {-1, 2, 0}},
        {{3, -1, 4}, 0, {3, -1, 4}}, {{1, 0, 0}, -90, {0, 0, -1}}, {{0, 5, 0}, 37, {0, 5, 0}},
    };
    for (const Case& c : cases) {
        const engine::Vector3 r = RotateVector3XZ(c.in, c.degrees);
        EXPECT_NEAR(r.x, c.out.x, 1e-5f) << c.degrees;
        // Compared exactly, because y takes no part in the turn; x and z need a tolerance, as the
        // cosine of 90 degrees is not exactly zero in floating point.
        EXPECT_EQ(r.y, c.out.y) << "the height is kept";
        EXPECT_NEAR(r.z, c.out.z, 1e-5f) << c.degrees;
    }
    // A null animator is accepted and gives an empty name.
    EXPECT_EQ(MyUtilites::AnimatorClipName(nullptr), "");
}

TEST_F(UtilitiesTest, DebugTextClearsItselfPastFortyLines) {
    auto* label = world.CreateGameObject("DebugText")->AddComponent<engine::Text>();
    label->gameObject()->AddComponent<DebugText>();
    // "Init" is there as soon as the component is added, with no frame stepped in between.
    EXPECT_EQ(label->text, "Init");
    DebugText::RedrawText("a");
    EXPECT_EQ(label->text, "Init\na");
    // Forty calls, which with "a" make 41 added lines; "Init" is not part of that count. The next
    // call is the 42nd and triggers the clearing.
    for (int i = 1; i < 41; ++i) DebugText::RedrawText("line");
    EXPECT_NE(label->text, "") << "41 lines stay";
    DebugText::RedrawText("last");
    EXPECT_EQ(label->text, "") << "the 42nd line clears everything, itself too";
    // After a clear the count restarts at 1, not 0, although the text is empty.
    EXPECT_EQ(DebugText::CurrentLenght(), 1);
    DebugText::SetText("set");
    EXPECT_EQ(label->text, "set");
}

TEST_F(UtilitiesTest, DebugTextWithoutALabelInTheSceneDoesNothing) {
    // SetUp has dropped the label of any earlier test, so these calls find none; they must neither
    // crash nor store or count the line.
    DebugText::RedrawText("no label");
    DebugText::SetText("no label");
    EXPECT_EQ(DebugText::Text(), "");
    EXPECT_EQ(DebugText::CurrentLenght(), 0);
}

TEST_F(UtilitiesTest, TheFrameRateLabelShowsWholeFramesPerSecondAndSurvivesAFrameOfNoLength) {
    auto* label = world.CreateGameObject("FPS")->AddComponent<engine::Text>();
    auto* fps = label->gameObject()->AddComponent<FPS>();
    // 20 frames of 0.02 s make 0.4 s, long enough for the label to have been refreshed.
    Frames(20, 1.0f / 50.0f);
    EXPECT_EQ(label->text, "50");
    EXPECT_EQ(fps->fps(), 50);
    // A frame far shorter than any rate a whole number holds, with enough game time in it to refresh the label.
    engine::Time::SetTimeScale(1e10f);
    world.Step(1e-10f);
    engine::Time::SetTimeScale(1.0f);
    // The rate comes from the unscaled length: 1 / 1e-10 is 1e10, far above the largest int,
    // 2147483647. Converting such a float to int is undefined in C++, so the value has to be
    // limited first. The scaled length, 1e-10 * 1e10 = 1 s, is what refreshes the label.
    EXPECT_EQ(fps->fps(), std::numeric_limits<int>::max());
    EXPECT_EQ(label->text, std::to_string(std::numeric_limits<int>::max()));
}

TEST_F(UtilitiesTest, ToggleShowUIStartsFromTheStoredStateAndFlipsOnClick) {
    // Only a stored 1, or no stored value, means shown; 5 counts as hidden, so the stored number
    // is not treated as a plain true or false.
    struct Case {
        const char* name;
        bool stored;
        int storedValue;
        bool shownAtStart;
    } cases[] = {{"fresh installation", false, 0, true},
                 {"stored 1", true, 1, true},
                 {"stored 0", true, 0, false},
                 {"stored 5", true, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world, emptied preferences and an empty event list, so nothing of
        // the previous case reaches it.
        engine::World local;
        engine::World::SetCurrent(&local);
        store.DeleteAll();
        toggles.clear();
        if (c.stored) store.SetInt(MyUtilites::ToggleShowUI::KEY, c.storedValue);
        // The event manager and the listener must exist before the toggle starts, since the toggle
        // announces its state at start and that first event is counted below.
        local.CreateGameObject("EventManager")->AddComponent<EventManager>();
        EventManager::StartListening(MyUtilites::ToggleShowUI::TOGGLE_SHOW_UI, engine::ListenerKey::Tagged(this),
                                     [this](const EventData& data) { toggles.push_back(data.AsBool()); });
        // The json library reads a braced list of pairs with string keys as an object and other
        // lists as an array. The extra layer of braces round a single object therefore makes it an
        // array of one; dropping it changes the shape of the document.
        const nlohmann::json document = {
            {"objects",
             {{{"id", "toggle"},
               {"name", "Toggle"},
               {"components",
                {{{"type", "Button"}},
                 {{"type", "ToggleShowUI"},
                  {"fields",
                   {{"_images", {{{"ref", "image"}, {"component", "Image"}}}},
                    {"_texts", {{{"ref", "label"}, {"component", "Text"}}}},
                    {"_objects", {{{"ref", "thing"}}}}}}}}},
               {"children",
                {{{"id", "image"},
                  {"name", "Image"},
                  {"components", {{{"type", "Image"}, {"fields", {{"color", {0.2, 0.4, 0.6, 0.8}}}}}}}},
                 {{"id", "label"}, {"name", "Label"}, {"components", {{{"type", "Text"}}}}},
                 {{"id", "thing"}, {"name", "Thing"}}}}}}}};
        engine::Registry registry;
        engine::RegisterEngineTypes(registry);
        Ostrevan::RegisterCoreTypes(registry);
        std::string error;
        auto def = engine::ParseTemplate(document, "toggle", registry, engine::TreeKind::Template, error);
        ASSERT_TRUE(def) << error;
        engine::GameObject* root = engine::Instantiate(*def, local, {}, &error);
        ASSERT_TRUE(root) << error;
        // The toggle reads its stored state and applies it within this first frame, not while it
        // is instantiated.
        local.Step(kFrame);
        auto* image = root->transform()->Find("Image")->gameObject()->GetComponent<engine::Image>();
        auto* label = root->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>();
        engine::GameObject* thing = root->transform()->Find("Thing")->gameObject();
        const engine::Color own{0.2f, 0.4f, 0.6f, 0.8f};
        const engine::Color clear{0.0f, 0.0f, 0.0f, 0.0f};
        // Each kind of target is hidden in its own way: the image keeps its component enabled but
        // turns fully transparent, the text component is disabled, and the object is deactivated.
        // Showing has to bring back the image's own colour, not white.
        const auto expectShown = [&](bool shown) {
            EXPECT_TRUE(image->color == (shown ? own : clear));
            EXPECT_EQ(label->enabled(), shown);
            EXPECT_EQ(thing->activeSelf(), shown);
            // In a lambda this returns from the lambda only, but that is enough to keep back()
            // from being called on an empty vector.
            ASSERT_FALSE(toggles.empty());
            EXPECT_EQ(toggles.back(), shown);
        };
        expectShown(c.shownAtStart);
        // A fresh installation gets a 1 written at start, while an existing value stays as it is,
        // even the 5, until the first click.
        EXPECT_EQ(store.GetInt(MyUtilites::ToggleShowUI::KEY), c.stored ? c.storedValue : 1);
        EXPECT_EQ(store.SaveCount(), 0) << "stored without a flush of its own";
        root->GetComponent<engine::Button>()->Click();
        expectShown(!c.shownAtStart);
        // A click writes the new state as 0 or 1: from the stored 5, which is hidden, it shows the
        // interface and stores 1.
        EXPECT_EQ(store.GetInt(MyUtilites::ToggleShowUI::KEY), c.shownAtStart ? 0 : 1);
        root->GetComponent<engine::Button>()->Click();
        expectShown(c.shownAtStart);
        // One event from the start and one from each of the two clicks.
        EXPECT_EQ(toggles.size(), 3u);
        // The local world ends with this iteration, so the current pointer must leave it first.
        engine::World::SetCurrent(&world);
    }
}

TEST_F(UtilitiesTest, ScaleDownShrinksAfterItsDelayAndDestroysTheObject) {
    engine::GameObject* object = world.CreateGameObject("Shrinking");
    object->transform()->SetLocalScale(engine::Vector3(2.0f));
    auto* shrink = object->AddComponent<MyUtilites::Transforms::ScaleDown>();
    shrink->timeDelayDestroy = 0.5f;
    // The raw pointer dangles once the object is destroyed, whereas the Ref then gives null; the
    // loop and the checks after it depend on that.
    engine::Ref<engine::GameObject> alive(object);
    float lastScale = 2.0f;
    int frames = 0;
    // The limit of 600 frames, or 10 s, ends the loop with a failed check instead of a hang if the
    // object is never destroyed.
    while (alive.Get() && frames < 600) {
        world.Step(kFrame);
        ++frames;
        if (alive.Get()) lastScale = alive.Get()->transform()->localScale().x;
        // 29 frames are 0.483 s, the last whole frame before the delay of 0.5 s is over.
        if (frames == 29) {
            EXPECT_EQ(lastScale, 2.0f) << "nothing shrinks during the delay";
        }
    }
    EXPECT_FALSE(alive.Get());
    // 0.5 + 1.3 = 1.8 s is about 108 frames; the tolerance is three frames.
    EXPECT_NEAR(frames * kFrame, 0.5f + 1.3f, 3 * kFrame) << "gone after the delay plus about 1.3 s";
    EXPECT_GT(lastScale, 0.0f) << "the last scale applied is above zero";
    // The object has shrunk from 2.0 to under 0.1 before it goes, so it does not vanish at a
    // visible size.
    EXPECT_LT(lastScale, 0.1f);
}

TEST_F(UtilitiesTest, ThePoolsKeepTheirKindsApartAndSkipObjectsDestroyedMeanwhile) {
    engine::Registry registry;
    engine::RegisterEngineTypes(registry);
    std::string error;
    auto effect = engine::ParseTemplate(
        nlohmann::json{{"objects", {{{"name", "Sparks"}, {"components", {{{"type", "ParticleSystem"}}}}}}}}, "sparks",
        registry, engine::TreeKind::Template, error);
    ASSERT_TRUE(effect) << error;
    auto plain = engine::ParseTemplate(nlohmann::json{{"objects", {{{"name", "Hole"}}}}}, "hole", registry,
                                       engine::TreeKind::Template, error);
    ASSERT_TRUE(plain) << error;
    using MyUtilites::PoolManager;
    const engine::Quaternion none(1, 0, 0, 0);
    engine::Transform* parent = world.CreateGameObject("Parent")->transform();

    // The pool is empty at this point, so the object is a new copy of the template.
    engine::GameObject* hole = PoolManager::GetGO(*plain, {1, 2, 3}, none, nullptr);
    ASSERT_TRUE(hole);
    PoolManager::SetGO(hole);
    // Handing an object in deactivates it at once, with no frame needed.
    EXPECT_FALSE(hole->activeSelf());
    EXPECT_EQ(PoolManager::PooledObjects(), 1);

    // The particle stack is empty: a copy is made, the pooled object stays pooled.
    engine::ParticleSystem* sparks = PoolManager::GetPS(*effect, {0, 1, 0}, none, parent);
    ASSERT_TRUE(sparks);
    EXPECT_NE(sparks->gameObject(), hole);
    EXPECT_EQ(PoolManager::PooledObjects(), 1);

    // The overload for particle systems also stops the effect, and puts it on the stack that GetPS
    // takes from.
    PoolManager::SetGO(sparks);
    EXPECT_FALSE(sparks->gameObject()->activeSelf());
    EXPECT_FALSE(sparks->isPlaying());
    // The same pointer comes back, reactivated and with the parent and position of this call, not
    // those it was pooled with.
    EXPECT_EQ(PoolManager::GetPS(*effect, {4, 5, 6}, none, parent), sparks) << "taken back from the pool";
    EXPECT_TRUE(sparks->gameObject()->activeSelf());
    EXPECT_EQ(sparks->transform()->parent(), parent);
    EXPECT_NEAR(sparks->transform()->position().y, 5.0f, 1e-5f);

    // First made without a parent and now taken with one: the arguments of each call apply to
    // reused objects too.
    EXPECT_EQ(PoolManager::GetGO(*plain, {7, 8, 9}, none, parent), hole);
    EXPECT_TRUE(hole->activeSelf());
    EXPECT_NEAR(hole->transform()->position().x, 7.0f, 1e-5f);

    // A pooled object that a scene change destroyed is never handed out.
    PoolManager::SetGO(hole);
    world.Destroy(hole);
    // The step lets the destruction take place while the pool still has the entry, and from here
    // on hole dangles.
    world.Step(kFrame);
    engine::GameObject* fresh = PoolManager::GetGO(*plain, {0, 0, 0}, none, nullptr);
    ASSERT_TRUE(fresh);
    // The new object is judged by its state and name, not by comparing it with hole, because an
    // allocator may give a new object the address of a freed one.
    EXPECT_TRUE(fresh->activeSelf());
    EXPECT_EQ(fresh->name(), "Hole(Clone)");
}

TEST_F(UtilitiesTest, SafeAreaOffsetMovesElementsClearOfTheUnsafeStrips) {
    // A tall phone: 2436 pixels high, the safe area from 102 up for 2202, on a canvas 1920 high.
    engine::InputSystem& input = engine::InputSystem::Of(world);
    input.SetScreenSize(1125, 2436);
    input.SetSafeArea({0.0f, 102.0f, 1125.0f, 2202.0f});
    engine::GameObject* canvas = world.CreateGameObject("Canvas");
    // The canvas is put together while inactive, so its components first wake with the reference
    // size and the initial panel id already set.
    canvas->SetActive(false);
    canvas->AddComponent<engine::Canvas>();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {1080.0f, 1920.0f};
    // At 1 the canvas scales by height alone, so one screen pixel is 1920 / 2436 = 0.788 canvas
    // units, whatever the width.
    scaler->matchWidthOrHeight = 1.0f;
    canvas->AddComponent<Modules::UI::UI>()->SetInitPanelId(-1);
    canvas->SetActive(true);
    const float ratio = 1920.0f / 2436.0f;
    const float top = ratio * (2436.0f - 2202.0f - 102.0f); // 104.0
    const float bottom = ratio * 102.0f;                    // 80.4

    // Elements at the top move down and those at the bottom move up. A compensation makes the move
    // smaller: 50 turns -104.0 into -54.0 at the top and 80.4 into 30.4 at the bottom. The 90 lies
    // above the bottom strip of 80.4 but below the top one of 104.0, which shows that the bottom
    // strip sets the limit for both sides.
    struct Case {
        ScreenSide side;
        float compensate;
        float moved;
    } cases[] = {
        {ScreenSide::Top, 0.0f, -top},
        {ScreenSide::Bottom, 0.0f, bottom},
        {ScreenSide::Top, 50.0f, 50.0f - top},
        {ScreenSide::Bottom, 50.0f, bottom - 50.0f},
        // A compensation at or above the bottom strip counts as none, on both sides.
        {ScreenSide::Top, 90.0f, -top},
        {ScreenSide::Bottom, 90.0f, bottom},
    };
    std::vector<engine::RectTransform*> rects;
    for (const Case& c : cases) {
        engine::GameObject* element = world.CreateGameObject("Element");
        element->SetActive(false);
        auto* rect = element->AddComponent<engine::RectTransform>();
        // Starts off zero, so the check below can tell an offset added to the position from one
        // that replaces it: the first case must end at 10 - 104.0 = -94.0.
        rect->anchoredPosition = {0.0f, 10.0f};
        auto* offset = element->AddComponent<SafeAreaOffset>();
        offset->side = c.side;
        offset->compensate = c.compensate;
        element->SetActive(true);
        rects.push_back(rect);
    }
    // Two frames are stepped before the heights and the moved elements are checked; the late
    // element further down needs one, as the heights are known by then.
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_TRUE(SafeAreaOffset::InitializedSize);
    EXPECT_NEAR(SafeAreaOffset::TopUnsafeHeight, top, 1e-3f);
    EXPECT_NEAR(SafeAreaOffset::BottomUnsafeHeight, bottom, 1e-3f);
    for (size_t i = 0; i < rects.size(); ++i)
        EXPECT_NEAR(rects[i]->anchoredPosition.y, 10.0f + cases[i].moved, 1e-3f) << i;

    // Measured once per process: a turned screen keeps the first heights.
    input.SetSafeArea({0.0f, 0.0f, 1125.0f, 2436.0f});
    auto* later = world.CreateGameObject("Later")->AddComponent<engine::RectTransform>();
    later->gameObject()->AddComponent<SafeAreaOffset>()->side = ScreenSide::Bottom;
    world.Step(kFrame);
    // The new safe area has no strip at the bottom and would give 0, so the old 80.4 proves that
    // the first measurement is reused.
    EXPECT_NEAR(later->anchoredPosition.y, bottom, 1e-3f);
}

TEST_F(UtilitiesTest, SafeAreaOffsetWithoutAPanelManagerLeavesTheElementWhereItIs) {
    auto* rect = world.CreateGameObject("Element")->AddComponent<engine::RectTransform>();
    rect->gameObject()->AddComponent<SafeAreaOffset>()->side = ScreenSide::Top;
    // One frame more than the previous test allows, so the element is not merely waiting for its
    // turn.
    Frames(3);
    EXPECT_FALSE(SafeAreaOffset::InitializedSize);
    EXPECT_EQ(rect->anchoredPosition.y, 0.0f);
}

TEST_F(UtilitiesTest, SmallSceneComponents) {
    // The level gate: closed below the target, open at it.
    for (int completed : {0, 1}) {
        Modules::Saves::Saves::LevelComplete().SetValue(completed);
        engine::GameObject* reward = world.CreateGameObject("Reward");
        reward->SetActive(false);
        engine::GameObject* gate = world.CreateGameObject("Gate");
        // The gate acts when it is activated, with no frame stepped, so the saved level and the
        // object list have to be in place before that.
        gate->SetActive(false);
        gate->AddComponent<Ostrevan::EnableObjectsByLevelValue>()->_objects = {reward};
        gate->SetActive(true);
        EXPECT_EQ(reward->activeSelf(), completed >= 1) << completed;
    }

    engine::GameObject* released = world.CreateGameObject("Released");
    released->AddComponent<MyUtilites::ReleaseDisableObject>();
    engine::GameObject* rate = world.CreateGameObject("Rate");
    rate->SetActive(false);
    rate->AddComponent<MyUtilites::TargetFrameRate>();
    rate->SetActive(true);
    // Set on activation as well. The rate is static, and TearDown resets it for later tests.
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);

    engine::GameObject* spinner = world.CreateGameObject("Spinner");
    spinner->AddComponent<RotateRectTransform>()->_speed = 90.0f;
    engine::GameObject* follower = world.CreateGameObject("Follower");
    engine::GameObject* leader = world.CreateGameObject("Leader");
    leader->transform()->SetPosition({3, 4, 5});
    follower->AddComponent<TransformConstraint>()->sender = leader->transform();
    engine::GameObject* grounded = world.CreateGameObject("Grounded");
    grounded->transform()->SetEulerAngles({30, 40, 50});
    grounded->AddComponent<LookToGround>();

    // A single step of 0.25 s drives the four objects checked below; the spinner turns 90 * 0.25 =
    // 22.5 degrees about z.
    world.Step(0.25f);
    EXPECT_FALSE(released->activeSelf());
    EXPECT_NEAR(spinner->transform()->localEulerAngles().z, 22.5f, 1e-3f);
    EXPECT_NEAR(follower->transform()->position().y, 4.0f, 1e-5f);
    // Only the upright direction is checked: the tilt given above must be gone after one frame.
    EXPECT_NEAR(grounded->transform()->up().y, 1.0f, 1e-5f);

    // The camera's background and the fog are held to the colour the camera had at its start.
    engine::GameObject* cameraObject = world.CreateGameObject("Camera");
    cameraObject->SetTag(engine::Camera::kMainCameraTag);
    cameraObject->transform()->SetPosition({0, 0, 10});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
    cameraObject->AddComponent<MyUtilites::CameraColors>();
    // The first step makes the component record the colour; the second, after the change to white,
    // must put it back.
    world.Step(kFrame);
    camera->backgroundColor = {1, 1, 1, 1};
    world.Step(kFrame);
    EXPECT_TRUE(camera->backgroundColor == (engine::Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_TRUE(engine::RenderSettings::Current().fogColor == (engine::Color{0.1f, 0.2f, 0.3f, 1.0f}));

    // A flash runs its curve over the period on the skinned mesh's own material, then stops.
    engine::GameObject* body = world.CreateGameObject("Body");
    auto* skin = body->AddComponent<engine::SkinnedMeshRenderer>();
    auto* flash = body->AddComponent<HitTest>();
    flash->mr = skin;
    flash->curve1 = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    flash->Hit();
    // 15 frames are 0.25 s, half of a 0.5 s period. One frame moves the curve by about 0.033, so
    // with a tolerance of 0.02 being a frame early or late fails the check.
    Frames(15);
    EXPECT_TRUE(flash->flashing());
    EXPECT_NEAR(skin->material()->GetFloat("_Hit"), 0.5f, 0.02f) << "half the period, half the curve";
    // 31 frames in all are 0.517 s, just past the period; the flash has ended and its clock is
    // back at zero, ready for another hit.
    Frames(16);
    EXPECT_FALSE(flash->flashing());
    EXPECT_EQ(flash->time, 0.0f);

    // An empty material list leaves the renderer as it was; a list of one puts that one on.
    engine::GameObject* crate = world.CreateGameObject("Crate");
    auto* renderer = crate->AddComponent<engine::MeshRenderer>();
    crate->AddComponent<MyUtilites::RandomizeMaterial>();
    // With a single candidate the random choice has only one outcome, which makes it testable.
    auto only = std::make_shared<engine::Material>();
    engine::GameObject* crate2 = world.CreateGameObject("Crate2");
    auto* renderer2 = crate2->AddComponent<engine::MeshRenderer>();
    crate2->AddComponent<MyUtilites::RandomizeMaterial>()->materials = {only};
    world.Step(kFrame);
    EXPECT_EQ(renderer->materialCount(), 0);
    EXPECT_EQ(renderer2->sharedMaterial(), only);

    // The first enable comes before the start and has no camera; a later one faces the camera across the floor.
    engine::GameObject* sign = world.CreateGameObject("Sign");
    sign->transform()->SetPosition({0, 3, 0});
    sign->AddComponent<LookToCamera>()->aroundY = true;
    world.Step(kFrame);
    EXPECT_NEAR(sign->transform()->forward().z, 1.0f, 1e-5f) << "unturned until enabled again";
    sign->SetActive(false);
    cameraObject->transform()->SetPosition({10, 0, 0});
    sign->SetActive(true);
    // The direction to the camera is (10, -3, 0). With aroundY the height is dropped, leaving (1,
    // 0, 0), so the sign turns without tipping down. No frame is stepped: enabling alone turns it.
    EXPECT_NEAR(sign->transform()->forward().x, 1.0f, 1e-5f);
    EXPECT_NEAR(sign->transform()->forward().y, 0.0f, 1e-5f);

    // One data container per process: the second one goes at once.
    engine::GameObject* first = world.CreateGameObject("Data");
    first->AddComponent<MyUtilites::DataContainer>();
    // Held in a Ref because the object is already gone when AddComponent returns; a raw pointer
    // could not be checked after that.
    engine::Ref<engine::GameObject> second(world.CreateGameObject("Data2"));
    second.Get()->AddComponent<MyUtilites::DataContainer>();
    EXPECT_FALSE(second.Get());
    EXPECT_EQ(MyUtilites::DataContainer::inst()->gameObject(), first);
}

// The fitter follows the picture the image shows, read once per change of picture; one that cannot be read is
// reported once and leaves the ratio.
TEST_F(UtilitiesTest, AspectRatioSizeGivesTheFitterThePicturesShapeOncePerPicture) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "zentrik_aspect_size_test";
    // Clears what an interrupted earlier run may have left behind.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    auto png = [&root](const std::string& name, unsigned width, unsigned height) {
        // The length is passed explicitly because the literal contains zero bytes, at the first of
        // which a plain C string would end.
        std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        // Width and height follow as four bytes each, highest first: 300 becomes 00 00 01 2C. The
        // file ends soon after them, without pixel data, so the size must be obtainable from the
        // header alone.
        for (unsigned value : {width, height})
            for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
        std::ofstream(root / name, std::ios::binary) << bytes << std::string("\x08\x06\0\0\0", 5);
    };
    png("wide.png", 300, 150);
    png("tall.png", 100, 400);
    std::ofstream(root / "broken.png") << "no picture here, only some text";
    engine::Application::SetAssetsPath(root.string());

    engine::GameObject* award = world.CreateGameObject("BestAward");
    auto* image = award->AddComponent<engine::Image>();
    auto* fitter = award->AddComponent<engine::AspectRatioFitter>();
    award->AddComponent<MyUtilites::AspectRatioSize>()->_bestAwardContent = image;
    Frames(1);
    EXPECT_EQ(fitter->aspectRatio, 1.0f) << "no picture yet";
    image->sprite = "wide.png";
    Frames(1);
    // Width over height: 300 / 150 = 2, and for the tall picture 100 / 400 = 0.25.
    EXPECT_EQ(fitter->aspectRatio, 2.0f);
    image->sprite = "tall.png";
    Frames(1);
    EXPECT_EQ(fitter->aspectRatio, 0.25f);
    // A value that no picture here has: reading tall.png again would put 0.25 back.
    fitter->aspectRatio = 9.0f;
    Frames(3);
    EXPECT_EQ(fitter->aspectRatio, 9.0f) << "the same picture is not read again";
    engine::LogCapture log;
    image->sprite = "broken.png";
    Frames(5);
    EXPECT_EQ(fitter->aspectRatio, 9.0f);
    // Five frames give one warning, so a failed picture is remembered like a good one and not
    // tried again each frame.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "broken.png"));
    std::filesystem::remove_all(root);
}

} // namespace
