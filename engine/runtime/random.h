// The random generator every game system draws from, seeded once per run (--seed) so a run can be replayed.
//
// Main thread only. Tests reseed it in their set-up. Never keep a private generator in game code: a replay
// with the same seed must draw the same numbers in the same order.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void InitState(std::uint64_t seed);
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float value();
    static std::mt19937_64& Generator();
};

} // namespace engine
