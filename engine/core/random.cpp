/*
 * Draws every number from one shared 64-bit Mersenne Twister with a fixed default seed, so the
 * order of calls decides the results.
 */
#include "engine/core/random.h"

#include <random>

namespace hr {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine(20261223);
    return engine;
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    Engine().seed(seed);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    // Both bounds of this distribution are inclusive, so Range(0, 3) yields 0, 1 or 2.
    std::uniform_int_distribution<int> d(min, maxExclusive - 1);
    return d(Engine());
}

float Random::Range(float min, float max) {
    if (max <= min) {
        return min;
    }
    std::uniform_real_distribution<float> d(min, max);
    return d(Engine());
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

}  // namespace hr
