/*
 * Drives the objects of a world through their lifecycle, frame by frame. Step advances the clocks,
 * runs pending Starts and fixed steps, then the update calls, routines, timers, late calls and
 * hooks in a fixed order. RefreshComponent moves components in and out of the call lists as they
 * become active, and Destroy queues objects for the two flush points in Step. Dead objects are
 * kept in graveyards until CollectGarbage, so raw pointers held during callbacks stay readable.
 * Routines are parked in a bucket per pass and resumed when their wait is met.
 */
#include "engine/runtime/world.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/application.h"
#include "engine/runtime/log.h"

namespace engine {
namespace {

World* g_current = nullptr;

constexpr int kUpdateList = 0, kLateList = 1, kFixedList = 2;
// A kind is both an index into the call lists and slots and a bit position in a component's _calls
// mask: kFixedList, 2, gives the mask 4.
constexpr unsigned KindBit(int kind) { return 1u << kind; }

} // namespace

World::World() {
    // The first world made becomes the current one; a later world has to be chosen through
    // SetCurrent.
    if (!g_current) g_current = this;
    _timers._time = &_time;
}

World::~World() {
    // Frames of routines go first (they may refer to their owners), then every object with its callbacks.
    auto routines = _allRoutines;
    // Works on a copy because destroying a frame runs the destructors of its locals. The handle is
    // cleared afterwards so that Finish can't destroy the same frame again.
    for (auto& s : routines) {
        s->stopped = true;
        if (s->handle) {
            s->handle.destroy();
            s->handle = {};
        }
    }
    _allRoutines.clear();
    for (auto& w : _waiting) w.clear();
    // Only roots are destroyed here, since DestroyNow takes the whole subtree. It leaves null
    // slots behind, hence the null test.
    for (auto& obj : _objects)
        if (obj && obj->IsAlive() && !obj->transform()->parent()) DestroyNow(obj.get());
    _objects.clear();
    _graveyard.clear();
    _componentGraveyard.clear();
    if (g_current == this) g_current = nullptr;
}

World* World::Current() { return g_current; }
void World::SetCurrent(World* world) { g_current = world; }

void World::Guard(const char* what, const Component* c, const std::function<void()>& f) {
    try {
        f();
    } catch (...) {
        ReportException(what, c);
    }
}

void World::ReportException(const char* what, const Component* c) {
    std::string where = c ? c->TypeName() + " on '" + (c->gameObject() ? c->gameObject()->name() : "") + "'"
                          : std::string("engine hook");
    // Rethrows the exception being handled to learn its type, so this must be called from inside a
    // catch block, as Guard and RunCalls do.
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Exception in ") + what + " of " + where + ": " + e.what());
    } catch (...) {
        Debug::LogError(std::string("Unknown exception in ") + what + " of " + where);
    }
}

void World::SetExecutionOrder(const std::type_info& type, int order) { _executionOrder[type] = order; }

int World::ExecutionOrderOf(const Component& c) const {
    if (_executionOrder.empty()) return 0;
    // Looks up the exact dynamic type: an order set for a base class doesn't apply to classes
    // derived from it. Types without an entry have order 0.
    auto it = _executionOrder.find(typeid(c));
    return it == _executionOrder.end() ? 0 : it->second;
}

// ---- objects ----

GameObject* World::CreateGameObject(const std::string& name, Transform* parent) {
    std::unique_ptr<GameObject> go(new GameObject(this, name));
    GameObject* raw = go.get();
    raw->_scene = _activeScene;
    // The object remembers its slot in _objects. DestroyNow uses it to find the owning pointer,
    // and HierarchyPrecedes uses it to order roots.
    raw->_index = _objects.size();
    _objects.push_back(std::move(go));
    if (parent) raw->transform()->SetParent(parent, false);
    if (_activationSuspended > 0) _deferredActivation.emplace_back(raw);
    return raw;
}

size_t World::ObjectCount() const {
    size_t n = 0;
    for (auto& o : _objects) n += o != nullptr;
    return n;
}

