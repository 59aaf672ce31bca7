#pragma once
// The hero's hurt box, and the one place where harm reaches him: every attack on
// the hero is a hit on this sensor, which turns it into his damage. His inner core
// (PlayerInnerHeartTrigger) sends its crushes and dead-end hits here too.
#include "engine/core/Component.h"
#include "game/world/Hittable.h"

namespace emberstep {

class Player;

class PlayerHeartTrigger : public Hittable {
public:
    static constexpr int kFoeDamage = 1;

    Player* player = nullptr;

    // A spike, a foe or a crush costs a heart; a crush and the dead end put him
    // back on safe ground first while he has a heart to spare, and the dead end
    // hurts through invincibility but not in flight.
    bool OnHit(const Hit& hit) override;
    // Enemies, their melee reach and their bullets arrive here as foe hits.
    void OnTriggerEnter2D(ember::Collider2D& other) override;
    bool WantsUpdate() const override { return false; }

private:
    void RespawnIfSpare();
    void DeadEnd(const Hit& hit);
};

}  // namespace emberstep
