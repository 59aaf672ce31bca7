#include "game/player/PlayerHeartTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/flow/Tags.h"
#include "game/player/Player.h"

namespace emberstep {

bool PlayerHeartTrigger::OnHit(const Hit& hit) {
    if (!player) return false;
    switch (hit.by) {
        case HitBy::Foe:
            // A foe's touch gives the jumps back even when the hit itself is ignored.
            player->RecoverJump();
            [[fallthrough]];
        case HitBy::Spike:
            player->TakeDamage(hit.damage, false);
            return true;
        default:
            return false;
    }
}

void PlayerHeartTrigger::OnTriggerEnter2D(ember::Collider2D& other) {
    const ember::GameObject* o = other.gameObject();
    if (o->CompareTag(tag::EnemyBullet) || o->CompareTag(tag::Enemy) || o->CompareTag(tag::EnemyMelee))
        OnHit({HitBy::Foe, kFoeDamage});
}

}  // namespace emberstep