std::vector<GameObject*> World::Roots(int sceneHandle) const {
    std::vector<GameObject*> out;
    for (auto& o : _objects)
        if (o && !o->transform()->parent() && o->_scene == sceneHandle) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> World::AllRoots() const {
    std::vector<GameObject*> out;
    for (auto& o : _objects)
        if (o && !o->transform()->parent()) out.push_back(o.get());
    return out;
}

bool World::HierarchyPrecedes(const GameObject& a, const GameObject& b) const {
    auto depthOf = [](const Transform* t) {
        int depth = 0;
        for (; t->parent(); t = t->parent()) ++depth;
        return depth;
    };
    const Transform* x = a.transform();
    const Transform* y = b.transform();
    // Lifts the deeper transform until both are at one depth, then climbs in step until the
    // parents match. With depths 3 and 1, x climbs two levels first. If both then meet in one
    // transform, one object is the other's ancestor and the shallower comes first; an object
    // doesn't precede itself.
    int dx = depthOf(x), dy = depthOf(y);
    // An ancestor comes before its descendants.
    for (; dx > dy; --dx) x = x->parent();
    for (; dy > dx; --dy) y = y->parent();
    if (x == y) return depthOf(a.transform()) < depthOf(b.transform());
    while (x->parent() != y->parent()) {
        x = x->parent();
        y = y->parent();
    }
    if (x->parent()) return x->GetSiblingIndex() < y->GetSiblingIndex();
    // Roots have no parent to rank them, so their position in _objects decides. CollectGarbage
    // keeps that relative order when it closes gaps.
    return x->gameObject()->_index < y->gameObject()->_index;
}

GameObject* World::Find(const std::string& name) const {
    for (auto& o : _objects)
        if (o && o->name() == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(const std::string& tag) const {
    for (auto& o : _objects)
        if (o && o->tag() == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* t = object->transform();
    while (t->parent()) t = t->parent();
    // The mark goes on the topmost ancestor, because Roots selects by the scene of the root alone.
    t->gameObject()->_scene = kDontDestroyOnLoadScene;
}

void World::MoveToScene(GameObject* root, int sceneHandle) {
    if (root && !root->transform()->parent()) root->_scene = sceneHandle;
}

// ---- lifecycle ----

void World::CallList::Add(Component* c, int kind) {
    if (c->_slot[kind] >= 0 || !(c->_calls & KindBit(kind))) return;
    // Inserting during a walk could shift entries under the index in RunCalls, so a new component
    // is staged and joins the list in EndWalk. It gets its first call of this kind in a later
    // walk.
    if (walking) {
        if (std::find(staged.begin(), staged.end(), c) == staged.end()) staged.push_back(c);
        return;
    }
    Insert(c, kind);
}

void World::CallList::Insert(Component* c, int kind) {
    Compact(kind);
    if (items.empty() || items.back()->_order <= c->_order) {
        c->_slot[kind] = static_cast<int>(items.size());
        items.push_back(c);
        return;
    }
    // An earlier order than the last: keep the list sorted, stable within one order.
    auto at = std::upper_bound(items.begin(), items.end(), c,
                               [](const Component* a, const Component* b) { return a->_order < b->_order; });
    // With orders 0, 0, 5, a new component of order 0 goes in at index 2, after its equals.
    // Entries from there on have moved by one, so their stored slots are rewritten.
    size_t index = static_cast<size_t>(at - items.begin());
    items.insert(at, c);
    for (size_t i = index; i < items.size(); ++i) items[i]->_slot[kind] = static_cast<int>(i);
}

void World::CallList::EndWalk(int kind) {
    walking = false;
    Compact(kind);
    // Staged components may have been disabled or destroyed since they were added, so they are
    // checked again. With walking already false, Add now inserts directly.
    auto staged_ = std::move(staged);
    staged.clear();
    for (Component* c : staged_)
        if (c->IsAlive() && c->_enabledState) Add(c, kind);
}

void World::CallList::Remove(Component* c, int kind) {
    std::erase(staged, c);
    if (c->_slot[kind] < 0) return;
    // Leaves a hole instead of erasing, so the other slots and a walk in progress keep their
    // positions. Compact closes the holes later: from A, null, B it makes A, B and sets B's slot
    // to 1.
    items[static_cast<size_t>(c->_slot[kind])] = nullptr;
    c->_slot[kind] = -1;
    holes = true;
}

void World::CallList::Compact(int kind) {
    if (!holes) return;
    size_t w = 0;
    for (size_t r = 0; r < items.size(); ++r) {
        if (!items[r]) continue;
        items[w] = items[r];
        items[w]->_slot[kind] = static_cast<int>(w);
        ++w;
    }
    items.resize(w);
    holes = false;
}

void World::Unregister(Component* c) {
    for (int k = 0; k < 3; ++k) _calls[k].Remove(c, k);
}

void World::RefreshComponent(Component* c) {
    GameObject* go = c->_gameObject;
    if (!go || !c->IsAlive()) return;
    // While activation is suspended nothing is called; the object is noted and ResumeActivation
    // refreshes its components afterwards.
    if (_activationSuspended > 0) {
        _deferredActivation.emplace_back(go);
        return;
    }
    bool activeInHierarchy = go->activeInHierarchy();
    if (activeInHierarchy && !c->_awoken) {
        c->_awoken = true;
        Guard("Awake", c, [c] { c->Awake(); });
        // Awake may have destroyed this component or changed whether its object is active, so both
        // are read again before enabling.
        if (!c->IsAlive()) return;
        activeInHierarchy = go->activeInHierarchy();
    }
    bool wanted = activeInHierarchy && c->_enabled;
    if (wanted && !c->_enabledState) {
        // The state and the lists are updated before OnEnable runs. If the callback disables the
        // component, the nested refresh finds it enabled and undoes the registration properly.
        c->_enabledState = true;
        for (int k = 0; k < 3; ++k) _calls[k].Add(c, k);
        // Start is queued once. Enabling a component again after Start has run gives it OnEnable
        // but no second Start.
        if (!c->_started && !c->_startPending) {
            c->_startPending = true;
            _pendingStart.push_back(c);
        }
        Guard("OnEnable", c, [c] { c->OnEnable(); });
    } else if (!wanted && c->_enabledState) {
        c->_enabledState = false;
        Unregister(c);
        Guard("OnDisable", c, [c] { c->OnDisable(); });
    }
}

void World::RefreshSubtree(GameObject* root) {
    root->VisitSubtree([this](GameObject* go) {
        if (!go->IsAlive()) return;
        // Callbacks can add or remove components, which would invalidate iterators into
        // _components, so the raw pointers are copied first. Removed components stay allocated in
        // the graveyard meanwhile.
        std::vector<Component*> components;
        components.reserve(go->_components.size());
        for (auto& c : go->_components) components.push_back(c.get());
        for (Component* c : components) RefreshComponent(c);
        // Routines are stopped when the object becomes inactive. Disabling only the component
        // leaves its routines running.
        if (!go->activeInHierarchy()) {
            for (Component* c : components)
                if (c->IsAlive() && c->_routines > 0)
                    if (auto* b = dynamic_cast<Behaviour*>(c)) StopRoutinesOf(b);
        }
    });
}

void World::ResumeActivation() {
    // Suspensions nest: going from 2 to 1 does nothing, and only the last resume works off the
    // deferred objects.
    if (_activationSuspended == 0 || --_activationSuspended > 0) return;
    auto deferred = std::move(_deferredActivation);
    _deferredActivation.clear();
    std::vector<Ref<Component>> components;
    for (auto& ref : deferred) {
        GameObject* go = ref.Get();
        if (!go) continue;
        // An object can be listed more than once. That does no harm, because a second refresh
        // finds the state already as wanted. The handles are weak since one component's Awake may
        // destroy another.
        for (auto& c : go->_components) components.emplace_back(c.get());
    }
    std::stable_sort(components.begin(), components.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
        return a->_order < b->_order;
    });
    for (auto& ref : components)
        if (Component* c = ref.Get()) RefreshComponent(c);
}

void World::RunStarts() {
    // A Start may enable further components, whose Starts then run in the next round of the same
    // call. After 64 rounds the rest stay queued for a later call, so a chain that keeps creating
    // components can't hang the frame.
    for (int round = 0; round < 64 && !_pendingStart.empty(); ++round) {
        auto pending = std::move(_pendingStart);
        _pendingStart.clear();
        std::stable_sort(pending.begin(), pending.end(),
                         [](const Component* a, const Component* b) { return a->_order < b->_order; });
        for (Component* c : pending) {
            // A destroyed component has left the list through DestroyComponentNow.
            if (!c->_startPending) continue;
            c->_startPending = false;
            // A component that is inactive now loses its pending mark without being started;
            // RefreshComponent queues it again when it is next enabled.
            if (!c->isActiveAndEnabled() || c->_started) continue;
            c->_started = true;
            Guard("Start", c, [c] { c->Start(); });
        }
    }
}

void World::RunCalls(int kind) {
    auto& list = _calls[kind];
    const char* names[] = {"Update", "LateUpdate", "FixedUpdate"};
    list.walking = true;
    for (size_t i = 0; i < list.items.size(); ++i) {
        Component* c = list.items[i];
        // Skips holes left by Remove and components still waiting for Start, which stay in the
        // list for later walks.
        if (!c || !c->_started) continue;
        try {
            switch (kind) {
            case kUpdateList: c->Update(); break;
            case kLateList: c->LateUpdate(); break;
            default: c->FixedUpdate(); break;
            }
        } catch (...) {
            ReportException(names[kind], c);
        }
        // The mask is read again after the call: a component whose bit was cleared meanwhile
        // leaves this list and isn't called for this kind again.
        if (!(c->_calls & KindBit(kind))) list.Remove(c, kind);
    }
    list.EndWalk(kind);
}

int World::AddHook(FramePhase phase, std::function<void()> hook, int order) {
    int id = _nextHook++;
    Hook h{id, phase, order, std::move(hook)};
    // Keeps hooks sorted by phase, then order. upper_bound places a new hook after its equals, so
    // hooks of the same order run as they were added.
    auto it = std::upper_bound(_hooks.begin(), _hooks.end(), h, [](const Hook& a, const Hook& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    _hooks.insert(it, std::move(h));
    return id;
}

void World::RemoveHook(int id) {
    std::erase_if(_hooks, [id](const Hook& h) { return h.id == id; });
}

void World::RunHooks(FramePhase phase) {
    // The functions are copied so that a hook may add or remove hooks. A hook removed by an
    // earlier one in the same phase still runs this time.
    std::vector<std::function<void()>> fns;
    for (auto& h : _hooks)
        if (h.phase == phase) fns.push_back(h.fn);
    for (auto& f : fns) Guard("frame hook", nullptr, f);
}

// ---- the frame ----

void World::RunFixedStep() {
    float savedDelta = _time.deltaTime;
    _time.inFixedStep = true;
    // Code that reads deltaTime during a fixed step gets the fixed length; the frame's own value
    // is put back at the end.
    _time.deltaTime = _time.fixedDeltaTime;
    RunCalls(kFixedList);
    RunHooks(FramePhase::PhysicsStep);
    // Counted before the routines run, so a WaitForFixedUpdate issued by this step's FixedUpdate
    // is met in this very step. One issued during the routine pass waits for the next step.
    ++_time.fixedStepCount;
    _time.fixedTime += _time.fixedDeltaTime;
    RunRoutines(Pass::Fixed);
    _time.inFixedStep = false;
    _time.deltaTime = savedDelta;
}

void World::Step(float unscaledDeltaSeconds) {
    // A stopped run has lost what its objects depend on: no object runs again.
    if (Application::isStopped()) return;
    ++_time.frameCount;
    float unscaled = std::clamp(unscaledDeltaSeconds, 0.0f, _time.maximumDeltaTime);
    _time.unscaledDeltaTime = unscaled;
    _time.unscaledTime += unscaled;
    _time.deltaTime = unscaled * _time.timeScale;
    _time.time += _time.deltaTime;

    RunStarts();
    _fixedAccumulator += _time.deltaTime;
    int steps = 0;
    // Pays off the accumulated time in whole steps: with a step of 0.02, a frame of 0.05 runs two
    // steps and carries about 0.01 over. The small tolerance absorbs rounding and may leave a tiny
    // negative rest, which is reset below.
    while (_time.fixedDeltaTime > 0.0f && _fixedAccumulator + 1e-9 >= _time.fixedDeltaTime) {
        _fixedAccumulator -= _time.fixedDeltaTime;
        RunFixedStep();
        // After 1000 steps in one frame the remaining backlog is dropped rather than carried into
        // the next frame.
        if (++steps >= 1000) {
            _fixedAccumulator = 0.0;
            break;
        }
    }
    if (_fixedAccumulator < 0.0) _fixedAccumulator = 0.0;

    RunHooks(FramePhase::Input);
    // Input hooks and fixed steps may have enabled components; their Start has to run before the
    // update walk, which skips those not started.
    RunStarts();
    RunCalls(kUpdateList);
    RunRoutines(Pass::Update);
    _timers.Run(_time);
    RunHooks(FramePhase::Animation);
    RunCalls(kLateList);
    // Flushed before rendering so that Render hooks don't meet objects destroyed in this frame's
    // updates. The second flush takes what Render hooks and end-of-frame routines queued; what
    // EndOfFrame hooks queue waits for the next frame.
    FlushDestructions();
    RunHooks(FramePhase::Render);
    RunRoutines(Pass::EndOfFrame);
    FlushDestructions();
    RunHooks(FramePhase::EndOfFrame);
}

// ---- destruction ----

void World::Destroy(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->_destroyRequested) return;
        go->_destroyRequested = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->_destroyRequested) return;
        c->_destroyRequested = true;
    }
    // The life token goes along with the pointer, because the object may be destroyed and freed
    // some other way before the flush reaches it.
    _pendingDestroy.push_back({object, object->Token()});
}

void World::DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(object))
        DestroyNow(go);
    else if (auto* c = dynamic_cast<Component*>(object))
        DestroyComponentNow(c);
}

