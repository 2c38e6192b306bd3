// EventManager: the string-keyed event bus through which components that hold no reference to each other signal.
//
// A component subscribes a listener under an event name when it is enabled and unsubscribes when it is disabled;
// any code emits a name with one optional payload (EventData), and every listener of the name runs at once, in
// subscription order, inside the emitting call. The listener set of one emit is fixed when it starts (added or
// removed listeners take part from the next emit on); a listener whose owning engine object is destroyed is
// skipped; a listener that throws ends the emit and the exception reaches the emitter. Listeners may emit (nested).
// The bus is a component on an object of the loading scene; the first one registers and survives scene changes,
// a later one destroys its own object at once. Subscribing or emitting without a live bus throws
// MissingEventManagerExeption; unsubscribing then does nothing. Main thread only.
// Never subscribe a lambda that captures a non-engine object without a key you later stop listening with.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "engine/runtime/singleton.h"
#include "engine/runtime/action.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"

namespace MyUtilites {

// Raised when the bus is used before its object exists (or after it was destroyed).
class MissingEventManagerExeption : public std::runtime_error {
public:
    MissingEventManagerExeption()
        : std::runtime_error("EventManager should be added to the LoadingScene before to start using it") {}
};

// The one optional payload of an emit: none, an int, a float, a bool or the emitting engine object.
// Only these exact types convert: a double or a long is a compile error, so "CASH_ADD" cannot carry a double.
class EventData {
public:
    // No payload.
    EventData() = default;
    EventData(std::nullptr_t) {}
    EventData(int value) : _value(value) {}
    EventData(float value) : _value(value) {}
    EventData(bool value) : _value(value) {}
    // The emitting object (a Level, EnemyPuppet, Hostage...), held weakly; null when it is destroyed later.
    EventData(engine::Object* object) : _value(engine::Ref<engine::Object>(object)) {}
    template <class T>
        requires(!std::is_convertible_v<T, engine::Object*> && !std::is_same_v<std::remove_cvref_t<T>, EventData>)
    EventData(T) = delete;

    // True when the emit carried nothing (or an object that is gone).
    bool IsNone() const;
    bool IsInt() const { return std::holds_alternative<int>(_value); }
    bool IsFloat() const { return std::holds_alternative<float>(_value); }
    bool IsBool() const { return std::holds_alternative<bool>(_value); }

    // The payload as its type; throws std::logic_error when the emit carried something else.
    int AsInt() const;
    float AsFloat() const;
    bool AsBool() const;
    // The payload object as T, or null when it is none, gone or of another type.
    template <class T>
    T* AsObject() const {
        if (auto* ref = std::get_if<engine::Ref<engine::Object>>(&_value)) return dynamic_cast<T*>(ref->Get());
        return nullptr;
    }

private:
    std::variant<std::monostate, int, float, bool, engine::Ref<engine::Object>> _value;
};

// The listener list of one event name.
using ObjectEvent = engine::Action<const EventData&>;
// A listener: one payload argument.
using EventListener = std::function<void(const EventData&)>;
// The debug tap's view of one emit.
using EmitObserver = std::function<void(const std::string& eventName, const EventData& data)>;

class EventManager : public engine::Behaviour {
public:
    // The live bus; throws MissingEventManagerExeption when none exists.
    static EventManager& Instance();

    // Subscribes a member taking the payload; identity is (target, method), liveness that of the target.
    template <class T>
    static void StartListening(const std::string& eventName, T* target, void (T::*method)(const EventData&)) {
        StartListening(eventName, engine::ListenerKey::Of(target, method),
                       [target, method](const EventData& data) { (target->*method)(data); }, engine::LifeOf(target));
    }
    // Subscribes a member that ignores the payload.
    template <class T>
    static void StartListening(const std::string& eventName, T* target, void (T::*method)()) {
        StartListening(eventName, engine::ListenerKey::Of(target, method),
                       [target, method](const EventData&) { (target->*method)(); }, engine::LifeOf(target));
    }
    // Subscribes any callable under a key; life, when given, skips the listener once its owner is gone.
    static void StartListening(const std::string& eventName, const engine::ListenerKey& key, EventListener listener,
                               std::weak_ptr<engine::LifeToken> life = {});

    // Removes every registration of the member; nothing without a bus or a list for the name.
    template <class T>
    static void StopListening(const std::string& eventName, T* target, void (T::*method)(const EventData&)) {
        StopListening(eventName, engine::ListenerKey::Of(target, method));
    }
    template <class T>
    static void StopListening(const std::string& eventName, T* target, void (T::*method)()) {
        StopListening(eventName, engine::ListenerKey::Of(target, method));
    }
    // Removes every registration of the key.
    static void StopListening(const std::string& eventName, const engine::ListenerKey& key);

    // Calls every listener of the name with the payload before returning; throws without a bus.
    static void EmitEvent(const std::string& eventName, const EventData& data = {});
    // Whether a bus is live: a component that goes with its scene may outlive the bus's object.
    static bool Exists() { return Live() != nullptr; }

    // Installs the debug tap called first in every emit of a live bus (the headless runner logs through it);
    // an empty function removes it. It must not throw. It is process-wide: tests remove what they install.
    static void SetEmitObserver(EmitObserver observer);

    void Awake() override;

private:
    friend struct CoreReflection;

    // The live bus or null.
    static EventManager* Live();

    static engine::SingletonSlot<EventManager> _instance;
    std::unordered_map<std::string, ObjectEvent> _events;
};

} // namespace MyUtilites
