#include "game/player/PlayerHeartTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/player/Player.h"
#include "game/world/FollowingCamera.h"

namespace emberstep {

namespace {
void RespawnAndFocus() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    gm->Respawn();
    if (gm->mainCamera) gm->mainCamera->FocusCamera();
}
}  // namespace

bool PlayerHeartTrigger::OnHit(const Hit& hit) {
    if (!player) return false;
    switch (hit.by) {
        case HitBy::Foe:
            // A foe's touch gives the jumps back even when the hit itself is ignored.
            player->RecoverJump();
            player->TakeDamage(hit.damage, false);
            return true;
        case HitBy::Spike:
            player->TakeDamage(hit.damage, false);
            return true;
        case HitBy::Crush:
            RespawnIfSpare();
            player->TakeDamage(hit.damage, false);
            return true;
        case HitBy::DeadEnd:
            DeadEnd(hit);
            return true;
        default:
            return false;
    }
}

void PlayerHeartTrigger::RespawnIfSpare() {
    // With his last heart he stays where he is: the damage that follows ends the run.
    if (player->Health >= 2) RespawnAndFocus();
}

void PlayerHeartTrigger::DeadEnd(const Hit& hit) {
    if (player->Wingged) {
        RespawnAndFocus();
        if (FollowingCamera* rig = FollowingCamera::instance) rig->StopCamera();
        if (GameManager* gm = GameManager::instance) gm->StopLongVibration();
        // The flight ends at its next frame.
        player->flyingGauage = 0;
        return;
    }
    RespawnIfSpare();
    player->TakeDamage(hit.damage, true);
}

void PlayerHeartTrigger::OnTriggerEnter2D(ember::Collider2D& other) {
    const ember::GameObject* o = other.gameObject();
    if (o->CompareTag(tag::EnemyBullet) || o->CompareTag(tag::Enemy) || o->CompareTag(tag::EnemyMelee))
        OnHit({HitBy::Foe, kFoeDamage});
}

}  // namespace emberstep
