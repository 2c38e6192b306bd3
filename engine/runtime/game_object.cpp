/*
 * Implements the object tree and the rules for what is active in it. A Transform stores only its
 * local position, rotation and scale; world values are computed through the parents on each call,
 * so no cached copy can go stale. Whether an object is active is found by the same walk upwards.
 * Operations that can change the answer, such as SetActive, SetParent, SetEnabled and attaching a
 * component, call the World's refresh methods afterwards.
 */
#include "engine/runtime/game_object.h"

#include <cxxabi.h>
#include <algorithm>
#include <cstdlib>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

namespace engine {

void GameObject::SetLayer(int layer) {
    // The physics layers are the bits of a 32-bit mask.
    if (layer < 0 || layer > 31) {
        Debug::LogError("GameObject \"" + _name + "\": layer " + std::to_string(layer) +
                        " is not one of 0..31; it stays on layer " + std::to_string(_layer));
        return;
    }
    _layer = layer;
}

// ---- Transform ----

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return _children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    // A root has no parent list to be found in, so every root reports 0.
    if (!_parent) return 0;
    auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// Searches direct children only, and the first one wins when names repeat.
Transform* Transform::Find(const std::string& name) const {
    for (Transform* c : _children)
        if (c->_gameObject->name() == name) return c;
    return nullptr;
}

// A transform counts as a child of itself, which also makes SetParent refuse to parent an object
// to itself. A null argument gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(this)) return; // would make a cycle
    // The world pose and the active state are derived through _parent, so they must be taken
    // before it changes.
    Vector3 p = position();
    Quaternion r = rotation();
    Vector3 s = lossyScale();
    bool wasActive = _gameObject->activeInHierarchy();
    if (_parent) std::erase(_parent->_children, this);
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
    } else {
        // A new root joins the active scene, whatever scene its old root was in. While an object
        // has a parent its own _scene is not consulted, because sceneHandle reads the root's.
        _gameObject->_scene = _gameObject->world()->activeScene();
    }
    // Otherwise the local values stay as they are and the object takes its place relative to the
    // new parent.
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(r);
        Vector3 ps = parent ? parent->lossyScale() : Vector3(1.0f);
        // World scale 2 under a parent of scale 4 gives local scale 0.5. On an axis where the
        // parent's scale is practically zero, the world scale is kept as the local one to avoid
        // the division.
        auto safeDiv = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
        _localScale = {safeDiv(s.x, ps.x), safeDiv(s.y, ps.y), safeDiv(s.z, ps.z)};
    }
    // Moving an active object under an inactive parent switches off its whole subtree, so the
    // World must go through all of it; an unchanged state needs no refresh.
    if (wasActive != _gameObject->activeInHierarchy()) _gameObject->world()->RefreshSubtree(_gameObject);
}

void Transform::SetLocalEulerAngles(const Vector3& degrees) { _localRotation = Math::Euler(degrees); }
Vector3 Transform::localEulerAngles() const { return Math::EulerAngles(_localRotation); }

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = glm::translate(Matrix4x4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(Matrix4x4(1.0f), _localScale);
    // The parent's matrix stands on the left so that the local pose applies first. The recursion
    // makes the cost grow with depth.
    return _parent ? _parent->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
    if (!_parent) return _localPosition;
    return _parent->TransformPoint(_localPosition);
}

Quaternion Transform::rotation() const { return _parent ? _parent->rotation() * _localRotation : _localRotation; }

// A product per axis that leaves rotations out: (2, 1, 1) under (3, 1, 1) gives (6, 1, 1).
Vector3 Transform::lossyScale() const { return _parent ? _parent->lossyScale() * _localScale : _localScale; }

void Transform::SetPosition(const Vector3& p) { _localPosition = _parent ? _parent->InverseTransformPoint(p) : p; }

void Transform::SetRotation(const Quaternion& r) {
    // Solves world = parent * local for local. Quaternion products do not commute, so the inverse
    // must stay on the left.
    _localRotation = _parent ? glm::inverse(_parent->rotation()) * r : r;
}

Vector3 Transform::eulerAngles() const { return Math::EulerAngles(rotation()); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Math::Euler(degrees)); }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    SetPosition(p);
    SetRotation(r);
}

Vector3 Transform::forward() const { return rotation() * Vector3(0, 0, 1); }
Vector3 Transform::right() const { return rotation() * Vector3(1, 0, 0); }
Vector3 Transform::up() const { return rotation() * Vector3(0, 1, 0); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.0f)); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1.0f));
}

Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    SetRotation(Math::LookRotation(target - position(), up));
}

// ---- Component ----

Component::~Component() = default;

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }
World* Component::world() const { return _gameObject ? _gameObject->world() : nullptr; }

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // __cxa_demangle allocates its result with malloc, so it is released with free, after name has
    // copied the text. Freeing null, as after a failed call, does nothing.
    std::free(demangled);
    auto colon = name.rfind("::");
    // Keeps what follows the last "::", so engine::MeshFilter becomes MeshFilter.
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _gameObject && !_destroyRequested && _gameObject->activeInHierarchy();
}

// ---- Behaviour ----

void Behaviour::SetEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    // Before attachment only the flag changes; AttachComponent makes the refresh later.
    if (_gameObject) _gameObject->world()->RefreshComponent(this);
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) { return world()->StartRoutine(this, std::move(routine)); }

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
    if (handle.State()) world()->StopRoutine(handle.State());
}

void Behaviour::StopAllCoroutines() { world()->StopRoutinesOf(this); }

// ---- GameObject ----

GameObject::GameObject(World* world, std::string name) : _world(world), _name(std::move(name)) {}

GameObject::~GameObject() = default;

int GameObject::sceneHandle() const {
    const Transform* t = &_transform;
    while (t->_parent) t = t->_parent;
    return t->_gameObject->_scene;
}

// One inactive ancestor is enough to make the whole branch below it inactive, whatever the
// objects' own flags say.
bool GameObject::activeInHierarchy() const {
    if (!IsAlive()) return false;
    for (const Transform* t = &_transform; t; t = t->_parent)
        if (!t->_gameObject->_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    _activeSelf = value;
    _world->RefreshSubtree(this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner must be set before the World is called, since world(), transform() and
    // isActiveAndEnabled() all go through it.
    raw->_gameObject = this;
    raw->_order = _world->ExecutionOrderOf(*raw);
    // The object owns the component from here. The raw pointer stays valid when the vector grows,
    // because only the unique_ptr moves.
    _components.push_back(std::move(component));
    _world->RefreshComponent(raw);
    return raw;
}

} // namespace engine
