/*
 * Serves object memory from per-size-class free lists, falling back to cutting the next piece off
 * a current block. Allocation and freeing both round the size up to a class, so they agree on the
 * list without a header in the piece. One mutex guards the lists, the block cursor and the
 * quarantine. Blocks are never given back, so freed pieces only circulate within their class.
 */
#include "platform/engine/ObjectMemory.h"

#include <array>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VIREL_OBJECT_MEMORY_CHECKED 1
#endif

namespace virel::engine::detail {
namespace {

constexpr std::size_t kGrain = alignof(std::max_align_t);
constexpr std::size_t kLargest = 4096;  // larger requests come from the general heap
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
#if defined(VIREL_OBJECT_MEMORY_CHECKED)
constexpr std::size_t kQuarantined = 1 << 14;
#endif

// The link is stored inside the freed piece itself, so the smallest piece must hold a pointer.
struct FreePiece {
    FreePiece* next;
};

struct Pool {
    std::mutex mutex;
    std::array<FreePiece*, kLargest / kGrain + 1> freed{};  // by size class
    char* next = nullptr;  // the rest of the current block
    char* end = nullptr;
#if defined(VIREL_OBJECT_MEMORY_CHECKED)
    std::deque<std::pair<void*, std::size_t>> quarantine;  // freed, poisoned, not yet reusable
#endif
};

// Never destroyed: objects may be freed during static destruction.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

// Rounds up to whole grains: with a 16-byte grain, 40 bytes give class 3, a 48-byte piece, and
// 4096 give 256, the last list.
std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

void Poison([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t bytes) {
#if defined(VIREL_OBJECT_MEMORY_CHECKED)
    ASAN_POISON_MEMORY_REGION(memory, bytes);
#endif
}

void Unpoison([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t bytes) {
#if defined(VIREL_OBJECT_MEMORY_CHECKED)
    ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
#endif
}

// The link needs the piece's first bytes writable; afterwards the whole piece is poisoned again
// until it is handed out. The caller holds the pool's mutex.
void KeepForReuse(Pool& pool, void* memory, std::size_t cls) {
    Unpoison(memory, sizeof(FreePiece));
    auto* piece = static_cast<FreePiece*>(memory);
    piece->next = pool.freed[cls];
    pool.freed[cls] = piece;
    Poison(memory, cls * kGrain);
}

}  // namespace

void* AllocateObjectMemory(std::size_t size) {
    if (size > kLargest) return ::operator new(size);
    const std::size_t cls = ClassOf(size == 0 ? 1 : size);
    const std::size_t bytes = cls * kGrain;
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    void* out = nullptr;
    if (FreePiece* piece = pool.freed[cls]) {
        Unpoison(piece, sizeof(FreePiece));
        pool.freed[cls] = piece->next;
        out = piece;
    } else {
        // Before the first block both pointers are null, so the difference is 0 and a block is
        // fetched.
        if (static_cast<std::size_t>(pool.end - pool.next) < bytes) {
            // The rest of a block is left unused: requests are small against a block.
            void* block = std::malloc(kBlockBytes);
            if (!block) throw std::bad_alloc();
            pool.next = static_cast<char*>(block);
            pool.end = pool.next + kBlockBytes;
            Poison(block, kBlockBytes);
        }
        out = pool.next;
        pool.next += bytes;
    }
    Unpoison(out, bytes);
    return out;
}

void FreeObjectMemory(void* memory, std::size_t size) noexcept {
    if (!memory) return;
    if (size > kLargest) {
        ::operator delete(memory);
        return;
    }
    const std::size_t cls = ClassOf(size == 0 ? 1 : size);
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
#if defined(VIREL_OBJECT_MEMORY_CHECKED)
    Poison(memory, cls * kGrain);
    pool.quarantine.emplace_back(memory, cls);
    // The 16385th waiting piece pushes out the oldest, which only then becomes reusable.
    if (pool.quarantine.size() <= kQuarantined) return;
    const auto [oldest, oldestClass] = pool.quarantine.front();
    pool.quarantine.pop_front();
    KeepForReuse(pool, oldest, oldestClass);
#else
    KeepForReuse(pool, memory, cls);
#endif
}

}  // namespace virel::engine::detail
