/*
 * Runs a chosen step list through PlaySteps as a routine of this component.
 */
#include "game/meta/win_sequence.h"

namespace Ostrevan {

void BaseWinSequence::Start(const Steps& steps) { StartCoroutine(PlaySteps(*this, steps)); }

} // namespace Ostrevan
