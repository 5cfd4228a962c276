#pragma once
// Memory for scene objects, their components and their liveness tokens, handed out in the order
// they are made from large blocks of their own. A scene is built top-down, so an object, its
// components and its children lie in memory much as the frame's passes walk them; an idle frame,
// which walks the UI after the thread slept and its caches went cold, then reads far fewer scattered
// lines than from the general heap, where each object lands wherever a freed hole fits it.
//
// A freed piece is kept for the next request of its size class. Requests above the largest class,
// and over-aligned ones, go to the general heap. Thread-safe. Under the address sanitizer freed
// pieces are poisoned and wait in a long queue before they are handed out again, so a use after
// free of an object is still caught.
#include <cstddef>
#include <new>

namespace virel::engine::detail {

void* AllocateObjectMemory(std::size_t size);
// size is the one it was allocated with.
void FreeObjectMemory(void* memory, std::size_t size) noexcept;

// An allocator over the same memory, for the liveness tokens' shared state.
template <class T>
struct ObjectMemoryAllocator {
    using value_type = T;
    ObjectMemoryAllocator() = default;
    template <class U>
    ObjectMemoryAllocator(const ObjectMemoryAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateObjectMemory(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeObjectMemory(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ObjectMemoryAllocator<U>&) const { return true; }
};

}  // namespace virel::engine::detail
