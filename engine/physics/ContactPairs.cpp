/*
 * Keeps the pairs densely in a vector, in the order added, and finds them through a separate
 * open-addressed table of vector indices keyed by both ids in either order. Adding appends a pair
 * and indexes it; removal happens in bulk. An add can move the vector's storage and so break held
 * references, while a Compact that drops pairs also shifts indices.
 */
#include "engine/physics/ContactPairs.h"

#include <utility>

namespace ember {

ContactPairs::ContactPairs() {
    pairs_.reserve(1024);
    Rehash(4096);
}

void ContactPairs::Rehash(size_t slotCount) {
    slots_.assign(slotCount, -1);
    // The mask works as a modulo only for powers of two: 4096 gives 0xFFF, and growth doubles it.
    mask_ = slotCount - 1;
    for (size_t i = 0; i < pairs_.size(); ++i) Insert(Key(pairs_[i].idA, pairs_[i].idB), int32_t(i));
}

void ContactPairs::Insert(uint64_t key, int32_t index) {
    size_t s = Hash(key) & mask_;
    while (slots_[s] >= 0) s = (s + 1) & mask_;
    slots_[s] = index;
    (void)key;
}

ContactPair* ContactPairs::Find(uint32_t idA, uint32_t idB) {
    const uint64_t key = Key(idA, idB);
    for (size_t s = Hash(key) & mask_;; s = (s + 1) & mask_) {
        int32_t i = slots_[s];
        // An empty slot ends the probe; the half-full limit guarantees one exists.
        if (i < 0) return nullptr;
        ContactPair& p = pairs_[size_t(i)];
        if (Key(p.idA, p.idB) == key) return &p;
    }
}

ContactPair& ContactPairs::FindOrAdd(Collider2D* a, uint32_t idA, Collider2D* b, uint32_t idB, bool& added) {
    if (ContactPair* p = Find(idA, idB)) {
        added = false;
        return *p;
    }
    added = true;
    // Keep the table at most half full so probes stay short.
    if ((pairs_.size() + 1) * 2 > slots_.size()) {
        pairs_.reserve(pairs_.capacity() * 2);
        // With 4096 slots this first runs when pair 2049 is added.
        Rehash(slots_.size() * 2);
    }
    // The collider created first is side a, so who is told first does not depend on
    // Box2D's internal fixture order.
    if (idB < idA) {
        std::swap(a, b);
        std::swap(idA, idB);
    }
    ContactPair p;
    p.a = a;
    p.b = b;
    p.idA = idA;
    p.idB = idB;
    pairs_.push_back(p);
    Insert(Key(idA, idB), int32_t(pairs_.size() - 1));
    return pairs_.back();
}

void ContactPairs::Compact() {
    size_t out = 0;
    bool changed = false;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        const ContactPair& p = pairs_[i];
        // An untouching pair stays while a side is owed its Exit or a resync is unsettled.
        bool finished = !p.touching && !p.resync && !p.inA && !p.inB;
        if (p.removed || finished || !p.a || !p.b) {
            changed = true;
            continue;
        }
        if (out != i) pairs_[out] = p;
        ++out;
    }
    if (!changed) return;
    pairs_.resize(out);
    // Emptying single slots would cut probe chains running through them.
    Rehash(slots_.size());
}

void ContactPairs::Clear() {
    pairs_.clear();
    Rehash(slots_.size());
}

}  // namespace ember
