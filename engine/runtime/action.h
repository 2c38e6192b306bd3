// Multicast callbacks: an ordered list of listeners called with the same arguments.
//
// Rules (those of a C# delegate): listeners run in subscription order; the list is fixed when Invoke starts,
// so listeners added or removed during a call take part from the next call on; a listener is identified by
// its target and method (or by an explicit key), and Remove drops the most recent registration of it, while
// RemoveAll drops every one. A listener whose target is an engine object that has been destroyed is skipped.
// An exception thrown by a listener ends the call and reaches the caller.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/runtime/ref.h"

namespace engine {

// The identity of a listener: its target object and its method (or any tag the subscriber chose).
struct ListenerKey {
    const void* target = nullptr;
    std::array<unsigned char, 16> method{};
    std::type_index methodType = typeid(void);

    bool operator==(const ListenerKey& other) const {
        return target == other.target && methodType == other.methodType && method == other.method;
    }

    template <class T, class M>
    static ListenerKey Of(const T* target, M memberFunction) {
        static_assert(sizeof(M) <= 16, "member function pointer too large");
        ListenerKey key;
        key.target = target;
        std::memcpy(key.method.data(), &memberFunction, sizeof(M));
        key.methodType = typeid(M);
        return key;
    }
    // A key for a callable that has no method: the target alone, with a tag.
    static ListenerKey Tagged(const void* target, int tag = 0) {
        ListenerKey key;
        key.target = target;
        std::memcpy(key.method.data(), &tag, sizeof(tag));
        key.methodType = typeid(int);
        return key;
    }
};

template <class... Args>
class Action {
public:
    using Fn = std::function<void(Args...)>;

    // Subscribes a member function of an object.
    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        AddKeyed(ListenerKey::Of(target, method), [target, method](Args... args) { (target->*method)(args...); },
                 LifeOf(target));
    }
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) {
        Remove(ListenerKey::Of(target, method));
    }
    template <class T>
    void RemoveAll(T* target, void (T::*method)(Args...)) {
        RemoveAll(ListenerKey::Of(target, method));
    }

    // Subscribes any callable under a key; life, when given, skips the listener once its owner is gone.
    void AddKeyed(const ListenerKey& key, Fn fn, std::weak_ptr<LifeToken> life = {}) {
        auto entry = std::make_shared<Entry>();
        entry->key = key;
        entry->fn = std::move(fn);
        entry->life = std::move(life);
        entry->hasLife = !entry->life.expired();
        _entries.push_back(std::move(entry));
    }
    // Subscribes a callable that nobody will remove by identity (it lives as long as the action).
    void AddAnonymous(Fn fn) { AddKeyed(ListenerKey::Tagged(nullptr, ++_anonymous), std::move(fn)); }

    // Removes the most recent registration of the key; nothing when it is not subscribed.
    void Remove(const ListenerKey& key) {
        for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
            if ((*it)->key == key) {
                _entries.erase(std::next(it).base());
                return;
            }
        }
    }
    // Removes every registration of the key.
    void RemoveAll(const ListenerKey& key) {
        std::erase_if(_entries, [&](const std::shared_ptr<Entry>& e) { return e->key == key; });
    }
    void Clear() { _entries.clear(); }

    void Invoke(Args... args) const {
        if (_entries.empty()) return;
        auto snapshot = _entries;
        for (auto& entry : snapshot) {
            if (entry->hasLife) {
                auto life = entry->life.lock();
                if (!life || !life->alive) continue;
            }
            entry->fn(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    bool Contains(const ListenerKey& key) const {
        for (auto& e : _entries)
            if (e->key == key) return true;
        return false;
    }

private:
    struct Entry {
        ListenerKey key;
        Fn fn;
        std::weak_ptr<LifeToken> life;
        bool hasLife = false;
    };
    std::vector<std::shared_ptr<Entry>> _entries;
    int _anonymous = 0;
};

} // namespace engine
