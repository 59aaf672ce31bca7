#pragma once
// The hero's hurt box, and the one place where harm reaches him: every attack on
// the hero is a hit on this sensor, which turns it into his damage.
#include "engine/core/Component.h"
#include "game/world/Hittable.h"

namespace emberstep {

class Player;

class PlayerHeartTrigger : public Hittable {
public:
    Player* player = nullptr;

    // A spike under his foot costs a heart; the other attackers join with the enemies.
    bool OnHit(const Hit& hit) override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
