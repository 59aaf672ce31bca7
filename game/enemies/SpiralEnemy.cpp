/*
 * Gives the spiral elite its aim and its attack: EliteEnemy calls Watch while following the hero
 * and Attack on a repeating timer, whose interval AttackPeriod shortens in hard mode.
 */
#include "game/enemies/SpiralEnemy.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/flow/GameManager.h"
#include "game/world/Bullet.h"
#include "game/world/FollowingCamera.h"

namespace emberstep {

SpiralEnemy::SpiralEnemy() = default;

float SpiralEnemy::AttackPeriod() const {
    GameManager* gm = GameManager::instance;
    return gm && gm->hardModeSwitched ? 2.0f : 2.5f;
}

void SpiralEnemy::Watch(float b) {
    // With the elite straight above the hero b is 90 and the core stands unrotated, so its lower
    // side keeps facing the hero.
    if (Core) Core->transform()->SetRotation(b - 90);
}

void SpiralEnemy::Attack() {
    if (!AIUpdate) return;
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    attacksMade += 1;
    if (animator) animator->SetTrigger("Attack");
    const ember::Vec2 at = transform()->position().xy();
    for (int i = 0; i < kRingBullets; ++i) {
        if (Bullet* b = gm->SpawnBullet(at)) {
            // Steps of 10 degrees from 0 to 350 close the circle with 36 bullets.
            b->SetFire(kBulletSize, kBulletSpeed, kBulletTime, true, gameObject(), 10.0f * float(i),
                       attackIcon);
            b->SetCollider(kBulletRadius);
        }
    }
    gm->Vibrate(1, 0.25f);
    if (FollowingCamera::instance) FollowingCamera::instance->ShakeCamera(0.25f, 0.5f);
    for (int i = 0; i < 3; ++i) gm->PlayEnemyAttackSound(1);
}

}  // namespace emberstep
