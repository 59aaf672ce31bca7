#pragma once
// A stationary alien that turns to face the hero and fires chains of homing bullets.
#include "game/enemies/BaseEnemy.h"
#include "game/world/Bullet.h"

namespace emberstep {

class AlienEnemy : public BaseEnemy {
public:
    static constexpr PoolKind kPoolKind = PoolKind::Alien;
    static constexpr int kScorePerLevel = 300;
    static constexpr float kTick = 0.1f;      // seconds between AI ticks
    static constexpr float kChainGap = 0.5f;  // seconds between shots of a chain
    static constexpr float kBulletTime = 10;
    static constexpr float kFacingScale = 2;  // |x scale| when it turns to the hero
    static constexpr float kEyeSpacing = 0.6f;

    float attackReadyTime = 1;
    float waitCount = 0;
    int chainAttackAmount = 1;
    int attackCount = 1;
    bool isAttacking = false;
    float bulletSpeed = 1.25f;
    ember::GameObject* Eyes = nullptr;
    ember::GameObject* Beard = nullptr;
    ember::GameObject* UpEyeBall = nullptr;
    ember::GameObject* DownEyeBall = nullptr;
    ember::GameObject* LeftEyeBall = nullptr;
    ember::GameObject* RightEyeBall = nullptr;
    FireType fireType = FireType::Guided;

    AlienEnemy();
    void SetEnemy(float level) override;

    void InvokeUpdate();
    void Attack();
    void BulletAttack();

private:
    void EyeRow();
    void EyeCross();
};

}  // namespace emberstep
