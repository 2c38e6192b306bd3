#include "game/core/event_manager.h"

#include <utility>

#include "engine/runtime/world.h"

namespace MyUtilites {
namespace {

EmitObserver& Observer() {
    static EmitObserver observer;
    return observer;
}

} // namespace

engine::SingletonSlot<EventManager> EventManager::_instance;

bool EventData::IsNone() const {
    if (std::holds_alternative<std::monostate>(_value)) return true;
    if (auto* ref = std::get_if<engine::Ref<engine::Object>>(&_value)) return !*ref;
    return false;
}

int EventData::AsInt() const {
    if (auto* v = std::get_if<int>(&_value)) return *v;
    throw std::logic_error("event payload is not an int");
}

float EventData::AsFloat() const {
    if (auto* v = std::get_if<float>(&_value)) return *v;
    throw std::logic_error("event payload is not a float");
}

bool EventData::AsBool() const {
    if (auto* v = std::get_if<bool>(&_value)) return *v;
    throw std::logic_error("event payload is not a bool");
}

EventManager* EventManager::Live() { return _instance.Get(); }

EventManager& EventManager::Instance() {
    EventManager* bus = Live();
    if (!bus) throw MissingEventManagerExeption();
    return *bus;
}

void EventManager::Awake() {
    // The first bus keeps every subscription; a copy brought in by reloading the loading scene goes at once,
    // before any of its neighbours could subscribe to it.
    if (!_instance.Claim(this, engine::Duplicate::DestroyNow)) return;
    world()->DontDestroyOnLoad(gameObject());
    _events.clear();
}

void EventManager::StartListening(const std::string& eventName, const engine::ListenerKey& key,
                                  EventListener listener, std::weak_ptr<engine::LifeToken> life) {
    EventManager& bus = Instance();
    bus._events[eventName].AddKeyed(key, std::move(listener), std::move(life));
}

void EventManager::StopListening(const std::string& eventName, const engine::ListenerKey& key) {
    EventManager* bus = Live();
    if (!bus) return;
    auto it = bus->_events.find(eventName);
    if (it == bus->_events.end()) return;
    it->second.RemoveAll(key);
}

void EventManager::EmitEvent(const std::string& eventName, const EventData& data) {
    EventManager& bus = Instance();
    if (Observer()) Observer()(eventName, data);
    auto it = bus._events.find(eventName);
    if (it == bus._events.end()) return;
    // Map nodes never move, and the list copies its listeners before calling them, so listeners may subscribe,
    // unsubscribe or emit while this runs.
    it->second.Invoke(data);
}

void EventManager::SetEmitObserver(EmitObserver observer) { Observer() = std::move(observer); }

} // namespace MyUtilites
