#include "platform/engine/Random.h"

#include <algorithm>
#include <optional>
#include <random>

#include "platform/engine/StaticReset.h"

namespace virel::engine {
namespace {

// The standard engine's output is fixed by the standard; the mappings below are our own, so the
// values do not depend on the library's distributions.
std::optional<std::mt19937>& Generator() {
    static std::optional<std::mt19937> generator;
    return generator;
}

[[maybe_unused]] const bool kResetRegistered = StaticReset::Register([] { Generator().reset(); });

std::mt19937& Source() {
    auto& generator = Generator();
    if (!generator) generator.emplace(std::random_device{}());
    return *generator;
}

}  // namespace

void Random::InitState(uint32_t seed) { Generator().emplace(seed); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t draw;
    do {
        draw = Source()();
    } while (draw >= limit);
    return static_cast<int>(min + static_cast<int64_t>(draw % span));
}

float Random::Value() { return static_cast<float>(Source()() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    return std::min(max, min + (max - min) * Value());
}

}  // namespace virel::engine
