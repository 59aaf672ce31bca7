#pragma once
// The hurting part of a boss attack, switched on by the attack's animation: it
// hurts and pushes the hero the way the boss faces, and may send his daggers back.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/ObjectHandle.h"

namespace emberstep {

class BossAttackCollider : public ember::Component {
public:
    // Weak: the boss whose facing sets the push.
    ember::ObjectHandle boss;
    float pushX = 0;
    float pushY = 0;
    bool Halt = false;
    int32_t Damage = 1;
    bool ParryAttack = false;

    void OnTriggerEnter2D(ember::Collider2D& other) override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
