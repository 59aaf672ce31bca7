#pragma once
// Counts every heap allocation of the benchmark process, so a steady frame or step
// can be checked for none. Include from exactly one file per benchmark program:
// it replaces the global operator new and delete.
#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> gAllocations{0};

namespace counting_allocator {
// Out of line so the compiler does not pair a replaced new with free() and warn.
[[gnu::noinline]] inline void* Acquire(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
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