void World::FlushDestructions() {
    // OnDisable and OnDestroy may queue more destructions, which are handled in further rounds, up
    // to 64. Memory is released only after the rounds.
    for (int round = 0; round < 64 && !_pendingDestroy.empty(); ++round) {
        auto pending = std::move(_pendingDestroy);
        _pendingDestroy.clear();
        for (auto& p : pending) {
            auto life = p.life.lock();
            if (!life || !life->alive) continue;
            DestroyImmediate(p.object);
        }
    }
    CollectGarbage();
}

void World::DestroyNow(GameObject* root) {
    if (!root->IsAlive()) return;
    std::vector<GameObject*> subtree;
    root->VisitSubtree([&](GameObject* go) { subtree.push_back(go); });
    // OnDisable runs across the whole subtree before the first OnDestroy, so an OnDisable can
    // still use neighbours that haven't been torn down.
    for (GameObject* go : subtree) {
        for (auto& c : go->_components) {
            Component* comp = c.get();
            if (comp->_enabledState) {
                comp->_enabledState = false;
                Unregister(comp);
                Guard("OnDisable", comp, [comp] { comp->OnDisable(); });
            }
        }
    }
    for (GameObject* go : subtree) {
        for (auto& c : go->_components) {
            Component* comp = c.get();
            if (auto* b = dynamic_cast<Behaviour*>(comp); b && b->_routines > 0) StopRoutinesOf(b);
            // A component that never got Awake, for example on an object that was never active,
            // gets no OnDestroy either.
            if (comp->_awoken) Guard("OnDestroy", comp, [comp] { comp->OnDestroy(); });
        }
    }
    // Callbacks above may have added components or children; they die with the rest.
    subtree.clear();
    root->VisitSubtree([&](GameObject* go) { subtree.push_back(go); });
    if (Transform* parent = root->transform()->_parent) std::erase(parent->_children, root->transform());
    root->transform()->_parent = nullptr;
    for (GameObject* go : subtree) {
        for (auto& c : go->_components) {
            Unregister(c.get());
            c->_startPending = false;
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->_routines > 0) StopRoutinesOf(b);
            c->MarkDead();
        }
        go->MarkDead();
        // Checks that the slot still owns this object, since a nested destruction may have moved
        // it out already. The slot is left null, so the other objects keep their indexes until
        // CollectGarbage.
        if (go->_index < _objects.size() && _objects[go->_index].get() == go) {
            _graveyard.push_back(std::move(_objects[go->_index]));
            _objectHoles = true;
        }
    }
}

