#pragma once
// First-in first-out pool of inactive components of one kind. A ring buffer that
// only grows, so taking and returning objects in a steady frame never allocates.
#include <cstddef>
#include <vector>

namespace emberstep {

template <class T>
class ObjectPool {
public:
    explicit ObjectPool(std::size_t capacity = 0) { slots_.resize(capacity < 4 ? 4 : capacity); }

    // Puts an object at the tail; the buffer doubles when it is full.
    void Enqueue(T* item) {
        if (count_ == slots_.size()) Grow();
        slots_[(head_ + count_) % slots_.size()] = item;
        ++count_;
    }
    // Takes the object at the head; null when the pool is empty.
    T* Dequeue() {
        if (count_ == 0) return nullptr;
        T* item = slots_[head_];
        slots_[head_] = nullptr;
        head_ = (head_ + 1) % slots_.size();
        --count_;
        return item;
    }
    T* Peek() const { return count_ ? slots_[head_] : nullptr; }
    // The i-th waiting object counted from the head.
    T* At(std::size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
    int Count() const { return int(count_); }
    bool Empty() const { return count_ == 0; }
    bool Contains(const T* item) const {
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

    template <class F>
    void ForEach(F&& f) const {
        for (std::size_t i = 0; i < count_; ++i) f(At(i));
    }

private:
    void Grow() {
        std::vector<T*> bigger(slots_.size() * 2, nullptr);
        for (std::size_t i = 0; i < count_; ++i) bigger[i] = At(i);
        slots_.swap(bigger);
        head_ = 0;
    }

    std::vector<T*> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace emberstep
