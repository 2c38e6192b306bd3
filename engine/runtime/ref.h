// Objects with an identity, and weak handles to them.
//
// Every engine object (game objects and components) carries a unique instance id and a life token. A Ref<T>
// holds the pointer with the token: it tests false, and yields null, once the object is destroyed, so a
// reference kept across frames never dangles. Hold raw pointers only within one call.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class Transform;

// Shared by an object and every handle to it; outlives the object.
struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique per process, never reused.
    int GetInstanceID() const { return _instanceId; }
    // False once the object is destroyed (the destruction has been carried out, not only requested).
    bool IsAlive() const { return _token->alive; }
    const std::shared_ptr<LifeToken>& Token() const { return _token; }

protected:
    // Marks the object dead for every handle. Called by the runtime when the destruction is carried out.
    void MarkDead() { _token->alive = false; }
    friend class World;

private:
    int _instanceId;
    std::shared_ptr<LifeToken> _token;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (!object) return;
        const Object* base = nullptr;
        if constexpr (std::is_same_v<T, Transform>)
            base = static_cast<const Object*>(object->gameObject());  // a transform lives as long as its object
        else if constexpr (std::is_base_of_v<Object, T>)
            base = static_cast<const Object*>(object);
        else
            base = dynamic_cast<const Object*>(object);  // an interface implemented by an engine object
        if (base) {
            _ptr = object;
            _token = base->Token();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return (_token && _token->alive) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* _ptr = nullptr;
    std::shared_ptr<LifeToken> _token;
};

// A weak test of liveness for any object pointer that may be engine-owned.
template <class T>
std::weak_ptr<LifeToken> LifeOf(const T* object) {
    if constexpr (std::is_base_of_v<Object, T>) {
        if (object) return static_cast<const Object*>(object)->Token();
    }
    return {};
}

} // namespace engine
