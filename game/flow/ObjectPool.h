#pragma once
// First-in first-out pools of inactive components. PoolQueue is the storage, one
// per pooled kind: a ring buffer that only grows, so taking and returning objects
// in a steady frame never allocates. ObjectPool<T> is the typed view of one queue.
#include <cstddef>
#include <vector>

namespace emberstep {

class Hittable;
using Pooled = Hittable;

class PoolQueue {
public:
    PoolQueue() { slots_.resize(4); }

    // Puts an object at the tail; the buffer doubles when it is full.
    void Enqueue(Pooled* item) {
        if (count_ == slots_.size()) Grow();
        slots_[(head_ + count_) % slots_.size()] = item;
        ++count_;
    }
    // Takes the object at the head; null when the queue is empty.
    Pooled* Dequeue() {
        if (count_ == 0) return nullptr;
        Pooled* item = slots_[head_];
        slots_[head_] = nullptr;
        head_ = (head_ + 1) % slots_.size();
        --count_;
        ++taken_;
        return item;
    }
    Pooled* Peek() const { return count_ ? slots_[head_] : nullptr; }
    // The i-th waiting object counted from the head.
    Pooled* At(std::size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
    int Count() const { return int(count_); }
    bool Empty() const { return count_ == 0; }
    // Objects handed out of this queue since it was made, start-up fill included.
    long Taken() const { return taken_; }
    bool Contains(const Pooled* item) const {
        for (std::size_t i = 0; i < count_; ++i)
            if (At(i) == item) return true;
        return false;
    }
    void Clear() {
        for (auto& s : slots_) s = nullptr;
        head_ = count_ = 0;
    }
    void Reserve(std::size_t capacity) {
        while (slots_.size() < capacity) Grow();
    }

private:
    void Grow() {
        std::vector<Pooled*> bigger(slots_.size() * 2, nullptr);
        for (std::size_t i = 0; i < count_; ++i) bigger[i] = At(i);
        slots_.swap(bigger);
        head_ = 0;
    }

    std::vector<Pooled*> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    long taken_ = 0;
};

// The queue of one kind, seen as objects of that kind.
template <class T>
class ObjectPool {
public:
    explicit ObjectPool(PoolQueue& queue) : queue_(queue) {}

    void Enqueue(T* item) { queue_.Enqueue(item); }
    T* Dequeue() { return static_cast<T*>(queue_.Dequeue()); }
    T* Peek() const { return static_cast<T*>(queue_.Peek()); }
    T* At(std::size_t i) const { return static_cast<T*>(queue_.At(i)); }
    int Count() const { return queue_.Count(); }
    bool Empty() const { return queue_.Empty(); }
    long Taken() const { return queue_.Taken(); }
    bool Contains(const T* item) const { return queue_.Contains(item); }
    void Clear() { queue_.Clear(); }
    void Reserve(std::size_t capacity) { queue_.Reserve(capacity); }

    template <class F>
    void ForEach(F&& f) const {
        for (int i = 0; i < Count(); ++i) f(At(std::size_t(i)));
    }

private:
    PoolQueue& queue_;
};

}  // namespace emberstep
