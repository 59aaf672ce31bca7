#include "game/world/CheckPoint.h"

#include "engine/core/Transform.h"
#include "game/flow/GameManager.h"

namespace emberstep {

void CheckPoint::OnTriggerEnter2D(ember::Collider2D&) {
    // Whatever touched it: a falling rock or a shot moves the point as the hero does.
    if (GameManager* gm = GameManager::instance) gm->respawnPoint = transform()->position().xy();
}

}  // namespace emberstep
