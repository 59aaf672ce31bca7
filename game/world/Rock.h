#pragma once
// A heavy falling rock: lands on the blocks with a thud, takes several sword hits
// and pays a large score and a drop-table item.
#include "game/world/StagePiece.h"

namespace ember {
class Animator;
class Rigidbody2D;
class SpriteRenderer;
struct Sprite;
}  // namespace ember

namespace emberstep {

class Rock : public StagePiece {
public:
    static constexpr PoolKind kPoolKind = PoolKind::Rock;

    static constexpr int kDurability = 3;
    static constexpr int kScore = 2500;
    static constexpr float kLandingSpeed = 0.1f;  // units per second below which a landing is silent
    // The flinch of a hit it survives (content/anim/rock.json).
    static constexpr const char* kHit = "Hit";

    bool isMapObject = false;
    ember::Rigidbody2D* rigidbody = nullptr;
    ember::SpriteRenderer* Sprite = nullptr;
    ember::Animator* animator = nullptr;
    const ember::Sprite* rockIcon = nullptr;
    bool Destroyed = false;
    int Durability = kDurability;

    void Awake() override;
    void SetRock();
    void SetColor();
    void TakeDamage(int damage);
    void Crack();

    void OnCollisionEnter2D(const ember::Collision2D& collision) override;

protected:
    // The sword wears it down, a dagger breaks it at once.
    bool Struck(const Hit& hit) override;
    bool HandPlaced() const override { return isMapObject; }
};

}  // namespace emberstep
