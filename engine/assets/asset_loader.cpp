/*
 * Loads templates on worker threads and builds instances from them on the main thread. Load starts
 * a job or joins the entry already listed for the path, and the end-of-frame hook moves finished
 * results into the entry that the handles share. The same hook then steps the pending
 * instantiations, so one whose template arrived this frame can start at once. Reference counts
 * decide when an entry leaves the list, while made instances are tracked through Refs so that
 * ReleaseInstance recognises them.
 */
#include "engine/assets/asset_loader.h"

#include "engine/runtime/application.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <stdexcept>
#include <system_error>

#include "engine/assets/registry.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

namespace engine {
namespace {

// One list for the process, used to refuse a second loader for a world and to find the current
// world's loader. It has no lock, so it must stay on the main thread.
std::vector<AssetLoader*>& Loaders() {
    static std::vector<AssetLoader*> loaders;
    return loaders;
}

// What a worker hands back; a null def means the load failed and error says why.
struct Parsed {
    std::shared_ptr<const TemplateDef> def;
    std::string error;
    bool forGood = false;
};

} // namespace

// What every handle of one path shares. Written on the main thread only.
struct AssetHandle::Entry {
    std::string path;
    // Counts unreleased handles of a listed load; entries made by FailedHandle stay at 0 because
    // they are never listed.
    int refs = 0;
    bool done = false;
    bool failed = false;
    bool failedForGood = false;
    std::string error;
    std::shared_ptr<const TemplateDef> asset;
};

struct AssetLoader::Pending {
    std::shared_ptr<AssetHandle::Entry> entry;
    // Valid until OnEndOfFrame takes the result, so validity also tells a load in progress from a
    // finished one.
    std::future<Parsed> job;
};

// ---- AssetHandle ----

AssetHandle::AssetHandle(std::shared_ptr<Entry> entry) : _entry(std::move(entry)) {}

bool AssetHandle::isDone() const { return _entry->done; }
bool AssetHandle::failed() const { return _entry->failed; }
const std::string& AssetHandle::path() const { return _entry->path; }
const std::string& AssetHandle::error() const { return _entry->error; }
bool AssetHandle::failedForGood() const { return _entry->failedForGood; }
// Release is marked per handle: a released one gives null while others of the same path still see
// the template. A caller holding the returned pointer keeps the template alive past the last
// release.
std::shared_ptr<const TemplateDef> AssetHandle::asset() const { return _released ? nullptr : _entry->asset; }

// ---- AssetLoader ----

AssetLoader::AssetLoader(World& world, std::string assetsRoot) : _world(world), _root(std::move(assetsRoot)) {
    // Checked before the hook and the list are touched, so a throw leaves nothing registered.
    for (AssetLoader* l : Loaders())
        if (&l->_world == &world) throw std::logic_error("the world already has an AssetLoader");
    // After the scene manager's hook (order 0): a scene loaded this frame exists before instances resume.
    _hook = world.AddHook(FramePhase::EndOfFrame, [this] { OnEndOfFrame(); }, 10);
    Loaders().push_back(this);
}

AssetLoader::AssetLoader(World& world, std::string assetsRoot, const Registry& registry)
    : AssetLoader(world, std::move(assetsRoot)) {
    // Only the address is kept, so the registry must outlive the loader and its running jobs.
    _registry = &registry;
}

AssetLoader::~AssetLoader() {
    // The hook captures this, so it has to go before the members do.
    _world.RemoveHook(_hook);
    std::erase(Loaders(), this);
    // Unfinished builds remove their partial trees; futures wait for their workers.
    for (auto& op : _instantiations) {
        // Callers may still hold these operations; marking them done and failed lets anything
        // waiting on them finish.
        if (op->_done) continue;
        op->_build.reset();
        op->_error = "the asset loader was destroyed";
        op->_failed = true;
        op->_done = true;
    }
}

AssetLoader* AssetLoader::Instance() {
    World* current = World::Current();
    for (AssetLoader* l : Loaders())
        if (&l->_world == current) return l;
    return nullptr;
}

// The entry is complete from the start and is not added to _entries, so the next Load of the path
// tries afresh instead of joining the failure.
std::shared_ptr<AssetHandle> AssetLoader::FailedHandle(const std::string& path, const std::string& error,
                                                       bool forGood) {
    auto entry = std::make_shared<AssetHandle::Entry>();
    entry->path = path;
    entry->done = true;
    entry->failed = true;
    entry->failedForGood = forGood;
    entry->error = error;
    Debug::LogError("Asset '" + path + "' couldn't be loaded: " + error);
    return std::make_shared<AssetHandle>(std::move(entry));
}

std::shared_ptr<AssetHandle> AssetLoader::Load(const std::string& path) {
    if (std::string why = CheckAssetPath(path); !why.empty()) return FailedHandle(path, why, true);
    for (auto& p : _entries) {
        // Joins a load whether it is finished or still running; failed ones have already been
        // taken out of the list by the hook.
        if (p->entry->path == path) {
            ++p->entry->refs;
            return std::make_shared<AssetHandle>(p->entry);
        }
    }
    // Looked up here on the main thread, and the worker gets the pointer. Later loads that join
    // this entry share the template read with this registry.
    const Registry* registry = _registry ? _registry : Registry::Current();
    if (!registry)
        return FailedHandle(path, "no component registry: create a Registry before loading templates", false);

    auto pending = std::make_unique<Pending>();
    pending->entry = std::make_shared<AssetHandle::Entry>();
    pending->entry->path = path;
    pending->entry->refs = 1;
    try {
        // The root and path are captured by value and this is not, so the worker shares no loader
        // state. The async policy forces a real thread; a deferred job would never report ready
        // when polled.
        pending->job = std::async(std::launch::async, [root = _root, path, registry] {
            Parsed parsed;
            parsed.def = LoadTemplateFile(root, path, *registry, TreeKind::Template, parsed.error);
            // A file that opens was read: what failed is its content (or a file it names), which a retry
            // cannot mend.
            if (!parsed.def) parsed.forGood = AssetFileOpens(root, path);
            return parsed;
        });
    } catch (const std::system_error& e) {
        return FailedHandle(path, std::string("no worker thread: ") + e.what(), false);
    }
    auto handle = std::make_shared<AssetHandle>(pending->entry);
    // Listed only once the job has started, so a failed thread start leaves no entry that would
    // never complete.
    _entries.push_back(std::move(pending));
    return handle;
}

void AssetLoader::Release(const std::shared_ptr<AssetHandle>& handle) {
    if (!handle || handle->_released) return;
    handle->_released = true;
    auto& entry = handle->_entry;
    // Two loads give a count of 2: the first release leaves 1 and returns, the second reaches 0
    // and drops the template.
    if (--entry->refs > 0) return;
    entry->asset.reset();
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](auto& p) { return p->entry == entry; });
    // A load that failed was delisted earlier, so there is nothing more to remove.
    if (it == _entries.end()) return;
    // A worker still reading the file is left to end on its own; its result is dropped.
    if ((*it)->job.valid()) _orphans.push_back(std::move(*it));
    _entries.erase(it);
}

