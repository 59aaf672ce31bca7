#pragma once
// A crate scattered over the rows: one sword hit or dagger cracks it for score and
// a gem, now and then a drop-table item instead.
#include "engine/core/Component.h"
#include "game/flow/Pooled.h"
#include "game/world/Hittable.h"

namespace ember {
class SpriteRenderer;
struct Sprite;
}  // namespace ember

namespace emberstep {

class Box : public ember::Component, public Pooled, public Hittable {
public:
    static constexpr PoolKind kPoolKind = PoolKind::Box;

    static constexpr int kScore = 350;
    static constexpr int kItemChance = 5;  // percent of cracks that give a drop-table item

    bool isMapObject = false;
    ember::SpriteRenderer* Sprite = nullptr;
    const ember::Sprite* boxIcon = nullptr;
    bool Destroyed = false;
    bool Showed = false;
    bool Visible = false;

    void SetBox();
    void SetColor();
    void Crack();

    // The sword and daggers crack it; the dead end clears it.
    bool OnHit(const Hit& hit) override;
    void OnTriggerEnter2D(ember::Collider2D& other) override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    // Back to GameManager::BoxPool unless hand-placed.
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

protected:
    bool HandPlaced() const override { return isMapObject; }
};

}  // namespace emberstep
