#include "game/player/PlayerInnerHeartTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/player/Player.h"
#include "game/player/PlayerHeartTrigger.h"
#include "game/world/Hittable.h"
#include "game/world/Souls.h"

namespace emberstep {

bool PlayerInnerHeartTrigger::InPlay() const {
    // A defeated hero is switched off at the end of his defeat, but contacts of the
    // same step may still arrive: only a hero with hearts can be hurt again.
    return player && player->gameObject()->activeInHierarchy() && player->Health > 0;
}

void PlayerInnerHeartTrigger::OnTriggerEnter2D(ember::Collider2D& other) {
    if (!InPlay()) return;
    const ember::GameObject* o = other.gameObject();
    if (o->CompareTag(tag::Block) || o->CompareTag(tag::GearBlock) || o->CompareTag(tag::BlackBlock)) {
        // Crushed inside a solid piece.
        if (player->heart) player->heart->OnHit({HitBy::Crush, kCrushDamage});
    } else if (o->CompareTag(tag::DeadEnd)) {
        touchingDeadEnd_ = true;
        // Caught from below in this very frame, and put back inside it: that was
        // this touch's hit.
        if (lastHitFrame_ == time().frameCount) return;
        DeadEndHit();
        lastDeadEndDamageTime = float(time().time);
        lastHitFrame_ = time().frameCount;
    } else if (o->CompareTag(tag::Souls)) {
        // The goal: the clear sequence takes over and the hero leaves the stage.
        if (Souls* goal = o->GetComponent<Souls>()) goal->GameClear();
        player->gameObject()->SetActive(false);
    }
}

void PlayerInnerHeartTrigger::OnTriggerStay2D(ember::Collider2D& other) {
    if (!other.gameObject()->CompareTag(tag::DeadEnd)) return;
    touchingDeadEnd_ = true;
    if (InPlay()) RepeatedDeadEndHit();
}

void PlayerInnerHeartTrigger::OnTriggerExit2D(ember::Collider2D& other) {
    if (other.gameObject()->CompareTag(tag::DeadEnd)) touchingDeadEnd_ = false;
}

void PlayerInnerHeartTrigger::RepeatedDeadEndHit() {
    const float now = float(time().time);
    if (now - lastDeadEndDamageTime < deadEndDamageCooldown) return;
    DeadEndHit();
    lastDeadEndDamageTime = now;
    lastHitFrame_ = time().frameCount;
}

void PlayerInnerHeartTrigger::FixedUpdate() {
    if (touchingDeadEnd_ || !InPlay()) return;
    GameManager* gm = GameManager::instance;
    if (!gm || gm->CurrentGameMode == GameMode::Ready || !gm->deadEnd || !gm->deadEnd->activeInHierarchy())
        return;
    // The dead end's position is its top edge; everything below it is inside.
    if (player->transform()->position().y < gm->deadEnd->transform()->position().y) RepeatedDeadEndHit();
}

void PlayerInnerHeartTrigger::OnDisable() {
    // The exit of a contact cut short by switching off never arrives.
    touchingDeadEnd_ = false;
}

void PlayerInnerHeartTrigger::DeadEndHit() {
    if (player->heart) player->heart->OnHit({HitBy::DeadEnd, kDeadEndDamage});
}

}  // namespace emberstep
