// Step sequences: configured lists of steps played one after another, and one-shot event actions.
//
// A step (ISequence) is a plain configured object: its Init runs just before its Do, and Do is a routine that
// the player starts on itself (the runner) and waits for; the next step begins only when it ends. A step whose
// routine fails (an exception, or a wait on a routine that failed) ends the whole run: the later steps are not
// played, and the player logs the step's index and kind. A run is a routine of the player: deactivating or
// destroying the player's object stops it with the step that was running; disabling only the component does not.
// LoadingSequence plays its list once when it starts, after setting the target frame rate to 300.
// BaseSequence plays its list from the first step every time it is enabled, without stopping a run still going.
// The step kinds are in sequence_steps.h, the skeletal-animation event components in skeletal_events.h.
// Configure a player's list before its object is activated. Main thread only.
// Never put a step after a single-mode scene load unless the player's object survives scene changes.
#pragma once

#include <memory>
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/routine.h"

namespace Ostrevan {

class ISequence {
public:
    virtual ~ISequence() = default;
    // Prepares the step; runs just before Do. Does nothing unless the step kind says otherwise.
    virtual void Init() {}
    // The step's routine; the player starts it on runner and waits for its end.
    virtual engine::Routine Do(engine::Behaviour& runner) = 0;
    // The step kind's name, for log lines ("WaitForSecondFloat").
    virtual const char* Kind() const = 0;
};

class IEventAction {
public:
    virtual ~IEventAction() = default;
    // Runs the action at once.
    virtual void Do() = 0;
};

// Plays steps in order on runner, as SequencePlayer plays its list: start it with runner.StartCoroutine. The list
// must stay in place (not replaced or changed) while the run goes on.
engine::Routine PlaySteps(engine::Behaviour& runner, const std::vector<std::unique_ptr<ISequence>>& steps);

// A component that plays a configured step list as one routine.
class SequencePlayer : public engine::Behaviour {
public:
    // Replaces the step list.
    void SetSequences(std::vector<std::unique_ptr<ISequence>> sequences) { _sequences = std::move(sequences); }
    // Appends one step.
    void AddSequence(std::unique_ptr<ISequence> sequence) { _sequences.push_back(std::move(sequence)); }
    // The step list, in playing order.
    const std::vector<std::unique_ptr<ISequence>>& Sequences() const { return _sequences; }

protected:
    // Starts one run of the list on this component.
    engine::RoutineHandle PlayList();

private:
    friend struct CoreReflection;

    std::vector<std::unique_ptr<ISequence>> _sequences;
};

class LoadingSequence : public SequencePlayer {
public:
    // The frame rate the start-up asks for.
    static constexpr int kTargetFrameRate = 300;

    void Start() override;
};

class BaseSequence : public SequencePlayer {
public:
    void OnEnable() override;
};

} // namespace Ostrevan