int AssetLoader::ReferenceCount(const std::string& path) const {
    for (auto& p : _entries)
        if (p->entry->path == path) return p->entry->refs;
    return 0;
}

GameObject* AssetLoader::Instantiate(const AssetHandle& handle, Transform* parent) {
    InstantiateDef where;
    where.parent = parent;
    return Instantiate(handle, where);
}

GameObject* AssetLoader::Instantiate(const AssetHandle& handle, const InstantiateDef& where) {
    auto def = handle.asset();
    if (!def) {
        Debug::LogError("Asset '" + handle.path() + "' couldn't be instantiated: " +
                        (handle.released()  ? std::string("the handle was released")
                         : handle.failed() ? handle.error()
                                           : std::string("it is still loading")));
        return nullptr;
    }
    GameObject* root = engine::Instantiate(*def, _world, where);
    if (root) _instances.emplace_back(root);
    return root;
}

std::shared_ptr<InstantiateOperation> AssetLoader::InstantiateAsync(std::shared_ptr<AssetHandle> handle,
                                                                    const InstantiateDef& where,
                                                                    size_t objectsPerFrame) {
    // Nothing is built in this call; the end-of-frame hook does the first step, and waits there if
    // the template is still loading.
    auto op = std::make_shared<InstantiateOperation>();
    op->_handle = std::move(handle);
    if (where.parent) {
        // The parent may be destroyed before the build starts, so it is held as a Ref. The
        // separate flag tells a lost parent from none having been asked for.
        op->_parent = where.parent->gameObject();
        op->_hasParent = true;
    }
    op->_position = where.position;
    op->_rotation = where.rotation;
    // A budget of 0 is raised to 1, otherwise the build could not progress.
    op->_objectsPerFrame = std::max<size_t>(objectsPerFrame, 1);
    _instantiations.push_back(op);
    return op;
}

