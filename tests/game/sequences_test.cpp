/*
 * Plays lists of steps in a world that is stepped by hand and checks at which frame and game time
 * each list moves on. A Mark placed after the steps under test records when it is reached, so an
 * empty record means the list has not got that far. Players are built inactive, given their steps
 * and then activated; a BaseSequence begins inside that activation, a LoadingSequence in the next
 * frame. The scene steps run against scene files on disk, and the closing tests turn to the events
 * that a skeleton animation fires. Application state is shared by the whole process, so the
 * fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui.h"
#include "game/core/panel_manager.h"
#include "game/core/sequence_steps.h"
#include "game/core/sequences.h"
#include "game/core/skeletal_events.h"
#include "platform/services/haptics.h"
#include "prefs_fixture.h"
#include "scene_files.h"

using namespace Ostrevan;

namespace {

// A step that records the frame and game time at which it begins, and ends at once.
class Mark final : public ISequence {
public:
    struct Hit {
        long long frame;
        double time;
    };
    // The vector belongs to the test and is not copied, so it has to outlive the run of the step.
    explicit Mark(std::vector<Hit>* hits) : _hits(hits) {}
    engine::Routine Do(engine::Behaviour& runner) override {
        _hits->push_back({runner.world()->time().frameCount, runner.world()->time().time});
        // Without this statement the function would not be a coroutine. It ends with no wait, so
        // the step takes no frame of its own.
        co_return;
    }
    const char* Kind() const override { return "Mark"; }

private:
    std::vector<Hit>* _hits;
};

class SequencesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::ResetForTests(); }
    void TearDown() override { engine::Application::ResetForTests(); }

    // A BaseSequence on an inactive object, so the list is in place before the first enable.
    template <class Player = BaseSequence>
    Player* MakePlayer(std::vector<std::unique_ptr<ISequence>> steps, const std::string& name = "player") {
        engine::GameObject* object = world.CreateGameObject(name);
        object->SetActive(false);
        auto* player = object->AddComponent<Player>();
        // The player takes over the steps. A test that still needs one of them has to keep a plain
        // pointer from before the move.
        player->SetSequences(std::move(steps));
        return player;
    }
    // Built by push_back because an initializer list copies its elements and a unique_ptr cannot
    // be copied. A null second step is left out, not stored.
    static std::vector<std::unique_ptr<ISequence>> List(std::unique_ptr<ISequence> a, std::unique_ptr<ISequence> b = {}) {
        std::vector<std::unique_ptr<ISequence>> steps;
        steps.push_back(std::move(a));
        if (b) steps.push_back(std::move(b));
        return steps;
    }
    std::unique_ptr<ISequence> MarkStep() { return std::make_unique<Mark>(&marks); }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) world.Step(dt);
    }

    engine::World world;
    std::vector<Mark::Hit> marks;
};

TEST_F(SequencesTest, WaitThenOpenPanelOpensHalfASecondOfGameTimeAfterTheStart) {
    engine::GameObject* canvas = world.CreateGameObject("canvas");
    auto* ui = canvas->AddComponent<Modules::UI::UI>();
    std::vector<Mark::Hit> opened;
    ui->OnPanelChanged.AddAnonymous([&](int id) {
        // The panel arrives as a plain number, and 9 has to agree with PanelId::GameStart for the
        // opening to be recorded.
        if (id == 9) opened.push_back({world.time().frameCount, world.time().time});
    });

    std::vector<std::unique_ptr<ISequence>> steps;
    steps.push_back(std::make_unique<WaitForSecondFloat>(0.5f));
    steps.push_back(std::make_unique<OpenPanel>(PanelId::GameStart));
    steps.push_back(MarkStep());
    // LoadingSequence is used here because it also sets the target frame rate, which the last
    // check reads.
    auto* player = MakePlayer<LoadingSequence>(std::move(steps));
    player->gameObject()->SetActive(true);

    // The player starts in frame 1 (game time 0.125); 0.5 s later is frame 5; the panel step then waits a frame.
    Frames(10, 0.125f);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].frame, 5);
    // Steps of 0.125 s add up without rounding, so an exact comparison works: frame 5 is at 0.625
    // s, and 0.625 - 0.125 = 0.5.
    EXPECT_DOUBLE_EQ(opened[0].time - 0.125, 0.5);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].frame, 6);
    EXPECT_EQ(engine::Application::targetFrameRate(), LoadingSequence::kTargetFrameRate);
}

TEST_F(SequencesTest, AtTimeScaleZeroNoWaitAndNoFadeEverEnds) {
    engine::GameObject* target = world.CreateGameObject("group");
    auto* group = target->AddComponent<engine::CanvasGroup>();
    struct Case {
        const char* name;
        std::unique_ptr<ISequence> step;
        // The waits do not touch the alpha, so it stays at 1. The fade applies its start value 0.2
        // and stays there, while the fade of no time jumps to its end value 0.8 and still does not
        // finish.
        float expectedAlpha;
    };
    // Filled by push_back, since a case owns its step and so cannot be copied out of an
    // initializer list.
    std::vector<Case> cases;
    cases.push_back({"int seconds", std::make_unique<WaitForSecond>(1), 1.0f});
    cases.push_back({"float seconds", std::make_unique<WaitForSecondFloat>(0.25f), 1.0f});
    cases.push_back({"fade", std::make_unique<FadeAlphaCanvasGroup>(group, 0.2f, 0.8f, 0.5f), 0.2f});
    cases.push_back({"fade of no time", std::make_unique<FadeAlphaCanvasGroup>(group, 0.2f, 0.8f, 0.0f), 0.8f});
    world.time().timeScale = 0.0f;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        group->alpha = 1.0f;
        marks.clear();
        auto* player = MakePlayer(List(std::move(c.step), MarkStep()));
        player->gameObject()->SetActive(true);
        // The frames amount to 20 s of unscaled time, far more than the longest wait of 1 s, so a
        // step that ignored the time scale would end and leave a mark.
        Frames(200, 0.1f);
        EXPECT_TRUE(marks.empty());
        // With no time passed and a length of zero, a plain division would be 0 / 0 and give a NaN
        // alpha.
        EXPECT_FALSE(std::isnan(group->alpha));
        EXPECT_FLOAT_EQ(group->alpha, c.expectedAlpha);
        world.Destroy(player->gameObject());
        // Destruction takes effect at the end of a frame, so this step removes the old player
        // before the next case starts on the same canvas group.
        world.Step(0.1f);
    }
}

TEST_F(SequencesTest, FadeFollowsTheHandComputedAlphasAndEndsOnItsEndValue) {
    engine::GameObject* target = world.CreateGameObject("image");
    auto* image = target->AddComponent<engine::Image>();
    image->color = {0.3f, 0.4f, 0.5f, 1.0f};
    auto* player = MakePlayer(List(std::make_unique<FadeAlphaUiImage>(image, 0.0f, 1.0f, 0.5f), MarkStep()));
    // One frame runs before the activation so that the world already has a frame time of 0.1 s,
    // which the fade counts when it begins.
    world.Step(0.1f);
    player->gameObject()->SetActive(true);

    // Enabled after frame 1, the fade counts that frame's 0.1 s at once (alpha 0.2) and again at the end of
    // frame 2, then once per frame end: timers 0.2, 0.3, 0.4, 0.5, 0.6 (0.5 still passes "at most 0.5" in
    // float), then the end value and one frame.
    const std::vector<float> expected = {0.4f, 0.6f, 0.8f, 1.0f, 1.0f, 1.0f};
    std::vector<float> alphas;
    for (size_t i = 0; i < expected.size(); ++i) {
        // The alpha is read after the whole frame, so it includes what the fade did at the frame's
        // end. The first value is 0.2 / 0.5 = 0.4, the second 0.3 / 0.5 = 0.6.
        world.Step(0.1f);
        alphas.push_back(image->color.a);
    }
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(alphas[i], expected[i], 1e-5f) << "frame " << i + 1;
    EXPECT_TRUE(marks.empty());
    world.Step(0.1f);
    ASSERT_EQ(marks.size(), 1u);
    // One frame before the activation, six in the loop and one more make frame 8.
    EXPECT_EQ(marks[0].frame, 8);
    // The color channels were given three different values so that a fade writing more than the
    // alpha would show.
    EXPECT_EQ(image->color.r, 0.3f);
    EXPECT_EQ(image->color.g, 0.4f);
    EXPECT_EQ(image->color.b, 0.5f);
}

TEST_F(SequencesTest, FadeOfNoTimeAppliesItsEndInTheFirstFrame) {
    engine::GameObject* target = world.CreateGameObject("label");
    auto* text = target->AddComponent<engine::TextMesh>();
    text->color.a = 0.0f;
    auto* player = MakePlayer(List(std::make_unique<FadeTextColor>(text, 0.0f, 0.7f, 0.0f), MarkStep()));
    world.Step(0.1f);
    player->gameObject()->SetActive(true);
    // Read before any frame is stepped: the end value is set during the activation.
    EXPECT_FLOAT_EQ(text->color.a, 0.7f);
    world.Step(0.1f);
    EXPECT_FLOAT_EQ(text->color.a, 0.7f);
    EXPECT_TRUE(marks.empty());
    world.Step(0.1f);
    ASSERT_EQ(marks.size(), 1u);
    // The fade began after frame 1 and still holds the list through frame 2, so even a fade of no
    // time delays the next step.
    EXPECT_EQ(marks[0].frame, 3);
}

TEST_F(SequencesTest, SkeletalAnimationWaitsForItsDurationOnlyWhenAsked) {
    for (bool wait : {true, false}) {
        SCOPED_TRACE(wait ? "wait until finished" : "do not wait");
        marks.clear();
        engine::GameObject* figure = world.CreateGameObject("figure");
        auto* skeleton = figure->AddComponent<engine::SkeletonAnimation>();
        skeleton->AddAnimation({"intro", 2.0f, {}});
        // The world keeps counting frames across both rounds, so the expected frame is taken
        // relative to the moment of activation.
        const long long enabledAfter = world.time().frameCount;
        auto* player =
            MakePlayer(List(std::make_unique<SkeletalAnimationSequence>(skeleton, "intro", false, wait), MarkStep()));
        player->gameObject()->SetActive(true);
        Frames(12, 0.25f);
        // After 12 frames, 3 s have passed and the 2 s animation is over. A track that does not
        // loop still names its last animation.
        EXPECT_EQ(skeleton->CurrentAnimationName(0), "intro");
        ASSERT_EQ(marks.size(), 1u);
        // Without waiting, the step still takes one frame, the same as the other steps that have
        // nothing to wait for.
        EXPECT_EQ(marks[0].frame, enabledAfter + (wait ? 8 : 1));  // 2.0 s is 8 frames of 0.25 s
        world.Destroy(player->gameObject());
        world.Destroy(figure);
    }
}

TEST_F(SequencesTest, AFailingStepEndsTheRunAndNamesItself) {
    engine::GameObject* figure = world.CreateGameObject("figure");
    auto* skeleton = figure->AddComponent<engine::SkeletonAnimation>();
    skeleton->AddAnimation({"intro", 1.0f, {}});
    engine::LogCapture log;
    std::vector<std::unique_ptr<ISequence>> steps;
    steps.push_back(std::make_unique<WaitOneFrame>());
    // The skeleton has no "outro", so the step cannot start its animation. The log counts steps
    // from zero, so this second one is step 1.
    steps.push_back(std::make_unique<SkeletalAnimationSequence>(skeleton, "outro", false));
    steps.push_back(MarkStep());
    auto* player = MakePlayer(std::move(steps), "intro player");
    player->gameObject()->SetActive(true);
    Frames(5, 0.1f);
    // A failure ends the whole run: the mark after the failed step is not reached, though it needs
    // nothing from that step.
    EXPECT_TRUE(marks.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'intro player': step 1 (SkeletalAnimationSequence) failed"));

    // Without a panel manager the panel step cannot open anything: the same failure.
    log.Clear();
    auto* second = MakePlayer(List(std::make_unique<OpenPanel>(PanelId::GameStart), MarkStep()), "panel player");
    second->gameObject()->SetActive(true);
    Frames(3, 0.1f);
    EXPECT_TRUE(marks.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'panel player': step 0 (OpenPanel) failed"));
}

TEST_F(SequencesTest, BaseSequencePlaysOnEveryEnableAndStopsWithItsObject) {
    std::vector<std::unique_ptr<ISequence>> steps;
    steps.push_back(MarkStep());
    steps.push_back(std::make_unique<WaitForSecondFloat>(1.0f));
    steps.push_back(MarkStep());
    auto* player = MakePlayer(std::move(steps));
    player->gameObject()->SetActive(true);
    EXPECT_EQ(marks.size(), 1u);  // the first step begins inside the enable
    Frames(3, 0.1f);
    player->gameObject()->SetActive(false);
    // The wait had 0.7 s left and 2 s pass here, so a run that had merely lost its object would
    // have reached the second mark.
    Frames(20, 0.1f);
    EXPECT_EQ(marks.size(), 1u) << "deactivation stops the run with its waiting step";

    player->gameObject()->SetActive(true);
    EXPECT_EQ(marks.size(), 2u) << "a new enable plays from the first step";
    // Disabling only the component does not stop the run.
    player->SetEnabled(false);
    // Eleven frames give 1.1 s for a wait of 1 s, which leaves one frame of room for rounding in
    // the sum of 0.1 s steps.
    Frames(11, 0.1f);
    EXPECT_EQ(marks.size(), 3u);
}

TEST_F(SequencesTest, ObjectStepsSetActivityAndDestroyEachWaitingOneFrame) {
    engine::GameObject* a = world.CreateGameObject("a");
    engine::GameObject* b = world.CreateGameObject("b");
    engine::GameObject* doomed = world.CreateGameObject("doomed");
    // The Ref turns false once its object is destroyed, which a plain pointer could not show.
    engine::Ref<engine::GameObject> doomedRef(doomed);
    std::vector<std::unique_ptr<ISequence>> steps;
    steps.push_back(std::make_unique<SetActiveObject>(std::vector<engine::Ref<engine::GameObject>>{a, b}, false));
    steps.push_back(std::make_unique<DestroyObject>(doomed));
    // A step without an object is accepted: it destroys nothing, does not fail the run and still
    // takes its frame.
    steps.push_back(std::make_unique<DestroyObject>(nullptr));
    steps.push_back(MarkStep());
    auto* player = MakePlayer(std::move(steps));
    player->gameObject()->SetActive(true);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    // The first step has run inside the activation, and it holds the list until the next frame, so
    // the object to be destroyed is still there.
    EXPECT_TRUE(doomedRef);
    Frames(1, 0.1f);
    EXPECT_FALSE(doomedRef) << "destroyed at the end of the frame the step ran in";
    Frames(2, 0.1f);
    ASSERT_EQ(marks.size(), 1u);
    // The three steps before the mark take one frame each, the empty one included: 3 in all.
    EXPECT_EQ(marks[0].frame, 3);
}

class SceneStepsTest : public SequencesTest {
protected:
    // The scene manager is given the world, the folder and the registry, so it is declared after
    // the other two members. Members die in reverse order, so it goes first and the folder is
    // removed after it.
    SceneStepsTest() : files({"Loading", "Game"}), registry(), scenes(world, files.Root(), registry) {}

    zentrik_test::SceneFiles files;
    engine::Registry registry;
    engine::SceneManager scenes;
};

TEST_F(SceneStepsTest, AdditiveLoadEndsOnlyOnceTheSceneIsThere) {
    auto load = std::make_unique<LoadSceneAsync>("Game");
    // The pointer is taken before the step is moved into the player, which then owns it; it can be
    // used as long as the player lives.
    LoadSceneAsync* step = load.get();
    auto* player = MakePlayer(List(std::move(load), MarkStep()));
    player->gameObject()->SetActive(true);

    long long doneFrame = -1;
    // StepUntil calls this before each frame. It notes the first frame after which the load is
    // seen as done and ends the loop once the mark is there. Operation() is tested first because
    // it may still be null.
    ASSERT_TRUE(zentrik_test::StepUntil(world, 0.02f, [&] {
        if (doneFrame < 0 && step->Operation() && step->Operation()->isDone()) {
            doneFrame = world.time().frameCount;
            EXPECT_TRUE(marks.empty()) << "ended before the load was done";
        }
        return !marks.empty();
    }));
    EXPECT_EQ(marks[0].frame, doneFrame + 1) << "tested once per frame, after the load completed at a frame end";
    EXPECT_NE(world.Find("GameRoot"), nullptr);
    EXPECT_NE(world.Find("player"), nullptr) << "an additive load keeps the player's scene";
}

TEST_F(SceneStepsTest, SingleLoadEndsAfterOneFrameAndAFailedAdditiveLoadEndsTheRun) {
    auto* player = MakePlayer(List(std::make_unique<LoadScene>("Game"), MarkStep()));
    // A single load removes the scene the player was created in. Without this call the player
    // would go with it and its run would be cut short.
    world.DontDestroyOnLoad(player->gameObject());
    player->gameObject()->SetActive(true);
    world.Step(0.02f);
    ASSERT_EQ(marks.size(), 1u);
    // The step starts the load and waits one frame, not for the scene itself; that is why the root
    // object is awaited separately below.
    EXPECT_EQ(marks[0].frame, 1);
    ASSERT_TRUE(zentrik_test::StepUntil(world, 0.02f, [&] { return world.Find("GameRoot") != nullptr; }));

    marks.clear();
    engine::LogCapture log;
    // "Missing" is not in the build list of the fixture, so this load cannot begin and the step
    // fails.
    auto* second = MakePlayer(List(std::make_unique<LoadSceneAsync>("Missing"), MarkStep()), "second");
    second->gameObject()->SetActive(true);
    Frames(3, 0.02f);
    EXPECT_TRUE(marks.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "step 0 (LoadSceneAsync) failed"));
}

// An action that counts its runs.
class CountAction final : public IEventAction {
public:
    explicit CountAction(int* count) : _count(count) {}
    void Do() override { ++*_count; }

private:
    int* _count;
};

TEST_F(SequencesTest, SkeletalEventsRunTheActionsOnlyForTheirEventName) {
    // The haptics, the store and the settings are locals whose addresses go into global places.
    // They have to stay alive until those places are cleared at the end of the test.
    platform::RecordingHaptics haptics;
    platform::SetHaptics(&haptics);
    // The vibration action reads the player's switch (on by default).
    platform::MemoryPreferenceStore store;
    platform::SetPrefs(&store);
    const Ostrevan::GameSettings settings = zentrik_test::MakeGameSettings(3.0f, 100, 100, 100);
    Ostrevan::GameSettings::SetCurrent(&settings);

    engine::GameObject* figure = world.CreateGameObject("figure");
    auto* skeleton = figure->AddComponent<engine::SkeletonAnimation>();
    // "hit" and "Hit" differ in case alone, so the counts below also show that names are compared
    // exactly.
    skeleton->AddAnimation({"attack", 1.0f, {{"step", 0.25f}, {"hit", 0.5f}, {"Hit", 0.75f}}});

    engine::GameObject* shown = world.CreateGameObject("shown");
    shown->SetActive(false);
    engine::GameObject* parent = world.CreateGameObject("parent");
    int count = 0;
    int bound = 0;
    auto* events = world.CreateGameObject("events")->AddComponent<SkeletalEventsComponent>();
    events->SetEventName("hit");
    events->SetSkeletonAnimation(skeleton);
    events->AddAction(std::make_unique<CountAction>(&count));
    events->AddAction(std::make_unique<EnableObjects>(std::vector<engine::Ref<engine::GameObject>>{shown}, true));
    events->AddAction(std::make_unique<ParticleEventAction>(
        [&](engine::Transform* under) {
            return world.CreateGameObject("spark", under);
        },
        parent));
    events->AddAction(std::make_unique<VibrationEventAction>());
    auto* boundEvents = world.CreateGameObject("bound")->AddComponent<SkeletalBoundEventsComponent>();
    boundEvents->SetEventName("hit");
    boundEvents->SetSkeletonAnimation(skeleton);
    boundEvents->Actions().resize(2);
    boundEvents->Actions()[0].AddAnonymous([&] { ++bound; });
    // The two actions add different amounts, so the sum tells which of them ran: 11 means each ran
    // once, while 2 or 20 would mean one ran twice.
    boundEvents->Actions()[1].AddAnonymous([&] { bound += 10; });

    // The listeners need this frame to start before the animation is set.
    world.Step(0.1f);  // the components start
    ASSERT_TRUE(skeleton->SetAnimation(0, "attack", false));
    Frames(4, 0.1f);  // up to 0.4 s: only "step" has passed
    EXPECT_EQ(count, 0);
    EXPECT_EQ(bound, 0);
    Frames(6, 0.1f);  // past "hit" and "Hit" and the end
    // The animation passes three events in its 1 s, and the count is 1: "step" and "Hit" were
    // ignored.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(bound, 11);
    EXPECT_TRUE(shown->activeSelf());
    // The spark hangs under the given parent, so the action handed that transform to the factory.
    ASSERT_EQ(parent->transform()->childCount(), 1);
    EXPECT_EQ(parent->transform()->GetChild(0)->gameObject()->name(), "spark");
    EXPECT_EQ(haptics.Played(), std::vector<platform::HapticType>{platform::HapticType::MediumImpact});

    // A destroyed listener leaves the skeleton's callback list.
    world.Destroy(events->gameObject());
    world.Step(0.1f);
    // Of the two listeners just the destroyed one is gone; the bound one is still in the list.
    EXPECT_EQ(skeleton->Event.Count(), 1u);
    platform::SetHaptics(nullptr);
    Modules::Saves::Saves::ResetForTests();
    Ostrevan::GameSettings::SetCurrent(nullptr);
    platform::SetPrefs(nullptr);
}

TEST(SkeletonAnimationTest, LoopingTracksFireTheirEventsEveryRound) {
    engine::World world;
    auto* skeleton = world.CreateGameObject("figure")->AddComponent<engine::SkeletonAnimation>();
    skeleton->AddAnimation({"walk", 0.5f, {{"foot", 0.0f}, {"foot", 0.25f}}});
    std::vector<std::string> events;
    skeleton->Event.AddAnonymous([&](std::string name) { events.push_back(name); });
    // An unknown name is refused with false and leaves the track empty, so its duration reads as
    // 0.
    EXPECT_FALSE(skeleton->SetAnimation(0, "run", true));
    EXPECT_EQ(skeleton->CurrentDurationSeconds(0), 0.0f);
    ASSERT_TRUE(skeleton->SetAnimation(0, "walk", true));
    EXPECT_EQ(skeleton->CurrentDurationSeconds(0), 0.5f);
    for (int i = 0; i < 10; ++i) world.Step(0.125f);  // 1.25 s: rounds at 0, 0.5 and 1.0
    // The events fall at 0, 0.25, 0.5, 0.75, 1.0 and 1.25 s. The first shows that an event at time
    // 0 fires, the last that one lying exactly on the end of a frame counts in that frame.
    EXPECT_EQ(events.size(), 6u);
    // The track time is the time within the current round: 1.25 - 2 * 0.5 = 0.25.
    EXPECT_NEAR(skeleton->TrackTimeSeconds(0), 0.25f, 1e-6f);
}

} // namespace
