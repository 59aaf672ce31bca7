#pragma once
// The sensor under the hero's feet: landing on ground restores his jumps, landing
// on an enemy bounces him and stomps it, a spike grounds and hurts him, and the
// contacts it keeps drive the animation's "isGrounded".
#include "engine/core/Component.h"

namespace emberstep {

class Player;

class PlayerFootTrigger : public ember::Component {
public:
    Player* player = nullptr;

    // A stomp always deals this much, whatever the hero's attack power.
    static constexpr int kStompDamage = 3;
    static constexpr int kSpikeDamage = 1;

    void OnTriggerEnter2D(ember::Collider2D& other) override;
    void OnTriggerStay2D(ember::Collider2D& other) override;
    void OnTriggerExit2D(ember::Collider2D& other) override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
