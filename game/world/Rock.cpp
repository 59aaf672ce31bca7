/*
 * Wears a rock down by sword hits or breaks it outright with a dagger, and gives its landings dust
 * and a thud. Both kinds of hit enter through Struck and end in Crack, which pays out and switches
 * the object off.
 */
#include "game/world/Rock.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/world/WorldCalls.h"

namespace emberstep {

void Rock::Awake() {
    // A hand-placed rock keeps the flags it was set up with.
    if (isMapObject) return;
    Destroyed = false;
    Showed = false;
}

void Rock::SetRock() {
    Durability = kDurability;
    Destroyed = false;
    Showed = false;
}

void Rock::SetColor() {
    GameManager* gm = GameManager::instance;
    if (gm && Sprite) Sprite->color = gm->ItemColor.max;
}

void Rock::TakeDamage(int damage) {
    // With durability 3, hits of 1 leave 2, then 1, and the third cracks it; a single hit of 3 or
    // more cracks it at once, without the flinch.
    Durability -= damage;
    if (Durability <= 0) {
        Crack();
        return;
    }
    if (animator) animator->SetTrigger(kHit);
    if (GameManager* gm = GameManager::instance) gm->PlayEnemyHitSound(1);
}

void Rock::Crack() {
    Destroyed = true;
    // A rock out of view breaks without reward. The item needs only Visible, the score needs
    // Showed as well.
    if (Visible) {
        if (GameManager* gm = GameManager::instance; gm && Showed) gm->RunScore += float(kScore);
        world::DropObjectItem(transform()->position());
    }
    gameObject()->SetActive(false);
}

bool Rock::Struck(const Hit& hit) {
    switch (hit.by) {
        case HitBy::Sword:
            TakeDamage(hit.damage);
            return true;
        case HitBy::Dagger:
            // A dagger breaks a rock whatever its durability.
            if (!Destroyed) Crack();
            return true;
        default:
            return false;
    }
}

void Rock::OnCollisionEnter2D(const ember::Collision2D& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag(tag::Block) || !Visible) return;
    // The impact speed, taken before the solver stopped the rock: its velocity after
    // a landing is already near zero.
    if (collision.relativeVelocity.Length() < kLandingSpeed) return;
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    ember::Vec3 p = transform()->position();
    // Drops the effect from the rock's centre by half its world scale, towards its base: a scale
    // of 2 moves it down by 1.
    p.y -= 0.5f * transform()->lossyScale().y;
    world::Effect(p, 1, 0.5f, world::Solid(gm->PlayerColor.max), 5, rockIcon, true, 1, false);
    gm->PlayRockSound(1);
}

}  // namespace emberstep
