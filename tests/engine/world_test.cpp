/*
 * Pins down the behaviour of World: the order of lifecycle calls, searches of the hierarchy,
 * deferred destruction, coroutines and timers. Recorder components append to the shared list
 * g_calls, which the fixture empties before each test, while Runner coroutines write to a log of
 * their own. Time moves only when a test steps a world, so the expected frames follow from the
 * step lengths passed in. Several tests clear g_calls between phases to compare just the calls of
 * the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

using namespace engine;

namespace {

// One list for all recorders, so the order of calls between different components can be seen and
// not just the order within one.
std::vector<std::string> g_calls;

// Records every lifecycle call as "name.Call".
class Recorder : public Behaviour {
public:
    explicit Recorder(std::string tag) : _tag(std::move(tag)) {}
    void Awake() override { g_calls.push_back(_tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(_tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(_tag + ".Start"); }
    // The call is recorded before the hook runs, so whatever the hook causes comes after this
    // Update in the list.
    void Update() override {
        g_calls.push_back(_tag + ".Update");
        // Calling an empty std::function throws std::bad_function_call, and most recorders have no
        // hook.
        if (onUpdate) onUpdate();
    }
    void OnDisable() override { g_calls.push_back(_tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(_tag + ".OnDestroy"); }
    std::function<void()> onUpdate;

private:
    std::string _tag;
};

class WorldTest : public ::testing::Test {
protected:
    // Drops whatever the previous test left in the global list.
    void SetUp() override { g_calls.clear(); }
    void Frame(float dt = 0.02f) { world.Step(dt); }
    World world;
};

// Follows one component through each phase: Awake and OnEnable come at once from AddComponent on
// an active object, Start waits for the next frame, and all waiting Starts run before the first
// Update.
TEST_F(WorldTest, CreationEnableStartOrder) {
    GameObject* a = world.CreateGameObject("a");
    a->AddComponent<Recorder>("a1");
    a->AddComponent<Recorder>("a2");
    GameObject* b = world.CreateGameObject("b");
    // Deactivated before the component is added; otherwise b1 would wake inside AddComponent and
    // show up in the first list.
    b->SetActive(false);
    auto* b1 = b->AddComponent<Recorder>("b1");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable"}));

    g_calls.clear();
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a1.Start", "a2.Start", "a1.Update", "a2.Update"}));

    // Awake and OnEnable on first activation; a disabled component wakes but is not enabled or started.
    g_calls.clear();
    // Disabled while its object is still inactive, so that the activation below can be seen to
    // wake it without enabling it.
    b1->SetEnabled(false);
    b->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b1.Awake"}));
    b1->SetEnabled(true);
    EXPECT_EQ(g_calls.back(), "b1.OnEnable");
    g_calls.clear();
    Frame();
    // b1.Start comes ahead of even a1.Update, while the Updates themselves keep scene order, a
    // before b.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b1.Start", "a1.Update", "a2.Update", "b1.Update"}));
}

// A named marker for the searches of the hierarchy.
class Marker : public Behaviour {
public:
    // Inside the parentheses name is the parameter, which hides the member of the same name.
    explicit Marker(std::string name) : name(std::move(name)) {}
    std::string name;
};

// root > off (inactive) > hidden [Marker "hidden"]; root > on > deep [Marker "deep"]; root > last [Marker "last"].
// The search goes self first, then depth first in child order, and only through active objects unless told.
TEST_F(WorldTest, GetComponentInChildrenTakesTheFirstInHierarchyOrderThatIsActive) {
    GameObject* root = world.CreateGameObject("root");
    // Children are appended in the order of these calls, and that order decides the search results
    // below.
    auto child = [&](GameObject* parent, const char* name) {
        GameObject* go = world.CreateGameObject(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    };
    GameObject* off = child(root, "off");
    GameObject* hidden = child(off, "hidden");
    hidden->AddComponent<Marker>("hidden");
    GameObject* on = child(root, "on");
    child(on, "deep")->AddComponent<Marker>("deep");
    child(root, "last")->AddComponent<Marker>("last");
    off->SetActive(false);

    struct Case {
        GameObject* from;
        bool includeInactive;
        const char* expected; // null: none found
    };
    const Case cases[] = {
        {root, false, "deep"},    // the inactive branch is passed over, the first child's subtree before the next
        {root, true, "hidden"},   // counting inactive objects, hierarchy order alone decides
        {off, false, nullptr},    // itself inactive
        {hidden, false, nullptr}, // active itself, under an inactive parent
        {hidden, true, "hidden"}, {on, false, "deep"},
    };
    for (const Case& c : cases) {
        Marker* found = c.from->GetComponentInChildren<Marker>(c.includeInactive);
        SCOPED_TRACE(c.from->name() + (c.includeInactive ? " with inactive" : ""));
        if (!c.expected) {
            EXPECT_EQ(found, nullptr);
        } else {
            // Ends the test on a null result, as the next line reads through the pointer.
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->name, c.expected);
        }
    }
    // Self first: a marker on the root itself comes before everything below it.
    root->AddComponent<Marker>("root");
    ASSERT_NE(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->name, "root");
}

TEST_F(WorldTest, ALayerOutsideTheRangeIsLoggedAndChangesNothing) {
    GameObject* go = world.CreateGameObject("part");
    // Starts from a value set here, so that an unchanged layer can be told from one reset to a
    // default.
    go->SetLayer(9);
    LogCapture log;
    // The nearest values on either side of the valid range 0 to 31. Each must log one error, which
    // makes the 2 counted below.
    for (int bad : {-1, 32}) {
        go->SetLayer(bad);
        EXPECT_EQ(go->layer(), 9) << bad;
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"part\": layer -1"));
    go->SetLayer(31);
    EXPECT_EQ(go->layer(), 31);
}

TEST_F(WorldTest, ExecutionOrderOverridesSceneOrder) {
    struct Early : Recorder {
        using Recorder::Recorder;
    };
    // The order is keyed by exact type: Early gets -100, while a plain Recorder, though its base
    // class, keeps the default and so comes later.
    world.SetExecutionOrder(typeid(Early), -100);
    // Without this, the component on "a" would wake inside AddComponent, before "b" existed to go
    // ahead of it.
    world.SuspendActivation(); // as a loaded tree: objects exist before anything wakes
    world.CreateGameObject("a")->AddComponent<Recorder>("late");
    world.CreateGameObject("b")->AddComponent<Early>("early");
    world.ResumeActivation();
    Frame();
    // The override holds in every phase. Awake and OnEnable stay paired for each component, so
    // early is enabled before late wakes.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"early.Awake", "early.OnEnable", "late.Awake", "late.OnEnable",
                                                 "early.Start", "late.Start", "early.Update", "late.Update"}));
}

// An object made during an Update wakes on the spot but joins neither Start nor Update of the
// running frame. In the next frame its Start precedes every Update.
TEST_F(WorldTest, ObjectCreatedMidFrameStartsBeforeItsFirstUpdate) {
    GameObject* spawner = world.CreateGameObject("spawner");
    auto* r = spawner->AddComponent<Recorder>("s");
    bool spawned = false;
    r->onUpdate = [&] {
        // The hook runs in both frames; the flag keeps the second from adding another object.
        if (spawned) return;
        spawned = true;
        world.CreateGameObject("late")->AddComponent<Recorder>("late");
    };
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"s.Awake", "s.OnEnable", "s.Start", "s.Update", "late.Awake",
                                                 "late.OnEnable"}));
    g_calls.clear();
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Start", "s.Update", "late.Update"}));
}

// Destroy only marks the object. Until the end of the frame it can still be found and its Refs
// hold; after that the whole subtree is gone, with OnDestroy called on the child's component.
TEST_F(WorldTest, DestroyIsDeferredAndRefsGoFalse) {
    GameObject* victim = world.CreateGameObject("victim");
    GameObject* child = world.CreateGameObject("child", victim->transform());
    child->AddComponent<Recorder>("c");
    Ref<GameObject> ref = victim;
    Ref<Recorder> childRef = child->GetComponent<Recorder>();
    GameObject* killer = world.CreateGameObject("killer");
    auto* k = killer->AddComponent<Recorder>("k");
    bool stillThereInUpdate = false;
    k->onUpdate = [&] {
        if (!ref) return;
        world.Destroy(ref.Get());
        // Read straight after Destroy, inside the same Update, because by the time Frame returns
        // the difference can no longer be seen.
        stillThereInUpdate = ref && childRef && world.Find("victim") != nullptr;
    };
    Frame();
    EXPECT_TRUE(stillThereInUpdate);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world.Find("victim"), nullptr);
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "c.OnDestroy"), g_calls.end());
}

TEST_F(WorldTest, ComponentCanDestroyItsOwnObjectImmediatelyInAwake) {
    struct SelfDestruct : Behaviour {
        void Awake() override {
            world()->DestroyImmediate(gameObject());
            after = true; // still safe to touch: memory is freed at the next destruction point
        }
        bool after = false;
    };
    GameObject* go = world.CreateGameObject("dup");
    // Awake runs inside AddComponent, so the object is already destroyed when this returns, though
    // the returned pointer may still be read until the next frame.
    auto* sd = go->AddComponent<SelfDestruct>();
    EXPECT_TRUE(sd->after);
    // A Ref made from a non-null pointer is still false here: it tests whether the object is
    // alive, not whether the address is null.
    Ref<GameObject> ref = go;
    EXPECT_FALSE(ref);
    Frame();
    EXPECT_EQ(world.ObjectCount(), 0u);
}

// The throwing component was created first, so its Update comes first in each frame; two
// good.Update calls show that neither frame was cut short.
TEST_F(WorldTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    auto* bad = world.CreateGameObject("bad")->AddComponent<Recorder>("bad");
    bad->onUpdate = [] { throw std::runtime_error("boom"); };
    world.CreateGameObject("good")->AddComponent<Recorder>("good");
    Frame();
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "good.Update"), 2);
}

// ---- routines ----

class Runner : public Behaviour {
public:
    std::vector<std::string> log;
    // Passes through each kind of wait once and logs a counter after it, so the test can tell in
    // which frame or physics step it was resumed.
    Routine Steps() {
        log.push_back("begin");
        co_await NextFrame();
        log.push_back("next:" + std::to_string(Time::frameCount()));
        co_await EndOfFrame();
        log.push_back("eof:" + std::to_string(Time::frameCount()));
        co_await WaitForFixedUpdate();
        log.push_back("fixed:" + std::to_string(world()->time().fixedStepCount));
    }
    // The result goes out through a pointer, so the variable behind it has to outlive the routine.
    Routine Seconds(float s, double* endedAt) {
        co_await WaitForSeconds(s);
        *endedAt = Time::time();
    }
    Routine Child() {
        log.push_back("child begin");
        co_await NextFrame();
        co_await NextFrame();
        log.push_back("child end");
    }
    Routine Parent() {
        log.push_back("parent begin");
        // Awaiting a routine starts it at once: "child begin" is logged before StartCoroutine of
        // the parent returns.
        co_await Child();
        log.push_back("parent end:" + std::to_string(Time::frameCount()));
    }
    Routine Forever(int* ticks) {
        for (;;) {
            // Counts before waiting, so the count is already 1 when StartCoroutine returns.
            ++*ticks;
            co_await NextFrame();
        }
    }
    Routine Throws() {
        // Puts the throw in a later frame, when the routine is resumed by the world and not by the
        // code that started it.
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    }
    Routine WaitsOnThrower() {
        co_await Throws();
        log.push_back("must not run");
    }
};

TEST_F(WorldTest, RoutineStartsSynchronouslyAndResumesAtEachWaitPoint) {
    auto* r = world.CreateGameObject("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Steps());
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin"}));
    // NextFrame and EndOfFrame are both met within this one frame. The physics wait needs more
    // time: the steps add up to 0.004, 0.008 and 0.012, and only the third total is enough for a
    // fixed step.
    Frame(0.004f); // below one physics step
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin", "next:1", "eof:1"}));
    Frame(0.004f);
    EXPECT_EQ(r->log.back(), "eof:1");
    Frame(0.004f); // the accumulator now allows one step
    EXPECT_EQ(r->log.back(), "fixed:1");
}

// The wait of 0.5 s is counted in scaled time. Steps of 0.1 s take 5 frames at scale 1 and, at
// 0.05 s each, 10 frames at scale 0.5; at scale 0 the wait never ends.
TEST_F(WorldTest, ScaledSecondsFollowTheTimeScale) {
    struct Case {
        float timeScale;
        int framesToEnd; // -1: never within the test
    };
    for (Case c : {Case{1.0f, 5}, Case{0.5f, 10}, Case{0.0f, -1}}) {
        World w;
        // The routine reads the static Time::time(), which takes no world, so the local world is
        // made the current one.
        World::SetCurrent(&w);
        auto* r = w.CreateGameObject("r")->AddComponent<Runner>();
        w.time().timeScale = c.timeScale;
        double endedAt = -1.0;
        r->StartCoroutine(r->Seconds(0.5f, &endedAt));
        int frames = 0;
        // A negative endedAt means still waiting. The cap of 40 frames ends the loop for scale 0,
        // which would otherwise run forever.
        while (endedAt < 0 && frames < 40) {
            w.Step(0.1f);
            ++frames;
        }
        if (c.framesToEnd < 0) {
            EXPECT_LT(endedAt, 0.0) << c.timeScale;
        } else {
            EXPECT_EQ(frames, c.framesToEnd) << c.timeScale;
        }
        // Puts the fixture's world back before w is destroyed at the end of this pass, so the
        // current world never points to a dead one.
        World::SetCurrent(&world);
    }
}

TEST_F(WorldTest, RoutineWaitsForAnotherAndResumesWhenItEnds) {
    auto* r = world.CreateGameObject("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Parent());
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent begin", "child begin"}));
    Frame();
    Frame();
    // The child ends in frame 2 and the parent resumes in that same frame, without losing one in
    // between.
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent begin", "child begin", "child end", "parent end:2"}));
}

TEST_F(WorldTest, RoutineStopsOnDeactivationButNotOnDisable) {
    GameObject* go = world.CreateGameObject("r");
    auto* r = go->AddComponent<Runner>();
    int ticks = 0;
    r->StartCoroutine(r->Forever(&ticks));
    Frame();
    r->SetEnabled(false);
    Frame();
    // One tick from the start and one from each of the two frames, the second with the component
    // disabled.
    EXPECT_EQ(ticks, 3);
    go->SetActive(false);
    go->SetActive(true);
    Frame();
    // Reactivating the object doesn't bring the routine back: deactivation ended it for good, and
    // the count of 0 below confirms it.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(world.RoutineCount(), 0u);
}

// The awaited child runs as a routine of its own. It ends after its two frames, and as "child end"
// is the last entry, the stopped parent never resumed.
TEST_F(WorldTest, StoppingAParentLeavesTheChildRunning) {
    auto* r = world.CreateGameObject("r")->AddComponent<Runner>();
    RoutineHandle parent = r->StartCoroutine(r->Parent());
    r->StopCoroutine(parent);
    Frame();
    Frame();
    EXPECT_EQ(r->log.back(), "child end");
    EXPECT_FALSE(parent.IsRunning());
}

// The error passes from the thrower to the routine awaiting it. Both end, so the line after the
// co_await never runs and no routine is left behind.
TEST_F(WorldTest, ExceptionEndsTheRoutineAndTheOneWaitingForIt) {
    LogCapture log;
    auto* r = world.CreateGameObject("r")->AddComponent<Runner>();
    r->StartCoroutine(r->WaitsOnThrower());
    Frame();
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "routine failed"));
    EXPECT_TRUE(r->log.empty());
    EXPECT_EQ(world.RoutineCount(), 0u);
}

// ---- timers ----

TEST_F(WorldTest, TimersByNameAndOwner) {
    // Three delays, two of them sharing a name under different owners, and one updater that
    // returns true on its third call.
    GameObject* owner = world.CreateGameObject("owner");
    std::vector<std::string> fired;
    world.timers().Delay(owner, "TimeCheckGround7", 0.25f, [&] { fired.push_back("a"); });
    world.timers().Delay(owner, "PipeForce", 0.25f, [&] { fired.push_back("b"); });
    world.timers().Delay(nullptr, "PipeForce", 0.25f, [&] { fired.push_back("c"); });
    int updates = 0;
    world.timers().Updater(owner, "Count", [&] { return ++updates == 3; });
    // Stopping goes by name alone: it takes the owned and the ownerless PipeForce and returns how
    // many were stopped.
    EXPECT_EQ(world.timers().Stop("PipeForce"), 2);
    // Five frames make 0.5 s, well past the 0.25 s delay, so a repeated or wrongly kept timer
    // would show. The updater ends itself by returning true and stays at 3 calls.
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
    EXPECT_EQ(updates, 3);

    // A timer dies with its owner.
    world.timers().Delay(owner, "Late", 0.1f, [&] { fired.push_back("late"); });
    world.Destroy(owner);
    // Carries out the deferred destruction now, so the owner is gone before the next frame could
    // fire the timer.
    world.FlushDestructions();
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    // The 0.3 s just run would have been enough for the 0.1 s delay, so the one entry is still the
    // "a" from before.
    EXPECT_EQ(fired.size(), 1u);
}

} // namespace
