#pragma once

#include <cstdint>

namespace hr {

// One seeded generator for the whole game, so a run can be replayed from its seed.
class Random {
public:
    // Restarts the sequence; the same seed gives the same run.
    static void Seed(std::uint64_t seed);
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // Uniform float in [min, max].
    static float Range(float min, float max);
    // Uniform float in [0, 1].
    static float Value();
};

}  // namespace hr
