#pragma once
// Calls by name and routines of every component of a scene.
//
// The rule for calls that fall due within a frame (every Part's stepped motion
// relies on it):
//  - a call runs once, in the first frame whose scaled game time has reached its
//    due time, in the frame's scheduled pass (after Update, before LateUpdate);
//  - a call scheduled from inside a running call is due `delay` after the current
//    game time and never runs in the pass that scheduled it;
//  - a repeating call is next due one period after its previous due time and runs
//    at most once per frame: periods missed inside one frame are dropped;
//  - calls due in the same frame run in the order they were scheduled;
//  - with time scale 0 game time stands still, so nothing falls due.
// With frames of 8.26 ms, a chain of 0.01 s steps therefore runs in about every
// other frame, each step moving by that frame's time.
//
// Scheduled calls survive a deactivation of their component (a pool return must
// cancel its own calls); routines do not.
#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"

namespace ember {

class Component;
struct Time;

class Scheduler {
public:
    // Room for a crowded stage's calls, so steady play never grows the list.
    Scheduler() { entries_.reserve(2048); }
    void Schedule(Component* c, int binding, double due, float period, bool repeating);
    void Cancel(Component* c, int binding);  // binding < 0: every call of c
    // Every call of a component that is being freed goes, now or at the end of the
    // batch (until then its calls count as cancelled), and it takes no new ones: a
    // hook of the same teardown cannot leave a call to freed memory behind. Tearing
    // down many components inside a batch walks the list once, not once each.
    void CancelReleased(Component* c);
    void BeginBatch() { ++depth_; }
    void EndBatch();
    bool IsScheduled(const Component* c, int binding) const;
    void RunDue(double now);
    void Clear();
    size_t pending() const;

private:
    struct Entry {
        uint64_t seq;  // grows with each call scheduled, so the list stays sorted by it
        Component* component;
        int binding;
        double due;
        float period;
        bool repeating;
        bool alive;
    };
    static void Kill(Entry& e);
    // Walks the entries that may be c's (from its oldest live call to its newest)
    // until f returns false.
    template <class F>
    void ForCallsOf(const Component* c, F&& f) const;
    std::vector<Entry> entries_;
    uint64_t nextSeq_ = 1;
    int depth_ = 0;
    bool closedWithCalls_ = false;  // a component closed in this batch still has calls
    bool running_ = false;
};

class RoutineRunner {
public:
    explicit RoutineRunner(const Time* time) : time_(time) {
        entries_.reserve(1024);
        dead_.reserve(256);
    }
    ~RoutineRunner();
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle h);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle h) const;
    void ResumeDue();
    void Clear();
    size_t running() const;
    // Between these, stopped routines are only marked; their frames go together at
    // the end, so tearing down many owners does not sweep the list once per owner.
    void BeginBatch() { ++depth_; }
    void EndBatch() {
        if (--depth_ == 0) Compact();
    }

private:
    struct Entry {
        uint64_t id;
        Component* owner;
        Routine::Handle handle;
        bool killed;
        bool executing;
    };
    void Resume(size_t index);
    void Kill(Entry& e);
    void Compact();
    const Time* time_;
    // In id order (new ones are appended, compaction keeps the order).
    std::vector<Entry> entries_;
    std::vector<Routine::Handle> dead_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
    size_t killed_ = 0;  // entries marked dead and not yet swept
};

}  // namespace ember
