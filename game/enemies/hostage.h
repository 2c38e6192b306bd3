// Hostage: a person a station protects. The station activates its hostages when the player arrives and frees
// them when its enemies are down; a killed hostage is announced with "KILL_HOSTAGE" (payload the Hostage) and
// ends the attempt.
//
// This is the seam the stations, the path driver and the enemies' strikes call: Activated and Free do nothing here,
// and the hostage kind overrides them with its animation, colliders and escape. Kill, an enemy's strike, announces
// the death once. A hostage dies with its level. Main thread only;
// hold a hostage as Ref, never as a raw pointer across frames.
#pragma once

#include "engine/runtime/game_object.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"

namespace Zentrik {

class Hostage : public engine::Behaviour {
public:
    // The player reached the hostage's station.
    virtual void Activated() {}
    // The station's enemies are down.
    virtual void Free() {}
    // An enemy reached the hostage: it dies, and "KILL_HOSTAGE" is emitted the first time only.
    virtual void Kill() {
        if (_isDead) return;
        _isDead = true;
        MyUtilites::EventManager::EmitEvent(MyUtilites::EventNames::KILL_HOSTAGE, this);
    }
    bool IsDead() const { return _isDead; }

protected:
    bool _isDead = false;
};

} // namespace Zentrik
