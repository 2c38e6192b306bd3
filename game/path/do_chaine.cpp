/*
 * Prepares and plays a station's steps strictly in turn, awaiting each before touching the next.
 */
#include "game/path/do_chaine.h"

namespace Zentrik {

engine::Routine DoChaine::PlaySequence() {
    for (const auto& step : _sequences) {
        if (!step) continue;
        step->Init();
        co_await StartCoroutine(step->Do());
    }
    co_await engine::NextFrame();
}

} // namespace Zentrik
