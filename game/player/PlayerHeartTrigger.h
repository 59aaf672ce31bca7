#pragma once
// The hero's hurt box, and the one place where harm reaches him: every attack on
// the hero is a hit on this sensor, which turns it into his damage.
#include "engine/core/Component.h"
#include "game/world/Hittable.h"

namespace emberstep {

class Player;

class PlayerHeartTrigger : public Hittable {
public:
    static constexpr int kFoeDamage = 1;

    Player* player = nullptr;

    // A spike under his foot or a foe on his heart costs a heart.
    bool OnHit(const Hit& hit) override;
    // Enemies, their melee reach and their bullets arrive here as foe hits.
    void OnTriggerEnter2D(ember::Collider2D& other) override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
