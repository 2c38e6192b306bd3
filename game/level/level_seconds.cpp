/*
 * Keeps one function pointer in a function-local static and asks it for the level's seconds on
 * demand.
 */
#include "game/level/level_seconds.h"

namespace Ostrevan {
namespace {

LevelSeconds::Source& TheSource() {
    static LevelSeconds::Source source = nullptr;
    return source;
}

} // namespace

int LevelSeconds::Current() { return TheSource() ? TheSource()() : 0; }

void LevelSeconds::SetSource(Source source) { TheSource() = source; }

} // namespace Ostrevan
