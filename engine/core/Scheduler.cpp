#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace ember {

double RoutineNow(const Time* t, WaitKind kind) {
    if (!t) return 0;
    return kind == WaitKind::Real ? t->unscaledTime : t->time;
}
long RoutineFrame(const Time* t) {
    return t ? t->frameCount : 0;
}

void Scheduler::Schedule(Component* c, int binding, double due, float period, bool repeating) {
    if (c->callsClosed_) return;
    const uint64_t seq = nextSeq_++;
    entries_.push_back({seq, c, binding, due, period, repeating, true});
    if (c->scheduledCalls_++ == 0) c->firstCallSeq_ = seq;
    c->lastCallSeq_ = seq;
}

template <class F>
void Scheduler::ForCallsOf(const Component* c, F&& f) const {
    // A pool return cancels one shot's calls among a stage's worth: look only where
    // that shot's calls can be, not along the whole list.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), c->firstCallSeq_,
                               [](const Entry& e, uint64_t seq) { return e.seq < seq; });
    const size_t from = size_t(it - entries_.begin());
    for (size_t i = from; i < entries_.size() && entries_[i].seq <= c->lastCallSeq_; ++i)
        if (entries_[i].component == c && !f(i)) return;
}

void Scheduler::Kill(Entry& e) {
    e.alive = false;
    --e.component->scheduledCalls_;
}

void Scheduler::Cancel(Component* c, int binding) {
    if (c->scheduledCalls_ == 0) return;
    ForCallsOf(c, [&](size_t i) {
        Entry& e = entries_[i];
        if (e.alive && (binding < 0 || e.binding == binding)) Kill(e);
        return c->scheduledCalls_ > 0;
    });
}

void Scheduler::CancelReleased(Component* c) {
    c->callsClosed_ = true;
    if (c->scheduledCalls_ == 0) return;
    if (depth_ == 0) return Cancel(c, -1);
    closedWithCalls_ = true;
}

void Scheduler::EndBatch() {
    if (--depth_ > 0 || !closedWithCalls_) return;
    closedWithCalls_ = false;
    for (auto& e : entries_)
        if (e.alive && e.component->callsClosed_) Kill(e);
}

bool Scheduler::IsScheduled(const Component* c, int binding) const {
    if (c->scheduledCalls_ == 0 || c->callsClosed_) return false;
    bool found = false;
    ForCallsOf(c, [&](size_t i) {
        const Entry& e = entries_[i];
        found = e.alive && (binding < 0 || e.binding == binding);
        return !found;
    });
    return found;
}

size_t Scheduler::pending() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; }));
}

void Scheduler::RunDue(double now) {
    running_ = true;
    // Calls scheduled during this pass are appended beyond `count` and wait for a later frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!entries_[i].alive || entries_[i].due > now) continue;
        Component* c = entries_[i].component;
        int binding = entries_[i].binding;
        if (entries_[i].repeating) {
            double next = entries_[i].due + (entries_[i].period > 0 ? entries_[i].period : 0);
            if (entries_[i].period > 0) {
                while (next <= now) next += entries_[i].period;
            } else {
                next = now + 1e-9;  // a zero period runs once per frame
            }
            entries_[i].due = next;
        } else {
            Kill(entries_[i]);
        }
        // The vector may grow inside the call; index again afterwards.
        c->RunBinding(binding);
    }
    running_ = false;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.alive; }),
                   entries_.end());
}

void Scheduler::Clear() {
    // A call may empty the scene while the pass that runs it still walks the list:
    // the old calls are only marked, so the pass skips them and nothing is freed under it.
    for (auto& e : entries_)
        if (e.alive) Kill(e);
    if (!running_) entries_.clear();
}

RoutineRunner::~RoutineRunner() {
    Clear();
}

RoutineHandle RoutineRunner::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    h.promise().time = time_;
    uint64_t id = nextId_++;
    entries_.push_back({id, owner, h, false, false});
    if (owner && owner->liveRoutines_++ == 0) owner->firstRoutineId_ = id;
    Resume(entries_.size() - 1);
    if (depth_ == 0) Compact();
    return {id};
}

void RoutineRunner::Resume(size_t index) {
    entries_[index].executing = true;
    Routine::Handle h = entries_[index].handle;
    uint64_t id = entries_[index].id;
    ++depth_;
    h.resume();
    --depth_;
    // The body may have started routines (appended, so the entry keeps its index
    // unless a nested Compact ran, which `executing` prevents).
    Entry* e = index < entries_.size() && entries_[index].id == id ? &entries_[index] : nullptr;
    for (size_t k = 0; !e && k < entries_.size(); ++k)
        if (entries_[k].id == id) e = &entries_[k];
    if (e) {
        e->executing = false;
        if (h.done()) Kill(*e);
    }
}

void RoutineRunner::Kill(Entry& e) {
    if (e.killed) return;
    e.killed = true;
    ++killed_;
    if (e.owner) --e.owner->liveRoutines_;
}

void RoutineRunner::Stop(RoutineHandle hnd) {
    for (auto& e : entries_)
        if (e.id == hnd.id) Kill(e);
    if (depth_ == 0) Compact();
}

void RoutineRunner::StopAll(const Component* owner) {
    if (owner && owner->liveRoutines_ == 0) return;
    // An owner torn down among many looks only from its first live routine on, so
    // stopping every owner of a crowded scene does not walk the list once per owner.
    auto from = entries_.begin();
    if (owner)
        from = std::lower_bound(entries_.begin(), entries_.end(), owner->firstRoutineId_,
                                [](const Entry& e, uint64_t id) { return e.id < id; });
    for (auto it = from; it != entries_.end(); ++it) {
        if (it->owner == owner) Kill(*it);
        if (owner && owner->liveRoutines_ == 0) break;
    }
    if (depth_ == 0) Compact();
}

bool RoutineRunner::IsRunning(RoutineHandle hnd) const {
    for (auto& e : entries_)
        if (e.id == hnd.id) return !e.killed;
    return false;
}

void RoutineRunner::ResumeDue() {
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].killed || entries_[i].executing) continue;
        auto& p = entries_[i].handle.promise();
        bool due = false;
        switch (p.wait) {
            case WaitKind::Frame:
                due = time_->frameCount > p.frame;
                break;
            case WaitKind::Scaled:
                due = time_->frameCount > p.frame && time_->time >= p.due;
                break;
            case WaitKind::Real:
                due = time_->frameCount > p.frame && time_->unscaledTime >= p.due;
                break;
            case WaitKind::None:
                due = true;
                break;
        }
        if (due) Resume(i);
    }
    if (depth_ == 0) Compact();
}

void RoutineRunner::Compact() {
    // Most frames stop nothing: the list is only swept when something died.
    if (killed_ == 0) return;
    // Destroying a frame can run destructors of its locals; collect first.
    auto& dead = dead_;
    dead.clear();
    size_t stillRunning = 0;  // dead but still on the stack: swept next time
    auto it = std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        if (e.killed && !e.executing) {
            dead.push_back(e.handle);
            return true;
        }
        if (e.killed) ++stillRunning;
        return false;
    });
    entries_.erase(it, entries_.end());
    killed_ = stillRunning;
    for (auto h : dead) h.destroy();
}

void RoutineRunner::Clear() {
    for (auto& e : entries_) Kill(e);
    if (depth_ == 0) Compact();
}

size_t RoutineRunner::running() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.killed; }));
}

}  // namespace ember
