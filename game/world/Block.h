#pragma once
// The pooled stage block: iron (indestructible) or glass (breaks at one hit and
// releases its gems). Scores only when it has been on screen since its set-up.
#include "engine/core/Component.h"
#include "game/flow/Pooled.h"
#include "game/world/Hittable.h"

namespace ember {
class Rigidbody2D;
class SpriteRenderer;
struct Sprite;
}  // namespace ember

namespace emberstep {

class Block : public ember::Component, public Pooled, public Hittable {
public:
    static constexpr PoolKind kPoolKind = PoolKind::Block;

    // Score per gem a glass block holds, paid when a block that was seen breaks.
    static constexpr int kScorePerGem = 40;
    // Gems scatter within this many block widths around the block.
    static constexpr float kGemSpread = 1.5f;

    const ember::Sprite* Iron = nullptr;
    const ember::Sprite* Glass = nullptr;
    ember::SpriteRenderer* spriteRenderer = nullptr;
    ember::Rigidbody2D* rigidbody = nullptr;
    float gemDrop = 0;
    bool isDestructible = false;
    bool Visible = false;
    bool Showed = false;

    // amount 0 makes an iron block; any other value a glass block holding that many gems.
    void SetBlock(float amount);
    void TakeDamage();
    void BreakNow();

    // The sword breaks glass (in flight iron too); the dead end clears any block.
    bool OnHit(const Hit& hit) override;
    void OnTriggerEnter2D(ember::Collider2D& other) override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    // Puts the block back at the tail of GameManager::BlockPool.
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
