/*
 * Cracks a crate for score and loot. Struck sends sword and dagger hits to Crack, which marks the
 * box destroyed, pays out if it is in view and deactivates it. SetBox clears the flags left by a
 * previous use, so it has to run before the box serves again.
 */
#include "game/world/Box.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/world/DropItems.h"
#include "game/world/WorldCalls.h"

namespace emberstep {

void Box::SetBox() {
    Destroyed = false;
    Showed = false;
}

void Box::SetColor() {
    GameManager* gm = GameManager::instance;
    if (gm && Sprite) Sprite->color = gm->ItemColor.max;
}

void Box::Crack() {
    Destroyed = true;
    GameManager* gm = GameManager::instance;
    // A box cracked off screen just vanishes.
    if (Visible && gm) {
        if (Showed) gm->RunScore += float(kScore);
        const ember::Vec3 pos = transform()->position();
        int n = random().gameplay.Range(0, 100);
        // A roll of 4 still brings the drop-table item; 5 and above give the burst, the sound and
        // one gem.
        if (n < kItemChance) {
            world::DropObjectItem(pos);
        } else {
            world::Effect(pos, 7.5f, 0.75f, world::Solid(gm->PlayerColor.max), 2, boxIcon, false, 1, false);
            gm->PlayBreakSound(0.1f);
            if (DropItems* item = gm->SpawnItem(pos.xy())) item->SetItem(ItemType::Gem);
        }
    }
    gameObject()->SetActive(false);
}

bool Box::Struck(const Hit& hit) {
    switch (hit.by) {
        case HitBy::Sword:
            Crack();
            return true;
        case HitBy::Dagger:
            // A dagger meeting an already cracked box still reports a hit but pays nothing more.
            if (!Destroyed) Crack();
            return true;
        default:
            return false;
    }
}

}  // namespace emberstep
