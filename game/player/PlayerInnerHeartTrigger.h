#pragma once
// The hero's small core: it tells being crushed inside a solid piece and being
// caught by the rising dead end (paced while the touch lasts, and from below its
// reach), and hands both to his heart as hits; touching the goal clears the stage.
#include "engine/core/Component.h"

namespace emberstep {

class Player;

class PlayerInnerHeartTrigger : public ember::Component {
public:
    static constexpr int kCrushDamage = 1;
    static constexpr int kDeadEndDamage = 1;

    Player* player = nullptr;
    float deadEndDamageCooldown = 0.1f;  // seconds between dead-end hits while the contact lasts
    float lastDeadEndDamageTime = 0;     // game time of the last dead-end hit

    void OnTriggerEnter2D(ember::Collider2D& other) override;
    void OnTriggerStay2D(ember::Collider2D& other) override;
    void OnTriggerExit2D(ember::Collider2D& other) override;
    // A hero below the dead end's reach (fallen or thrown past its trigger) is
    // still inside it: he is caught as if the contact lasted.
    void FixedUpdate() override;
    void OnDisable() override;

    // One hit of the dead end, handed to his heart.
    void DeadEndHit();

private:
    bool InPlay() const;
    void RepeatedDeadEndHit();
    bool touchingDeadEnd_ = false;
    long lastHitFrame_ = -1;
};

}  // namespace emberstep
