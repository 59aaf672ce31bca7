#pragma once
// The collectible left by blocks, boxes, gears, enemies and drop tables: gems fly
// to the hero by themselves; hearts, special charges and mega gems appear in a
// bubble, float up and must be touched.
#include "game/world/StagePiece.h"

namespace ember {
class CircleCollider2D;
class GameObject;
class SpriteRenderer;
struct Sprite;
}  // namespace ember

namespace emberstep {

enum class ItemType { Heart = 0, Special = 1, Gem = 2, SuperGem = 3, MegaGem = 4 };

class DropItems : public StagePiece {
public:
    static constexpr PoolKind kPoolKind = PoolKind::Item;

    static constexpr float kAppearDelay = 0.5f;  // seconds from spawn to a floating item's bubble
    static constexpr float kStepPeriod = 0.01f;  // seconds between homing and floating steps
    static constexpr float kRiseTime = 10.0f;    // seconds a floating item rises before it bobs
    static constexpr float kRiseSpeed = 2.0f;    // units per second

    bool MapObject = false;
    ItemType itemType = ItemType::Gem;
    ember::CircleCollider2D* collider = nullptr;
    ember::SpriteRenderer* itemSprite = nullptr;
    ember::SpriteRenderer* BubbleSprite = nullptr;
    const ember::Sprite* healthIcon = nullptr;
    const ember::Sprite* specialIcon = nullptr;
    const ember::Sprite* gemIcon = nullptr;
    const ember::Sprite* supergemIcon = nullptr;
    const ember::Sprite* megaGemIcon = nullptr;
    float Move = 0;
    ember::GameObject* Player = nullptr;

    DropItems();
    void Start() override;
    void SetItem(ItemType itemtype);
    void SetColor();
    void ItemAppear();
    void Floating();
    void GoToPlayer();

protected:
    bool HandPlaced() const override { return MapObject; }

private:
    const ember::Sprite* IconOf(ItemType type) const;
    ember::GameObject* Hero();
};

}  // namespace emberstep
