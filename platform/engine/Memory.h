#pragma once
// Memory figures of the process, from the C allocator's own statistics. There is no managed heap
// in this runtime, so its figure is 0.
#include <cstdint>

namespace virel::engine {

struct MemoryStatistics {
    uint64_t totalAllocated = 0;       // bytes in use
    uint64_t totalReserved = 0;        // bytes the allocator holds from the system
    uint64_t totalUnusedReserved = 0;  // held but free
    uint64_t managedHeapInUse = 0;
};

class Memory {
public:
    static MemoryStatistics Read();
};

}  // namespace virel::engine
