/*
 * Expands a seed into two state words, then derives each number from them, so results depend only
 * on the seed and the order of draws.
 */
#include "engine/core/Random.h"

namespace ember {
namespace {
uint64_t SplitMix(uint64_t& x) {
    // Advances the caller's x, so Seed's second call yields a different word.
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    s_[0] = SplitMix(x);
    s_[1] = SplitMix(x);
    draws_ = 0;
}

// xorshift128+
uint64_t Random::NextU64() {
    uint64_t s1 = s_[0];
    const uint64_t s0 = s_[1];
    s_[0] = s0;
    s1 ^= s1 << 23;
    s_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    ++draws_;
    return s_[1] + s0;
}

int Random::Range(int a, int b) {
    // Returns without drawing, so the sequence does not move.
    if (b <= a) return a;
    // Widened first, as b - a can overflow int.
    uint64_t span = uint64_t(int64_t(b) - int64_t(a));
    return int(int64_t(a) + int64_t(NextU64() % span));
}

float Random::Range(float a, float b) {
    // 24 bits give every float step in [0, 1] including both ends.
    double u = double(NextU64() >> 40) / double((1u << 24) - 1);
    return float(double(a) + (double(b) - double(a)) * u);
}

}  // namespace ember
