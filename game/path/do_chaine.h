// DoChaine: the scripted step list of one station, played when the player arrives there and before any fight.
//
// IChane is one step: Init prepares it, Do is a routine the list waits for. PlaySequence runs the entries in list
// order (empty entries are skipped), each Do as a routine on this component, and always ends one frame after the
// last step, so even an empty list delays the fight by a frame. The steps are plain records owned by the list;
// their effects (time scale, speed coefficients, camera clamp) outlive it. Stopping this component's routines
// stops a playing list. Lives on its station. Main thread only; never change _sequences while a list plays.
#pragma once

#include <memory>
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/routine.h"

namespace Zentrik {

class IChane {
public:
    virtual ~IChane() = default;
    // Prepares the step, just before Do.
    virtual void Init() = 0;
    // The step itself; the list waits until it ends.
    virtual engine::Routine Do() = 0;
};

class DoChaine : public engine::Behaviour {
public:
    // Plays the list; start it on this component (StartCoroutine(PlaySequence())) and wait for its handle.
    engine::Routine PlaySequence();

    const std::vector<std::unique_ptr<IChane>>& Sequences() const { return _sequences; }
    // Replaces the list (levels built in code); not while it plays.
    void SetSequences(std::vector<std::unique_ptr<IChane>> sequences) { _sequences = std::move(sequences); }

private:
    friend struct PathReflection;

    std::vector<std::unique_ptr<IChane>> _sequences;
};

} // namespace Zentrik
