#pragma once
// The engine's one general random source: uniform integers and float ranges from a seedable
// generator, the same sequence for the same seed on every machine. Unseeded, it starts from a seed
// taken from the system at the first use after boot or reset.
#include <cstdint>

namespace virel::engine {

class Random {
public:
    static void InitState(uint32_t seed);
    // min <= result < maxExclusive; min when the range is empty.
    static int Range(int min, int maxExclusive);
    // min <= result <= max (the bounds swapped when given the wrong way round).
    static float Range(float min, float max);
    // 0 <= result <= 1.
    static float Value();
};

}  // namespace virel::engine
