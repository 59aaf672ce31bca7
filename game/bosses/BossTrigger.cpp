#include "game/bosses/BossTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/BaseEnemy.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/player/Player.h"

namespace emberstep {

void BossTrigger::OnTriggerEnter2D(ember::Collider2D& other) {
    if (!other.gameObject()->CompareTag(tag::Player)) return;
    GameManager* gm = GameManager::instance;
    ember::GameObject* boss = Boss.Get();
    if (!gm || !boss) return;
    // The boss's enable hook loads its lines and tints it before its opening starts.
    boss->SetActive(true);
    if (BaseEnemy* e = boss->GetComponent<BaseEnemy>()) e->SetEnemy(0);
    ember::GameObject* hero = other.gameObject();
    if (Up) hero->transform()->Translate({0, kLift, 0});
    if (ember::GameObject* p = RespawnPoint.Get()) gm->respawnPoint = p->transform()->position().xy();
    if (gm->player && gm->player->rb) gm->player->rb->SetVelocity({0, 0});
    // Once only: crossing it again after a respawn does not restart the opening.
    gameObject()->SetActive(false);
}

}  // namespace emberstep
