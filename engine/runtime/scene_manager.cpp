/*
 * Loads and unloads scenes by name or build index, accepting only names in a build list that is
 * read once. An async load parses its file on a worker thread, while the end-of-frame hook takes
 * finished loads from the front of a queue and instantiates them, so scenes appear in the order
 * requested. The immediate load skips the queue but shares the same activation step. An unload
 * requests the destruction of the scene's roots and completes in that hook once they are gone.
 * Failed operations are marked done as well.
 */
#include "engine/runtime/scene_manager.h"

#include "engine/runtime/application.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <set>
#include <stdexcept>
#include <system_error>

#include "engine/assets/asset_file.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

namespace engine {
namespace {

constexpr char kBuildFile[] = "project/build.json";

// Every live manager; Instance() picks the current world's.
std::vector<SceneManager*>& Managers() {
    static std::vector<SceneManager*> managers;
    return managers;
}

// What a worker hands back: a null def means the load failed and error says why.
struct Parsed {
    std::shared_ptr<const TemplateDef> def;
    std::string error;
};

std::string ScenePath(const std::string& name) { return "scenes/" + name + ".json"; }

// Normally a poll that never blocks. With lockstep loads it waits for the worker, so the frame in
// which a load completes does not depend on disk speed.
bool Ready(const std::future<Parsed>& job) {
    if (Application::lockstepLoads()) job.wait();
    return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

struct SceneManager::Impl {
    Impl(World& w, std::string r, const Registry* reg) : world(w), root(std::move(r)), registry(reg) {}

    World& world;
    std::string root;
    const Registry* registry;
    int hook = 0;

    // The build list, read at first use.
    bool buildRead = false;
    // A scene's position here is its build index.
    std::vector<std::string> build;
    std::string buildError;

    // Held by pointer so that a SceneInfo keeps its address while the vector grows; GetSceneByName
    // hands that address out.
    std::vector<std::unique_ptr<SceneInfo>> scenes;

    struct Load {
        std::shared_ptr<SceneOperation> op;
        std::string name;
        int buildIndex;
        LoadSceneMode mode;
        std::future<Parsed> job;
    };
    std::deque<Load> loads;

    // The roots are weak handles: the unload is finished when all of them test false.
    struct Unload {
        std::shared_ptr<SceneOperation> op;
        std::vector<Ref<GameObject>> roots;
    };
    std::vector<Unload> unloads;

    // The flag is set before reading, so a failure is remembered too and the file is not tried
    // again. A non-empty buildError marks that failure, and build then stays empty.
    void ReadBuild() {
        if (buildRead) return;
        buildRead = true;
        nlohmann::json document;
        if (!ReadAssetJson(root, kBuildFile, document, buildError)) return;
        std::string file = AssetFileName(root, kBuildFile);
        if (!document.is_object() || !document.contains("scenes")) {
            buildError = file + ": expected an object {\"scenes\": [..]}";
            return;
        }
        for (auto it = document.begin(); it != document.end(); ++it) {
            if (it.key() != "scenes") {
                buildError = file + ": /" + it.key() + ": unknown key";
                return;
            }
        }
        const auto& list = document["scenes"];
        if (!list.is_array()) {
            buildError = file + ": /scenes: expected an array of scene names";
            return;
        }
        std::set<std::string> seen;
        std::vector<std::string> names;
        for (size_t i = 0; i < list.size(); ++i) {
            std::string where = file + ": /scenes/" + std::to_string(i) + ": ";
            if (!list[i].is_string()) {
                buildError = where + "expected a scene name";
                return;
            }
            std::string name = list[i].get<std::string>();
            // The name becomes part of a path, "menu" giving scenes/menu.json, so a slash is
            // refused before the general path check.
            if (name.empty() || name.find('/') != std::string::npos || !CheckAssetPath(ScenePath(name)).empty()) {
                buildError = where + "\"" + name + "\" is not a valid scene name";
                return;
            }
            // Names must be unique because BuildIndexOf maps a name to its first position.
            if (!seen.insert(name).second) {
                buildError = where + "scene \"" + name + "\" is listed twice";
                return;
            }
            names.push_back(std::move(name));
        }
        // Stored only after every entry has passed, so an error never leaves half a list.
        build = std::move(names);
    }
};

// With a null registry, each load looks up the current one instead. The duplicate check must
// precede AddHook: a throwing constructor runs no destructor, so the hook would stay behind with a
// dangling this.
SceneManager::SceneManager(World& world, std::string assetsRoot)
    : _impl(std::make_unique<Impl>(world, std::move(assetsRoot), nullptr)) {
    for (SceneManager* m : Managers())
        if (&m->_impl->world == &world) throw std::logic_error("the world already has a SceneManager");
    _impl->hook = world.AddHook(FramePhase::EndOfFrame, [this] { OnEndOfFrame(); });
    Managers().push_back(this);
}

// Only the address is kept, so the registry must outlive the manager and its pending loads.
SceneManager::SceneManager(World& world, std::string assetsRoot, const Registry& registry)
    : SceneManager(world, std::move(assetsRoot)) {
    _impl->registry = &registry;
}

SceneManager::~SceneManager() {
    // The hook captures this and must go before the members it uses.
    _impl->world.RemoveHook(_impl->hook);
    std::erase(Managers(), this);
    // The futures of loads still being read wait for their workers here.
}

SceneManager* SceneManager::Instance() {
    World* current = World::Current();
    for (SceneManager* m : Managers())
        if (&m->_impl->world == current) return m;
    return nullptr;
}

void SceneManager::Complete(SceneOperation& op, bool failed) {
    op._failed = failed;
    op._progress = 1.0f;
    op._done = true;
}

// Callers get an operation that is already done rather than null, so they can wait on it as on any
// other.
std::shared_ptr<SceneOperation> SceneManager::Failed(const std::string& error) {
    Debug::LogError(error);
    auto op = std::make_shared<SceneOperation>();
    Complete(*op, true);
    return op;
}

const Registry* SceneManager::registry(std::string& error) const {
    const Registry* r = _impl->registry ? _impl->registry : Registry::Current();
    if (!r) error = "no component registry: create a Registry before loading scenes";
    return r;
}

// Returns -1 and fills error with a complete message, scene name included, when the list is
// unreadable or lacks the name.
int SceneManager::BuildIndexOf(const std::string& name, std::string& error) const {
    _impl->ReadBuild();
    if (!_impl->buildError.empty()) {
        error = "Scene '" + name + "' couldn't be loaded: " + _impl->buildError;
        return -1;
    }
    auto it = std::find(_impl->build.begin(), _impl->build.end(), name);
    if (it == _impl->build.end()) {
        error = "Scene '" + name + "' couldn't be loaded because it is not listed in " +
                AssetFileName(_impl->root, kBuildFile);
        return -1;
    }
    return static_cast<int>(it - _impl->build.begin());
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    std::string error;
    int index = BuildIndexOf(name, error);
    if (index < 0) return Failed(error);
    const Registry* reg = registry(error);
    if (!reg) return Failed(error);
    auto op = std::make_shared<SceneOperation>();
    std::future<Parsed> job;
    try {
        // The worker gets its own copies of the root and path and does not touch the world. The
        // async policy matters: a deferred job would never report ready to the zero-length wait in
        // Ready.
        job = std::async(std::launch::async, [root = _impl->root, path = ScenePath(name), reg] {
            Parsed parsed;
            parsed.def = LoadTemplateFile(root, path, *reg, TreeKind::Scene, parsed.error);
            return parsed;
        });
    } catch (const std::system_error& e) {
        return Failed("Scene '" + name + "' couldn't be loaded: no worker thread: " + e.what());
    }
    _impl->loads.push_back({op, name, index, mode, std::move(job)});
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    _impl->ReadBuild();
    if (!_impl->buildError.empty())
        return Failed("Scene with build index " + std::to_string(buildIndex) +
                      " couldn't be loaded: " + _impl->buildError);
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_impl->build.size()))
        return Failed("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: the build lists " +
                      std::to_string(_impl->build.size()) + " scenes");
    // Names are unique in the list, so the lookup by name finds this same index again.
    return LoadSceneAsync(_impl->build[static_cast<size_t>(buildIndex)], mode);
}

// Gives an empty string for an index out of range, and for every index when the build list could
// not be read.
std::string SceneManager::SceneNameAt(int buildIndex) const {
    _impl->ReadBuild();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_impl->build.size())) return {};
    return _impl->build[static_cast<size_t>(buildIndex)];
}

