// Scene objects, their transforms and their components.
//
// A GameObject has a name, tag, layer, an active flag, one Transform and an ordered list of components. The
// World owns every object; create them through World::CreateGameObject (or a template) and end them with
// Destroy, which is deferred to the next destruction point of the frame. Lifecycle of a component:
// Awake -> OnEnable run at once when its object is (or becomes) active in the hierarchy; Start runs once
// before its first Update; OnDisable on deactivation or disable; OnDestroy when the destruction is carried out.
// Never keep a raw pointer to an object across frames: keep a Ref<T>.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/math.h"
#include "engine/runtime/ref.h"

namespace engine {

class World;
class GameObject;
class Behaviour;
class Routine;
class RoutineHandle;
class Collider;
struct Collision;

class Transform {
public:
    explicit Transform(GameObject* owner) : _gameObject(owner) {}

    GameObject* gameObject() const { return _gameObject; }
    Transform* parent() const { return _parent; }
    // Children in hierarchy order.
    const std::vector<Transform*>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    // Index among the parent's children (or among the scene roots' order for a root: 0).
    int GetSiblingIndex() const;
    // First direct child with the name, or null.
    Transform* Find(const std::string& name) const;

    // Reparents; with worldPositionStays the world pose is kept, otherwise the local pose is. A null parent
    // makes the object a root of its scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    const Vector3& localPosition() const { return _localPosition; }
    const Quaternion& localRotation() const { return _localRotation; }
    const Vector3& localScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& p) { _localPosition = p; }
    void SetLocalRotation(const Quaternion& r) { _localRotation = r; }
    void SetLocalScale(const Vector3& s) { _localScale = s; }
    void SetLocalEulerAngles(const Vector3& degrees);
    Vector3 localEulerAngles() const;

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& r);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r);

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    Matrix4x4 localToWorldMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    void Translate(const Vector3& delta) { SetPosition(position() + delta); }
    void LookAt(const Vector3& target, const Vector3& up = Vector3(0, 1, 0));
    bool IsChildOf(const Transform* other) const;

private:
    friend class World;
    friend class GameObject;
    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition{0.0f};
    Quaternion _localRotation = Math::Identity();
    Vector3 _localScale{1.0f};
};

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;
    World* world() const;
    // The component's type name, as the registry knows it (or a demangled C++ name).
    virtual std::string TypeName() const;

    template <class T>
    T* GetComponent() const;

    // Lifecycle; override what the component needs. Update, LateUpdate and FixedUpdate cost nothing for a
    // component that does not override them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { _calls &= ~kUpdate; }
    virtual void LateUpdate() { _calls &= ~kLateUpdate; }
    virtual void FixedUpdate() { _calls &= ~kFixedUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Contacts, dispatched after each physics step to the components of both objects (and of the objects that
    // hold the rigid bodies). The references are valid only during the call.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}

    // True for components that have no enabled switch, else the switch.
    bool enabled() const { return _enabled; }
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool started() const { return _started; }

protected:
    Component() = default;
    bool _enabled = true;

private:
    friend class World;
    friend class GameObject;
    friend class Behaviour;
    static constexpr unsigned kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4;
    GameObject* _gameObject = nullptr;
    unsigned _calls = kUpdate | kLateUpdate | kFixedUpdate; // which per-frame calls are still worth making
    bool _awoken = false;
    bool _enabledState = false; // OnEnable has run and OnDisable not yet
    bool _started = false;
    bool _startPending = false;
    bool _destroyRequested = false;
    int _slot[3] = {-1, -1, -1}; // index in the world's call lists
    int _routines = 0;           // routines it owns that have not finished
    int _order = 0;              // execution order of its type
};

// A component with an enabled switch and routines.
class Behaviour : public Component {
public:
    void SetEnabled(bool value);

    // Starts a routine owned by this component: its body runs at once up to its first wait. It stops when the
    // object is deactivated or destroyed, not when only this component is disabled.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();
};

class GameObject : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    // 0..31; a layer outside that (a name lookup that found nothing gives -1) is logged and the object keeps its own.
    void SetLayer(int layer);

    Transform* transform() { return &_transform; }
    const Transform* transform() const { return &_transform; }
    World* world() const { return _world; }
    // The scene the object's root belongs to.
    int sceneHandle() const;

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    // Activation runs Awake/OnEnable (or OnDisable, and stops routines) through the subtree, in hierarchy order.
    void SetActive(bool value);

    // Adds a component; on an object active in the hierarchy it runs Awake and OnEnable before returning.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> component);

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Self first, then the subtree in hierarchy order; the search ends at the first one found.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive)
            for (const Transform* t = _transform._parent; t; t = t->_parent)
                if (!t->_gameObject->_activeSelf) return nullptr;
        return FindInSubtree<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        VisitSubtree([&](GameObject* go) {
            if (!includeInactive && !go->activeInHierarchy()) return;
            for (auto* t : go->GetComponents<T>()) out.push_back(t);
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() {
        for (Transform* t = &_transform; t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }

    // Visits this object and its subtree, depth first, in hierarchy order.
    template <class F>
    void VisitSubtree(F&& f) {
        f(this);
        auto children = _transform._children;
        for (Transform* child : children) child->gameObject()->VisitSubtree(f);
    }

private:
    // GetComponentInChildren below a path that is active (or when inactive objects count): an object switched off
    // hides its whole subtree, so the search does not go down there.
    template <class T>
    T* FindInSubtree(bool includeInactive) {
        if (!includeInactive && !_activeSelf) return nullptr;
        if (includeInactive || IsAlive())
            if (T* found = GetComponent<T>()) return found;
        for (Transform* child : _transform._children)
            if (T* found = child->_gameObject->FindInSubtree<T>(includeInactive)) return found;
        return nullptr;
    }

    friend class World;
    friend class Transform;
    GameObject(World* world, std::string name);

    World* _world;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroyRequested = false;
    int _scene = 0;    // handle of the scene, for roots; children follow their root
    size_t _index = 0; // slot in the world's object list
    Transform _transform{this};
    std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}

} // namespace engine
