/*
 * Hands out small blocks from per-thread size classes. Allocate takes the most recently freed
 * block of the class, else cuts the next one from the current chunk; Free pushes the block onto
 * the calling thread's list. Both must be given the same size, as no block records its own.
 */
#include "engine/core/BlockArena.h"

namespace ember {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUseHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUseHeap = true;
#else
constexpr bool kUseHeap = false;
#endif
#else
constexpr bool kUseHeap = false;
#endif

constexpr std::size_t kClasses = BlockArena::kLargest / BlockArena::kGrain;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* cursor = nullptr;  // the untouched rest of the newest chunk
    char* end = nullptr;
};

thread_local SizeClass t_classes[kClasses];

}  // namespace

void* BlockArena::Allocate(std::size_t size) {
    if (kUseHeap || size > kLargest) return ::operator new(size);
    // Rounds up to a class: 1 to 16 bytes give 0, 17 gives 1, 1024 gives 63; zero shares class 0.
    const std::size_t k = size == 0 ? 0 : (size - 1) / kGrain;
    SizeClass& c = t_classes[k];
    if (FreeBlock* b = c.free) {
        c.free = b->next;
        return b;
    }
    const std::size_t bytes = (k + 1) * kGrain;
    if (c.cursor == c.end) {
        char* chunk = static_cast<char*>(::operator new(kChunkBytes));
        c.cursor = chunk;
        // Whole blocks only, so the cursor lands exactly on the end: 48-byte blocks use 16368 of
        // 16384 bytes.
        c.end = chunk + kChunkBytes / bytes * bytes;
    }
    void* p = c.cursor;
    c.cursor += bytes;
    return p;
}

void BlockArena::Free(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (kUseHeap || size > kLargest) return ::operator delete(p);
    const std::size_t k = size == 0 ? 0 : (size - 1) / kGrain;
    SizeClass& c = t_classes[k];
    auto* b = static_cast<FreeBlock*>(p);
    b->next = c.free;
    c.free = b;
}

}  // namespace ember
