#pragma once
// Memory for what a scene makes by the thousand, scene objects and their components:
// blocks of a few sizes carved from large chunks and kept for reuse, so a teardown
// hands each one back in a few instructions instead of a trip through the heap, and
// the objects of one kind lie side by side. The chunks are never returned: the next
// scene (or the next pool refill) takes the same blocks again.
//
// Free lists are per thread; a block may be freed on another thread than the one
// that took it. Sanitizer builds go straight to the heap so every use after free is
// still caught.
#include <cstddef>
#include <new>

namespace ember {

class BlockArena {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size) noexcept;

    // Blocks come in multiples of kGrain bytes (which is also their alignment); larger
    // requests go to the heap.
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kLargest = 1024;
    static constexpr std::size_t kChunkBytes = 16 * 1024;
};

// The arena as a standard allocator, for the small lists every object keeps.
template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(BlockArena::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockArena::Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>&) const {
        return true;
    }
};

}  // namespace ember

// Class-scope allocation through the arena for a class and everything derived from
// it. Over-aligned types keep the heap's aligned forms.
#define EMBER_BLOCK_ARENA_ALLOCATION                                                 \
    static void* operator new(std::size_t n) {                                       \
        return ::ember::BlockArena::Allocate(n);                                     \
    }                                                                                \
    static void operator delete(void* p, std::size_t n) noexcept {                   \
        ::ember::BlockArena::Free(p, n);                                             \
    }                                                                                \
    static void* operator new(std::size_t n, std::align_val_t a) {                   \
        return ::operator new(n, a);                                                 \
    }                                                                                \
    static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { \
        ::operator delete(p, a);                                                     \
    }
