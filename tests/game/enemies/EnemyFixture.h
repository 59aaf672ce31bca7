#pragma once
// The real game scene with the hero out and pinned, for enemies that only act
// while he is active, and a few counters of what they leave behind.
#include <vector>

#include "game/world/Bullet.h"
#include "tests/game/world/WorldFixture.h"

namespace emberstep::testing {

struct EnemyFixture : WorldFixture {
    void HeroAt(float x, float y) {
        hero()->SetActive(true);
        PinHero();
        PutHero(x, y);
    }
    std::vector<Bullet*> Shots() const { return Handed<Bullet>(); }
};

}  // namespace emberstep::testing