void World::DestroyComponentNow(Component* c) {
    if (!c->IsAlive()) return;
    if (c->_enabledState) {
        c->_enabledState = false;
        Unregister(c);
        Guard("OnDisable", c, [c] { c->OnDisable(); });
    }
    if (auto* b = dynamic_cast<Behaviour*>(c); b && b->_routines > 0) StopRoutinesOf(b);
    if (c->_awoken) Guard("OnDestroy", c, [c] { c->OnDestroy(); });
    // The callbacks may have registered the component again, so it is removed a second time before
    // it is marked dead.
    Unregister(c);
    c->_startPending = false;
    c->MarkDead();
    GameObject* go = c->_gameObject;
    auto& list = go->_components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            // Moved to the graveyard rather than deleted, because one of the component's own
            // methods may be what asked for the destruction.
            _componentGraveyard.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void World::CollectGarbage() {
    // The start list may still point at freed components; drop those entries first.
    if (!_graveyard.empty() || !_componentGraveyard.empty())
        std::erase_if(_pendingStart, [](Component* c) { return !c->_startPending; });
    _graveyard.clear();
    _componentGraveyard.clear();
    if (_objectHoles) {
        size_t w = 0;
        // Closes the gaps while keeping creation order, and gives each object its new index: with
        // slot 1 empty, the object in slot 2 moves to 1.
        for (size_t r = 0; r < _objects.size(); ++r) {
            if (!_objects[r]) continue;
            if (w != r) _objects[w] = std::move(_objects[r]);
            _objects[w]->_index = w;
            ++w;
        }
        _objects.resize(w);
        _objectHoles = false;
    }
}

// ---- routines ----

RoutineHandle World::StartRoutine(Behaviour* owner, Routine routine) {
    if (!owner || !owner->IsAlive() || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        Debug::LogError("Routine couldn't be started because the game object '" +
                        (owner && owner->gameObject() ? owner->gameObject()->name() : std::string("?")) +
                        "' is inactive");
        return {};
    }
    // Takes the coroutine frame over from the Routine; from here on Finish or the world's
    // destructor destroys it.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto s = std::make_shared<RoutineState>();
    s->handle = h;
    s->world = this;
    s->owner = owner;
    s->ownerLife = owner->Token();
    s->ownerName = owner->gameObject()->name();
    h.promise().state = s.get();
    s->self = s;
    ++owner->_routines;
    ++_routineCount;
    _allRoutines.push_back(s);
    // The body runs up to its first wait inside this call, so the returned handle may belong to a
    // routine that has already ended.
    Resume(s);
    return RoutineHandle(s);
}

size_t World::RoutineCount() const { return _routineCount; }

void World::Resume(const std::shared_ptr<RoutineState>& s) {
    if (s->Finished() || !s->handle) return;
    // Resumes nest when a routine starts or wakes another, so the previous current routine is
    // restored afterwards.
    auto previous = _current;
    _current = s;
    s->running = true;
    s->handle.promise().wait = Wait{};
    s->handle.resume();
    s->running = false;
    _current = previous;

    auto& promise = s->handle.promise();
    if (promise.error) {
        s->failed = true;
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            Debug::LogError("Exception in routine on '" + s->ownerName + "': " + e.what());
        } catch (...) {
            Debug::LogError("Unknown exception in routine on '" + s->ownerName + "'");
        }
        Finish(s);
        return;
    }
    if (s->handle.done()) {
        s->done = true;
        Finish(s);
        return;
    }
    // The routine was stopped from within its own body, or failed at an await. Its frame couldn't
    // be destroyed while it was executing, so that happens here.
    if (s->Finished()) {
        Finish(s);
        return;
    }
    switch (promise.wait.kind) {
    case WaitKind::Routine: break;  // parked on the other routine's waiters
    case WaitKind::EndOfFrame: _waiting[static_cast<int>(Pass::EndOfFrame)].push_back(s); break;
    case WaitKind::FixedUpdate: _waiting[static_cast<int>(Pass::Fixed)].push_back(s); break;
    default: _waiting[static_cast<int>(Pass::Update)].push_back(s); break;
    }
}

