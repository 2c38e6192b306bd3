// IHeathBar: a boss's health as its bar reads it; HeathBarView: what a boss asks of the bar it shows. A boss finds
// its bar (configured, or any in the scene, shown or not), gives itself to it once with Init and reports every hit
// with UpdateHealthCounter. Main thread only.
#pragma once

#include "engine/runtime/game_object.h"

namespace Zentrik {

class IHeathBar {
public:
    virtual ~IHeathBar() = default;
    // Hit points at the start of the fight.
    virtual float MaxHitPoint() const = 0;
    virtual void SetMaxHitPoint(float value) = 0;
    // Hit points now.
    virtual float GetHitPoint() const = 0;
};

class HeathBarView : public engine::Behaviour {
public:
    // The bar now shows boss; its fill is the boss's hit points over its maximum.
    virtual void Init(IHeathBar& boss) = 0;
    // The boss has health hit points left.
    virtual void UpdateHealthCounter(float health) = 0;
};

} // namespace Zentrik
