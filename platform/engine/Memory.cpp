/*
 * Fills the figures from mallinfo2, adding separately mapped blocks to both the used and the
 * reserved bytes.
 */
#include "platform/engine/Memory.h"

#include <malloc.h>

namespace virel::engine {

MemoryStatistics Memory::Read() {
    struct mallinfo2 info = mallinfo2();
    MemoryStatistics out;
    out.totalAllocated = info.uordblks + info.hblkhd;
    out.totalReserved = info.arena + info.hblkhd;
    out.totalUnusedReserved = info.fordblks;
    return out;
}

}  // namespace virel::engine
