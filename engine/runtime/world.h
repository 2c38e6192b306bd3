// The runtime: every live object, the clock, the frame loop and the routine scheduler.
//
// One frame (Step), in this order:
//   1. time: unscaled delta (capped), delta = unscaled x timeScale, time += delta;
//   2. fixed steps while the accumulated scaled time allows: FixedUpdate -> physics hooks (step, then contact
//      dispatch) -> routines waiting for the physics step;
//   3. input hooks;
//   4. pending Start calls; Update;
//   5. routines waiting for the next frame, seconds, a condition, an operation or another routine; timers;
//   6. animation hooks;
//   7. LateUpdate;
//   8. pending destructions; render hooks;
//   9. routines waiting for the end of the frame; pending destructions again; end-of-frame hooks (scene loads).
// Every engine callback runs inside a catch that logs the exception and goes on with the next one. Once the
// application is stopped (Application::Stop), Step does nothing.
// Destroy is deferred to the next destruction point; DestroyImmediate detaches at once but frees the memory
// only at the next destruction point, so a component may destroy its own object from inside a callback.
// The World made first becomes Current(); game code reaches it through the static helpers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/routine.h"
#include "engine/runtime/timers.h"

namespace engine {

struct TimeState {
    double time = 0.0;            // scaled seconds since start
    double unscaledTime = 0.0;
    double fixedTime = 0.0;       // scaled seconds of the physics steps done
    float deltaTime = 0.0f;       // scaled; inside a physics step, the step length
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.01f;
    float maximumDeltaTime = 1.0f / 3.0f;
    long long frameCount = 0;
    long long fixedStepCount = 0; // physics steps completed
    bool inFixedStep = false;
};

enum class FramePhase {
    PhysicsStep,   // once per fixed step, after FixedUpdate: simulate, then dispatch contacts
    Input,
    Animation,
    Render,
    EndOfFrame,
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that game code means when it calls the static helpers; the first one created.
    static World* Current();
    static void SetCurrent(World* world);

    // Creates an active root object in the active scene (or under parent).
    GameObject* CreateGameObject(const std::string& name = "GameObject", Transform* parent = nullptr);

    // Requests destruction of a game object (with its subtree) or a component at the next destruction point.
    void Destroy(Object* object);
    // Destroys at once (callbacks run now); memory is freed at the next destruction point.
    void DestroyImmediate(Object* object);
    // Carries out pending destructions now (tests and the frame loop).
    void FlushDestructions();

    // Runs one frame with the given real frame time in seconds.
    void Step(float unscaledDeltaSeconds);

    TimeState& time() { return _time; }
    const TimeState& time() const { return _time; }
    Timers& timers() { return _timers; }

    // Engine subsystems hook into the frame here; hooks run in the order of (order, registration).
    int AddHook(FramePhase phase, std::function<void()> hook, int order = 0);
    void RemoveHook(int id);

    // Scenes: the handle of the scene new objects go to, and the handle of the scene that survives loads.
    int activeScene() const { return _activeScene; }
    void SetActiveScene(int handle) { _activeScene = handle; }
    int NewSceneHandle() { return _nextScene++; }
    static constexpr int kDontDestroyOnLoadScene = -1;
    // Moves a root object (or the root of the given object) to the scene that survives scene changes.
    void DontDestroyOnLoad(GameObject* object);
    void MoveToScene(GameObject* root, int sceneHandle);
    // Roots in creation order (optionally of one scene).
    std::vector<GameObject*> Roots(int sceneHandle) const;
    std::vector<GameObject*> AllRoots() const;
    // True when a comes before b in hierarchy order: roots in the order Roots lists them, each followed by its
    // subtree depth first (an object before its children). Both must belong to this world.
    bool HierarchyPrecedes(const GameObject& a, const GameObject& b) const;