// Parses and activates before returning. Async loads requested earlier stay queued and activate
// after this one.
bool SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    std::string error;
    int index = BuildIndexOf(name, error);
    if (index < 0) {
        Debug::LogError(error);
        return false;
    }
    const Registry* reg = registry(error);
    std::shared_ptr<const TemplateDef> def;
    if (reg) def = LoadTemplateFile(_impl->root, ScenePath(name), *reg, TreeKind::Scene, error);
    if (!def) {
        // Registry and parse errors do not name the scene, so it is added here; the errors of
        // BuildIndexOf and Activate already carry it.
        Debug::LogError("Scene '" + name + "' couldn't be loaded: " + error);
        return false;
    }
    if (!Activate(*def, name, index, mode, error)) {
        Debug::LogError(error);
        return false;
    }
    return true;
}

bool SceneManager::Activate(const TemplateDef& def, const std::string& name, int buildIndex, LoadSceneMode mode,
                            std::string& error) {
    World& world = _impl->world;
    // Collected before the new scene is built, so its roots cannot be among them. Loading C as
    // Single over A and B gathers the roots of both but skips those marked to survive loads. Weak
    // handles are needed because destroying one root can run game code that destroys another.
    std::vector<Ref<GameObject>> old;
    if (mode == LoadSceneMode::Single)
        for (GameObject* root : world.AllRoots())
            if (root->sceneHandle() != World::kDontDestroyOnLoadScene) old.emplace_back(root);

    int previous = world.activeScene();
    int handle = world.NewSceneHandle();
    world.SetActiveScene(handle);
    std::vector<GameObject*> roots;
    // The old scenes are destroyed in the callback, not up front, so a failure before
    // InstantiateScene calls it leaves them standing.
    bool ok = InstantiateScene(def, world, roots, error, [&] {
        if (mode != LoadSceneMode::Single) return;
        for (auto& root : old)
            if (GameObject* go = root.Get()) world.DestroyImmediate(go);
        _impl->scenes.clear();
    });
    if (!ok) {
        error = "Scene '" + name + "' couldn't be loaded: " + error;
        world.SetActiveScene(previous);
        return false;
    }
    auto info = std::make_unique<SceneInfo>();
    info->handle = handle;
    info->name = name;
    info->buildIndex = buildIndex;
    info->loaded = true;
    _impl->scenes.push_back(std::move(info));
    // An additive scene is active only while it is being built; a Single one stays active.
    if (mode == LoadSceneMode::Additive) world.SetActiveScene(previous);
    return true;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto& scenes = _impl->scenes;
    // When the same scene was loaded twice, the one loaded first is unloaded.
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](const auto& s) { return s->name == name; });
    if (it == scenes.end()) return Failed("Scene '" + name + "' couldn't be unloaded because it is not loaded");
    World& world = _impl->world;
    int handle = (*it)->handle;
    Impl::Unload unload{std::make_shared<SceneOperation>(), {}};
    for (GameObject* root : world.Roots(handle)) {
        // The handle is taken before Destroy, which only requests the destruction, so OnEndOfFrame
        // can watch for it.
        unload.roots.emplace_back(root);
        world.Destroy(root);
    }
    // The scene leaves the list at once, although its objects live until the deferred destruction.
    scenes.erase(it);
    // The longest-loaded remaining scene takes over; with none left, the active handle is
    // unchanged.
    if (world.activeScene() == handle && !scenes.empty()) world.SetActiveScene(scenes.front()->handle);
    auto op = unload.op;
    _impl->unloads.push_back(std::move(unload));
    return op;
}

