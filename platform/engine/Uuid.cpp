/*
 * Builds random identifiers from a 64-bit generator kept per thread, so concurrent callers share
 * no state and need no lock.
 */
#include "platform/engine/Uuid.h"

#include <cstdint>
#include <random>

namespace virel::engine {

std::string NewUuidHex() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char hex[] = "0123456789abcdef";
    std::string id;
    for (int half = 0; half < 2; ++half) {
        std::uint64_t bits = generator();
        for (int i = 0; i < 16; ++i, bits >>= 4) id += hex[bits & 0xF];
    }
    // Version nibble 4, variant bits 10.
    id[12] = '4';
    // Two random bits added to 8 give 8, 9, a or b.
    id[16] = hex[8 + (generator() & 3)];
    return id;
}

}  // namespace virel::engine
