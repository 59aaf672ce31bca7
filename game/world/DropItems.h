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
inline constexpr int kItemTypes = 5;
// The kind's name, as the dump writes it.
const char* ItemTypeName(ItemType type);

class DropItems : public StagePiece {
public:
    static constexpr PoolKind kPoolKind = PoolKind::Item;

    static constexpr float kAppearDelay = 0.5f;  // seconds from spawn to a floating item's bubble
    static constexpr float kStepPeriod = 0.01f;  // seconds between homing and floating steps
    static constexpr float kRiseTime = 10.0f;    // seconds a floating item rises before it bobs
    static constexpr float kRiseSpeed = 2.0f;    // units per second
    static constexpr int kGemValue = 1;
    static constexpr int kSuperGemValue = 10;
    static constexpr int kBossMegaGemValue = 100;
    static constexpr int kMegaGemStep = 50;  // a mega gem's worth grows by this every 15 levels
    static constexpr int kMegaGemLevelsPerStep = 15;
    static constexpr float kEndlessMegaGemScore = 2750;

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
    // Touched by the hero's body: the kind's effect on him, its burst, and away.
    void PickUp();
    void OnTriggerEnter2D(ember::Collider2D& other) override;
    void OnTriggerStay2D(ember::Collider2D& other) override;

    // Gems a mega gem is worth: 100 in a boss arena, else 50 more every 15 levels.
    static int MegaGemValue(bool inBossArena, int level);

protected:
    bool HandPlaced() const override { return MapObject; }

private:
    const ember::Sprite* IconOf(ItemType type) const;
    ember::GameObject* Hero();
};

}  // namespace emberstep
