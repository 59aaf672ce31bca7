/*
 * Runs a stationary shooter on a repeating tick that SetEnemy starts: while seen, it aims its eyes
 * at the hero and counts ticks until a chain of shots is due. Attack starts one shot's animation
 * and queues the next shot, while the bullet itself leaves in BulletAttack, reached through its
 * bound name. Attack sets isAttacking and BulletAttack clears it, so aiming and counting pause in
 * between.
 */
#include "game/enemies/AlienEnemy.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/flow/AnimNames.h"
#include "game/flow/GameManager.h"

namespace emberstep {

AlienEnemy::AlienEnemy() {
    Bind("InvokeUpdate", &AlienEnemy::InvokeUpdate);
    Bind("Attack", &AlienEnemy::Attack);
    Bind(anim::BulletAttack, &AlienEnemy::BulletAttack);
}

namespace {
void Place(ember::GameObject* g, ember::Vec3 p) {
    if (g) g->transform()->SetLocalPosition(p);
}
void Show(ember::GameObject* g, bool shown) {
    if (g) g->SetActive(shown);
}
}  // namespace

void AlienEnemy::EyeRow() {
    // SetEnemy hides the left eye for this layout, so the right one takes the middle.
    Place(RightEyeBall, {0, 0, 0});
    Place(UpEyeBall, {-kEyeSpacing, 0, 0});
    Place(DownEyeBall, {kEyeSpacing, 0, 0});
}

void AlienEnemy::EyeCross() {
    Place(LeftEyeBall, {-kEyeSpacing, 0, 0});
    Place(RightEyeBall, {kEyeSpacing, 0, 0});
    Place(UpEyeBall, {0, kEyeSpacing, 0});
    Place(DownEyeBall, {0, -kEyeSpacing, 0});
}

void AlienEnemy::SetEnemy(float level) {
    StartLife(level, kScorePerLevel);
    struct Row {
        int health, chain;
        float readyTime, bulletSpeed;
        bool beard, cross;
    };
    static constexpr Row kRows[] = {
        {1, 1, 1, 1.25f, false, false},
        {2, 2, 1, 1.25f, false, false},
        {3, 3, 1.25f, 1.25f, false, true},
        {3, 1, 0.25f, 1.5f, true, true},
    };
    // An unknown level keeps the numbers and look of the previous life, and the rest of the set-up
    // still runs.
    if (const Row* r = LevelRow(kRows, "에일리언에는")) {
        Health = r->health;
        chainAttackAmount = r->chain;
        attackReadyTime = r->readyTime;
        bulletSpeed = r->bulletSpeed;
        Show(Beard, r->beard);
        Show(LeftEyeBall, r->cross);
        if (r->cross)
            EyeCross();
        else
            EyeRow();
    }
    fireType = FireType::Guided;
    waitCount = 0;
    isAttacking = false;
    // Refilled here because a life can end in mid chain with the count partly spent.
    attackCount = chainAttackAmount;
    // Without the cancel, a second set-up in one life would leave two tickers running and shorten
    // the wait.
    CancelInvoke("InvokeUpdate");
    InvokeRepeating("InvokeUpdate", 0, kTick);
}

void AlienEnemy::InvokeUpdate() {
    if (!AIUpdate || isAttacking) return;
    if (!Visible) {
        if (Eyes) Eyes->transform()->SetLocalRotation(0);
        waitCount = 0;
        return;
    }
    const ember::Vec3 me = transform()->position();
    // With no hero both differences are 0, so it keeps its facing.
    const ember::Vec3 hero = Player ? Player->transform()->position() : me;
    if (Eyes) Eyes->transform()->SetRotation(std::atan2(me.y - hero.y, me.x - hero.x) * ember::kRad2Deg);
    ember::Vec3 s = transform()->localScale();
    if (me.x < hero.x)
        transform()->SetLocalScale({kFacingScale, s.y, s.z});
    else if (me.x > hero.x)
        transform()->SetLocalScale({-kFacingScale, s.y, s.z});
    waitCount += 1;
    // A fraction waits for the next whole tick: 1.25 gives 12.5, so the attack comes on tick 13.
    if (waitCount >= attackReadyTime * 10) {
        waitCount = 0;
        Invoke("Attack", 0);
    }
}

void AlienEnemy::Attack() {
    isAttacking = true;
    attackCount -= 1;
    if (animator) animator->SetTrigger(anim::Attack);
    // At level 3 the count goes 3, 2, 1, 0 over three calls; the last one refills it and queues
    // nothing.
    if (attackCount <= 0)
        attackCount = chainAttackAmount;
    else
        Invoke("Attack", kChainGap);
    if (GameManager* gm = GameManager::instance) gm->PlayEnemyAttackSound(1);
}

void AlienEnemy::BulletAttack() {
    waitCount = 0;
    GameManager* gm = GameManager::instance;
    if (gm) {
        const ember::Vec2 at = (Eyes ? Eyes->transform()->position() : transform()->position()).xy();
        if (Bullet* b = gm->SpawnBullet(at))
            b->SetFire(fireType, 1, bulletSpeed, kBulletTime, false, true, gameObject(), Player, Icon);
    }
    // Cleared even when no bullet was made, or the tick would return early from then on.
    isAttacking = false;
}

}  // namespace emberstep
