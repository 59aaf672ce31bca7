#include "game/player/PlayerHeartTrigger.h"

#include "game/player/Player.h"

namespace emberstep {

bool PlayerHeartTrigger::OnHit(const Hit& hit) {
    if (!player || hit.by != HitBy::Spike) return false;
    player->TakeDamage(hit.damage, false);
    return true;
}

}  // namespace emberstep
