#pragma once
// The physics bridge's table of touching collider pairs: what Box2D reported and
// what was already told to each side. Engine side only.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

class b2Contact;

namespace ember {

class Collider2D;

struct ContactPair {
    Collider2D* a = nullptr;  // null once that collider was freed
    Collider2D* b = nullptr;
    uint32_t idA = 0, idB = 0;
    b2Contact* contact = nullptr;  // live Box2D contact while touching
    Vec2 enterVelocity{};          // velocity of b minus a when the contact began
    uint32_t seenStep = 0;         // overlap pass: last step that found the pair
    uint32_t resyncStep = 0;
    bool touching = false;
    bool trigger = false;
    bool manual = false;  // found by the overlap pass, not by Box2D
    bool resync = false;  // contact dropped outside a step: wait for the next step's verdict
    bool inA = false;     // a was told Enter and not yet Exit
    bool inB = false;
    bool removed = false;  // a collider was disabled: no more events but its Exit
};

class ContactPairs {
public:
    ContactPairs();
    ContactPair* Find(uint32_t idA, uint32_t idB);
    // Adds a pair (a, b) if none exists for these colliders; `added` tells which happened.
    ContactPair& FindOrAdd(Collider2D* a, uint32_t idA, Collider2D* b, uint32_t idB, bool& added);
    ContactPair& operator[](size_t i) { return pairs_[i]; }
    size_t size() const { return pairs_.size(); }
    std::vector<ContactPair>& pairs() { return pairs_; }
    const std::vector<ContactPair>& pairs() const { return pairs_; }
    // Drops removed and finished pairs and re-indexes the rest (keeps their order).
    void Compact();
    void Clear();

private:
    static uint64_t Key(uint32_t a, uint32_t b) {
        return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
    }
    // The high half of the product mixes every bit of both ids (the low half would
    // ignore the first id, and one collider's pairs would all collide).
    static size_t Hash(uint64_t k) { return size_t((k * 0x9E3779B97F4A7C15ull) >> 32); }
    void Insert(uint64_t key, int32_t index);
    void Rehash(size_t slotCount);

    std::vector<ContactPair> pairs_;
    std::vector<int32_t> slots_;  // open addressing; -1 is empty
    size_t mask_ = 0;
};

}  // namespace ember