    GameObject* Find(const std::string& name) const;           // active objects only, any depth
    GameObject* FindWithTag(const std::string& tag) const;     // active objects only
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* root : AllRoots()) {
            if (auto* c = root->GetComponentInChildren<T>(includeInactive)) return c;
        }
        return nullptr;
    }
    size_t ObjectCount() const;

    // Routines (Behaviour::StartCoroutine lands here).
    RoutineHandle StartRoutine(Behaviour* owner, Routine routine);
    void StopRoutine(const std::shared_ptr<RoutineState>& state);
    void StopRoutinesOf(Behaviour* owner);
    size_t RoutineCount() const;

    // Lifecycle entry points used by GameObject and Behaviour.
    void RefreshComponent(Component* c);
    void RefreshSubtree(GameObject* go);
    // While suspended, Awake/OnEnable of new objects wait; Resume runs them in creation order (templates).
    void SuspendActivation() { ++_activationSuspended; }
    void ResumeActivation();
    bool activationSuspended() const { return _activationSuspended > 0; }

    // Runs f, logging any exception with the context; the frame goes on.
    static void Guard(const char* what, const Component* c, const std::function<void()>& f);
    // Logs the exception being handled (call inside a catch block) with the context.
    static void ReportException(const char* what, const Component* c);

    // Lower orders run first: Awake/OnEnable of a loaded tree, Start, Update, LateUpdate and FixedUpdate.
    // Within one order, scene data (object, then component order) decides. Set before the type's components
    // are created; 0 by default.
    void SetExecutionOrder(const std::type_info& type, int order);
    int ExecutionOrderOf(const Component& c) const;

private:
    friend class GameObject;
    friend struct Routine::Awaiter;
    friend struct RoutineHandle::Awaiter;
    friend struct WaitAwaiter;

    // The components one per-frame call reaches, kept in execution order.
    struct CallList {
        std::vector<Component*> items;
        std::vector<Component*> staged;  // added while the list is being walked
        bool holes = false;
        bool walking = false;
        void Add(Component* c, int kind);
        void Insert(Component* c, int kind);
        void Remove(Component* c, int kind);
        void Compact(int kind);
        void EndWalk(int kind);
    };
    struct Hook {
        int id;
        FramePhase phase;
        int order;
        std::function<void()> fn;
    };
    enum class Pass { Update, EndOfFrame, Fixed };

    void RunFixedStep();
    void RunStarts();
    void RunCalls(int kind);
    void RunHooks(FramePhase phase);
    void RunRoutines(Pass pass);
    void Resume(const std::shared_ptr<RoutineState>& state);
    void Finish(const std::shared_ptr<RoutineState>& state);
    bool Ready(const std::shared_ptr<RoutineState>& s);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void CollectGarbage();
    void Unregister(Component* c);
    std::shared_ptr<RoutineState> CurrentRoutine() const { return _current; }

    TimeState _time;
    double _fixedAccumulator = 0.0;
    Timers _timers;
    std::vector<std::unique_ptr<GameObject>> _objects;  // every object, roots and children, in creation order
    bool _objectHoles = false;
    struct PendingDestroy {
        Object* object;
        std::weak_ptr<LifeToken> life;
    };
    std::vector<PendingDestroy> _pendingDestroy;
    std::vector<std::unique_ptr<GameObject>> _graveyard;
    std::vector<std::unique_ptr<Component>> _componentGraveyard;
    CallList _calls[3];
    std::vector<Component*> _pendingStart;
    std::vector<Hook> _hooks;
    int _nextHook = 1;
    int _activeScene = 1;
    int _nextScene = 2;
    int _activationSuspended = 0;
    std::map<std::type_index, int> _executionOrder;
    std::vector<Ref<GameObject>> _deferredActivation;

    // Routines waiting, by the pass that may resume them.
    std::vector<std::shared_ptr<RoutineState>> _waiting[3];
    std::vector<std::shared_ptr<RoutineState>> _allRoutines;
    std::shared_ptr<RoutineState> _current;
    size_t _routineCount = 0;

    friend class Behaviour;
};

// Static helpers over World::Current(), in the spirit of the scripts that use them.
namespace Time {
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
void SetFixedDeltaTime(float seconds);
float timeScale();
void SetTimeScale(float scale);
double time();
double unscaledTime();
long long frameCount();
} // namespace Time

void Destroy(Object* object);
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject* object);

} // namespace engine
