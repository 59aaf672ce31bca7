#pragma once
// Timed routines as C++20 coroutines. A component method returning `Routine`
// awaits `WaitSeconds` (scaled game time: stops while paused), `WaitRealSeconds`
// (real time: runs during a pause) or `NextFrame`. StartRoutine runs the body at
// once up to its first wait, then the scene resumes it in the frame's routine pass.
//
//   Routine Player::FlyTime() {
//       co_await WaitSeconds{0.1f};
//       ...
//   }
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace ember {

struct Time;

// Routine frames come from per-thread free lists by size, so a routine started
// again and again in play (a camera tickle per boss slash) allocates only the
// first time. Sanitizer builds go straight to the heap so that a frame used
// after it ended is still caught.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;

enum class WaitKind : uint8_t { None, Scaled, Real, Frame };

class Routine {
public:
    struct promise_type {
        const Time* time = nullptr;
        WaitKind wait = WaitKind::None;
        double due = 0;
        long frame = 0;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        static void* operator new(std::size_t size) { return AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { FreeRoutineFrame(frame, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }
    bool valid() const { return bool(h_); }

private:
    Handle h_{};
};

// Identifies a started routine; stopping with a handle whose routine has ended is harmless.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

double RoutineNow(const Time* t, WaitKind kind);
long RoutineFrame(const Time* t);

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = WaitKind::Scaled;
        p.due = RoutineNow(p.time, WaitKind::Scaled) + seconds;
        p.frame = RoutineFrame(p.time);
    }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = WaitKind::Real;
        p.due = RoutineNow(p.time, WaitKind::Real) + seconds;
        p.frame = RoutineFrame(p.time);
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = WaitKind::Frame;
        p.frame = RoutineFrame(p.time);
    }
    void await_resume() const noexcept {}
};

}  // namespace ember
