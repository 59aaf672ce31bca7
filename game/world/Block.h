#pragma once
// The pooled stage block: iron (indestructible) or glass (breaks at one hit and
// releases its gems). Scores only when it has been on screen since its set-up.
#include "game/world/StagePiece.h"

namespace ember {
class Rigidbody2D;
class SpriteRenderer;
struct Sprite;
}  // namespace ember

namespace emberstep {

class Block : public StagePiece {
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

    // amount 0 makes an iron block; any other value a glass block holding that many gems.
    void SetBlock(float amount);
    void TakeDamage();
    void BreakNow();

    // The flight glow knocks a seen block loose and clears an unseen one.
    void OnTriggerEnter2D(ember::Collider2D& other) override;

protected:
    // The sword breaks glass, and in flight iron too.
    bool Struck(const Hit& hit) override;
};

}  // namespace emberstep