void World::Finish(const std::shared_ptr<RoutineState>& s) {
    if (s->handle) {
        s->handle.destroy();
        s->handle = {};
        // The owner pointer may dangle by now; its counter is touched only while the life token
        // says it is alive.
        if (auto life = s->ownerLife.lock(); life && life->alive) --s->owner->_routines;
        --_routineCount;
    }
    auto waiters = std::move(s->waiters);
    s->waiters.clear();
    for (auto& w : waiters) {
        if (w->Finished()) continue;
        // Waiters go on only if this routine ran to completion. Otherwise they fail as well, all
        // along the chain: if C awaits B and B awaits A, stopping A ends B and then C.
        if (s->done) {
            Resume(w);
        } else {
            w->failed = true;
            if (!w->running) Finish(w);
        }
    }
}

void World::StopRoutine(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->Finished()) return;
    s->stopped = true;
    // A running routine is only flagged, since destroying a frame that is executing is undefined
    // behaviour; Resume finishes it when the body suspends.
    if (!s->running) Finish(s);
}

void World::StopRoutinesOf(Behaviour* owner) {
    if (owner->_routines <= 0) return;
    auto all = _allRoutines;
    for (auto& s : all)
        if (s->owner == owner && !s->Finished()) StopRoutine(s);
}

bool World::Ready(const std::shared_ptr<RoutineState>& s) {
    const Wait& w = s->handle.promise().wait;
    switch (w.kind) {
    // A wait issued during Update of frame 7 meets that frame's routine pass shortly after.
    // Requiring a larger count makes it resume in frame 8 instead.
    case WaitKind::NextFrame: return _time.frameCount > w.issuedFrame;
    case WaitKind::ScaledSeconds: return _time.frameCount > w.issuedFrame && _time.time >= w.until;
    case WaitKind::RealSeconds: return _time.frameCount > w.issuedFrame && _time.unscaledTime >= w.until;
    case WaitKind::EndOfFrame: return true;
    case WaitKind::FixedUpdate: return _time.fixedStepCount > w.issuedFixedStep;
    // Conditions and operations have no such frame test, so they can be met in the same frame they
    // were issued.
    case WaitKind::Condition: {
        try {
            return w.condition();
        } catch (const std::exception& e) {
            Debug::LogError("Exception in routine condition on '" + s->ownerName + "': " + e.what());
            s->failed = true;
            return false;
        }
    }
    case WaitKind::Operation: return !w.operation || w.operation->isDone();
    default: return true;
    }
}

