#pragma once
// Seeded random source with the game's draw rules. Our own generator (not
// std::mt19937 with std distributions) so a seed gives the same stage on every
// standard library.
#include <cstdint>

namespace ember {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64();
    // Uniform integer on a .. b-1; returns a when b <= a.
    int Range(int a, int b);
    // Uniform float on [a, b].
    float Range(float a, float b);
    // A chance of p percent happens when p is greater than a roll of 0..99.
    bool Chance(float percent) { return percent > float(Range(0, 100)); }
    float Value() { return Range(0.0f, 1.0f); }
    uint64_t draws() const { return draws_; }

private:
    uint64_t s_[2] = {};
    uint64_t draws_ = 0;
};

// One generator per purpose, so a purely cosmetic draw never shifts a stage.
struct Randoms {
    Random generation{1};
    Random gameplay{2};
    Random cosmetic{3};
    void Seed(uint64_t seed) {
        generation.Seed(seed * 3 + 1);
        gameplay.Seed(seed * 3 + 2);
        cosmetic.Seed(seed * 3 + 3);
    }
};

}  // namespace ember
