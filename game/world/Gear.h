#pragma once
// A moving platform: a gear wheel carrying up to three blocks back and forth while
// it turns. Its centre releases five gems a hit, up to five hits, one second apart.
#include "engine/core/Math.h"
#include "game/world/StagePiece.h"

namespace ember {
class BoxCollider2D;
class Collider2D;
class GameObject;
class SpriteRenderer;
}  // namespace ember

namespace emberstep {

class Gear : public StagePiece {
public:
    static constexpr PoolKind kPoolKind = PoolKind::Gear;

    static constexpr int kGemsPerHit = 5;
    static constexpr int kHits = 5;
    static constexpr float kStepPeriod = 0.02f;   // seconds between steps
    static constexpr float kStepRate = 320;       // Count used per second of frame time
    static constexpr float kGroundHeight = 0.2f;  // units; the strip the hero's feet find on top

    bool isMapObject = false;
    ember::Collider2D* collder2d = nullptr;          // the hit area (tag "Gear")
    ember::BoxCollider2D* blockCollider = nullptr;   // solid area under the blocks
    ember::BoxCollider2D* groundCollider = nullptr;  // thin trigger on top of the blocks (tag "GearGround")
    ember::SpriteRenderer* Center = nullptr;
    ember::SpriteRenderer* rotatingGear = nullptr;
    ember::GameObject* Block[3] = {nullptr, nullptr, nullptr};
    ember::Vec2 Way;
    float movingTime = 1;
    float rotateDegree = 0;
    float Count = 0;
    float Interpolate = 0;
    float Move = 0;
    float GearDirection = 1;
    int blockAmount = 0;
    int gemCount = kHits;

    Gear();
    void Start() override;
    // way: the path of one leg; time: the leg time parameter; degree: the turn per leg / 2.
    void SetGear(ember::Vec2 way, float time, float degree, float blockamount);
    void TakeDamage();
    void BreakNow();
    void Moving();
    void ReActive();

protected:
    // The sword darkens it for its gems, and in flight breaks it.
    bool Struck(const Hit& hit) override;
    bool HandPlaced() const override { return isMapObject; }
};

}  // namespace emberstep
