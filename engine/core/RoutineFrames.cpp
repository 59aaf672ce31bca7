#include <array>
#include <cstddef>
#include <new>

#include "engine/core/Routine.h"

namespace ember {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
#else
constexpr bool kPoolFrames = true;
#endif

// Sizes are rounded up to this step; frames larger than the last class are not kept.
constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB

struct FreeFrame {
    FreeFrame* next;
};

// Each thread keeps its own lists, so a worker's routines never race the game's.
// The lists have no destructor: a frame ended during the program's exit still
// finds them; what they hold then goes with the process.
struct FrameLists {
    std::array<FreeFrame*, kClasses> heads;
};

thread_local FrameLists lists{};

std::size_t ClassOf(std::size_t size) {
    return (size + kStep - 1) / kStep - 1;
}

}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (!kPoolFrames || c >= kClasses) return ::operator new(size);
    if (FreeFrame* f = lists.heads[c]) {
        lists.heads[c] = f->next;
        return f;
    }
    return ::operator new((c + 1) * kStep);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t c = ClassOf(size);
    if (!kPoolFrames || c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = lists.heads[c];
    lists.heads[c] = f;
}

}  // namespace ember
