#pragma once
// The line across a boss arena that wakes its boss: crossing it once switches the
// boss on and starts its opening, and moves the hero's respawn into the arena.
#include "engine/core/Component.h"
#include "engine/core/ObjectHandle.h"

namespace emberstep {

class BossTrigger : public ember::Component {
public:
    static constexpr float kLift = 3.5f;  // how far Up lifts the hero

    // Weak: the arena and everything in it may be gone before the trigger is reached.
    ember::ObjectHandle Boss;
    ember::ObjectHandle RespawnPoint;
    bool Up = false;

    void OnTriggerEnter2D(ember::Collider2D& other) override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