void World::RunRoutines(Pass pass) {
    auto& bucket = _waiting[static_cast<int>(pass)];
    if (bucket.empty()) return;
    // The bucket is emptied first. Routines that wait again are parked in the fresh bucket and so
    // are looked at once per pass.
    auto list = std::move(bucket);
    bucket.clear();
    for (auto& s : list) {
        if (s->Finished()) continue;
        auto life = s->ownerLife.lock();
        if (!life || !life->alive) {
            s->stopped = true;
            Finish(s);
            continue;
        }
        if (Ready(s)) {
            Resume(s);
        } else if (s->failed) {
            Finish(s);
        } else {
            bucket.push_back(s);
        }
    }
    if (pass == Pass::Update)
        std::erase_if(_allRoutines, [](const std::shared_ptr<RoutineState>& r) { return r->Finished(); });
}

// ---- awaiters ----

namespace {

World* WorldOf(Routine::Handle h) { return h.promise().state ? h.promise().state->world : World::Current(); }

} // namespace

void WaitAwaiter::await_suspend(Routine::Handle h) {
    World* world = WorldOf(h);
    Wait w = std::move(wait);
    w.issuedFrame = world->time().frameCount;
    w.issuedFixedStep = world->time().fixedStepCount;
    // Until here until holds a duration; adding the clock makes it a deadline. Two seconds awaited
    // at time 10 become 12.
    if (w.kind == WaitKind::ScaledSeconds) w.until += world->time().time;
    if (w.kind == WaitKind::RealSeconds) w.until += world->time().unscaledTime;
    h.promise().wait = std::move(w);
}

