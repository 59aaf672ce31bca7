#pragma once
// A crate scattered over the rows: one sword hit or dagger cracks it for score and
// a gem, now and then a drop-table item instead.
#include "game/world/StagePiece.h"

namespace ember {
class SpriteRenderer;
struct Sprite;
}  // namespace ember

namespace emberstep {

class Box : public StagePiece {
public:
    static constexpr PoolKind kPoolKind = PoolKind::Box;

    static constexpr int kScore = 350;
    static constexpr int kItemChance = 5;  // percent of cracks that give a drop-table item

    bool isMapObject = false;
    ember::SpriteRenderer* Sprite = nullptr;
    const ember::Sprite* boxIcon = nullptr;
    bool Destroyed = false;

    void SetBox();
    void SetColor();
    void Crack();

protected:
    // The sword and daggers crack it.
    bool Struck(const Hit& hit) override;
    bool HandPlaced() const override { return isMapObject; }
};

}  // namespace emberstep
