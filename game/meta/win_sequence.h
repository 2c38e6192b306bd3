// BaseWinSequence: the six configured step lists of a win panel and the operations that play them.
//
// Each To* operation starts its list as a routine of this component and returns at once; a list plays its steps
// in order as SequencePlayer does (Init, then Do awaited). Starting a list never stops one already running, so
// lists (even the same list twice) run side by side; ToStopRoutines stops them all, and so does deactivating this
// component's object. A step that fails ends its own list only. The routines belong to this component, never to
// the caller: a button that has just hidden itself can still start a list here.
// Configure the lists before the panel is first shown, and do not change them while one plays. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/runtime/game_object.h"
#include "game/core/sequences.h"

namespace Ostrevan {

class BaseWinSequence : public engine::Behaviour {
public:
    using Steps = std::vector<std::unique_ptr<ISequence>>;

    // The usual list of a win panel.
    void ToInitUsual() { Start(_sequences); }
    // The ordinary win panel after its gift part.
    void ToInitGift() { Start(_sequencesGift); }
    // Played when the gift panel is laid out.
    void ToDisableWinPanel() { Start(_sequencesDisable); }
    // The boss panel presents its rewarded-hammers button.
    void ToInitBossReward() { Start(_sequencesReward); }
    // The boss panel presents its build button.
    void ToInitBossBuild() { Start(_sequencesBuild); }
    // The boss panel after the rewarded hammers were counted up.
    void ToCompleteRewardBoss() { Start(_sequencesRewardComplete); }
    // Stops every list running on this component; none resumes.
    void ToStopRoutines() { StopAllCoroutines(); }

    // For content checks and tests: the lists by their configured names.
    Steps& Usual() { return _sequences; }
    Steps& Gift() { return _sequencesGift; }
    Steps& Disable() { return _sequencesDisable; }
    Steps& Reward() { return _sequencesReward; }
    Steps& Build() { return _sequencesBuild; }
    Steps& RewardComplete() { return _sequencesRewardComplete; }

private:
    friend struct MetaReflection;

    void Start(const Steps& steps);

    Steps _sequences;
    Steps _sequencesGift;
    Steps _sequencesDisable;
    Steps _sequencesReward;
    Steps _sequencesBuild;
    Steps _sequencesRewardComplete;
};

} // namespace Ostrevan
