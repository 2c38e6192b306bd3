/*
 * Loads templates from a temporary assets folder and checks how handles, the shared parsed asset
 * and the instances made from it live and die. Asynchronous loads finish only while the world is
 * stepped, so the tests step until a handle or operation is done before they look at its result.
 * The Probe components record their callbacks in one shared list, which shows when instances wake
 * up and in what order.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_fixture.h"
#include "engine/assets/asset_loader.h"
#include "engine/runtime/log.h"

using namespace engine;
using namespace content_test;

namespace {

constexpr char kEnemy[] = "templates/enemy.json";

// Each test gets its own folder, world and loader, while the callback list is shared by all of
// them and has to be cleared first.
class AssetLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        CoreReflection::Register(registry);
        // Three objects, told apart in the callback list by their numbers 5, 6 and 7. The root
        // refers to its child by the id "gun", which must resolve to the copy inside the same
        // instance.
        assets.Write(kEnemy, R"({"objects": [{"name": "Enemy", "components": [{"type": "Probe", "fields": {
                "_int": 5, "_object": {"ref": "gun"}, "_template": {"asset": "templates/bullet.json"}}}],
            "children": [{"id": "gun", "name": "Gun", "components": [{"type": "Probe", "fields": {"_int": 6}}]},
                         {"name": "Hat", "components": [{"type": "Probe", "fields": {"_int": 7}}]}]}]})");
        assets.Write("templates/bullet.json", R"({"objects": [{"name": "Bullet"}]})");
        assets.Write("templates/broken.json", R"({"objects": [{"name": "B", "components": [
            {"type": "Probe", "fields": {"_asset": {"asset": "sprites/missing.png"}}}]}]})");
        assets.Write("settings/game.json", R"({"_speed": 3})");
        assets.Write("settings/bad.json", "{\"_speed\": 3,\n}");
    }

    // Steps the world until the load is done, whether it succeeded or failed, so callers have to
    // check which. Running out of steps is reported as a failure with the path.
    std::shared_ptr<AssetHandle> LoadAndWait(const std::string& path) {
        auto handle = loader.Load(path);
        EXPECT_TRUE(StepUntil(world, [&] { return handle->isDone(); })) << path;
        return handle;
    }

    // Looks at root objects only, so an instance placed under a parent is not found here.
    std::vector<GameObject*> RootsNamed(const std::string& name) const {
        std::vector<GameObject*> out;
        for (GameObject* root : world.AllRoots())
            if (root->name() == name) out.push_back(root);
        return out;
    }

    TempAssets assets;
    Registry registry;
    World world;
    // Declared last because it is built from the world and the folder. Members are destroyed in
    // reverse order, so the loader goes before both.
    AssetLoader loader{world, assets.root()};
};

// Two handles on one path count as two references but hold the same parsed object. Releasing a
// handle empties that handle alone; the parsed object goes with the last one.
TEST_F(AssetLoaderTest, LoadsOfOnePathShareOneParseAndCountReferences) {
    auto a = loader.Load(kEnemy);
    auto b = loader.Load(kEnemy);
    EXPECT_EQ(loader.ReferenceCount(kEnemy), 2);
    EXPECT_FALSE(a->isDone());  // completion waits for the end of a frame
    ASSERT_TRUE(StepUntil(world, [&] { return a->isDone() && b->isDone(); }));
    ASSERT_FALSE(a->failed()) << a->error();
    ASSERT_TRUE(a->asset());
    EXPECT_EQ(a->asset(), b->asset());
    // A weak pointer watches the parsed object without keeping it alive, so it can show that the
    // last release really frees it.
    std::weak_ptr<const TemplateDef> parsed = a->asset();

    loader.Release(a);
    loader.Release(a);  // a second release of one handle counts once
    EXPECT_EQ(loader.ReferenceCount(kEnemy), 1);
    EXPECT_FALSE(a->asset());
    EXPECT_EQ(b->asset(), parsed.lock());
    loader.Release(b);
    EXPECT_EQ(loader.ReferenceCount(kEnemy), 0);
    EXPECT_TRUE(parsed.expired());

    // A handle released while its worker still reads is dropped without harm; a new load reads again.
    loader.Release(loader.Load(kEnemy));
    EXPECT_EQ(loader.ReferenceCount(kEnemy), 0);
    auto c = LoadAndWait(kEnemy);
    EXPECT_TRUE(c->asset());
    EXPECT_EQ(loader.ReferenceCount(kEnemy), 1);
}

// Instantiate needs a finished handle: before that it returns null and logs an error. Afterwards
// the whole tree exists when the call returns, with its references already resolved.
TEST_F(AssetLoaderTest, InstancesAreMadeAtOnceAndReleasedByTheLoader) {
    GameObject* canvas = world.CreateGameObject("Canvas");
    auto handle = loader.Load(kEnemy);
    {
        LogCapture log;
        EXPECT_EQ(loader.Instantiate(*handle), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "it is still loading"));
    }
    ASSERT_TRUE(StepUntil(world, [&] { return handle->isDone(); }));
    GameObject* enemy = loader.Instantiate(*handle, canvas->transform());
    ASSERT_TRUE(enemy);
    EXPECT_EQ(enemy->name(), "Enemy(Clone)");
    EXPECT_EQ(enemy->transform()->parent(), canvas->transform());
    auto* probe = enemy->GetComponent<Probe>();
    EXPECT_EQ(probe->_object->name(), "Gun");
    EXPECT_EQ(probe->_template.path, "templates/bullet.json");

    // The asset's reference count is the handles'; the instance lives on after the handle is released.
    loader.Release(handle);
    Ref<GameObject> instance = enemy;
    // ReleaseInstance accepts only what this loader made and has not yet released. The canvas is
    // refused because the world created it, and the second call for the enemy because the first
    // one used it up.
    EXPECT_FALSE(loader.ReleaseInstance(canvas));
    EXPECT_TRUE(loader.ReleaseInstance(enemy));
    EXPECT_FALSE(loader.ReleaseInstance(enemy));
    world.Step(0.02f);
    EXPECT_FALSE(instance);
    EXPECT_TRUE(canvas->IsAlive());
}

// The last argument limits the work to one object a frame, which makes the half-built states
// observable. Until the tree is complete its root is inactive and no callback has run.
TEST_F(AssetLoaderTest, AsyncInstancesStayInactiveUntilComplete) {
    GameObject* parent = world.CreateGameObject("Parent");
    InstantiateDef where;
    where.parent = parent->transform();
    where.position = Vector3(0, 3, 0);
    auto op = loader.InstantiateAsync(loader.Load(kEnemy), where, 1);
    int partialFrames = 0;
    ASSERT_TRUE(StepUntil(world, [&] {
        if (op->isDone()) return true;
        GameObject* partial = parent->transform()->childCount() ? parent->transform()->GetChild(0)->gameObject()
                                                                 : nullptr;
        if (partial) {
            ++partialFrames;
            EXPECT_FALSE(partial->activeSelf());
        }
        EXPECT_TRUE(Calls().empty());
        return false;
    }));
    ASSERT_FALSE(op->failed()) << op->error();
    // Frames with one and two objects in place are counted. The step that adds the third also
    // completes the operation, and the check for that returns before the count.
    EXPECT_GE(partialFrames, 2);  // one object a frame: three objects take three frames
    GameObject* enemy = op->result();
    ASSERT_TRUE(enemy);
    EXPECT_TRUE(enemy->activeSelf());
    EXPECT_EQ(enemy->transform()->parent(), parent->transform());
    EXPECT_LT(glm::length(enemy->transform()->position() - Vector3(0, 3, 0)), 1e-4f);
    // Parents come before children, and each object gets Awake and then OnEnable. The root already
    // sees Gun in its own Awake, although Gun wakes later, so references are resolved before the
    // first callback.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Enemy(Clone).Awake(5,Gun)", "Enemy(Clone).OnEnable",
                                                 "Gun.Awake(6,null)", "Gun.OnEnable", "Hat.Awake(7,null)",
                                                 "Hat.OnEnable"}));
    EXPECT_TRUE(loader.ReleaseInstance(enemy));
}

// Destroying the parent halfway through must end the operation as failed with one error. The
// partial tree must be gone, not moved to the top level, and its components must never have woken.
TEST_F(AssetLoaderTest, AnAsyncInstanceWhoseParentDiesLeavesNothing) {
    GameObject* parent = world.CreateGameObject("Parent");
    InstantiateDef where;
    where.parent = parent->transform();
    auto op = loader.InstantiateAsync(loader.Load(kEnemy), where, 1);
    ASSERT_TRUE(StepUntil(world, [&] { return parent->transform()->childCount() > 0 || op->isDone(); }));
    // The wait above also ends when the operation finishes, so this makes sure the parent is
    // destroyed while the instance is still incomplete.
    ASSERT_FALSE(op->isDone());
    Ref<GameObject> partial = parent->transform()->GetChild(0)->gameObject();
    LogCapture log;
    world.Destroy(parent);
    ASSERT_TRUE(StepUntil(world, [&] { return op->isDone(); }));
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(op->result(), nullptr);
    EXPECT_FALSE(partial);
    EXPECT_TRUE(RootsNamed("Enemy(Clone)").empty());
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

// The path is judged before anything is read, so the handle comes back already failed without a
// world step and holds no reference. LoadNow applies the same rules and gives the same reasons.
TEST_F(AssetLoaderTest, PathsOutsideTheAssetsFolderAreRefused) {
    struct Case {
        std::string path;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"../outside.json", "leaves the assets folder"},
        {"templates/../../outside.json", "leaves the assets folder"},
        {"/etc/hostname", "is absolute"},
        {"templates\\enemy.json", "has a backslash"},
        {"templates//enemy.json", "has an empty or \".\" segment"},
        {"", "empty asset path"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        auto handle = loader.Load(c.path);
        EXPECT_TRUE(handle->isDone() && handle->failed()) << c.path;
        EXPECT_NE(handle->error().find(c.reason), std::string::npos) << handle->error();
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << c.path;
        EXPECT_EQ(loader.ReferenceCount(c.path), 0) << c.path;
        std::string error;
        EXPECT_FALSE(loader.LoadNow(c.path, &error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// A failed load gives up its reference by itself and is not remembered. Once the missing file
// exists, the same path loads without any call to clear the earlier failure.
TEST_F(AssetLoaderTest, AFailedLoadLogsOnceAndALaterLoadReadsAgain) {
    LogCapture log;
    auto broken = LoadAndWait("templates/broken.json");
    EXPECT_TRUE(broken->failed());
    EXPECT_TRUE(broken->failedForGood()) << "the file was read; a file it names is missing";
    EXPECT_EQ(broken->asset(), nullptr);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, assets.root() + "/templates/broken.json: /objects/0/components/0/fields/"
                                                              "_asset/asset: asset \"sprites/missing.png\" not found"));
    EXPECT_EQ(loader.ReferenceCount("templates/broken.json"), 0);
    EXPECT_EQ(loader.Instantiate(*broken), nullptr);

    assets.Write("sprites/missing.png", "png");
    auto fixed = LoadAndWait("templates/broken.json");
    EXPECT_FALSE(fixed->failed()) << fixed->error();
    EXPECT_TRUE(loader.Instantiate(*fixed));
}

// A failure of the content comes back the same until the file changes; one of reading may pass.
TEST_F(AssetLoaderTest, AFailureSaysWhetherTheContentOrTheReadingFailed) {
    LogCapture log;
    assets.Write("templates/not_json.json", "{");
    // A folder under the name of a file exists but cannot be read as one. That counts as a failure
    // of reading, so it is not final.
    std::filesystem::create_directories(assets.root() + "/templates/folder.json");
    const struct {
        const char* path;
        bool forGood;
    } cases[] = {
        {"templates/not_json.json", true},
        {"../outside.json", true},
        {"templates/none.json", false},
        {"templates/folder.json", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto handle = LoadAndWait(c.path);
        EXPECT_TRUE(handle->failed());
        EXPECT_EQ(handle->failedForGood(), c.forGood);
    }
}

// Reads at once, without a handle or a world step. The reason for a failure goes to the caller's
// string if one is passed; without one it is logged.
TEST_F(AssetLoaderTest, LoadNowReadsSmallJsonFiles) {
    auto settings = loader.LoadNow("settings/game.json");
    ASSERT_TRUE(settings);
    EXPECT_EQ((*settings)["_speed"], 3);

    std::string error;
    EXPECT_FALSE(loader.LoadNow("settings/none.json", &error));
    EXPECT_EQ(error, assets.root() + "/settings/none.json: file not found");
    EXPECT_FALSE(loader.LoadNow("settings/bad.json", &error));
    // rfind with position 0 tests whether the text starts this way. The rest of the message is the
    // JSON library's wording and is left open.
    EXPECT_EQ(error.rfind(assets.root() + "/settings/bad.json: invalid JSON: parse error at line 2", 0), 0u) << error;

    LogCapture log;
    EXPECT_FALSE(loader.LoadNow("settings/none.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "settings/none.json: file not found"));
}

// Instance returns the fixture's loader, and constructing a second one for the same world throws.
TEST_F(AssetLoaderTest, OneLoaderPerWorld) {
    EXPECT_EQ(AssetLoader::Instance(), &loader);
    EXPECT_THROW(AssetLoader(world, assets.root()), std::logic_error);
}

} // namespace
