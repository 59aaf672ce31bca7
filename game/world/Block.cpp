/*
 * Takes a pooled block from set-up to removal. SetBlock chooses glass or iron and stills the body;
 * later hits arrive through OnTriggerEnter2D or Struck, and TakeDamage and BreakNow turn them into
 * effects, sound and, for glass, gems and score. A broken block is deactivated last, once its
 * position and scale have been used.
 */
#include "game/world/Block.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/world/DropItems.h"
#include "game/world/Particles.h"

namespace emberstep {

void Block::SetBlock(float amount) {
    Showed = false;
    if (rigidbody) {
        rigidbody->SetVelocity({0, 0});
        // A block knocked loose was spinning; the next use starts still.
        rigidbody->SetAngularVelocity(0);
        // Undoes the switch to Dynamic made in OnTriggerEnter2D; a reused block would otherwise
        // start out loose.
        rigidbody->SetBodyType(ember::RigidbodyType2D::Kinematic);
    }
    isDestructible = amount != 0;
    gemDrop = amount;
    GameManager* gm = GameManager::instance;
    if (!spriteRenderer) return;
    if (!isDestructible) {
        spriteRenderer->sprite = Iron;
        if (gm) spriteRenderer->color = gm->White.min;
    } else {
        spriteRenderer->sprite = Glass;
        if (gm) spriteRenderer->color = gm->GlassColor.min;
    }
}

// Breaks glass and ignores iron. The score uses the gem count unrounded: 2.5 gems release three
// pickups but pay 2.5 * 40 = 100.
void Block::TakeDamage() {
    if (!isDestructible) return;
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    gm->PlayBreakSound(0.25f);

    const ember::Vec3 pos = transform()->position();
    // The scatter grows with the block: at scale 2 a gem lands up to 1.5 * 2 = 3 units away on
    // each axis.
    const float spread = kGemSpread * transform()->lossyScale().x;
    ember::Random& rng = random().gameplay;
    // A fractional gem count rounds up: 2.5 gems release three.
    for (int i = 0; gemDrop > float(i); ++i) {
        float r1 = rng.Range(-spread, spread);
        float r2 = rng.Range(-spread, spread);
        if (DropItems* item = gm->SpawnItem({pos.x + r1, pos.y + r2})) item->SetItem(ItemType::Gem);
    }
    if (Particles* fx = gm->SpawnEffect(pos)) {
        const ember::Color c = gm->GlassColor.min;
        fx->SetParticle(10, 0.75f, {c, c}, 3, Glass, true, 1.5f, false);
    }
    // Only blocks the player has seen pay: clearing unseen rows is no feat.
    if (Showed) gm->RunScore += gemDrop * float(kScorePerGem);
    gameObject()->SetActive(false);
}

// Breaks either kind. Iron bursts in its own sprite but gives no gems or score, and it disappears
// even when there is no manager.
void Block::BreakNow() {
    if (isDestructible) {
        TakeDamage();
        return;
    }
    if (GameManager* gm = GameManager::instance) {
        if (Particles* fx = gm->SpawnEffect(transform()->position()))
            fx->SetParticle(25, 1, gm->White, 3, Iron, true, 1.5f, false);
        gm->PlayBreakSound(0.25f);
    }
    gameObject()->SetActive(false);
}

void Block::OnTriggerEnter2D(ember::Collider2D& other) {
    const ember::GameObject* o = other.gameObject();
    if (o->CompareTag(tag::Light)) {
        if (Visible) {
            // On screen the flight glow knocks the block loose; off screen it just clears it.
            if (rigidbody) {
                // The body has to be dynamic before the torque is added, since a kinematic one
                // does not turn under it.
                rigidbody->SetBodyType(ember::RigidbodyType2D::Dynamic);
                int torque = random().gameplay.Range(-3, 3);
                rigidbody->AddTorque(float(torque));
            }
        } else {
            gameObject()->SetActive(false);
        }
    } else {
        HitByContact(other);
    }
}

// True comes back only for glass struck by a sword that is not in flight; iron withstands that
// blow and reports false.
bool Block::Struck(const Hit& hit) {
    switch (hit.by) {
        case HitBy::Sword:
            if (hit.inFlight) {
                BreakNow();  // iron too, and no jumps back
                return false;
            }
            if (!isDestructible) return false;
            TakeDamage();
            return true;
        default:
            return false;
    }
}

}  // namespace emberstep