static bool ParkOn(Routine::Handle awaiting, const std::shared_ptr<RoutineState>& other) {
    RoutineState* self = awaiting.promise().state;
    // Returning false lets the awaiting routine continue without suspending; true leaves it
    // suspended. If the other ended without completing, the awaiting one is marked failed and
    // doesn't get past the await.
    if (!other || other->done) return false;  // already over: go on at once
    if (other->Finished()) {
        if (self) self->failed = true;
        return true;
    }
    awaiting.promise().wait.kind = WaitKind::Routine;
    awaiting.promise().wait.other = other;
    // The other routine's waiters hold the awaiting one until it ends.
    if (self)
        if (auto me = self->self.lock()) other->waiters.push_back(std::move(me));
    return true;
}

bool Routine::Awaiter::await_suspend(Handle awaiting) {
    RoutineState* self = awaiting.promise().state;
    World* world = WorldOf(awaiting);
    Behaviour* owner = self ? self->owner : nullptr;
    // The inner routine gets the same owner, so it ends with that owner too. It starts running
    // here; if it completes without waiting, the outer one continues at once.
    started = world->StartRoutine(owner, std::move(*routine)).State();
    if (!started) {
        if (self) self->failed = true;
        return true;
    }
    return ParkOn(awaiting, started);
}

