// LevelType: the kind of a level, carried by the hub's start and win callbacks and by panel opening data.
//
// Stored and compared as its integer value; Normal is the enumeration's default (what opening data yields when
// it holds no level type). Never renumber: the values are those of the level lists and the analytics.
#pragma once

namespace Ostrevan {

enum class LevelType : int {
    Normal = 0,  // an ordinary level of the lists
    Bonus = 1,   // a bonus level
    Boss = 2,    // a boss level, every sixth in random mode
};

} // namespace Ostrevan
