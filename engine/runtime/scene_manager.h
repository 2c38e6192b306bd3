// Scenes: JSON object trees under assets/scenes/, listed (with their build index) in assets/project/build.json.
//
// A load is asynchronous: the file is read and checked off the main thread, then the objects are created at
// the end of a frame, and the returned operation reports isDone from then on. A single-mode load first
// destroys every object of the loaded scenes except those kept with DontDestroyOnLoad; an additive load adds
// a scene. A scene file that fails to load is a logged error naming the file and the JSON path; nothing of it
// is created and the operation still completes (with failed() true).
// Scenes are named as in the build list; a scene's file is assets/scenes/<name>.json, in the format of
// templates (engine/assets/template.h) with any number of roots. In single mode the old scenes' objects are
// destroyed (OnDisable/OnDestroy run) before the new scene's Awake calls, so a singleton of the new scene never
// meets the one it replaces. Loads complete in the order they were asked for. Main thread only; destroy a
// manager before its world.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/routine.h"

namespace engine {

class World;
class GameObject;
class Registry;
struct TemplateDef;

enum class LoadSceneMode { Single, Additive };

class SceneOperation : public AsyncOperation {
public:
    bool isDone() const override { return _done; }
    float progress() const override { return _done ? 1.0f : _progress; }
    bool failed() const { return _failed; }

private:
    friend class SceneManager;
    bool _done = false;
    bool _failed = false;
    float _progress = 0.0f;
};

struct SceneInfo {
    int handle = 0;
    std::string name;
    int buildIndex = -1;
    bool loaded = false;
};

class SceneManager {
public:
    // Binds to a world and the assets folder; registers its end-of-frame hook.
    SceneManager(World& world, std::string assetsRoot);
    // The same, with the registry that names the scenes' component types (else Registry::Current() at each load).
    SceneManager(World& world, std::string assetsRoot, const Registry& registry);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // The manager of the current world, or null.
    static SceneManager* Instance();

    std::shared_ptr<SceneOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys the scene's objects (at the next destruction point) and forgets the scene.
    std::shared_ptr<SceneOperation> UnloadSceneAsync(const std::string& name);
    // Loads at once, in this call (tests and the first scene of a run). False when the file failed.
    bool LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

    std::vector<SceneInfo> LoadedScenes() const;
    const SceneInfo* GetSceneByName(const std::string& name) const;
    int sceneCountInBuildSettings() const;
    // The name of the scene at a build index, or "" when the build lists no such scene.
    std::string SceneNameAt(int buildIndex) const;

private:
    struct Impl;
    void OnEndOfFrame();
    const Registry* registry(std::string& error) const;
    int BuildIndexOf(const std::string& name, std::string& error) const;
    bool Activate(const TemplateDef& def, const std::string& name, int buildIndex, LoadSceneMode mode,
                  std::string& error);
    std::shared_ptr<SceneOperation> Failed(const std::string& error);
    static void Complete(SceneOperation& op, bool failed);
    static void SetProgress(SceneOperation& op, float progress) { op._progress = progress; }
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
