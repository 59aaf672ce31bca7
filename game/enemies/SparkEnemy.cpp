/*
 * Drives a cycle of waiting, winding up and firing. InvokeUpdate counts ticks while the spark is
 * visible and schedules Attack, which raises isAttacking and triggers the animation. The
 * animation's firing frame calls BulletAttack, which shoots and lowers the flag so that counting
 * resumes.
 */
#include "game/enemies/SparkEnemy.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/flow/AnimNames.h"
#include "game/flow/GameManager.h"
#include "game/world/Bullet.h"

namespace emberstep {

SparkEnemy::SparkEnemy() {
    Bind("InvokeUpdate", &SparkEnemy::InvokeUpdate);
    Bind("Attack", &SparkEnemy::Attack);
    Bind(anim::BulletAttack, &SparkEnemy::BulletAttack);
}

void SparkEnemy::SetEnemy(float level) {
    StartLife(level, kScorePerLevel);
    struct Row {
        int health, attackAmount;
        float bulletSize, readyTime;
        ember::Vec3 headScale;
    };
    static constexpr Row kRows[] = {
        {1, 2, 1, 1, {1, 1, 1}},
        {2, 4, 1, 1, {1, 1.1f, 1}},
        {3, 1, 1, 1, {1, 1.2f, 1}},
        {3, 1, 1.5f, 1, {1.25f, 1.25f, 1}},
    };
    if (const Row* r = LevelRow(kRows, "스파크에는")) {
        Health = r->health;
        attackAmount = r->attackAmount;
        bulletSize = r->bulletSize;
        attackReadyTime = r->readyTime;
        if (Head) Head->transform()->SetLocalScale(r->headScale);
    }
    waitCount = 0;
    isAttacking = false;
    attackCount = 0;
    // The old repeat is cancelled first, since a second one would count twice as fast.
    CancelInvoke("InvokeUpdate");
    InvokeRepeating("InvokeUpdate", 0, kTick);
}

void SparkEnemy::InvokeUpdate() {
    if (!AIUpdate || isAttacking) return;
    // Readiness counts only while seen, so a spark never fires from off screen at once.
    if (!Visible) {
        waitCount = 0;
        return;
    }
    waitCount += 1;
    // With a ready time of 1 this takes 10 ticks of 0.1 seconds; the attack follows 0.5 seconds
    // later.
    if (waitCount >= attackReadyTime * 10) {
        waitCount = 0;
        Invoke("Attack", kAttackDelay);
    }
}

void SparkEnemy::Attack() {
    // Holds InvokeUpdate off until BulletAttack has run, so no second attack is scheduled during
    // the wind-up.
    isAttacking = true;
    if (animator) animator->SetTrigger(anim::Attack);
}

void SparkEnemy::BulletAttack() {
    waitCount = 0;
    attackCount += 1;
    GameManager* gm = GameManager::instance;
    int count = 0;
    float first = 0, second = 0, step = 0;
    if (Level == 1) {
        // Alternates a horizontal pair with a vertical one.
        count = 2;
        // The first attack gives 0 and 180 degrees, the second -90 and 90.
        first = 90 - 90 * float(attackCount);
        second = 270 - 90 * float(attackCount);
    } else if (Level == 2) {
        count = 4;
        step = 90;
    } else if (Level == 3) {
        count = 8;
        step = 45;
    } else if (Level == 4) {
        count = 10;
        step = 36;
    }
    if (gm && count > 0) {
        const ember::Vec2 at = transform()->position().xy();
        for (int i = 0; i < count; ++i) {
            // Rings space their bullets evenly over 360 degrees, such as 8 times 45; only the pair
            // uses the two separate angles.
            float angle = count == 2 ? (i == 0 ? first : second) : step * float(i);
            if (Bullet* b = gm->SpawnBullet(at))
                b->SetFire(bulletSize, kBulletSpeed, kBulletTime, false, gameObject(), angle, Icon);
        }
        gm->PlayEnemyAttackSound(1);
    }
    // Restarts the count after attackAmount attacks; at level 1 this brings the pair back to
    // horizontal.
    if (attackCount >= attackAmount) attackCount = 0;
    isAttacking = false;
}

}  // namespace emberstep
