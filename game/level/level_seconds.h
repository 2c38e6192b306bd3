// LevelSeconds: where the level analytics read how long the current level has lasted ("time" of "level_finish").
//
// The level flow owns the slot; the level timer (TimerLevelDebug, game/debug, which sits above the level flow)
// sets itself as the source when it starts. Until a source is set the level lasted 0 s. Main thread only.
#pragma once

namespace Ostrevan {

class LevelSeconds {
public:
    // Whole seconds of the current or last level, as the source tells them.
    using Source = int (*)();

    // The source's seconds; 0 without a source.
    static int Current();
    // Sets the source; null clears it.
    static void SetSource(Source source);

    LevelSeconds() = delete;
};

} // namespace Ostrevan
