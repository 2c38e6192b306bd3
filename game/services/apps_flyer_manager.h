// AppsFlyerManager: starts the install-attribution service 2 s after the first scene starts, by making its
// attribution object (AppsFlyerObject, which starts the service when it wakes) as its own child at the origin.
// ConsentViewDidEvent, the tracking prompt's answer, starts it the same way when the answer is denied or
// authorised; nothing calls it on this platform. LogEvents: development builds print every change of the two
// currencies ("SoftCurrency added: <new> total: <soft>", "HardCurrency added: <new> total: <hard>"). Main thread.
#pragma once

#include "engine/runtime/game_object.h"
#include "engine/runtime/routine.h"

namespace engine {
class Registry;
}

namespace Ostrevan {

// The tracking prompt's answers.
enum class TrackingStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

class AppsFlyerManager : public engine::Behaviour {
public:
    // Seconds after the start before the service starts.
    static constexpr float kStartDelaySeconds = 2.0f;

    void Start() override;
    void ConsentViewDidEvent(TrackingStatus status);

private:
    engine::Routine StartAttribution();
};

// The attribution object: starts the service when it wakes.
class AppsFlyerObject : public engine::Behaviour {
public:
    void Awake() override;
};

class LogEvents : public engine::Behaviour {
public:
    void Start() override;
    void OnDestroy() override;

private:
    bool _listening = false;
};

void RegisterAttributionTypes(engine::Registry& registry);

} // namespace Ostrevan
