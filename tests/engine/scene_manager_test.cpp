/*
 * Checks SceneManager against scene files written to a temporary assets folder. The asynchronous
 * tests start a load or unload, step the world until the returned SceneOperation is done, then
 * compare the lifecycle log in Calls(), the list of loaded scenes and the objects still alive.
 * That log is shared state, so it is cleared before a test and again where a check should see
 * later events alone. Failures are judged by the errors caught in a LogCapture, which has to exist
 * before the load starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_fixture.h"
#include "engine/runtime/log.h"
#include "engine/runtime/scene_manager.h"

using namespace engine;
using namespace content_test;

namespace {

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        CoreReflection::Register(registry);
        // The order gives the build indices: Loading 0, Game 1, Broken 2, Ghost 3. Ghost is listed
        // but gets no file, so a missing file can be told from a name that is not listed.
        assets.Write("project/build.json", R"({"scenes": ["Loading", "Game", "Broken", "Ghost"]})");
        assets.Write("scenes/Loading.json", R"({"objects": [
            {"name": "Bus", "components": [{"type": "Keeper"}]},
            {"name": "LoadingUI", "components": [{"type": "Probe", "fields": {"_int": 1}}]}]})");
        assets.Write("scenes/Game.json", R"({"objects": [
            {"name": "Level", "components": [{"type": "Probe", "fields": {"_int": 7}}]}]})");
        // The first object is valid and the second is not, so a loader that created objects while
        // reading would leave Half behind.
        assets.Write("scenes/Broken.json", R"({"objects": [
            {"name": "Half", "components": [{"type": "Probe"}]},
            {"name": "Bad", "components": [{"type": "Probe", "fields": {"_time": 1}}]}]})");
    }

    bool Alive(const std::string& name) const { return world.Find(name) != nullptr; }
    std::vector<std::string> SceneNames() const {
        std::vector<std::string> names;
        for (auto& s : scenes.LoadedScenes()) names.push_back(s.name);
        return names;
    }
    bool Await(const std::shared_ptr<SceneOperation>& op) {
        return StepUntil(world, [&] { return op->isDone(); });
    }

    TempAssets assets;
    Registry registry;
    World world;
    // Declared last, so the world and the folder exist when it is built and outlive it. SetUp
    // writes the build list after this constructor has run, so the tests rely on the list being
    // read later than construction.
    SceneManager scenes{world, assets.root()};
};

TEST_F(SceneManagerTest, LoadNowCreatesTheFirstScene) {
    EXPECT_EQ(SceneManager::Instance(), &scenes);
    EXPECT_EQ(scenes.sceneCountInBuildSettings(), 4);
    ASSERT_TRUE(scenes.LoadSceneNow("Loading"));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Bus.Awake", "LoadingUI.Awake(1,null)", "LoadingUI.OnEnable"}));
    const SceneInfo* loading = scenes.GetSceneByName("Loading");
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->buildIndex, 0);
    EXPECT_TRUE(loading->loaded);
    EXPECT_EQ(world.activeScene(), loading->handle);
    EXPECT_EQ(world.Find("LoadingUI")->sceneHandle(), loading->handle);
    EXPECT_EQ(world.Find("Bus")->sceneHandle(), World::kDontDestroyOnLoadScene);
}

TEST_F(SceneManagerTest, SingleLoadEndsTheOldSceneBeforeTheNewOneWakes) {
    ASSERT_TRUE(scenes.LoadSceneNow("Loading"));
    // Made while Loading is the active scene, so it has to end with that scene although no file
    // lists it.
    world.CreateGameObject("MadeByCode");
    Calls().clear();
    auto op = scenes.LoadSceneAsync("Game");
    // The call must return with the load still pending; it completes while the world is stepped.
    EXPECT_FALSE(op->isDone());
    ASSERT_TRUE(Await(op));
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    // OnDestroy of the old scene comes before the first Awake of the new one. Bus has no entry
    // because it sits in the don't-destroy-on-load scene, which a single load leaves alone.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"LoadingUI.OnDestroy", "Level.Awake(7,null)", "Level.OnEnable"}));
    EXPECT_TRUE(Alive("Bus"));
    EXPECT_FALSE(Alive("LoadingUI"));
    EXPECT_FALSE(Alive("MadeByCode"));
    EXPECT_EQ(SceneNames(), (std::vector<std::string>{"Game"}));
    EXPECT_EQ(world.activeScene(), scenes.GetSceneByName("Game")->handle);
    EXPECT_EQ(world.Find("Level")->sceneHandle(), world.activeScene());
}

TEST_F(SceneManagerTest, AdditiveLoadAddsAndUnloadRemoves) {
    ASSERT_TRUE(scenes.LoadSceneNow("Loading"));
    int loadingHandle = world.activeScene();
    auto op = scenes.LoadSceneAsync(1, LoadSceneMode::Additive);
    ASSERT_TRUE(Await(op));
    EXPECT_FALSE(op->failed());
    EXPECT_TRUE(Alive("LoadingUI"));
    EXPECT_TRUE(Alive("Level"));
    // An additive load keeps the active scene; it moves on to Game further down, when Loading is
    // unloaded.
    EXPECT_EQ(world.activeScene(), loadingHandle);
    EXPECT_EQ(SceneNames(), (std::vector<std::string>{"Loading", "Game"}));
    EXPECT_NE(world.Find("Level")->sceneHandle(), loadingHandle);

    auto unload = scenes.UnloadSceneAsync("Loading");
    // The list and the active scene change inside the call, before any step, while the objects are
    // still there.
    EXPECT_EQ(SceneNames(), (std::vector<std::string>{"Game"}));
    EXPECT_EQ(world.activeScene(), scenes.GetSceneByName("Game")->handle);
    EXPECT_TRUE(Alive("LoadingUI"));  // destruction waits for the frame's destruction point
    ASSERT_TRUE(Await(unload));
    EXPECT_FALSE(unload->failed());
    EXPECT_FALSE(Alive("LoadingUI"));
    EXPECT_TRUE(Alive("Bus"));
    EXPECT_TRUE(Alive("Level"));
}

TEST_F(SceneManagerTest, FailedLoadsLogOneErrorAndCreateNothing) {
    ASSERT_TRUE(scenes.LoadSceneNow("Loading"));
    struct Case {
        std::function<std::shared_ptr<SceneOperation>()> load;
        std::string expected;
    };
    std::string build = assets.root() + "/project/build.json";
    // The loads are wrapped in functions so that each one starts after its own LogCapture is in
    // place. Index 4 is the first one out of range, as four scenes have indices 0 to 3.
    std::vector<Case> cases = {
        {[&] { return scenes.LoadSceneAsync("Broken"); },
         assets.root() + "/scenes/Broken.json: /objects/1/components/0/fields/_time: unknown field \"_time\" of Probe"},
        {[&] { return scenes.LoadSceneAsync("Ghost", LoadSceneMode::Additive); },
         assets.root() + "/scenes/Ghost.json: file not found"},
        {[&] { return scenes.LoadSceneAsync("Credits"); }, "Scene 'Credits' couldn't be loaded because it is not "
                                                           "listed in " + build},
        {[&] { return scenes.LoadSceneAsync(4); }, "Scene with build index 4 couldn't be loaded: the build lists 4"},
        {[&] { return scenes.UnloadSceneAsync("Game"); }, "Scene 'Game' couldn't be unloaded because it is not loaded"},
    };
    // All cases share one world, so each failure must leave Loading as it was for the next case to
    // pass.
    for (auto& c : cases) {
        LogCapture log;
        auto op = c.load();
        ASSERT_TRUE(Await(op)) << c.expected;
        EXPECT_TRUE(op->failed()) << c.expected;
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << c.expected;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.expected)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        EXPECT_FALSE(Alive("Half"));
        EXPECT_TRUE(Alive("LoadingUI"));  // a failed single load keeps the scene it would have replaced
        EXPECT_EQ(SceneNames(), (std::vector<std::string>{"Loading"}));
    }
    // The immediate load reports failure by its return value instead of an operation, but logs one
    // error just the same.
    LogCapture log;
    EXPECT_FALSE(scenes.LoadSceneNow("Broken"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_FALSE(Alive("Half"));
}

TEST_F(SceneManagerTest, ABadBuildListIsNamed) {
    TempAssets other;
    other.Write("project/build.json", R"({"scenes": ["Loading", "../Outside"]})");
    World second;
    SceneManager manager(second, other.root());
    LogCapture log;
    // Loading itself is a valid name, yet one bad entry refuses the whole list, which is why the
    // count below is 0 and not 1.
    EXPECT_FALSE(manager.LoadSceneNow("Loading"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, other.root() + "/project/build.json: /scenes/1: \"../Outside\" is not "
                                                             "a valid scene name"));
    EXPECT_EQ(manager.sceneCountInBuildSettings(), 0);
}

TEST_F(SceneManagerTest, OneManagerPerWorld) {
    EXPECT_THROW(SceneManager(world, assets.root()), std::logic_error);
    World other;
    // Instance() answers for the current world, so switching to a world without a manager gives
    // null.
    World::SetCurrent(&other);
    EXPECT_EQ(SceneManager::Instance(), nullptr);
    {
        // The inner scope ends this manager while its world is still current, to show that its
        // destructor clears the entry.
        SceneManager otherScenes(other, assets.root(), registry);
        EXPECT_EQ(SceneManager::Instance(), &otherScenes);
    }
    EXPECT_EQ(SceneManager::Instance(), nullptr);
    // The fixture's world is made current again before the local one is destroyed at the end of
    // the test.
    World::SetCurrent(&world);
    EXPECT_EQ(SceneManager::Instance(), &scenes);
}

} // namespace
