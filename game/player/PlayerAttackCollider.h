#pragma once
// The sword's hit area: whatever it touches during a swing is resolved here by the
// other side's tag. Enemies and bosses take the hero's power as damage, breakable
// pieces break or crack, enemy shots are parried and boss attacks are parried
// with a spark. Nearly every hit gives the hero his jumps back.
#include "engine/core/Component.h"

namespace ember {
class Collider2D;
struct Sprite;
}  // namespace ember

namespace emberstep {

class Player;

class PlayerAttackCollider : public ember::Component {
public:
    Player* player = nullptr;
    const ember::Sprite* ParryIcon = nullptr;
    ember::Collider2D* attackCollider = nullptr;

    static constexpr float kParryInvincibility = 1.0f;

    void OnTriggerEnter2D(ember::Collider2D& other) override;
    bool WantsUpdate() const override { return false; }

    // The boss-attack parry, also reachable on its own for tests.
    void Parry(ember::Collider2D& bossAttack);
};

}  // namespace emberstep
