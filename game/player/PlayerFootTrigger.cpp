/*
 * Sorts what the hero's feet touch by tag and passes the result on to the hero, the enemy or his
 * heart. Entering a contact triggers the one-off effects, while staying and leaving only maintain
 * the animator's flag.
 */
#include "game/player/PlayerFootTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/player/Player.h"
#include "game/player/PlayerHeartTrigger.h"
#include "game/world/Hittable.h"

namespace emberstep {

void PlayerFootTrigger::OnTriggerEnter2D(ember::Collider2D& other) {
    if (!player) return;
    const ember::GameObject* o = other.gameObject();
    if (o->CompareTag(tag::Block) || o->CompareTag(tag::BlackBlock) || o->CompareTag(tag::Box) ||
        o->CompareTag(tag::Rock) || o->CompareTag(tag::GearBlock)) {
        player->Grounded();
    } else if (o->CompareTag(tag::Enemy)) {
        // The bounce does not depend on the stomp: an enemy without a Hittable still throws him
        // up.
        player->AutoJump();
        if (Hittable* enemy = HittableOf(other)) enemy->OnHit({HitBy::Stomp, kStompDamage});
    } else if (o->CompareTag(tag::Boss)) {
        player->AutoJump();
    } else if (o->CompareTag(tag::Spike)) {
        player->Grounded();
        // The damage goes through the heart, so a spike follows the same rules as every other
        // harm.
        if (player->heart) player->heart->OnHit({HitBy::Spike, kSpikeDamage});
    }
}

void PlayerFootTrigger::OnTriggerStay2D(ember::Collider2D& other) {
    if (!player || !player->animator) return;
    // The stay list names "GearGround" and "Spike" where the landing list names "GearBlock".
    const ember::GameObject* o = other.gameObject();
    if (o->CompareTag(tag::Block) || o->CompareTag(tag::Box) || o->CompareTag(tag::Rock) ||
        o->CompareTag(tag::Spike) || o->CompareTag(tag::GearGround) || o->CompareTag(tag::BlackBlock))
        player->animator->SetBool("isGrounded", true);
}

void PlayerFootTrigger::OnTriggerExit2D(ember::Collider2D&) {
    // Leaving any contact clears the flag, even with another ground piece still underfoot; that
    // piece sets it again through OnTriggerStay2D.
    if (player && player->animator) player->animator->SetBool("isGrounded", false);
}

}  // namespace emberstep
