#pragma once
// Counts every heap allocation of the benchmark process, so a steady frame or step
// can be checked for none. Include from exactly one file per benchmark program:
// it replaces the global operator new and delete.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> gAllocations{0};

namespace counting_allocator {
inline std::atomic<bool> tracing{false};
inline thread_local bool inTrace = false;

// While on, every allocation writes its call stack to stderr (module+offset lines
// for addr2line), without allocating itself.
inline void TraceAllocations(bool on) {
    if (on) {
        void* warm[2];
        backtrace(warm, 2);  // loads the unwinder now, not inside a traced allocation
    }
    tracing.store(on, std::memory_order_relaxed);
}

// Out of line so the compiler does not pair a replaced new with free() and warn.
[[gnu::noinline]] inline void* Acquire(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (tracing.load(std::memory_order_relaxed) && !inTrace) {
        inTrace = true;
        void* frames[24];
        const int depth = backtrace(frames, 24);
        static const char kMark[] = "-- allocation\n";
        [[maybe_unused]] const ssize_t w = write(2, kMark, sizeof kMark - 1);
        backtrace_symbols_fd(frames, depth, 2);
        inTrace = false;
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] inline void Release(void* p) noexcept {
    std::free(p);
}
}  // namespace counting_allocator

void* operator new(std::size_t n) {
    return counting_allocator::Acquire(n);
}
void* operator new[](std::size_t n) {
    return counting_allocator::Acquire(n);
}
void operator delete(void* p) noexcept {
    counting_allocator::Release(p);
}
void operator delete[](void* p) noexcept {
    counting_allocator::Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    counting_allocator::Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    counting_allocator::Release(p);
}
