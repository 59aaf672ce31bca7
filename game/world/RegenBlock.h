#pragma once
// A hand-placed black block of an arena or fixed stage piece: indestructible, or
// breakable once, or breakable and regrowing 2.5 s after each break. Not pooled.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/world/Hittable.h"

namespace ember {
class Collider2D;
class SpriteRenderer;
struct Sprite;
}  // namespace ember

namespace emberstep {

class RegenBlock : public Hittable {
public:
    static constexpr float kRegrowDelay = 1.5f;  // seconds before the blinking starts
    static constexpr float kBlinkTime = 0.1f;    // seconds per blink half
    static constexpr int kBlinks = 4;            // extra Regen/Glass pairs after the first

    const ember::Sprite* Iron = nullptr;
    const ember::Sprite* Glass = nullptr;
    const ember::Sprite* Regen = nullptr;
    ember::SpriteRenderer* spriteRenderer = nullptr;
    bool isRegen = false;
    bool isDestructible = false;
    ember::Collider2D* solidCollider = nullptr;
    int i = 0;

    void OnEnable() override;  // tints a breakable block by its kind
    void TakeDamage();
    // The sword breaks it while it is breakable.
    bool OnHit(const Hit& hit) override;
    ember::Routine Regenerate();
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
