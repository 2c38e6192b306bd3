// The on-demand asset loader: templates loaded by path, read and checked off the main thread, shared and
// counted; instances made at once or over several frames; small JSON files read at once.
//
//   auto handle = loader.Load("templates/panel_win.json");     // or Load(someTemplateRef)
//   co_await WaitFor(handle);                                   // done at the end of a later frame
//   GameObject* panel = loader.Instantiate(*handle, canvas->transform());
//   loader.ReleaseInstance(panel);                              // destroys it (end of frame)
//   loader.Release(handle);                                     // the last release frees the parsed template
//
// Rules: two loads of one path share one parse and count two references; each handle is released once. A
// failed load logs one error naming the file (and the JSON path), completes its handles with failed() (and
// failedForGood() when the file was read but its content refused), and is forgotten, so a later load tries again. Paths
// are relative to the assets root and may not leave it. Completions happen in the loader's end-of-frame hook, never on
// the worker. Main thread only; one loader per world; destroy it before its world. Never keep a GameObject* from
// Instantiate across frames: keep a Ref.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_file.h"
#include "engine/assets/template.h"
#include "engine/runtime/routine.h"

namespace engine {

class World;
class Registry;

// One load of one path; shares the parsed template with the other loads of it.
class AssetHandle : public AsyncOperation {
public:
    struct Entry;
    explicit AssetHandle(std::shared_ptr<Entry> entry);

    bool isDone() const override;
    bool failed() const;
    const std::string& path() const;
    // Why the load failed ("" while it has not).
    const std::string& error() const;
    // The load failed on the file's content (bad JSON, a refused field or path), not on reading it: loading it
    // again gives the same failure until the file is changed. False for a read that may pass later.
    bool failedForGood() const;
    // The checked template; null until done, when the load failed, or once every handle of it is released.
    std::shared_ptr<const TemplateDef> asset() const;
    bool released() const { return _released; }

private:
    friend class AssetLoader;
    std::shared_ptr<Entry> _entry;
    bool _released = false;
};

// A template being instantiated over frames.
class InstantiateOperation : public AsyncOperation {
public:
    bool isDone() const override { return _done; }
    bool failed() const { return _failed; }
    const std::string& error() const { return _error; }
    // The instance's root once done; null when it failed or the instance has been destroyed since.
    GameObject* result() const { return _result.Get(); }

private:
    friend class AssetLoader;
    std::shared_ptr<AssetHandle> _handle;
    Ref<GameObject> _parent;
    bool _hasParent = false;
    std::optional<Vector3> _position;
    std::optional<Quaternion> _rotation;
    size_t _objectsPerFrame = 1;
    std::unique_ptr<TemplateBuild> _build;
    Ref<GameObject> _result;
    std::string _error;
    bool _done = false;
    bool _failed = false;
};

class AssetLoader {
public:
    // Binds to a world and the assets folder and registers the end-of-frame hook; templates are read with the
    // given registry, or with Registry::Current() at each load.
    AssetLoader(World& world, std::string assetsRoot);
    AssetLoader(World& world, std::string assetsRoot, const Registry& registry);
    ~AssetLoader();
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;

    // The loader of the current world, or null.
    static AssetLoader* Instance();

    const std::string& assetsRoot() const { return _root; }

    // Starts (or joins) the load of a template; the handle is done at the end of a later frame (at once when the
    // path is refused, with failed()).
    std::shared_ptr<AssetHandle> Load(const std::string& path);
    std::shared_ptr<AssetHandle> Load(const TemplateRef& ref) { return Load(ref.path); }
    // Drops the handle's reference; the template is freed at the last one. A second release is ignored.
    void Release(const std::shared_ptr<AssetHandle>& handle);
    // Unreleased handles of the path (0 when it is not loaded or loading).
    int ReferenceCount(const std::string& path) const;

    // Creates an instance at once from a loaded handle; null (error logged) when the handle is not loaded.
    GameObject* Instantiate(const AssetHandle& handle, Transform* parent = nullptr);
    GameObject* Instantiate(const AssetHandle& handle, const InstantiateDef& where);
    // Creates an instance over frames, objectsPerFrame objects a frame, once the handle has loaded; the tree
    // stays inactive until its last object exists and its fields are set. The operation keeps the template
    // alive until it is done.
    std::shared_ptr<InstantiateOperation> InstantiateAsync(std::shared_ptr<AssetHandle> handle,
                                                           const InstantiateDef& where = {},
                                                           size_t objectsPerFrame = 16);
    // Destroys an instance this loader made (at the next destruction point); false for any other object.
    bool ReleaseInstance(GameObject* instance);

    // Reads a small JSON file (settings, catalogues) at once; nothing on failure, with the error naming the
    // file written to error, or logged when error is null.
    std::optional<nlohmann::json> LoadNow(const std::string& path, std::string* error = nullptr) const;

private:
    struct Pending;
    void OnEndOfFrame();
    void StepInstantiation(InstantiateOperation& op);
    std::shared_ptr<AssetHandle> FailedHandle(const std::string& path, const std::string& error, bool forGood);

    World& _world;
    std::string _root;
    const Registry* _registry = nullptr;
    int _hook = 0;
    std::vector<std::unique_ptr<Pending>> _entries;  // loaded and loading paths
    std::vector<std::unique_ptr<Pending>> _orphans;  // released while their worker still runs
    std::vector<std::shared_ptr<InstantiateOperation>> _instantiations;
    std::vector<Ref<GameObject>> _instances;
};

} // namespace engine
