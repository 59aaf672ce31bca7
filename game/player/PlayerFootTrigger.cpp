#include "game/player/PlayerFootTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/enemies/BaseEnemy.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"

namespace emberstep {

void PlayerFootTrigger::OnTriggerEnter2D(ember::Collider2D& other) {
    if (!player) return;
    const ember::GameObject* o = other.gameObject();
    if (o->CompareTag("Block") || o->CompareTag("BlackBlock") || o->CompareTag("Box") ||
        o->CompareTag("Rock") || o->CompareTag("GearBlock")) {
        player->Grounded();
    } else if (o->CompareTag("Enemy")) {
        player->AutoJump();
        if (BaseEnemy* enemy = o->GetComponentInParent<BaseEnemy>()) {
            if (enemy->Health <= kStompBonusMaxHealth && enemy->Level <= kStompBonusMaxLevel) {
                enemy->Gem *= GameManager::StompMultiplier;
                enemy->Score *= GameManager::StompMultiplier;
            }
            enemy->TakeDamage(kStompDamage);
        }
    } else if (o->CompareTag("Boss")) {
        player->AutoJump();
    } else if (o->CompareTag("Spike")) {
        player->Grounded();
        player->TakeDamage(1, false);
    }
}

void PlayerFootTrigger::OnTriggerStay2D(ember::Collider2D& other) {
    if (!player || !player->animator) return;
    // The stay list names "GearGround" and "Spike" where the landing list names "GearBlock".
    const ember::GameObject* o = other.gameObject();
    if (o->CompareTag("Block") || o->CompareTag("Box") || o->CompareTag("Rock") || o->CompareTag("Spike") ||
        o->CompareTag("GearGround") || o->CompareTag("BlackBlock"))
        player->animator->SetBool("isGrounded", true);
}

void PlayerFootTrigger::OnTriggerExit2D(ember::Collider2D&) {
    if (player && player->animator) player->animator->SetBool("isGrounded", false);
}

}  // namespace emberstep