bool AssetLoader::ReleaseInstance(GameObject* instance) {
    if (!instance) return false;
    auto it = std::find_if(_instances.begin(), _instances.end(), [&](auto& r) { return r.Get() == instance; });
    if (it == _instances.end()) return false;
    // Forgotten before the destruction, so a second call with the same object returns false.
    _instances.erase(it);
    _world.Destroy(instance);
    return true;
}

std::optional<nlohmann::json> AssetLoader::LoadNow(const std::string& path, std::string* error) const {
    nlohmann::json json;
    std::string message;
    // The read blocks the caller and goes through the same path and size checks as other assets;
    // nothing is cached or counted.
    if (ReadAssetJson(_root, path, json, message)) return json;
    if (error)
        *error = message;
    else
        Debug::LogError(message);
    return std::nullopt;
}

// Called once a frame per unfinished operation: it waits for the handle, creates the build, then
// steps it until every object exists. Each failure goes through the lambda, which drops the build
// and marks the operation done, so it is not stepped again.
void AssetLoader::StepInstantiation(InstantiateOperation& op) {
    auto fail = [&op](std::string error) {
        Debug::LogError(error);
        op._build.reset();
        op._error = std::move(error);
        op._failed = true;
        op._done = true;
    };
    if (!op._build) {
        if (!op._handle) return fail("Nothing to instantiate: no asset handle");
        if (!op._handle->isDone()) return;
        // Null when the load failed or the handle was released before the build began. From here
        // the build is given its own share of the template, so a later release does not interrupt
        // it.
        auto def = op._handle->asset();
        if (!def)
            return fail("Asset '" + op._handle->path() + "' couldn't be instantiated: " +
                        (op._handle->failed() ? op._handle->error() : std::string("the handle was released")));
        if (op._hasParent && !op._parent)
            return fail("Asset '" + op._handle->path() + "' couldn't be instantiated: the parent was destroyed");
        InstantiateDef where;
        where.parent = op._hasParent ? op._parent->transform() : nullptr;
        where.position = op._position;
        where.rotation = op._rotation;
        op._build = std::make_unique<TemplateBuild>(std::move(def), _world, where);
    }
    std::string error;
    // Spends one frame's budget: a tree of 40 objects at 16 a frame takes at least three frames.
    if (!op._build->Step(op._objectsPerFrame, error)) return fail(error);
    if (!op._build->created()) return;
    GameObject* root = op._build->Finish(error);
    if (!root) return fail(error);
    op._build.reset();
    op._result = root;
    op._done = true;
    _instances.emplace_back(root);
}

void AssetLoader::OnEndOfFrame() {
    for (size_t i = 0; i < _entries.size();) {
        Pending& p = *_entries[i];
        // In lockstep mode the frame waits for the worker, so a load completes at the first end of
        // frame after it began, however long the read takes.
        if (p.job.valid() && Application::lockstepLoads()) p.job.wait();
        // A zero wait only polls. Entries without a valid job are already loaded and are kept.
        if (!p.job.valid() || p.job.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++i;
            continue;
        }
        // Taking the result makes the future invalid, so the entry is not processed again.
        Parsed parsed = p.job.get();
        auto& entry = *p.entry;
        entry.done = true;
        if (parsed.def) {
            entry.asset = std::move(parsed.def);
            ++i;
            continue;
        }
        entry.failed = true;
        entry.failedForGood = parsed.forGood;
        entry.error = parsed.error;
        Debug::LogError("Asset '" + entry.path + "' couldn't be loaded: " + parsed.error);
        // Forget the failure, so a later load of the path reads the file again.
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Only jobs that have ended are dropped, so destroying their futures does not hold up the
    // frame.
    std::erase_if(_orphans, [](const std::unique_ptr<Pending>& p) {
        return p->job.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });

    // Finishing an instance runs Awake, which may start further instantiations: walk by index.
    for (size_t i = 0; i < _instantiations.size(); ++i) {
        // The shared pointer is copied because an operation added during the step can reallocate
        // the vector. Such an operation is also reached in this same walk, as the size is read
        // again each time.
        auto op = _instantiations[i];
        if (!op->_done) StepInstantiation(*op);
    }
    std::erase_if(_instantiations, [](const auto& op) { return op->_done; });
    // Refs to instances destroyed elsewhere are cleared out, so the list does not keep growing.
    std::erase_if(_instances, [](const Ref<GameObject>& r) { return !r; });
}

} // namespace engine
