#pragma once
// A stationary spark that fires rings of straight bullets while it is on screen.
#include "game/enemies/BaseEnemy.h"

namespace emberstep {

class SparkEnemy : public BaseEnemy {
public:
    static constexpr PoolKind kPoolKind = PoolKind::Spark;
    static constexpr int kScorePerLevel = 300;
    static constexpr float kTick = 0.1f;         // seconds between AI ticks
    static constexpr float kAttackDelay = 0.5f;  // seconds from readiness to the attack
    static constexpr float kBulletSpeed = 2;
    static constexpr float kBulletTime = 7.5f;

    ember::GameObject* Head = nullptr;
    float attackReadyTime = 1;
    float waitCount = 0;
    bool isAttacking = false;
    int attackAmount = 2;
    float bulletSize = 1;
    int attackCount = 0;

    SparkEnemy();
    void SetEnemy(float level) override;

    void InvokeUpdate();
    void Attack();
    void BulletAttack();
};

}  // namespace emberstep
