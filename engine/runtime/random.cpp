/*
 * Draws all numbers from one shared 64-bit Mersenne Twister, which starts from a fixed seed until
 * InitState replaces it.
 */
#include "engine/runtime/random.h"

namespace engine {
namespace {
std::mt19937_64& State() {
    static std::mt19937_64 generator(0x5eed);
    return generator;
}
} // namespace

void Random::InitState(std::uint64_t seed) { State().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the -1: Range(0, 3) draws 0, 1 or 2. An empty
    // range returned above without advancing the generator.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(State());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(State());
}

float Random::value() { return Range(0.0f, 1.0f); }

std::mt19937_64& Random::Generator() { return State(); }

} // namespace engine