void SceneManager::OnEndOfFrame() {
    // Completions run game code (Awake), which may ask for more loads: take each one off the queue first.
    while (!_impl->loads.empty() && Ready(_impl->loads.front().job)) {
        Impl::Load load = std::move(_impl->loads.front());
        _impl->loads.pop_front();
        Parsed parsed = load.job.get();
        std::string error = parsed.error;
        bool ok = parsed.def && Activate(*parsed.def, load.name, load.buildIndex, load.mode, error);
        // A null def means parsing failed and the scene name is still to be added; otherwise
        // Activate has built the whole message.
        if (!ok) Debug::LogError(parsed.def ? error : "Scene '" + load.name + "' couldn't be loaded: " + error);
        // Marked done only after activation, so code waiting for it finds the scene in place.
        Complete(*load.op, !ok);
    }
    // A parsed load behind a slower one waits its turn: if A is still being read and B is ready, B
    // shows 0.9 until A has been activated.
    for (auto& load : _impl->loads)
        if (Ready(load.job)) SetProgress(*load.op, 0.9f);

    auto& unloads = _impl->unloads;
    for (size_t i = 0; i < unloads.size();) {
        // A scene without roots counts as gone here at once, since none_of is true for an empty
        // list.
        bool gone = std::none_of(unloads[i].roots.begin(), unloads[i].roots.end(),
                                 [](const Ref<GameObject>& r) { return static_cast<bool>(r); });
        if (gone) {
            auto op = unloads[i].op;
            // The next entry slides into slot i, so i does not advance. The copied op keeps the
            // operation alive past the erase.
            unloads.erase(unloads.begin() + static_cast<std::ptrdiff_t>(i));
            Complete(*op, false);
        } else {
            ++i;
        }
    }
}

// Returns copies, which stay valid through later loads and unloads.
std::vector<SceneInfo> SceneManager::LoadedScenes() const {
    std::vector<SceneInfo> out;
    for (auto& s : _impl->scenes) out.push_back(*s);
    return out;
}

// The pointer is valid until that scene is unloaded or a Single load clears the list.
const SceneInfo* SceneManager::GetSceneByName(const std::string& name) const {
    for (auto& s : _impl->scenes)
        if (s->name == name) return s.get();
    return nullptr;
}

// Gives 0 when the build list could not be read, without logging the error.
int SceneManager::sceneCountInBuildSettings() const {
    _impl->ReadBuild();
    return static_cast<int>(_impl->build.size());
}

} // namespace engine