bool RoutineHandle::Awaiter::await_suspend(Routine::Handle awaiting) { return ParkOn(awaiting, state); }

bool RoutineHandle::IsRunning() const { return _state && !_state->Finished(); }

static Wait MakeWait(WaitKind kind) {
    Wait w;
    w.kind = kind;
    return w;
}

WaitAwaiter NextFrame() { return {MakeWait(WaitKind::NextFrame)}; }
WaitAwaiter EndOfFrame() { return {MakeWait(WaitKind::EndOfFrame)}; }
WaitAwaiter WaitForFixedUpdate() { return {MakeWait(WaitKind::FixedUpdate)}; }
WaitAwaiter WaitForSeconds(float seconds) {
    Wait w = MakeWait(WaitKind::ScaledSeconds);
    // Only the duration is stored; the time starts counting when the wait is awaited, not when it
    // is created.
    w.until = seconds;
    return {std::move(w)};
}
WaitAwaiter WaitForSecondsRealtime(float seconds) {
    Wait w = MakeWait(WaitKind::RealSeconds);
    w.until = seconds;
    return {std::move(w)};
}
WaitAwaiter WaitUntil(std::function<bool()> condition) {
    Wait w = MakeWait(WaitKind::Condition);
    w.condition = std::move(condition);
    return {std::move(w)};
}
WaitAwaiter WaitWhile(std::function<bool()> condition) {
    Wait w = MakeWait(WaitKind::Condition);
    // Shares the Condition kind with WaitUntil by negating the test, so the routine goes on once
    // the condition turns false.
    w.condition = [c = std::move(condition)] { return !c(); };
    return {std::move(w)};
}
WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> operation) {
    Wait w = MakeWait(WaitKind::Operation);
    // A null operation counts as finished in Ready, so such a wait ends at the next routine pass.
    w.operation = std::move(operation);
    return {std::move(w)};
}

// ---- static helpers ----

namespace Time {
// These accessors dereference the current world without a test, so one must exist when they are
// called.
float deltaTime() { return World::Current()->time().deltaTime; }
float unscaledDeltaTime() { return World::Current()->time().unscaledDeltaTime; }
float fixedDeltaTime() { return World::Current()->time().fixedDeltaTime; }
// The lower bound keeps the step positive; with a step of 0, Step would run no fixed steps.
void SetFixedDeltaTime(float seconds) { World::Current()->time().fixedDeltaTime = std::max(seconds, 0.0001f); }
float timeScale() { return World::Current()->time().timeScale; }
// Negative scales become 0, which freezes scaled time and fixed steps while unscaled time runs on.
void SetTimeScale(float scale) { World::Current()->time().timeScale = std::max(scale, 0.0f); }
double time() { return World::Current()->time().time; }
double unscaledTime() { return World::Current()->time().unscaledTime; }
long long frameCount() { return World::Current()->time().frameCount; }
} // namespace Time

void Destroy(Object* object) {
    // Without a current world the request is simply ignored, unlike the Time accessors above.
    if (World::Current()) World::Current()->Destroy(object);
}
void DestroyImmediate(Object* object) {
    if (World::Current()) World::Current()->DestroyImmediate(object);
}
void DontDestroyOnLoad(GameObject* object) {
    if (World::Current()) World::Current()->DontDestroyOnLoad(object);
}

} // namespace engine
